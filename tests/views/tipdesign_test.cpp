/*
 * Checks the text side of tip design: turning link entries and font sizes into text, and reading
 * box texts back into numbers. The free functions in tipdesign convert single values, and
 * TIPLINKEDIT applies the same names and rules to an array of links owned by the caller. An edit
 * runs as Select, which shows an entry's texts, and then Store, which writes changed texts back to
 * the selected entry. Text that names nothing or is not a valid number leaves the old value in
 * place.
 */
#include "views/tipdesign.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace {

// Indexes count from 0 but the line counts from 1, so index 19 prints as 20. A kind without a name
// leaves its column empty while the tab stays, which keeps the id in the fourth column.
TEST(TipDesign, FormatsALinkLineWithTheNamesOfItsKinds)
{
    struct Case {
        uint16_t index;
        uint8_t kind;
        uint32_t id;
        uint8_t context;
        const char* line;
    };
    const Case cases[] = {
        {0, 1, 32811, 1, "1\tTip link\tCommand\t32811"},
        {0, 7, 32811, 1, "1\t\tCommand\t32811"},
        {19, 2, 0, 4, "20\tAction\tNon Context\t0"},
        {4, 3, 4294967295u, 9, "5\tHelp\t\t4294967295"},
        {2, 0, 7, 0, "3\tNull link\tNull link\t7"},
        {1, 1, 5, 3, "2\tTip link\tFrame Ctrl\t5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tipdesign::FormatLinkLine(c.index, c.kind, c.id, c.context), c.line) << c.line;
        // rfind with position 0 can match at the very start only, so a result of 0 means that the
        // line begins with the prefix.
        EXPECT_EQ(std::string(c.line).rfind(tipdesign::LinkLinePrefix(c.index), 0), 0u) << c.line;
    }
}

// These names are a separate set from those in the link lines: kind 1 is "Command ID" here and
// "Command" there. Past 4 the answer is null, not an empty string.
TEST(TipDesign, NamesTheContextKindsUpToFour)
{
    const char* names[] = {"Null context", "Command ID", "Dialog ID", "Frame control", "Non context specific"};
    for (uint8_t kind = 0; kind < 5; ++kind)
        EXPECT_STREQ(tipdesign::ContextKindName(kind), names[kind]);
    for (const uint8_t kind : {uint8_t(5), uint8_t(7), uint8_t(255)})
        EXPECT_EQ(tipdesign::ContextKindName(kind), nullptr);
}

TEST(TipDesign, ATextNamingNoKindKeepsTheKind)
{
    struct Case {
        const char* text;
        uint8_t current;
        uint8_t kind;
        uint8_t context;
    };
    // Each text goes to both readers with the same current value. "Frame Ctrl" with 7 names no
    // link kind, so that stays 7, but it is context 3. "Null link" is a name in both sets and
    // gives 0 twice.
    const Case cases[] = {
        {"Tip link", 0, 1, 0},
        {"tip LINK", 3, 1, 3},
        {"Action", 7, 2, 7},
        {"Frame Ctrl", 7, 7, 3},
        {"non context", 0, 0, 4},
        {"Null link", 9, 0, 0},
        {"", 7, 7, 7},           // no choice shown keeps an unnamed kind
        {"Tip lin", 2, 2, 2},    // a prefix is not a name
        {"Tip link ", 2, 2, 2},
        {"Command ID", 2, 2, 2}, // the designer's words are not the editor's
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tipdesign::LinkKindFromText(c.text, c.current), c.kind) << c.text;
        EXPECT_EQ(tipdesign::LinkContextFromText(c.text, c.current), c.context) << c.text;
    }
    // Only the first 49 characters of a box's text are compared.
    EXPECT_EQ(tipdesign::LinkKindFromText(std::string("Help") + std::string(60, ' '), 0), 0);
}

TEST(TipDesign, ReadsIdsAndTipOfTheDayNumbersOnlyAsWholeDecimals)
{
    struct Case {
        const char* text;
        uint32_t id;   // with 77 as the old id
        uint32_t totd;
    };
    // 4294967296 is one more than 32 bits hold. The id then keeps its old 77, while the tip of the
    // day number, which has no old value to keep, becomes 0.
    const Case cases[] = {
        {"17", 17, 17},
        {"0", 0, 0},
        {"32811", 32811, 32811},
        {"4294967295", 4294967295u, 4294967295u},
        {"4294967296", 77, 0},
        {"abc", 77, 0},
        {"", 77, 0},
        {"12abc", 77, 0},
        {"-1", 77, 0},
        {" 5", 77, 0},
        {"+5", 77, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tipdesign::LinkIdFromText(c.text, 77), c.id) << c.text;
        EXPECT_EQ(tipdesign::TipOfTheDayFromText(c.text), c.totd) << c.text;
    }
}

TEST(TipDesign, SizesRunFromSixToSeventyTwoPoints)
{
    const auto sizes = tipdesign::FontSizePoints();
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.front(), 6);
    EXPECT_EQ(sizes.back(), 72);
    // Starting at 1 keeps sizes[i - 1] in range; the strict comparison also rules out duplicate
    // sizes.
    for (size_t i = 1; i < sizes.size(); ++i)
        EXPECT_LT(sizes[i - 1], sizes[i]);
    // Sizes are held in twentieths of a point: 10 points give 200. Text outside 6 to 72, or not a
    // number, gives 0.
    EXPECT_EQ(tipdesign::FontSizeFromText("10"), 200);
    EXPECT_EQ(tipdesign::FontSizeFromText("72"), 1440);
    EXPECT_EQ(tipdesign::FontSizeFromText("5"), 0);
    EXPECT_EQ(tipdesign::FontSizeFromText("73"), 0);
    EXPECT_EQ(tipdesign::FontSizeFromText("ten"), 0);
    EXPECT_EQ(tipdesign::FontSizeText(160), "8");
    // 210 twentieths are 10.5 points, and the half is dropped rather than rounded up.
    EXPECT_EQ(tipdesign::FontSizeText(210), "10");
}

}  // namespace

namespace {

// Entries from 3 on are zero. Each call returns a fresh array, so tests can compare their edited
// copy with a new one to show that nothing else changed.
std::array<TIPLINK, 20> SomeLinks()
{
    std::array<TIPLINK, 20> links{};
    links[0] = {1, 32811, 1};
    links[1] = {2, 57600, 0};
    links[2] = {9, 5, 200};  // kinds outside the names, as a damaged tip may hold
    return links;
}

TEST(TipLinkEdit, ListsOneLinePerEntry)
{
    auto links = SomeLinks();
    // The editor works directly in this array, which must therefore outlive it.
    TIPLINKEDIT edit(links.data(), uint16_t(links.size()));
    const auto lines = edit.Lines();
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines[0], "1\tTip link\tCommand\t32811");
    EXPECT_EQ(lines[1], "2\tAction\tNull link\t57600");
    EXPECT_EQ(lines[2], "3\t\t\t5");
    EXPECT_EQ(lines[19], "20\tNull link\tNull link\t0");
    EXPECT_EQ(edit.Edited(), TIPLINKEDIT::kNone);
    // With no entry selected there is nowhere to store, so Store refuses and the array stays as it
    // was.
    EXPECT_FALSE(edit.Store("Help", "Dialog", "4"));
    EXPECT_EQ(links, SomeLinks());
}

TEST(TipLinkEdit, ChoosingAnotherLinkStoresThePreviousOnesEdits)
{
    auto links = SomeLinks();
    TIPLINKEDIT edit(links.data(), uint16_t(links.size()));
    auto shown = edit.Select(0);
    EXPECT_STREQ(shown.kind, "Tip link");
    EXPECT_STREQ(shown.context, "Command");
    EXPECT_EQ(shown.id, "32811");

    // The author changes the boxes, then picks link 2: link 1 takes the edits first.
    ASSERT_TRUE(edit.Store("help", "DIALOG", "4711"));
    shown = edit.Select(1);
    // Help is kind 3 and Dialog is context 2, both matched without regard to case. The numbers
    // land in the array itself, not in a copy.
    EXPECT_EQ(links[0], (TIPLINK{3, 4711, 2}));
    EXPECT_EQ(edit.Line(0), "1\tHelp\tDialog\t4711");
    // Edited() counts from 0, so 1 is the link that its line numbers as 2.
    EXPECT_EQ(edit.Edited(), 1);
    EXPECT_STREQ(shown.kind, "Action");
    EXPECT_STREQ(shown.context, "Null link");
    EXPECT_EQ(shown.id, "57600");
    EXPECT_EQ(links[1], SomeLinks()[1]);
}

TEST(TipLinkEdit, AnUnnamedKindAndABadIdAreKept)
{
    struct Case {
        const char* kind;
        const char* context;
        const char* id;
        TIPLINK result;
    };
    // The three boxes are judged separately: with "Tip link" and two empty texts the kind becomes
    // 1, while id 5 and context 200 survive.
    const Case cases[] = {
        {"", "", "", {9, 5, 200}},          // the boxes show no choice for unnamed kinds
        {"", "", "abc", {9, 5, 200}},
        {"", "", "99999999999", {9, 5, 200}},
        {"Tip link", "", "", {1, 5, 200}},
        {"", "Frame Ctrl", "0", {9, 0, 3}},
        {"Null link", "Null link", "12", {0, 12, 0}},
    };
    for (const Case& c : cases) {
        auto links = SomeLinks();
        TIPLINKEDIT edit(links.data(), uint16_t(links.size()));
        const auto shown = edit.Select(2);
        // Null marks a kind without a name, which differs from kind 0, shown as "Null link".
        EXPECT_EQ(shown.kind, nullptr);
        EXPECT_EQ(shown.context, nullptr);
        EXPECT_EQ(shown.id, "5");
        ASSERT_TRUE(edit.Store(c.kind, c.context, c.id));
        EXPECT_EQ(links[2], c.result) << c.kind << "|" << c.context << "|" << c.id;
    }
}

TEST(TipLinkEdit, ASelectionPastTheEntriesEditsNone)
{
    auto links = SomeLinks();
    TIPLINKEDIT edit(links.data(), uint16_t(links.size()));
    edit.Select(0);
    // 20 is one past the last index. Selecting it also drops the earlier selection of entry 0;
    // otherwise the Store below would overwrite that entry.
    edit.Select(20);
    EXPECT_EQ(edit.Edited(), TIPLINKEDIT::kNone);
    EXPECT_FALSE(edit.Store("Help", "Dialog", "1"));
    EXPECT_EQ(links, SomeLinks());
    EXPECT_EQ(edit.Line(20), "");
    // A null array counts as having no entries, whatever length comes with it.
    TIPLINKEDIT none(nullptr, 20);
    EXPECT_TRUE(none.Lines().empty());
    EXPECT_EQ(none.Select(0).kind, nullptr);
}

}  // namespace
