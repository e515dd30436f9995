/*
 * Runs the spelling engine through its public calls: opening contexts and lexicons, verifying
 * words, suggesting, editing user lists and looking up synonyms. The fixture opens a fresh context
 * before a test and closes it afterwards, so a test has only to open the lexicons it needs. Calls
 * answer with a result code and fill out parameters or a caller's buffer, which Unpack turns into
 * a vector for comparison. Words are passed in as Latin-1 bytes, while the list files on disk are
 * UTF-8.
 */
#include "platform/spelling/spellengine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

#include "support/tempdir.h"

namespace {

namespace code = spelling::code;

// Splits a buffer of zero-terminated words laid end to end, stopping at an empty word or at the
// end of the buffer. For "ab\0cd\0\0" it takes "ab" at 0 and "cd" at 3, then stops at 6. A word
// must have its zero inside the buffer, since the string constructor reads until it finds one.
std::vector<std::string> Unpack(const std::vector<char>& buffer) {
    std::vector<std::string> words;
    size_t at = 0;
    // The size test comes first because a completely filled buffer has no closing empty word to
    // stop at.
    while (at < buffer.size() && buffer[at] != '\0') {
        std::string w(&buffer[at]);
        at += w.size() + 1;
        words.push_back(w);
    }
    return words;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SpellEngine : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a context that
    // was not opened.
    void SetUp() override { ASSERT_EQ(spelling::OpenContext(1, context), code::Ok); }
    // Tests leave lexicons open, so closing a context must succeed while it still holds some.
    void TearDown() override { EXPECT_EQ(spelling::CloseContext(context), code::Ok); }

    // A failed open is reported with its path but does not stop the test, because a fatal
    // assertion cannot be used in a function that returns a value.
    uint16_t Open(const std::string& path, uint16_t mode = spelling::kReadOnly) {
        uint16_t id = 0;
        EXPECT_EQ(spelling::OpenLexicon(context, path, mode, id), code::Ok) << path;
        return id;
    }
    std::vector<std::string> Suggestions(const std::string& word, int16_t count = 10) {
        // Each suggestion gets 50 letters and a zero, so the default of 10 makes 510 bytes.
        std::vector<char> buffer(static_cast<size_t>(count) * 51);
        EXPECT_EQ(spelling::Suggest(context, word, count, buffer), code::Ok) << word;
        return Unpack(buffer);
    }

    uint32_t context = 0;
    TempDir dir;
};

TEST_F(SpellEngine, VerifiesAgainstTheDictionaryAndSuggests) {
    Open(dir.File("171.lex"));
    // The last two cases mark the length limit: 50 letters are looked up and merely not found,
    // while 51 are refused before that with a code of their own. An empty word is likewise told
    // apart from an unknown one.
    struct Case {
        const char* word;
        uint32_t code;
    } cases[] = {
        {"spelling", code::Ok}, {"Brown", code::Ok}, {"speling", code::NotFound}, {"brwon", code::NotFound},
        {"", code::EmptyWord}, {"don't", code::Ok},
        {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij", code::NotFound},
        {"abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijk", code::WordTooLong},
    };
    for (const Case& c : cases) EXPECT_EQ(spelling::VerifyWord(context, c.word), c.code) << c.word;

    // Only the presence of the right word is required here, not its rank; for "brwon" below, the
    // best word must come first.
    const auto speling = Suggestions("speling");
    EXPECT_NE(std::find(speling.begin(), speling.end(), "spelling"), speling.end());
    const auto brwon = Suggestions("brwon");
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(brwon.empty());
    EXPECT_EQ(brwon.front(), "brown");
    EXPECT_EQ(Suggestions("brwon", 1), std::vector<std::string>{"brown"});
}

TEST_F(SpellEngine, SuggestionsFitTheirBuffer) {
    Open(dir.File("171.lex"));
    // The x filling shows that the engine writes the terminators itself. "brown" and its zero take
    // 6 of the 8 bytes, and byte 6 must become zero too, or Unpack would read on into the filling.
    std::vector<char> buffer(8, 'x');
    ASSERT_EQ(spelling::Suggest(context, "brwon", 10, buffer), code::Ok);
    EXPECT_EQ(Unpack(buffer), std::vector<std::string>{"brown"});
    // Three bytes cannot hold "brown". The word is left out rather than cut, and the call still
    // succeeds with an empty list.
    std::vector<char> tiny(3, 'x');
    ASSERT_EQ(spelling::Suggest(context, "brwon", 10, tiny), code::Ok);
    EXPECT_EQ(tiny[0], '\0');
}

TEST_F(SpellEngine, WordsOfAListPassAndLastInTheFile) {
    const std::string path = dir.File("fusrdict.lex");
    uint16_t user = 0;
    ASSERT_EQ(spelling::CreateLexicon(context, path, user), code::Ok);
    Open(dir.File("171.lex"));
    // Looked up before it is added, so that the later Ok can only come from the user list.
    EXPECT_EQ(spelling::VerifyWord(context, "Pelmoqx"), code::NotFound);
    EXPECT_EQ(spelling::AddWord(context, user, "Pelmoqx", 0), code::Ok);
    // FC and DF are single Latin-1 bytes; in the file they become the pairs C3 BC and C3 9F.
    EXPECT_EQ(spelling::AddWord(context, user, "Gr\xFC\xDFqx", 0), code::Ok);
    EXPECT_EQ(spelling::VerifyWord(context, "Pelmoqx"), code::Ok);
    // Read while the list is still open, so AddWord must have written the word by the time it
    // returns.
    EXPECT_EQ(ReadFile(path), "Pelmoqx\nGr\xC3\xBC\xC3\x9Fqx\n");
    EXPECT_EQ(spelling::CloseLexicon(context, user), code::Ok);
    EXPECT_EQ(spelling::VerifyWord(context, "Pelmoqx"), code::NotFound);

    // A list opened before the dictionary counts as well.
    uint32_t other = 0;
    // The second context starts without lexicons, so the word it finds has come from the file and
    // not from the first context.
    ASSERT_EQ(spelling::OpenContext(1, other), code::Ok);
    uint16_t id = 0;
    // The id may be overwritten by the next open, as closing the context needs no lexicon ids.
    ASSERT_EQ(spelling::OpenLexicon(other, path, spelling::kReadOnly, id), code::Ok);
    ASSERT_EQ(spelling::OpenLexicon(other, dir.File("171.lex"), spelling::kReadOnly, id), code::Ok);
    EXPECT_EQ(spelling::VerifyWord(other, "Gr\xFC\xDFqx"), code::Ok);
    EXPECT_EQ(spelling::CloseContext(other), code::Ok);
}

TEST_F(SpellEngine, FetchAndDeleteEmptyAList) {
    uint16_t list = 0;
    ASSERT_EQ(spelling::CreateLexicon(context, dir.File("figndict.lex"), list), code::Ok);
    Open(dir.File("171.lex"));
    for (const char* w : {"qqone", "qqtwo"}) ASSERT_EQ(spelling::AddWord(context, list, w, 0), code::Ok);
    std::vector<std::string> fetched;
    char buffer[51];
    while (spelling::FetchWord(context, list, buffer) == code::Ok) {
        // Copied into a string first, because the next fetch reuses the buffer.
        fetched.push_back(buffer);
        // Deleting during the walk must not make the next fetch skip a word: once "qqone" is gone,
        // "qqtwo" has to follow.
        ASSERT_EQ(spelling::DeleteWord(context, list, buffer), code::Ok);
    }
    EXPECT_EQ(fetched, (std::vector<std::string>{"qqone", "qqtwo"}));
    EXPECT_EQ(spelling::FetchWord(context, list, buffer), code::EndOfLexicon);
    EXPECT_EQ(spelling::VerifyWord(context, "qqone"), code::NotFound);
    EXPECT_EQ(ReadFile(dir.File("figndict.lex")), "");
}

TEST_F(SpellEngine, EachFailureHasItsCode) {
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the open below. E9 followed by a newline is not valid UTF-8.
        std::ofstream(dir.File("latin1.lex"), std::ios::binary) << "caf\xE9\n";
    }
    uint16_t id = 0, user = 0;
    // Has to run before any dictionary is opened in this context.
    EXPECT_EQ(spelling::VerifyWord(context, "word"), code::NoMainLexicon);
    EXPECT_EQ(spelling::OpenLexicon(context, dir.File("missing.lex"), 0, id), code::Missing);
    EXPECT_EQ(spelling::OpenLexicon(context, dir.File("latin1.lex"), 0, id), code::Damaged);
    EXPECT_EQ(spelling::OpenLexicon(context, dir.Path(), 0, id), code::Unreadable);
    // None of the failed opens may leave an id behind.
    EXPECT_EQ(id, 0);
    EXPECT_EQ(spelling::OpenLexicon(context + 1000, dir.File("171.lex"), 0, id), code::BadContext);
    EXPECT_EQ(spelling::CloseLexicon(context, 77), code::BadLexicon);

    const uint16_t main = Open(dir.File("171.lex"));
    EXPECT_EQ(spelling::AddWord(context, main, "word", 0), code::ReadOnly);
    ASSERT_EQ(spelling::CreateLexicon(context, dir.File("user.lex"), user), code::Ok);
    ASSERT_EQ(spelling::CloseLexicon(context, user), code::Ok);
    // Opened read-only first, where even a good word is refused, then again with mode 0, so that
    // the refusals below are due to the words themselves.
    user = Open(dir.File("user.lex"));
    EXPECT_EQ(spelling::AddWord(context, user, "word", 0), code::ReadOnly);
    ASSERT_EQ(spelling::CloseLexicon(context, user), code::Ok);
    user = Open(dir.File("user.lex"), 0);
    // A newline would turn one word into two lines of the file, and the last word has 51 letters,
    // one over the limit.
    for (const char* bad : {"", "two\nlines", "abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijk"})
        EXPECT_EQ(spelling::AddWord(context, user, bad, 0), code::BadWord) << bad;
    EXPECT_EQ(spelling::FetchWord(context, main, std::span<char>()), code::BadLexicon);

    uint32_t none = 0;
    EXPECT_EQ(spelling::OpenContext(2, none), code::NoContext);
    EXPECT_EQ(none, 0u);
}

TEST(SpellEngineSystem, MissingSystemLexiconsAreReported) {
    const spelling::SystemLexicons saved = spelling::GetSystemLexicons();
    TempDir dir;
    // The setting is global, and the context opened next takes it over. It is put back before the
    // lexicons are opened, yet they are still missing, so a context keeps the locations it was
    // opened with.
    spelling::SetSystemLexicons({dir.File("en_US"), dir.File("th_en_US_v2")});
    uint32_t context = 0;
    ASSERT_EQ(spelling::OpenContext(1, context), code::Ok);
    spelling::SetSystemLexicons(saved);
    uint16_t id = 0;
    EXPECT_EQ(spelling::OpenLexicon(context, "/any/171.lex", spelling::kReadOnly, id), code::Missing);
    EXPECT_EQ(spelling::OpenLexicon(context, "/any/151.lex", spelling::kReadOnly, id), code::Missing);
    EXPECT_EQ(spelling::CloseContext(context), code::Ok);
    // A closed context's number is no longer valid, so a second close is an error.
    EXPECT_EQ(spelling::CloseContext(context), code::BadContext);
}

TEST_F(SpellEngine, AlternativesAreTheSynonymsOfAllMeaningsOnce) {
    Open(dir.File("151.lex"));
    std::vector<char> buffer(1024);
    uint16_t meanings = 0;
    // The upper-case query must find the same entry as the lower-case one further down.
    ASSERT_EQ(spelling::Alternatives(context, "HAPPY", meanings, buffer), code::Ok);
    EXPECT_EQ(meanings, 4);
    const auto words = Unpack(buffer);
    for (const char* expected : {"glad", "felicitous", "fortunate", "well-chosen", "blissful"})
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected;
    // The synonyms of the four meanings are merged into one list, so a word listed under several
    // meanings must still appear once. Antonyms, the word itself and notes in parentheses are left
    // out.
    EXPECT_EQ(std::count(words.begin(), words.end(), "felicitous"), 1);
    EXPECT_EQ(std::find(words.begin(), words.end(), "unhappy"), words.end());
    EXPECT_EQ(std::find(words.begin(), words.end(), "happy"), words.end());
    for (const std::string& w : words) EXPECT_EQ(w.find('('), std::string::npos) << w;

    EXPECT_EQ(spelling::Alternatives(context, "qzxqzx", meanings, buffer), code::NoAlternatives);
    // Twelve bytes have room for one synonym with its terminator; the others are dropped and the
    // call still returns Ok.
    std::vector<char> small(12);
    ASSERT_EQ(spelling::Alternatives(context, "happy", meanings, small), code::Ok);
    EXPECT_EQ(Unpack(small).size(), 1u);
    uint32_t bare = 0;
    ASSERT_EQ(spelling::OpenContext(1, bare), code::Ok);
    EXPECT_EQ(spelling::Alternatives(bare, "happy", meanings, buffer), code::NoMainLexicon);
    EXPECT_EQ(spelling::CloseContext(bare), code::Ok);
}

}  // namespace
