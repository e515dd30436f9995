/*
 * Runs SPELLDICT against lexicon files in a temporary directory: a context is opened, lexicons are
 * opened or created in it, and words are then checked, added or looked up. A lexicon id of 0 means
 * failure. RecordingUi collects the ids of the messages shown, which tells a quiet failure from a
 * reported one. A user lexicon outlives its context on disk, while the ignore list starts and ends
 * empty.
 */
#include "text/spelldict.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

#include "document/core/enginestrings.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

// Binary mode keeps the stored bytes as they are, line ends included. A file that can't be opened
// reads as an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SpellDict : public ::testing::Test {
protected:
    void TearDown() override { dict.CloseContext(); }

    RecordingUi ui;
    TempDir dir;
    // Declared after dir because it is built from the directory's path; members are destroyed in
    // reverse, so dict goes before the directory does.
    SPELLDICT dict{dir.Path()};
};

TEST_F(SpellDict, SuggestsForWrongWords) {
    ASSERT_TRUE(dict.OpenContext(false));
    EXPECT_EQ(dict.MaxWordSize(), 51);
    ASSERT_NE(dict.OpenLexicon(dir.File("171.lex"), false, true), 0u);
    EXPECT_TRUE(dict.VerifyWord("spelling"));
    EXPECT_FALSE(dict.VerifyWord("speling"));
    std::vector<std::string> list{"old"};
    dict.GetSuggestions(10, "speling", list);
    EXPECT_NE(std::find(list.begin(), list.end(), "spelling"), list.end());
    EXPECT_LE(list.size(), 10u);
    dict.GetSuggestions(10, "brwon", list);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front(), "brown");
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_F(SpellDict, AnAddedWordPassesAfterReopening) {
    const std::string user = dir.File("fusrdict.lex");
    ASSERT_TRUE(dict.OpenContext(false));
    ASSERT_NE(dict.OpenLexicon(dir.File("171.lex"), false, true), 0u);
    const uint32_t id = dict.CreateLexicon(user);
    ASSERT_NE(id, 0u);
    EXPECT_FALSE(dict.VerifyWord("Quillonx"));
    dict.AddWord(id, "Quillonx");
    EXPECT_TRUE(dict.VerifyWord("Quillonx"));
    dict.CloseContext();
    EXPECT_EQ(dict.MaxWordSize(), 0);

    ASSERT_TRUE(dict.OpenContext(false));
    ASSERT_NE(dict.OpenLexicon(dir.File("171.lex"), false, true), 0u);
    ASSERT_NE(dict.OpenLexicon(user, false, false), 0u);
    EXPECT_TRUE(dict.VerifyWord("Quillonx"));
    EXPECT_EQ(ReadFile(user), "Quillonx\n");
}

TEST_F(SpellDict, TheIgnoreListStartsEmptyAfterAKilledProcess) {
    // The temporary stream closes at the end of the statement, so both words are on disk before
    // the context opens.
    std::ofstream(dict.IgnorePath(), std::ios::binary) << "brwon\nqqleft\n";
    ASSERT_TRUE(dict.OpenContext(true));
    ASSERT_NE(dict.OpenLexicon(dir.File("171.lex"), false, true), 0u);
    EXPECT_EQ(ReadFile(dict.IgnorePath()), "");
    EXPECT_FALSE(dict.VerifyWord("brwon"));
    dict.AddToIgnoreList("brwon");
    EXPECT_TRUE(dict.VerifyWord("brwon"));
    dict.CloseContext();
    EXPECT_EQ(ReadFile(dict.IgnorePath()), "");

    // A damaged ignore list is made anew: its words are thrown away at the start anyway.
    std::ofstream(dict.IgnorePath(), std::ios::binary) << "caf\xE9\n";
    ASSERT_TRUE(dict.OpenContext(true));
    EXPECT_EQ(ReadFile(dict.IgnorePath()), "");
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_F(SpellDict, AlternativesTakeTheCaseOfTheWord) {
    ASSERT_TRUE(dict.OpenContext(false));
    const uint32_t thesaurus = dict.OpenLexicon(dir.File("151.lex"), false, true);
    ASSERT_NE(thesaurus, 0u);
    // Only a word wholly in capitals gets capitals throughout. Otherwise the first letter decides:
    // hAPPY gives glad and HaPPY gives Glad.
    struct Case {
        const char* word;
        const char* glad;
    } cases[] = {{"happy", "glad"}, {"Happy", "Glad"}, {"HAPPY", "GLAD"}, {"hAPPY", "glad"}, {"HaPPY", "Glad"}};
    for (const Case& c : cases) {
        std::vector<std::string> list;
        dict.GetAlternatives(thesaurus, 10, c.word, list);
        EXPECT_NE(std::find(list.begin(), list.end(), c.glad), list.end()) << c.word;
    }
    // A word without alternatives empties the list instead of leaving the old entry.
    std::vector<std::string> list{"kept"};
    dict.GetAlternatives(thesaurus, 10, "qzxqzx", list);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ui.Ids().empty());
}

TEST_F(SpellDict, FillingAListAppliesTheCaseMode) {
    // Each entry ends with a zero and an empty entry ends the list, so the x behind the double
    // zero must not show up. The bytes E9 and C9 are the lower and upper case of one accented
    // letter.
    const std::vector<char> packed{'a', 'B', 'c', '\0', '\xE9', 't', '\xC9', '\0', '\0', 'x', '\0'};
    // Indexed by mode: 0 leaves the case alone, 1 lowers, 2 capitalizes the first letter and
    // lowers the rest, 3 raises all.
    const std::vector<std::string> expected[] = {
        {"aBc", "\xE9t\xC9"}, {"abc", "\xE9t\xE9"}, {"Abc", "\xC9t\xE9"}, {"ABC", "\xC9T\xC9"}};
    for (int mode = 0; mode < 4; ++mode) {
        std::vector<std::string> list{"old"};
        SPELLDICT::FillList(packed, mode, list);
        EXPECT_EQ(list, expected[mode]) << mode;
    }
    std::vector<std::string> list;
    SPELLDICT::FillList({'u', 'n', 'e', 'n', 'd', 'e', 'd'}, 0, list);
    EXPECT_EQ(list, std::vector<std::string>{"unended"});
}

TEST_F(SpellDict, FailuresShowTheirMessages) {
    const std::string sixty(60, 'a');
    // The actions share one context in which no lexicon gets opened. The too long and empty cases
    // therefore also show the order of the checks: both are settled before the lack of a
    // dictionary would be reported.
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<unsigned> shown;
    } cases[] = {
        {"missing, quiet", [&] { EXPECT_EQ(dict.OpenLexicon(dir.File("none.lex"), true, false), 0u); }, {}},
        {"missing", [&] { EXPECT_EQ(dict.OpenLexicon(dir.File("none.lex"), true, true), 0u); }, {ids::SpellLexiconMissing}},
        {"damaged",
         [&] {
             std::ofstream(dir.File("bad.lex"), std::ios::binary) << "\xFF\xFE";
             EXPECT_EQ(dict.OpenLexicon(dir.File("bad.lex"), true, true), 0u);
         },
         {ids::SpellLexiconDamaged}},
        {"no dictionary", [&] { EXPECT_FALSE(dict.VerifyWord("word")); }, {ids::SpellNoDictionary}},
        {"too long", [&] { EXPECT_FALSE(dict.VerifyWord(sixty)); }, {ids::SpellWordTooLong}},
        {"empty", [&] { EXPECT_FALSE(dict.VerifyWord("")); }, {}},
        {"not open", [&] { dict.AddWord(99, "word"); }, {ids::SpellLexiconNotOpen}},
    };
    ASSERT_TRUE(dict.OpenContext(false));
    for (const Case& c : cases) {
        // A fresh recorder for each case, so that shown is compared with that case's messages
        // alone.
        RecordingUi local;
        c.act();
        EXPECT_EQ(local.Ids(), c.shown) << c.what;
    }
    EXPECT_EQ(SPELLDICT::MessageOf(0x808E7007), 0u);
    EXPECT_EQ(SPELLDICT::MessageOf(0x808E6024), ids::SpellWordNotAdded);
    EXPECT_EQ(SPELLDICT::MessageOf(0x808E6025), ids::SpellEngineFailed);
}

TEST_F(SpellDict, WithoutAContextNothingIsShown) {
    EXPECT_EQ(dict.OpenLexicon(dir.File("none.lex"), true, true), 0u);
    EXPECT_TRUE(ui.Ids().empty());
    // Without a context the call returns with the list untouched, unlike a lookup that finds
    // nothing.
    std::vector<std::string> list{"kept"};
    dict.GetSuggestions(10, "word", list);
    EXPECT_EQ(list, std::vector<std::string>{"kept"});
}

}  // namespace
