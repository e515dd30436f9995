/*
 * Tests reading a file through a stream, replacing one as a whole, and the sharing rules between
 * open streams. A replacement is written aside and takes the place of the old file at Commit();
 * dropping the stream without a commit leaves the old file as it was. An exclusive open shuts out
 * other opens of the same path for as long as the stream lives, so the scopes and resets in these
 * tests are part of what they check.
 */
#include "platform/storage/filestream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

using namespace stg;

std::string Contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void Put(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Lists the whole directory, so that a leftover temporary file shows up whatever its name.
std::vector<std::string> Names(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    return names;
}

TEST(FileStream, ReadsAndSeeks)
{
    TempDir dir;
    Put(dir.File("a"), "abcdef");
    auto in = FileStream::OpenRead(dir.File("a"), false);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->Size(), 6u);
    char buffer[8] = {};
    EXPECT_EQ(in->Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    // Four of the six bytes are already read, so a request for 8 gets the remaining 2: a short
    // count marks the end and is no error.
    EXPECT_EQ(in->Read(buffer, 8), 2u);
    // Three back from the end is offset 3, which leaves "def" to read.
    ASSERT_TRUE(in->Seek(-3, SeekOrigin::End));
    EXPECT_EQ(in->Read(buffer, 8), 3u);
    EXPECT_FALSE(in->Seek(-1, SeekOrigin::Begin));
    EXPECT_FALSE(in->Write("x", 1));
    EXPECT_FALSE(FileStream::OpenRead(dir.File("missing"), false));
    EXPECT_FALSE(FileStream::OpenRead(dir.Path(), false));
}

TEST(FileStream, AWriteReplacesTheFileOnlyOnCommit)
{
    TempDir dir;
    const std::string path = dir.File("data.qvx");
    Put(path, "old contents");
    // The replacement must take over these permission bits, which are checked after the commit.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        auto out = FileStream::CreateReplacing(path, true);
        ASSERT_TRUE(out);
        ASSERT_TRUE(out->Write("new", 3));
        // Read while the writer is still open: the new bytes must not show under the real name
        // yet.
        EXPECT_EQ(Contents(path), "old contents");
    }
    // Abandoned: the old file stays, and no temporary is left.
    EXPECT_EQ(Contents(path), "old contents");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"data.qvx"});

    auto out = FileStream::CreateReplacing(path, true);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->Write("new", 3));
    ASSERT_TRUE(out->Commit());
    // The stream is closed before the checks, so that its cleanup after a commit is covered too.
    out.reset();
    EXPECT_EQ(Contents(path), "new");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"data.qvx"});
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(FileStream, AShareExclusiveOpenKeepsOthersOut)
{
    TempDir dir;
    const std::string path = dir.File("locked");
    Put(path, "x");
    {
        auto holder = FileStream::OpenRead(path, true);
        ASSERT_TRUE(holder);
        // The holder keeps out exclusive and shared readers as well as a replacement, even from
        // the same process.
        EXPECT_FALSE(FileStream::OpenRead(path, true));
        EXPECT_FALSE(FileStream::OpenRead(path, false));
        EXPECT_FALSE(FileStream::CreateReplacing(path, true));
    }
    // Shared readers get along with each other, but while they live nobody gets the file
    // exclusively or replaces it.
    auto first = FileStream::OpenRead(path, false);
    auto second = FileStream::OpenRead(path, false);
    EXPECT_TRUE(first && second);
    EXPECT_FALSE(FileStream::OpenRead(path, true));
    EXPECT_FALSE(FileStream::CreateReplacing(path, true));
    EXPECT_FALSE(FileStream::CreateReplacing(dir.File("no/such/dir"), true));
}

}  // namespace
