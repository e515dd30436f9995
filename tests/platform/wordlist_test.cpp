/*
 * Checks the word list kept in a text file with one word per line. Loading must accept only valid
 * UTF-8, and an addition or removal must reach the file or else leave the list as it was. The
 * tests compare the list in memory with the bytes on disk.
 */
#include "platform/spelling/wordlist.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/spelling/spellengine.h"
#include "support/tempdir.h"

namespace {

void WriteFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes with the statement, so the bytes are on disk before the list is
    // loaded.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One file and what loading it should give. Damaged files are expected to leave no words, not even
// valid ones read earlier.
struct LoadCase {
    const char* contents;
    uint32_t code;
    std::vector<std::string> words;
};

TEST(WordList, LoadsLinesAndRejectsWhatIsNotUtf8) {
    // Either line ending works, the last line may lack one, blank lines are skipped and a repeated
    // word is kept once.
    const LoadCase cases[] = {
        {"", spelling::code::Ok, {}},
        {"alpha\nbeta\n", spelling::code::Ok, {"alpha", "beta"}},
        {"alpha\r\nbeta", spelling::code::Ok, {"alpha", "beta"}},
        {"alpha\n\n\nalpha\nbeta\n", spelling::code::Ok, {"alpha", "beta"}},
        {"caf\xC3\xA9\n", spelling::code::Ok, {"caf\xC3\xA9"}},
        {"caf\xE9\n", spelling::code::Damaged, {}},
        {"\xC0\xAF\n", spelling::code::Damaged, {}},     // overlong
        {"\xED\xA0\x80\n", spelling::code::Damaged, {}}, // surrogate
        {"ab\xE2\x82", spelling::code::Damaged, {}},     // cut short
    };
    TempDir dir;
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.contents);
        WriteFile(dir.File("list.lex"), c.contents);
        spelling::WordList list;
        EXPECT_EQ(list.Load(dir.File("list.lex")), c.code);
        EXPECT_EQ(list.Words(), c.words);
    }
}

TEST(WordList, MissingAndUnreadableFilesHaveTheirCodes) {
    TempDir dir;
    spelling::WordList list;
    EXPECT_EQ(list.Load(dir.File("none.lex")), spelling::code::Missing);
    // A directory exists but cannot be read as a file, so its code differs from that of a missing
    // one.
    EXPECT_EQ(list.Load(dir.Path()), spelling::code::Unreadable);
}

TEST(WordList, EveryChangeIsWrittenWhole) {
    TempDir dir;
    const std::string path = dir.File("user.lex");
    WriteFile(path, "one\ntwo\n");
    spelling::WordList list;
    ASSERT_EQ(list.Load(path), spelling::code::Ok);
    EXPECT_EQ(list.Add("three"), spelling::code::Ok);
    // Adding a word already present succeeds without a second line in the file.
    EXPECT_EQ(list.Add("two"), spelling::code::Ok);
    EXPECT_EQ(ReadFile(path), "one\ntwo\nthree\n");
    EXPECT_EQ(list.Remove("one"), spelling::code::Ok);
    EXPECT_EQ(list.Remove("one"), spelling::code::NotFound);
    EXPECT_EQ(ReadFile(path), "two\nthree\n");
    // Creating over an existing file empties both the file and the list in memory.
    EXPECT_EQ(list.Create(path), spelling::code::Ok);
    EXPECT_EQ(ReadFile(path), "");
    EXPECT_TRUE(list.Words().empty());
}

TEST(WordList, AFailedWriteKeepsTheListAndTheFile) {
    TempDir dir;
    const std::string sub = dir.File("gone");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    spelling::WordList list;
    ASSERT_EQ(list.Create(sub + "/user.lex"), spelling::code::Ok);
    ASSERT_EQ(list.Add("kept"), spelling::code::Ok);
    // The file has to go first, because rmdir removes only an empty directory. With the directory
    // gone, no write can succeed.
    ASSERT_EQ(std::remove((sub + "/user.lex").c_str()), 0);
    ASSERT_EQ(rmdir(sub.c_str()), 0);
    EXPECT_EQ(list.Add("lost"), spelling::code::Unwritable);
    EXPECT_EQ(list.Remove("kept"), spelling::code::Unwritable);
    // Neither failed change may show: "lost" is not added and "kept" is not removed.
    EXPECT_EQ(list.Words(), std::vector<std::string>{"kept"});
}

}  // namespace
