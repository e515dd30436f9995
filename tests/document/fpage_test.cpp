// Pages and the page list: numbering as pages are added and removed, layout numbers by page,
// the stored form of the list byte by byte, and damaged or unexpected input.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fpage.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

namespace {

constexpr uint8_t kListTag = 66;

// A page group as stored: tag 15, leaf 0x81 {number, layout}, 0xFF.
RecordBytes PageGroup(uint16_t number, uint16_t layout)
{
    // The leaf carries 4 bytes, low byte first: page 2 with layout 0x0302 gives 15, 0x81, 4, 0, 2,
    // 0, 2, 3, 0xFF.
    return RecordBytes().u8(15).leaf(0x81, RecordBytes().u16(number).u16(layout)).u8(0xFF);
}

std::vector<uint8_t> Save(const FPAGELIST& list, uint8_t tag = kListTag)
{
    return WriteBytes([&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Save(ra, tag)); });
}

// Reads the list's tag, as the document does, then the list; the byte after the group, if
// any, is handed back so a test can see the reader stopped in step.
int Load(const std::vector<uint8_t>& bytes, FPAGELIST& list)
{
    // The result is -1 when nothing follows the group.
    return ReadGroup(bytes, kListTag, [&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Load(ra)); });
}

std::vector<std::pair<uint16_t, uint16_t>> Pages(const FPAGELIST& list)
{
    std::vector<std::pair<uint16_t, uint16_t>> pages;
    for (const FPAGE* p = list.GetHead(); p; p = p->GetNext())
        pages.emplace_back(p->m_number, p->m_layout);
    return pages;
}

using PageRows = std::vector<std::pair<uint16_t, uint16_t>>;

// A list of count pages with layouts 1, 2, ...
void Fill(FPAGELIST& list, int count)
{
    // A new list already holds page 1, which would otherwise stay in front of the pages added
    // here.
    list.RemoveAll();
    // The layouts serve as marks: page numbers are reassigned when pages come and go, but a page
    // keeps its layout.
    for (int i = 0; i < count; ++i)
        list.AppendPage(std::make_unique<FPAGE>())->m_layout = uint16_t(i + 1);
}

}  // namespace

TEST(PageList, NewListHoldsPageOneWithoutLayout)
{
    FPAGELIST list;
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Pages(list), (PageRows{{1, 0}}));
    EXPECT_EQ(list.GetHead(), list.GetTail());
    EXPECT_TRUE(list.SetPageLayout(1, 1));
    EXPECT_EQ(list.GetPageLayout(1), 1);
}

TEST(PageList, AppendNumbersAfterTheLastPage)
{
    FPAGELIST list;
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    auto first = std::make_unique<FPAGE>();
    first->m_number = 40;  // whatever it held, the first page of an empty list is 1
    list.AppendPage(std::move(first));
    list.AppendPage(std::make_unique<FPAGE>());
    list.AppendPage(std::make_unique<FPAGE>());
    EXPECT_EQ(Pages(list), (PageRows{{1, 0}, {2, 0}, {3, 0}}));
    // Two steps back from the tail must reach the head, which checks the backward links that Pages
    // does not follow.
    EXPECT_EQ(list.GetTail()->GetPrev()->GetPrev(), list.GetHead());
    EXPECT_EQ(list.AppendPage(nullptr), nullptr);
    EXPECT_EQ(list.GetCount(), 3);
}

TEST(PageList, RemovingPagesRenumbersThoseAfter)
{
    struct Case {
        int count;
        int remove;  // 1-based place
        PageRows expected;
    };
    // Removing place 2 of 4 leaves layouts 1, 3 and 4, now numbered 1, 2 and 3. Removing the only
    // page leaves an empty list.
    const Case cases[] = {
        {4, 2, {{1, 1}, {2, 3}, {3, 4}}},
        {4, 1, {{1, 2}, {2, 3}, {3, 4}}},
        {4, 4, {{1, 1}, {2, 2}, {3, 3}}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        FPAGELIST list;
        Fill(list, c.count);
        FPAGE* page = list.GetHead();
        for (int i = 1; i < c.remove; ++i)
            page = page->GetNext();
        EXPECT_TRUE(list.RemovePage(page));
        EXPECT_EQ(Pages(list), c.expected) << c.count << " remove " << c.remove;
        EXPECT_EQ(list.GetCount(), int16_t(c.expected.size()));
        // The links agree both ways after the unlink.
        if (list.GetHead()) {
            EXPECT_EQ(list.GetHead()->GetPrev(), nullptr);
            EXPECT_EQ(list.GetTail()->GetNext(), nullptr);
        } else {
            EXPECT_EQ(list.GetTail(), nullptr);
        }
    }
}

TEST(PageList, RemovingAPageOfAnotherListChangesNothing)
{
    FPAGELIST list;
    FPAGELIST other;
    Fill(list, 2);
    // RemovePage has to tell that the page is not one of its own; acting on its links would damage
    // the other list, whose count is checked as well.
    EXPECT_FALSE(list.RemovePage(other.GetHead()));
    EXPECT_FALSE(list.RemovePage(nullptr));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(other.GetCount(), 1);
}

TEST(PageList, RenumberShiftsOnlyPagesAboveTheMark)
{
    FPAGELIST list;
    Fill(list, 4);
    // Pages 3 and 4 lie above 2 and become 13 and 14; page 2 itself stays.
    list.Renumber(2, 10);
    EXPECT_EQ(Pages(list), (PageRows{{1, 1}, {2, 2}, {13, 3}, {14, 4}}));
    // The mark works as a signed number: every page is above -1, so 1 becomes 0 and 14 becomes 13.
    list.Renumber(-1, -1);
    EXPECT_EQ(Pages(list), (PageRows{{0, 1}, {1, 2}, {12, 3}, {13, 4}}));
}

TEST(PageList, PageLayoutByNumber)
{
    FPAGELIST list;
    Fill(list, 3);
    list.GetHead()->GetNext()->m_layout = 7;
    struct Case {
        int16_t page;
        uint16_t layout;
    };
    const Case cases[] = {
        {1, 1}, {2, 7}, {3, 3},
        {4, 0}, {INT16_MAX, 0},      // above the count
        {0, 0}, {-1, 0}, {INT16_MIN, 0},  // below the first page
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.GetPageLayout(c.page), c.layout) << c.page;

    // Page 4 is one past the last, and 0xFFFF would be -1 as a signed number. Each is refused and
    // the pages stay as they were.
    const uint16_t badPages[] = {0, 4, 0xFFFF};
    for (uint16_t page : badPages)
        EXPECT_FALSE(list.SetPageLayout(page, 9)) << page;
    EXPECT_EQ(Pages(list), (PageRows{{1, 1}, {2, 7}, {3, 3}}));
    EXPECT_TRUE(list.SetPageLayout(3, 9));
    EXPECT_EQ(list.GetPageLayout(3), 9);
}

TEST(PageList, TwoPagesAreStoredByteByByte)
{
    FPAGELIST list;
    list.GetHead()->m_layout = 1;
    list.AppendPage(std::make_unique<FPAGE>())->m_layout = 0x0302;
    std::vector<uint8_t> expected = {
        66,                                    // the list group
        15, 0x81, 4, 0, 1, 0, 1, 0, 0xFF,      // page 1, layout 1
        15, 0x81, 4, 0, 2, 0, 2, 3, 0xFF,      // page 2, layout 0x0302
        0xFF,
    };
    EXPECT_EQ(Save(list), expected);

    FPAGELIST read;
    EXPECT_EQ(Load(expected, read), -1);
    EXPECT_EQ(Pages(read), (PageRows{{1, 1}, {2, 0x0302}}));
    EXPECT_EQ(Save(read), expected);
}

TEST(PageList, LoadNumbersPagesInTheOrderRead)
{
    RecordBytes in;
    // The stored numbers 7, 3 and 9 are dropped in favour of 1, 2 and 3, while the layouts stay
    // with their pages in the order read. The byte 0x5A lies after the group and must be left for
    // the caller.
    in.u8(kListTag).raw(PageGroup(7, 2)).raw(PageGroup(3, 1)).raw(PageGroup(9, 4)).u8(0xFF).u8(0x5A);
    FPAGELIST list;
    EXPECT_EQ(Load(in.b, list), 0x5A);
    EXPECT_EQ(Pages(list), (PageRows{{1, 2}, {2, 1}, {3, 4}}));
    // Stored page numbers outside any range are renumbered just the same.
    RecordBytes odd;
    odd.u8(kListTag).raw(PageGroup(0, 1)).raw(PageGroup(0xFFFF, 0xFFFF)).u8(0xFF);
    // The list still holds three pages from the first load; two afterwards shows that Load
    // replaces them and does not append.
    EXPECT_EQ(Load(odd.b, list), -1);
    EXPECT_EQ(Pages(list), (PageRows{{1, 1}, {2, 0xFFFF}}));
}

TEST(PageList, EmptyGroupLeavesNoPages)
{
    FPAGELIST list;
    // Even the page a new list starts with is gone, so an empty stored list stays empty through
    // load and save.
    EXPECT_EQ(Load({kListTag, 0xFF}, list), -1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetPageLayout(1), 0);
    EXPECT_FALSE(list.SetPageLayout(1, 1));
    EXPECT_EQ(Save(list), (std::vector<uint8_t>{kListTag, 0xFF}));
}

TEST(PageList, OtherRecordsAreSkippedWhole)
{
    // Page 1 carries a foreign leaf and a nested group whose content looks like a page leaf;
    // the list carries a foreign leaf and a group between the pages.
    RecordBytes page1;
    // The nested group 3 holds a group 1 of its own, so two 0xFF bytes close them before the real
    // leaf follows. A reader that stopped at the first would fall out of step, and one that looked
    // inside would take layout 99.
    page1.u8(15)
        .leaf(0x90, RecordBytes().u16(0xEEEE))
        .u8(3)
        .leaf(0x81, RecordBytes().u16(99).u16(99))
        .u8(1)
        .u8(0xFF)
        .u8(0xFF)
        .leaf(0x81, RecordBytes().u16(1).u16(5))
        .u8(0xFF);
    RecordBytes in;
    // A 0x81 leaf directly in the list is not a page, and the page inside group 16 does not belong
    // to the list. Of the three page groups only the two at the top count, with layouts 5 and 6.
    in.u8(kListTag)
        .raw(page1)
        .leaf(0x81, RecordBytes().u16(42).u16(42))
        .u8(16)
        .raw(PageGroup(3, 3))
        .u8(0xFF)
        .raw(PageGroup(2, 6))
        .u8(0xFF)
        .u8(0x77);
    FPAGELIST list;
    EXPECT_EQ(Load(in.b, list), 0x77);
    EXPECT_EQ(Pages(list), (PageRows{{1, 5}, {2, 6}}));
}

TEST(PageList, PageLeafLongerThanItsFieldsIsReadForItsFields)
{
    RecordBytes in;
    // The leaf has 7 bytes; the first 4 are number and layout and the last 3 are passed over.
    in.u8(kListTag).u8(15).leaf(0x81, RecordBytes().u16(1).u16(4).u16(0xDEAD).u8(1)).u8(0xFF).u8(0xFF);
    FPAGELIST list;
    EXPECT_EQ(Load(in.b, list), -1);
    EXPECT_EQ(Pages(list), (PageRows{{1, 4}}));
}

TEST(PageList, ShortPageLeafFailsTheLoadAndKeepsTheList)
{
    const RecordBytes shortLeaves[] = {
        RecordBytes().leaf(0x81, RecordBytes()),
        RecordBytes().leaf(0x81, RecordBytes().u8(1)),
        RecordBytes().leaf(0x81, RecordBytes().u16(1).u8(2)),
    };
    for (const RecordBytes& leaf : shortLeaves) {
        RecordBytes in;
        // A valid page comes first, so the failure strikes after part of the list has been read;
        // the two old pages must still be there.
        in.u8(kListTag).raw(PageGroup(1, 2)).u8(15).raw(leaf).u8(0xFF).u8(0xFF);
        FPAGELIST list;
        Fill(list, 2);
        int32_t code = 0;
        try {
            Load(in.b, list);
        } catch (const CIntException& e) {
            code = e.code();
        }
        EXPECT_EQ(code, int32_t(ids::DamagedRecord)) << leaf.b.size();
        EXPECT_EQ(Pages(list), (PageRows{{1, 1}, {2, 2}}));
    }
}

TEST(PageList, TruncationAnywhereFailsCleanlyAndKeepsTheList)
{
    FPAGELIST source;
    source.GetHead()->m_layout = 1;
    source.AppendPage(std::make_unique<FPAGE>())->m_layout = 2;
    std::vector<uint8_t> whole = Save(source);
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
        FPAGELIST list;
        // Three pages against two in the stored list, so a partial load cannot pass for the old
        // list.
        Fill(list, 3);
        bool failed = false;
        try {
            Load(cut, list);
        } catch (const stg::CArchiveException&) {
            failed = true;
        } catch (const CIntException&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << "cut at " << n;
        EXPECT_EQ(list.GetCount(), 3) << "cut at " << n;
    }
}

TEST(PageList, CountStopsAtItsLimit)
{
    RecordBytes in;
    in.u8(kListTag);
    for (int i = 0; i < FPAGELIST::kMaxCount; ++i)
        in.raw(PageGroup(1, uint16_t(i)));
    // Built on a copy, so that in stays open for one more page at the end of the test.
    const RecordBytes whole = RecordBytes(in).u8(0xFF).u8(0x33);
    FPAGELIST list;
    EXPECT_EQ(Load(whole.b, list), 0x33);
    EXPECT_EQ(list.GetCount(), int16_t(FPAGELIST::kMaxCount));
    // Catches a limit that overflows the 16-bit count and comes out negative.
    EXPECT_GT(list.GetCount(), 0);
    EXPECT_EQ(list.GetTail()->m_number, FPAGELIST::kMaxCount);
    // Layouts were numbered from 0 while pages count from 1, so the last page has a layout one
    // below its number.
    EXPECT_EQ(list.GetPageLayout(int16_t(FPAGELIST::kMaxCount)), FPAGELIST::kMaxCount - 1);
    EXPECT_EQ(list.AppendPage(std::make_unique<FPAGE>()), nullptr);
    EXPECT_EQ(list.GetCount(), int16_t(FPAGELIST::kMaxCount));

    // One page more than the count holds would be dropped, and lost on the next save: the
    // load fails and the list keeps its pages.
    in.raw(PageGroup(1, 7)).u8(0xFF).u8(0x33);
    Fill(list, 2);
    EXPECT_EQ(IntExceptionCode([&] { Load(in.b, list); }), int32_t(ids::DamagedRecord));
    EXPECT_EQ(Pages(list), (PageRows{{1, 1}, {2, 2}}));
}
