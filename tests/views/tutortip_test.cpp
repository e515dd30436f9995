// The tip model: stream names, the stored form read and written, damaged streams, paging,
// links, the tip of the day and design mode, with the pane standing in for the window.
#include "views/tutortip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/core/enginestrings.h"
#include "platform/storage/bytestream.h"
#include "support/recordbytes.h"
#include "support/recordingeditor.h"
#include "support/tempdir.h"
#include "support/tipfixtures.h"
#include "views/tippane.h"

namespace {

// ---- stream names

TEST(TipStreamName, NamesTheContextKindAndId)
{
    // The fields are in the order MakeTipStreamName takes them: id first, then context kind, then
    // the name expected.
    struct Case {
        uint32_t id;
        uint8_t kind;
        const char* name;
    };
    // Kinds 0 to 4 each have a four-letter word of their own. Kinds 5 and 200 have none and give
    // an empty name, not a name made from the number. The id 4294967295 has every bit set, so it
    // would come out as -1 if it were printed signed.
    const Case cases[] = {
        {0, 0, "TipContextNULL0"},        {32811, 1, "TipContextCOMM32811"},
        {5, 2, "TipContextDLOG5"},        {7, 3, "TipContextFRAM7"},
        {3, 4, "TipContextTOTD3"},        {4294967295u, 1, "TipContextCOMM4294967295"},
        {1, 5, ""},                       {1, 200, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TUTORTIP::MakeTipStreamName(c.id, c.kind), c.name) << c.id << "/" << int(c.kind);
}

// ---- the stored form

// The example tip, with room for records a reader does not know at the end of every group.
struct Junk {
    // Each string is put just before the 0xFF that ends the group it is named after. An empty
    // string leaves the bytes as they were.
    std::string top, header, pages, page, links, link;
};

// A byte below 0x80 opens a group that runs to its 0xFF. A byte from 0x80 up starts a leaf, with a
// 16-bit length, low byte first, before its body. What a tag means depends on the group around it:
// 0x04 is the list of links directly inside the tip but a page inside 0x03, and 0x01 is the tip
// itself or one link. So 82 05 00 03 00 48 69 00 is a five-byte leaf holding the count 3 and "Hi"
// with its zero.
std::string ExampleTip(const Junk& junk = {})
{
    return Bytes({0x01}) + Bytes({0x02, 0x81, 0x01, 0x00, 0x03, 0x82, 0x02, 0x00, 0x01, 0x00}) + junk.header +
           Bytes({0xFF}) + Bytes({0x03, 0x04, 0x81, 0x02, 0x00, 0x01, 0x00, 0x82, 0x05, 0x00, 0x03, 0x00, 0x48, 0x69, 0x00}) +
           junk.page + Bytes({0xFF}) + junk.pages + Bytes({0xFF}) +
           Bytes({0x04, 0x01, 0x81, 0x06, 0x00, 0x01, 0x2B, 0x80, 0x00, 0x00, 0x01}) + junk.link + Bytes({0xFF}) +
           junk.links + Bytes({0xFF}) + junk.top + Bytes({0xFF});
}

// The result is ReadTip's own. The tip is passed through as the caller left it, so a test can fill
// it first and see what a read clears.
bool Read(const std::string& bytes, TIPCONTENT& tip)
{
    stg::MemoryStream stream(bytes);
    return TUTORTIP::ReadTip(stream, tip);
}

// Checks the unused entries as well as the used ones, so a record read into the wrong slot fails
// here even when the first page and link are right.
void ExpectExample(const TIPCONTENT& tip)
{
    EXPECT_EQ(tip.pageCount, 1);
    EXPECT_EQ(tip.alignment, 3);
    EXPECT_EQ(tip.pages[0].m_text, "Hi");
    EXPECT_EQ(tip.pages[0].m_linkCount, 1);
    // The six bytes 01, 2B 80 00 00, 01 of the link's leaf: the link's kind, the 32-bit id (0x802B
    // is 32811) and the context kind.
    EXPECT_EQ(tip.links[0], (TIPLINK{1, 32811, 1}));
    for (size_t i = 1; i < tip.links.size(); ++i)
        EXPECT_TRUE(tip.links[i].IsClear()) << i;
    for (size_t i = 1; i < tip.pages.size(); ++i)
        EXPECT_EQ(tip.pages[i], TTPAGE{}) << i;
}

TEST(TipStream, ReadsTheExampleAndWritesItBackByteForByte)
{
    TIPCONTENT tip;
    ASSERT_TRUE(Read(ExampleTip(), tip));
    ExpectExample(tip);
    // The example has no record for a format or for help flags. Both must stay unset, or the
    // writer would add records and the bytes below would differ.
    EXPECT_FALSE(tip.hasFormat);
    EXPECT_FALSE(tip.hasHelpFlags);
    const std::string written = TipBytes(tip);
    EXPECT_EQ(written, ExampleTip());
    // Reading what was written and writing it once more shows that the form is stable in both
    // directions, not just that one pass happens to match.
    TIPCONTENT again;
    ASSERT_TRUE(Read(written, again));
    EXPECT_EQ(again, tip);
    EXPECT_EQ(TipBytes(again), written);
}

TEST(TipStream, KeepsEverythingItStores)
{
    // The cases that are easy to lose: a text with a link run in it, one of 3000 bytes, an empty
    // last page, and an all-zero link between two used ones, which must not let the third entry
    // move up to index 1.
    TIPCONTENT tip = MakeTip({{"first " + LinkRun("one"), 1}, {std::string(3000, 'x'), 0}, {"", 0}},
                             {{1, 40, 4}, {0, 0, 0}, {2, 57600, 0}});
    tip.hasFormat = true;
    tip.format.bold = 1;
    tip.format.color = 0x0000FF;
    tip.format.face = 2;
    tip.format.size = 180;
    tip.alignment = 4;
    tip.hasHelpFlags = true;
    // Bits 0 and 15 are set, so dropping either byte of the value would show.
    tip.helpFlags = 0x8001;
    const std::string bytes = TipBytes(tip);
    TIPCONTENT read;
    ASSERT_TRUE(Read(bytes, read));
    EXPECT_EQ(read, tip);
    EXPECT_EQ(TipBytes(read), bytes);
}

TEST(TipStream, PassesOverRecordsItDoesNotKnowAtEveryLevel)
{
    // The bodies look like tags: read as tags they would end groups and open others.
    const std::string leaf = Bytes({0x9A, 0x04, 0x00, 0xFF, 0x04, 0x01, 0xFF});
    // Read by the group and leaf rule, this is 3C opening a group, a two-byte leaf whose body is
    // FF FF, groups 05 and 04 nested inside, and three FF bytes closing 04, 05 and 3C. A reader
    // that took the leaf's body for end bytes would leave the group too early.
    const std::string group = Bytes({0x3C, 0x81, 0x02, 0x00, 0xFF, 0xFF, 0x05, 0x04, 0xFF, 0xFF, 0xFF});
    struct Case {
        const char* where;
        // A pointer to one of Junk's members, so that each case picks the group its bytes go into.
        std::string Junk::*level;
        std::string bytes;
    };
    // The lone bytes have neither a length nor an end byte. After 00 01 00 at the top, the next FF
    // must still close the tip. If the 01 opened a group there, it would use up that FF and the
    // tip would have no end.
    const Case cases[] = {
        {"top leaf", &Junk::top, leaf},          {"top group", &Junk::top, group},
        {"top lone bytes", &Junk::top, Bytes({0x00, 0x01, 0x00})},
        {"header leaf", &Junk::header, leaf},    {"header group", &Junk::header, group},
        {"header lone byte", &Junk::header, Bytes({0x00})},
        {"pages leaf", &Junk::pages, leaf},      {"pages group", &Junk::pages, group},
        {"page leaf", &Junk::page, leaf},        {"page group", &Junk::page, group},
        {"links leaf", &Junk::links, leaf},      {"links group", &Junk::links, group},
        {"link leaf", &Junk::link, leaf},        {"link group", &Junk::link, group},
    };
    for (const Case& c : cases) {
        TIPCONTENT tip;
        Junk junk;
        junk.*c.level = c.bytes;
        ASSERT_TRUE(Read(ExampleTip(junk), tip)) << c.where;
        ExpectExample(tip);
        // Unknown records are passed over and not kept, so writing the tip gives the plain example
        // again.
        EXPECT_EQ(TipBytes(tip), ExampleTip()) << c.where;
    }
}

std::string LinkGroups(int count)
{
    std::string links = Bytes({0x04});
    // Link i is of kind 2 with the id 1000 + i, so an id tells which group an entry came from:
    // entry 19 holds 1019.
    for (int i = 0; i < count; ++i)
        links += Bytes({0x01}) + Leaf(0x81, Bytes({2}) + Le32(1000 + i) + Bytes({0})) + Bytes({0xFF});
    return links + Bytes({0xFF});
}

std::string PageGroups(int count, uint16_t links = 0, const std::string& text = "p")
{
    std::string pages = Bytes({0x03});
    // The count before the text includes its closing zero, so "p" is stored as 2, 'p', 0. Each
    // page claims the given number of links, whether or not the tip holds that many.
    for (int i = 0; i < count; ++i)
        pages += Bytes({0x04}) + Leaf(0x81, Le16(links)) + Leaf(0x82, Le16(int(text.size()) + 1) + text + '\0') +
                 Bytes({0xFF});
    return pages + Bytes({0xFF});
}

// The page count is written as given and need not match the page groups that follow, which lets a
// test make the two disagree.
std::string Header(uint16_t pageCount)
{
    return Bytes({0x02}) + Leaf(0x81, Bytes({0})) + Leaf(0x82, Le16(pageCount)) + Bytes({0xFF});
}

std::string Tip(const std::string& groups)
{
    return Bytes({0x01}) + groups + Bytes({0xFF});
}

TEST(TipStream, HoldsCountsAndTextsToWhatIsThere)
{
    const std::string longText(3000, 'y');
    struct Case {
        const char* what;
        std::string bytes;
        uint16_t pageCount;
        uint16_t firstPageLinks;
        size_t firstTextSize;
        uint32_t lastLinkId;  // of entry 19
    };
    // A tip holds at most 10 pages and 20 links, and larger counts are cut to that. The page count
    // is not cut to the groups present: 65535 with two page groups gives 10. Of 25 links the first
    // 20 stay, so entry 19 has the id 1019. A text ends at its first zero or at its stored length,
    // whichever comes first: "ab\0cd\0" gives 2 characters and "abc" without a zero gives 3.
    const Case cases[] = {
        {"page count 65535", Tip(Header(0xFFFF) + PageGroups(2)), 10, 0, 1, 0},
        {"12 pages", Tip(Header(12) + PageGroups(12)), 10, 0, 1, 0},
        {"25 links", Tip(Header(1) + PageGroups(1, 25) + LinkGroups(25)), 1, 20, 1, 1019},
        {"link count 65535", Tip(Header(1) + PageGroups(1, 0xFFFF) + LinkGroups(3)), 1, 20, 1, 0},
        {"a 3000-byte text", Tip(Header(1) + PageGroups(1, 0, longText)), 1, 0, 3000, 0},
        {"a text without a zero",
         Tip(Header(1) + Bytes({0x03, 0x04}) + Leaf(0x82, Le16(3) + "abc") + Bytes({0xFF, 0xFF})), 1, 0, 3, 0},
        {"a text ending early",
         Tip(Header(1) + Bytes({0x03, 0x04}) + Leaf(0x82, Le16(6) + std::string("ab\0cd\0", 6)) + Bytes({0xFF, 0xFF})),
         1, 0, 2, 0},
    };
    for (const Case& c : cases) {
        TIPCONTENT tip;
        ASSERT_TRUE(Read(c.bytes, tip)) << c.what;
        EXPECT_EQ(tip.pageCount, c.pageCount) << c.what;
        EXPECT_EQ(tip.pages[0].m_linkCount, c.firstPageLinks) << c.what;
        EXPECT_EQ(tip.pages[0].m_text.size(), c.firstTextSize) << c.what;
        EXPECT_EQ(tip.links[19].id, c.lastLinkId) << c.what;
        // What is kept is written and read again as it is.
        TIPCONTENT again;
        ASSERT_TRUE(Read(TipBytes(tip), again)) << c.what;
        EXPECT_EQ(again, tip) << c.what;
    }
}

TEST(TipStream, PagesPastTheCountAreNotPartOfTheTip)
{
    TIPCONTENT tip;
    // All three page groups are well formed, but the header counts one, so the two after it must
    // be left as empty pages.
    ASSERT_TRUE(Read(Tip(Header(1) + PageGroups(3, 0, "text")), tip));
    EXPECT_EQ(tip.pageCount, 1);
    EXPECT_EQ(tip.pages[0].m_text, "text");
    EXPECT_EQ(tip.pages[1], TTPAGE{});
    EXPECT_EQ(tip.pages[2], TTPAGE{});
    // The same tip is read into again, so this also shows that nothing of the earlier read stays
    // behind.
    ASSERT_TRUE(Read(Tip(PageGroups(1, 0, "text")), tip));  // no header: no pages
    EXPECT_EQ(tip.pageCount, 0);
    EXPECT_EQ(tip.pages[0], TTPAGE{});
}

TEST(TipStream, RefusesStreamsItCannotReadWhole)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    // In the first three cases after the empty one a value needs more bytes than its leaf has: a
    // text of 10 with 3 there, a 16-bit count with 1, a six-byte link with 3. Reading on into the
    // next record would give wrong values instead of a refusal. The last case opens 5000 nested
    // groups and closes none.
    const Case cases[] = {
        {"empty", ""},
        {"a text longer than its leaf",
         Tip(Header(1) + Bytes({0x03, 0x04}) + Leaf(0x82, Le16(10) + "abc") + Bytes({0xFF, 0xFF}))},
        {"a page count past its leaf", Tip(Bytes({0x02}) + Leaf(0x82, Bytes({1})) + Bytes({0xFF}))},
        {"a link past its leaf", Tip(Bytes({0x04, 0x01}) + Leaf(0x81, Bytes({1, 2, 3})) + Bytes({0xFF, 0xFF}))},
        {"a leaf longer than the stream", Bytes({0x01, 0x02, 0x81, 0xFF, 0x7F, 0x00})},
        {"groups without end", Bytes({0x01}) + std::string(5000, '\x05')},
    };
    for (const Case& c : cases) {
        TIPCONTENT tip;
        // Set beforehand so that the comparison below proves a failed read leaves an empty tip,
        // not the caller's old values or a half-read one.
        tip.pageCount = 3;
        EXPECT_FALSE(Read(c.bytes, tip)) << c.what;
        EXPECT_EQ(tip, TIPCONTENT{}) << c.what;
    }
    // Every cut of a good stream ends early.
    const std::string whole = ExampleTip();
    // The longest cut lacks just the 0xFF that closes the tip, and even that is refused: a stream
    // whose groups are all there but whose end is missing does not count as read.
    for (size_t n = 0; n < whole.size(); ++n) {
        TIPCONTENT tip;
        EXPECT_FALSE(Read(whole.substr(0, n), tip)) << n;
    }
}

// ---- showing tips

class TipTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tip and the pane refer to each other. The pane gets the tip when it is constructed,
        // the tip gets the pane here, before any test shows a context.
        storage = MakeTipStorage();
        tip.SetStorage(storage.get());
        tip.SetWindow(&pane);
        tip.SetCommandHook(&hook);
    }
    void Show(uint32_t id, uint8_t kind = kTipContextCommand) { tip.SetContext(id, kind); }
    // The back strip first, then the next strip, as every comparison in these tests expects them.
    std::pair<bool, bool> Strips() const { return {pane.BackEnabled(), pane.NextEnabled()}; }

    // The order of declaration matters. The pane is built from the site, the tip and the timer, so
    // they must come before it, and as members are destroyed in reverse they also outlast it. The
    // storage comes before the tip, which holds a plain pointer to it.
    TipTextSetup text;
    TipUi ui;
    std::unique_ptr<stg::Storage> storage;
    TUTORTIP tip;
    TestTipSite site;
    ManualTipTimer timer;
    TIPPANE pane{site, &tip, &timer};
    RecordingCommandHook hook;
};

TEST_F(TipTest, PagesThroughThreePages)
{
    PutTip(*storage, 10, 1, MakeTip({{"one", 0}, {"two", 0}, {"three", 0}}));
    Show(10);
    ASSERT_TRUE(tip.HasTip());
    EXPECT_EQ(pane.PageText(), "one");
    EXPECT_EQ(Strips(), std::make_pair(false, true));
    tip.NextPage();
    EXPECT_EQ(pane.PageText(), "two");
    EXPECT_EQ(Strips(), std::make_pair(true, true));
    tip.NextPage();
    EXPECT_EQ(pane.PageText(), "three");
    EXPECT_EQ(Strips(), std::make_pair(true, false));
    // Already on the last page: outside design mode this neither adds a page nor wraps round to
    // the first.
    tip.NextPage();
    EXPECT_EQ(tip.PageIndex(), 2);
    tip.PrevPage();
    EXPECT_EQ(pane.PageText(), "two");
    EXPECT_EQ(Strips(), std::make_pair(true, true));
    // The first call goes from page 1 to page 0, and the second finds nothing before it and stays.
    tip.PrevPage();
    tip.PrevPage();
    EXPECT_EQ(tip.PageIndex(), 0);
    EXPECT_EQ(Strips(), std::make_pair(false, true));
}

TEST_F(TipTest, ATipThatIsNotThereTurnsBothStripsOff)
{
    PutTip(*storage, 10, 1, MakeTip({{"one", 0}, {"two", 0}}));
    Show(10);
    ASSERT_EQ(Strips(), std::make_pair(false, true));
    struct Case {
        const char* what;
        uint32_t id;
        uint8_t kind;
    };
    // The first 20 bytes end on the 0x82 that starts the page's text, before its length, so the
    // stream exists but cannot be read.
    PutTipBytes(*storage, TUTORTIP::MakeTipStreamName(12, 1), ExampleTip().substr(0, 20));
    const Case cases[] = {{"no stream", 11, 1}, {"a damaged stream", 12, 1}, {"kind 200", 10, 200}, {"id 0", 0, 1}};
    for (const Case& c : cases) {
        // Goes back to a tip with its next strip on before each case. Otherwise strips left off by
        // the case before would pass unnoticed.
        Show(10);
        Show(c.id, c.kind);
        EXPECT_FALSE(tip.HasTip()) << c.what;
        EXPECT_EQ(Strips(), std::make_pair(false, false)) << c.what;
        EXPECT_EQ(pane.PageText(), "") << c.what;
        // The context changes even though there is no tip to show for it.
        EXPECT_EQ(tip.ContextId(), c.id) << c.what;
    }
}

TEST_F(TipTest, ChangesContextOnlyWhenItCanShowIt)
{
    PutTip(*storage, 10, 1, MakeTip({{"ten", 0}}));
    PutTip(*storage, 20, 1, MakeTip({{"twenty", 0}}));
    Show(10);
    // A shown page starts the timer, so an unchanged count means that nothing was shown again.
    const int starts = timer.starts;
    Show(10);
    EXPECT_EQ(timer.starts, starts);  // the same context: not even shown again
    // With the site hidden, and below with no storage, the request is dropped and the old context
    // stays. Because the refused id is not taken over, asking for 20 again later is a real change
    // and loads the tip.
    site.shown = false;
    Show(20);
    EXPECT_EQ(tip.ContextId(), 10u);
    site.shown = true;
    tip.SetStorage(nullptr);
    Show(20);
    EXPECT_EQ(tip.ContextId(), 10u);
    tip.SetStorage(storage.get());
    Show(20);
    EXPECT_EQ(pane.PageText(), "twenty");
}

TEST_F(TipTest, NumbersLinksThroughTheTip)
{
    std::vector<TIPLINK> links(20);
    for (uint32_t i = 0; i < 20; ++i)
        links[i] = {TIPLINK::kAction, 100 + i, 0};
    // The pages claim 2 + 3 + 13 + 5 = 23 links, but the table has 20. A page's first link is the
    // sum of the counts before it, held to 20: page 3 starts at 18 and has entries 18 and 19 only.
    PutTip(*storage, 10, 1, MakeTip({{"a", 2}, {"b", 3}, {"c", 13}, {"d", 5}}, links));
    Show(10);
    EXPECT_EQ(tip.FirstLinkOfPage(0), 0);
    EXPECT_EQ(tip.FirstLinkOfPage(1), 2);
    EXPECT_EQ(tip.FirstLinkOfPage(2), 5);
    EXPECT_EQ(tip.FirstLinkOfPage(3), 18);
    EXPECT_EQ(tip.FirstLinkOfPage(9), 20);
    tip.NextPage();
    // Links are numbered within the page: link 1 of page 1 is entry 2 + 1 = 3, whose id is 103.
    tip.FollowLink(1);
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{103});
    hook.commands.clear();
    // Entry 2 + 3 = 5 exists but belongs to the next page, so the page's own count must stop it,
    // not just the size of the table.
    tip.FollowLink(3);  // page 2 has three links
    EXPECT_TRUE(hook.commands.empty());
    tip.NextPage();
    tip.NextPage();
    tip.FollowLink(1);  // entry 19
    tip.FollowLink(2);  // entry 20: there is none
    tip.FollowLink(4);
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{119});
}

TEST_F(TipTest, FollowsEachKindOfLink)
{
    PutTip(*storage, 10, 1,
           MakeTip({{"links", 6}}, {{TIPLINK::kTip, 500, kTipContextDialog}, {TIPLINK::kAction, 32811, 0},
                                    {TIPLINK::kHelp, 77, 0}, {9, 5, 1}, {TIPLINK::kNull, 8, 1}, {TIPLINK::kTip, 3, 200}}));
    PutTip(*storage, 500, kTipContextDialog, MakeTip({{"the dialog's tip", 0}}));
    Show(10);
    // In turn an action, a help link, one of the unknown kind 9 and a null link. The last two must
    // do nothing even though they carry an id and a context kind.
    tip.FollowLink(1);
    tip.FollowLink(2);
    tip.FollowLink(3);
    tip.FollowLink(4);
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{32811});
    EXPECT_EQ(ui.help, std::vector<unsigned>{77});
    EXPECT_EQ(tip.ContextId(), 10u);
    // Followed after the others because it replaces the tip they belong to. The link's third value
    // gives the kind of the new context.
    tip.FollowLink(0);
    EXPECT_EQ(tip.ContextId(), 500u);
    EXPECT_EQ(tip.ContextKind(), kTipContextDialog);
    EXPECT_EQ(pane.PageText(), "the dialog's tip");
    Show(10);
    tip.FollowLink(5);  // context kind 200 names no stream
    EXPECT_EQ(tip.ContextKind(), 200);
    EXPECT_FALSE(tip.HasTip());
    EXPECT_EQ(Strips(), std::make_pair(false, false));
}

TEST_F(TipTest, WithoutAHookActionsDoNothing)
{
    PutTip(*storage, 10, 1, MakeTip({{"x", 1}}, {{TIPLINK::kAction, 5, 0}}));
    // SetUp has set the hook, so it is taken away here. Following the action must then simply do
    // nothing.
    tip.SetCommandHook(nullptr);
    Show(10);
    tip.FollowLink(0);
    EXPECT_TRUE(hook.commands.empty());
}

// ---- the tip of the day

TEST_F(TipTest, TipOfTheDayDrawsAmongTipsAndAdvancesOnTheTimer)
{
    PutTip(*storage, 40, 4, MakeTip({{"forty", 0}}));
    PutTip(*storage, 41, 4, MakeTip({{"forty-one", 0}}));
    // The draw counts tips, not list entries. Ids 0 and 1 are no tips, which leaves 40 and 41, and
    // a draw of 1 takes 41.
    ui.random = 1;
    tip.SetTipsOfTheDay({0, 1, 40, 41});
    tip.NextTipOfTheDay();
    EXPECT_EQ(tip.ContextId(), 41u);
    EXPECT_EQ(tip.ContextKind(), kTipContextOfTheDay);
    EXPECT_EQ(pane.PageText(), "forty-one");
    EXPECT_EQ(timer.interval, 30000u);
    std::vector<uint32_t> seen;
    // The random number is still 1, so fresh draws would give 41 each time. The timer instead
    // steps to the next tip in the list and wraps round: 40, 41, 40.
    for (int i = 0; i < 3; ++i) {
        const int starts = timer.starts;
        timer.Fire();
        seen.push_back(tip.ContextId());
        EXPECT_EQ(timer.starts, starts + 1);  // the new page restarts the timer
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{40, 41, 40}));
}

TEST_F(TipTest, TipOfTheDayWithoutTipsDoesNothing)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> ids;
    };
    // With nothing to choose from, both the draw and the search for a next tip must come to an
    // end. The 200 zeros fill the list completely without one usable id.
    const Case cases[] = {{"no list", {}}, {"only 0 and 1", {0, 1}}, {"only 0s", std::vector<uint32_t>(200, 0)}};
    for (const Case& c : cases) {
        tip.SetTipsOfTheDay(c.ids);
        ui.random = 7;
        tip.NextTipOfTheDay();
        tip.NextTipOfTheDay();
        EXPECT_EQ(tip.ContextId(), 0u) << c.what;
        EXPECT_EQ(timer.starts, 0) << c.what;
    }
}

TEST_F(TipTest, TipOfTheDayKeepsTwoHundredIds)
{
    // Index 199 is the last one kept, so 500 stays and 600 is dropped. As the single tip left, 500
    // is taken for a random number far beyond the list, and each later step comes back to it.
    std::vector<uint32_t> ids(250, 0);
    ids[199] = 500;
    ids[200] = 600;
    tip.SetTipsOfTheDay(ids);
    EXPECT_EQ(tip.TipsOfTheDay().size(), 200u);
    ui.random = 12345;
    for (int i = 0; i < 3; ++i) {
        tip.NextTipOfTheDay();
        EXPECT_EQ(tip.ContextId(), 500u);
    }
}

// ---- designing

class TipDesignTest : public TipTest {
protected:
    // The editor's window goes before the factory that made it.
    void TearDown() override { pane.CloseEditor(); }
    // A member of the derived class is destroyed before the pane in TipTest, so an editor still
    // open at that point would outlast this factory.
    RecordingEditorFactory editors;
};

TEST_F(TipDesignTest, NextGrowsATipToTenPages)
{
    Show(10);  // no tip yet
    tip.EnterDesignMode();
    ASSERT_TRUE(pane.HasEditor());
    EXPECT_EQ(tip.PageCount(), 1);
    // The next strip is on with a single page because going on from the last page adds one while
    // designing.
    EXPECT_EQ(Strips(), std::make_pair(false, true));
    // The first nine rounds go from page 0 to page 9. The other three type on page 9 and stay
    // there, so pages 0 to 8 are the ones typed on once. Each call to NextPage puts the editor's
    // text into its page before it leaves.
    for (int i = 0; i < 12; ++i) {
        editors.Last()->Type("p" + std::to_string(tip.PageIndex()));
        tip.NextPage();
    }
    EXPECT_EQ(tip.PageCount(), 10);
    EXPECT_EQ(tip.PageIndex(), 9);
    EXPECT_EQ(Strips(), std::make_pair(true, false));
    EXPECT_EQ(tip.Page(0).m_text, "p0");
    EXPECT_EQ(tip.Page(8).m_text, "p8");
    tip.PrevPage();
    EXPECT_EQ(tip.PageIndex(), 8);
    EXPECT_EQ(Strips(), std::make_pair(true, true));
    EXPECT_TRUE(pane.HasEditor());
}

TEST_F(TipDesignTest, SavingWritesATipThatReadsBackEqual)
{
    RecordingDesigner designer;
    tip.SetDesigner(&designer);
    Show(32811);
    EXPECT_EQ(designer.edits.back(), true);
    tip.EnterDesignMode();
    editors.Last()->Type("Open ");
    tip.NextPage();
    editors.Last()->Type("second");
    // Links() gives the tip's own table, so this assignment is all it takes for the link to be
    // saved.
    tip.Links()[0] = {TIPLINK::kAction, 32811, 1};
    tip.SetHelpFlags(1);
    Show(99);  // while designing only noted
    EXPECT_EQ(tip.ContextId(), 32811u);
    // The page being edited was not left, so saving has to fetch "second" from the open editor
    // first. It then writes under 32811, the context designed, and only afterwards moves on to 99.
    ASSERT_TRUE(tip.SaveDesign());
    EXPECT_FALSE(tip.IsDesignMode());
    EXPECT_FALSE(pane.HasEditor());
    EXPECT_EQ(tip.ContextId(), 99u);  // the context noted while designing

    // Read straight from the storage, because the tip has already gone on to another context.
    auto stream = storage->OpenStream(TUTORTIP::MakeTipStreamName(32811, 1), stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(stream);
    TIPCONTENT saved;
    ASSERT_TRUE(TUTORTIP::ReadTip(*stream, saved));
    EXPECT_EQ(saved.pageCount, 2);
    EXPECT_EQ(saved.pages[0].m_text, "Open ");
    EXPECT_EQ(saved.pages[1].m_text, "second");
    EXPECT_EQ(saved.links[0], (TIPLINK{TIPLINK::kAction, 32811, 1}));
    EXPECT_EQ(saved.helpFlags, 1);
    Show(32811);
    EXPECT_EQ(tip.Tip(), saved);
    EXPECT_EQ(designer.contexts.back().id, 32811u);
}

// A tip stored without pages still keeps the page designed on it.
TEST_F(TipDesignTest, ATipWithoutPagesGetsThePageDesigned)
{
    PutTip(*storage, 10, 1, MakeTip({}));
    Show(10);
    // A stored tip without pages still counts as a tip, which is not the same as having no stream.
    ASSERT_TRUE(tip.HasTip());
    ASSERT_EQ(tip.PageCount(), 0);
    tip.EnterDesignMode();
    editors.Last()->Type("typed");
    ASSERT_TRUE(tip.SaveDesign());
    auto stream = storage->OpenStream(TUTORTIP::MakeTipStreamName(10, 1), stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(stream);
    TIPCONTENT saved;
    ASSERT_TRUE(TUTORTIP::ReadTip(*stream, saved));
    EXPECT_EQ(saved.pageCount, 1);
    EXPECT_EQ(saved.pages[0].m_text, "typed");
}

TEST_F(TipDesignTest, CancellingReloadsTheStoredTip)
{
    PutTip(*storage, 10, 1, MakeTip({{"stored", 0}}));
    Show(10);
    tip.EnterDesignMode();
    editors.Last()->Type("changed ");
    // Puts the changed text into page 0 and adds a second page. Closing the editor would therefore
    // not be enough to cancel: the tip has to be loaded again.
    tip.NextPage();
    tip.CancelDesign();
    EXPECT_FALSE(tip.IsDesignMode());
    EXPECT_EQ(tip.PageCount(), 1);
    EXPECT_EQ(pane.PageText(), "stored");
}

TEST_F(TipDesignTest, AReadOnlyStorageIsNotWritten)
{
    TempDir dir;
    const std::string path = dir.File("tips.stg");
    {
        auto file = stg::Storage::Create(path, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE);
        ASSERT_TRUE(file);
        PutTip(*file, 10, 1, MakeTip({{"stored", 0}}));
        ASSERT_EQ(file->Commit(), stg::StgResult::Ok);
    }
    // The file was opened for exclusive use above, so the inner block has to close it before it
    // can be opened again, this time for reading only.
    auto readOnly = stg::Storage::Open(path, stg::STGM_READ | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(readOnly);
    tip.SetStorage(readOnly.get());
    Show(10);
    tip.EnterDesignMode();
    editors.Last()->Type("new ");
    // A failed save keeps the tip in design mode with the typed text already in its page, so the
    // user's work is not lost. The text was typed in front of the stored one, which gives "new
    // stored".
    EXPECT_FALSE(tip.SaveDesign());
    EXPECT_TRUE(ui.Showed(ids::TipStorageReadOnly));
    EXPECT_TRUE(tip.IsDesignMode());
    EXPECT_EQ(tip.Page(0).m_text, "new stored");
}

TEST_F(TipDesignTest, ANewDefaultFormatReopensTheEditorOnIt)
{
    Show(10);
    tip.EnterDesignMode();
    editors.Last()->Type("kept");
    FCHARFMT bold = tip.DefaultFormat();
    bold.bold = 1;
    tip.SetDefaultFormat(bold);
    // ShowPage closes the editor, so the typed text must be stored first for PageText to hand it
    // on. The editor opened afterwards then starts with that text and the new format.
    pane.StoreEditedText();
    pane.ShowPage(pane.PageText(), tip.Alignment(), tip.DefaultFormat());
    EXPECT_FALSE(pane.HasEditor());
    pane.OpenEditor();
    ASSERT_TRUE(pane.HasEditor());
    EXPECT_EQ(pane.Editor().GetText(), "kept");
    EXPECT_EQ(pane.Format().bold, 1);
    ASSERT_TRUE(tip.SaveDesign());
    EXPECT_TRUE(tip.Tip().hasFormat);
    EXPECT_EQ(tip.DefaultFormat().bold, 1);
}

TEST_F(TipDesignTest, TheTipOfTheDayWaitsWhileDesigning)
{
    tip.SetTipsOfTheDay({40});
    Show(10);
    tip.EnterDesignMode();
    tip.NextTipOfTheDay();
    EXPECT_EQ(tip.ContextId(), 10u);
    // Unlike a context asked for through SetContext, the tip of the day is not noted for later, so
    // the end of designing does not jump to it.
    EXPECT_EQ(tip.PendingContextId(), 0u);
}

}  // namespace
