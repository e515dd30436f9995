// Page layouts, the layout list, the design grid, the paper table and the page-setup rules:
// defaults, the stored form byte by byte, lookups by number, and damaged or unexpected input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/fprinterlist.h"
#include "document/fgrid.h"
#include "document/flayout.h"
#include "document/paper.h"
#include "platform/storage/bytearchive.h"
#include "support/recordbytes.h"

namespace {

// SaveList passes this tag to Save and LoadList passes it to ReadGroup, so every list image built
// by hand below has to start with it as well.
constexpr uint8_t kListTag = 67;

// Folds the outcome of a load into one number: 0 when nothing was thrown, the exception's own code
// for a CIntException, and -1 for an archive exception. Tests of short records compare with
// DamagedRecord, while the truncation tests only ask for a non-zero result, so either exception
// satisfies them.
int32_t FailureCode(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CIntException& e) {
        return e.code();
    } catch (const stg::CArchiveException&) {
        return -1;
    }
    return 0;
}

// A printer list as the application makes it.
struct Printers {
    FPRINTERLIST list;
    // The first Reset gives the list its one record, with id 991. The tests rely on that number,
    // and a further Reset moves it on to 992.
    Printers() { list.Reset(); }
};

// The printer sub-group of a layout whose printer has no names.
RecordBytes EmptyPrinterGroup()
{
    // The 102 zero bytes are three name fields of 34 bytes each.
    // PrinterNamesAreStoredButChooseNothing shows the same leaf with names filled in, for example
    // 5 characters of "Laser" and 29 zeros.
    return RecordBytes().u8(65).leaf(0x81, RecordBytes().fill(102, 0)).u8(0xFF);
}

// Builds a grid leaf with 14 bytes of content: three 16-bit fields (6 bytes) and two 32-bit values
// (8 bytes). That is the length 14, 0 seen in the byte lists of the grid tests.
RecordBytes GridLeaf(uint16_t flags, uint16_t x, uint16_t y, uint32_t v1, uint32_t v2)
{
    return RecordBytes().leaf(150, RecordBytes().u16(flags).u16(x).u16(y).u32(v1).u32(v2));
}

// The layout of a new document, as stored in the list group.
std::vector<uint8_t> DefaultListBytes()
{
    // The page leaf is two single bytes and seven words, 16 bytes in all, and stores the height
    // before the width. The printable edges lie 720 inside the paper: 11906 - 720 = 11186 on the
    // right and 16118 at the bottom.
    RecordBytes page;
    page.u8(0)             // first byte
        .u8(0)             // orientation
        .u16(16838)        // paper height
        .u16(11906)        // paper width
        .u16(720)          // printable left
        .u16(720)          // printable top
        .u16(11186)        // printable right
        .u16(16118)        // printable bottom
        .u16(1);           // layout word
    // A tag's meaning depends on its level: the first 65 opens a layout inside the list, while the
    // 65 inside EmptyPrinterGroup opens the printer group inside that layout. Each 0xFF closes the
    // innermost open group, so the last two close the layout and then the list.
    RecordBytes out;
    out.u8(kListTag)
        .u8(65)
        .raw(EmptyPrinterGroup())
        .u8(66)
        .raw(GridLeaf(1, 72, 72, 0, 0))
        .u8(0xFF)
        .leaf(0x81, page)
        .leaf(0x82, RecordBytes().u8(0))
        .u8(0xFF)
        .u8(0xFF);
    return out.b;
}

std::vector<uint8_t> SaveList(const FLAYLIST& list)
{
    return WriteBytes([&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Save(ra, kListTag)); });
}

// Returns what ReadGroup finds after the group: -1 when the bytes end there, otherwise the next
// byte. Tests put a marker such as 0x42 behind the list to prove that the load stopped exactly at
// its closing 0xFF. When the load throws, the exception passes through to the caller.
int LoadList(const std::vector<uint8_t>& bytes, FLAYLIST& list)
{
    return ReadGroup(bytes, kListTag, [&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Load(ra)); });
}

// The printer id is left out on purpose, because it is not stored and depends on the printer list
// the layout was made with. Callers check it themselves where it matters.
void ExpectDefaultLayout(const FLAYOUT& l)
{
    EXPECT_EQ(l.m_firstByte, 0);
    EXPECT_EQ(l.m_orientation, 0);
    EXPECT_EQ(l.m_paperWidth, 11906);
    EXPECT_EQ(l.m_paperHeight, 16838);
    EXPECT_EQ(l.m_printLeft, 720);
    EXPECT_EQ(l.m_printTop, 720);
    EXPECT_EQ(l.m_printRight, 11186);
    EXPECT_EQ(l.m_printBottom, 16118);
    EXPECT_EQ(l.m_layoutWord, 1);
    EXPECT_EQ(l.m_layoutFlag, 0u);
    EXPECT_EQ(l.GetGrid(), FGRID());
}

// Walks the forward links instead of asking for layouts by number, so it also checks the chain.
// The pointers are borrowed from the list and must not be followed once their layout has been
// removed or the list reloaded.
std::vector<const FLAYOUT*> Layouts(const FLAYLIST& list)
{
    std::vector<const FLAYOUT*> v;
    for (const FLAYOUT* l = list.GetFirstLayout(); l; l = l->GetNext())
        v.push_back(l);
    return v;
}

}  // namespace

// ---- layouts and the layout list ----

TEST(Layout, NewLayoutIsA4PortraitWithHalfInchMargins)
{
    FLAYOUT bare;
    ExpectDefaultLayout(bare);
    EXPECT_EQ(bare.m_printerId, 991);

    Printers printers;
    FLAYLIST list(printers.list);
    ASSERT_EQ(list.GetCount(), 1);
    ExpectDefaultLayout(*list.GetFirstLayout());
    EXPECT_EQ(list.GetFirstLayout()->m_printerId, 991);
}

TEST(Layout, NewLayoutTakesThePrinterListsCurrentPrinter)
{
    // A second reset makes the one record 992, which tells the list's answer from the default.
    Printers printers;
    printers.list.Reset();
    // Guards the premise of the test: if the second reset still gave 991, the checks below could
    // not tell a layout that asked the list from one that fell back to its default.
    ASSERT_EQ(printers.list.FindRecord(FPRINTERLIST::kAnyId)->id, 992);
    EXPECT_EQ(FLAYOUT(printers.list).m_printerId, 992);
    EXPECT_EQ(FLAYOUT().m_printerId, 991);
    FLAYLIST list(printers.list);
    EXPECT_EQ(list.GetFirstLayout()->m_printerId, 992);

    // A loaded layout keeps 991 whatever the list's current printer is.
    EXPECT_EQ(LoadList(DefaultListBytes(), list), -1);
    EXPECT_EQ(list.GetFirstLayout()->m_printerId, 991);
}

TEST(Layout, ListWithoutPrintersUsesTheProcessWideList)
{
    // The process-wide list is shared with other tests, so it is reset first to make the expected
    // id 991 independent of what ran before.
    ResetPrinterList();
    FLAYLIST list;
    EXPECT_EQ(list.GetFirstLayout()->m_printerId, 991);
    EXPECT_EQ(SaveList(list), DefaultListBytes());
    // The list looks the process-wide list up when used, so replacing it is safe.
    ResetPrinterList();
    EXPECT_EQ(SaveList(list), DefaultListBytes());
    ResetPrinterList();
}

TEST(Layout, DefaultLayoutIsStoredByteByByte)
{
    Printers printers;
    FLAYLIST list(printers.list);
    std::vector<uint8_t> expected = DefaultListBytes();
    EXPECT_EQ(SaveList(list), expected);

    FLAYLIST read(printers.list);
    // A fresh list already holds a default layout, so without this odd width the checks after the
    // load would pass even if nothing had been read.
    read.GetFirstLayout()->m_paperWidth = 1;
    EXPECT_EQ(LoadList(expected, read), -1);
    ASSERT_EQ(read.GetCount(), 1);
    ExpectDefaultLayout(*read.GetFirstLayout());
    EXPECT_EQ(SaveList(read), expected);
}

TEST(Layout, EveryMemberSurvivesSaveLoadSave)
{
    Printers printers;
    FLAYLIST list(printers.list);
    FLAYOUT* a = list.GetFirstLayout();
    // The values differ from the defaults and from each other, so a skipped or swapped field shows
    // up. 0xFFFF and 0x8000 would come back negative if a printable edge passed through a signed
    // 16-bit type.
    a->m_firstByte = 0xA5;
    a->m_orientation = 1;
    a->m_paperHeight = 12240;
    a->m_paperWidth = 15840;
    a->m_printLeft = 1;
    a->m_printTop = 2;
    a->m_printRight = 0xFFFF;
    a->m_printBottom = 0x8000;
    a->m_layoutWord = 0x1234;
    a->m_layoutFlag = 7;
    a->GetGrid().m_flags = 0;
    a->GetGrid().m_xSpacing = 144;
    a->GetGrid().m_ySpacing = 36;
    a->GetGrid().m_value1 = 0xDEADBEEF;
    a->GetGrid().m_value2 = 0x01020304;
    // The list takes ownership of the new layout and returns a plain pointer to it, through which
    // the test goes on to change the stored object.
    FLAYOUT* b = list.AppendLayout(std::make_unique<FLAYOUT>());
    b->m_layoutFlag = 0x1FF;  // only its low byte is stored

    std::vector<uint8_t> first = SaveList(list);
    FLAYLIST read(printers.list);
    EXPECT_EQ(LoadList(first, read), -1);
    ASSERT_EQ(read.GetCount(), 2);
    const FLAYOUT* ra = read.GetLayout(1);
    EXPECT_EQ(ra->m_firstByte, 0xA5);
    EXPECT_EQ(ra->m_orientation, 1);
    EXPECT_EQ(ra->m_paperHeight, 12240);
    EXPECT_EQ(ra->m_paperWidth, 15840);
    EXPECT_EQ(ra->m_printRight, 0xFFFF);
    EXPECT_EQ(ra->m_printBottom, 0x8000);
    EXPECT_EQ(ra->m_layoutWord, 0x1234);
    EXPECT_EQ(ra->m_layoutFlag, 7u);
    EXPECT_EQ(ra->GetGrid(), a->GetGrid());
    EXPECT_EQ(read.GetLayout(2)->m_layoutFlag, 0xFFu);
    // The bytes match although b held 0x1FF in the source list: that was already written as 0xFF,
    // and saving the loaded 0xFF gives the same byte again.
    EXPECT_EQ(SaveList(read), first);
}

TEST(Layout, PrinterNamesAreStoredButChooseNothing)
{
    Printers printers;
    FPRINTERREC* record = printers.list.FindRecord(991);
    record->names = {"Laser", "PSCRIPT", "LPT1:"};
    FLAYOUT layout(printers.list);
    std::vector<uint8_t> out = WriteBytes([&](RECORDARCHIVE& ra) { layout.Save(ra, 65, printers.list); });
    RecordBytes names;
    // Each name is padded with zeros to 34 bytes: 5 + 29, 7 + 27 and 5 + 29, which together make
    // the leaf's 102 bytes.
    names.text("Laser").fill(29, 0).text("PSCRIPT").fill(27, 0).text("LPT1:").fill(29, 0);
    RecordBytes prefix;
    // The first 65 is the layout's own tag as given to Save, the second opens the printer group.
    // Only this prefix is compared, since the grid and page records that follow are covered by
    // other tests.
    prefix.u8(65).u8(65).leaf(0x81, names).u8(0xFF);
    ASSERT_GE(out.size(), prefix.b.size());
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.begin() + ptrdiff_t(prefix.b.size())), prefix.b);

    // An id that no record has writes the first record's names.
    layout.m_printerId = 4242;
    EXPECT_EQ(WriteBytes([&](RECORDARCHIVE& ra) { layout.Save(ra, 65, printers.list); }), out);

    FLAYOUT read;
    // An id that neither the printer list nor a default would supply. Finding it unchanged after
    // the load shows that the stored names are read past without looking up a printer.
    read.m_printerId = 1234;
    EXPECT_EQ(ReadGroup(out, 65, [&](RECORDARCHIVE& ra) { read.Load(ra, printers.list); }), -1);
    EXPECT_EQ(read.m_printerId, 1234);
}

TEST(Layout, OtherRecordsAreSkippedWhole)
{
    // The layout holds a foreign leaf, a foreign group whose content looks like a page leaf,
    // and its grid and page leaves; the list holds a foreign group and leaf between layouts.
    RecordBytes page;
    page.u8(1).u8(1).u16(100).u16(200).u16(3).u16(4).u16(5).u16(6).u16(7);
    RecordBytes layout;
    // If the reader stepped into foreign group 12, the 0x81 leaf there would be taken for the page
    // and give a height of 0xEEEE. Group 13 nested inside it means that skipping has to count
    // levels: the first 0xFF closes 13 and only the second closes 12.
    layout.u8(65)
        .leaf(0x99, RecordBytes().u32(0xFFFFFFFF))
        .u8(12)
        .leaf(0x81, RecordBytes().fill(16, 0xEE))
        .u8(13)
        .u8(0xFF)
        .u8(0xFF)
        .raw(EmptyPrinterGroup())
        .leaf(0x81, page)
        .u8(0xFF);
    RecordBytes in;
    // Foreign group 30 contains an empty group 65, and leaf 0xC0 contains the byte 65. Either
    // would add a second layout if skipping were not complete, hence the count of 1 below. The
    // final 0x42 lies outside the list and must come back as the result.
    in.u8(kListTag)
        .u8(30)
        .u8(65)
        .u8(0xFF)
        .u8(0xFF)
        .leaf(0xC0, RecordBytes().u8(65))
        .raw(layout)
        .u8(0xFF)
        .u8(0x42);
    Printers printers;
    FLAYLIST list(printers.list);
    EXPECT_EQ(LoadList(in.b, list), 0x42);
    ASSERT_EQ(list.GetCount(), 1);
    const FLAYOUT* l = list.GetFirstLayout();
    EXPECT_EQ(l->m_firstByte, 1);
    EXPECT_EQ(l->m_paperHeight, 100);
    EXPECT_EQ(l->m_paperWidth, 200);
    EXPECT_EQ(l->m_printBottom, 6);
    EXPECT_EQ(l->m_layoutWord, 7);
    EXPECT_EQ(l->m_layoutFlag, 0u);
    EXPECT_EQ(l->GetGrid(), FGRID());
}

TEST(Layout, EmptyListGroupLeavesNoLayouts)
{
    Printers printers;
    FLAYLIST list(printers.list);
    // Loading replaces the single layout a new list starts with, so a list can become empty.
    // GetLayout(0) is then null, although numbers below 1 otherwise give the first layout.
    EXPECT_EQ(LoadList({kListTag, 0xFF}, list), -1);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirstLayout(), nullptr);
    EXPECT_EQ(list.GetLayout(0), nullptr);
    EXPECT_EQ(list.GetLayout(1), nullptr);
    EXPECT_EQ(SaveList(list), (std::vector<uint8_t>{kListTag, 0xFF}));
}

TEST(Layout, LayoutByNumber)
{
    Printers printers;
    FLAYLIST list(printers.list);
    list.AppendLayout(std::make_unique<FLAYOUT>());
    list.AppendLayout(std::make_unique<FLAYOUT>());
    std::vector<const FLAYOUT*> all = Layouts(list);
    ASSERT_EQ(all.size(), 3u);
    struct Case {
        int16_t number;
        const FLAYOUT* expected;
    };
    // With three layouts, any number below 1 is treated as 1 and any number above 3 gives null, so
    // callers have to handle null only at the upper end.
    const Case cases[] = {
        {INT16_MIN, all[0]}, {-5, all[0]}, {0, all[0]}, {1, all[0]},
        {2, all[1]}, {3, all[2]},
        {4, nullptr}, {INT16_MAX, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.GetLayout(c.number), c.expected) << c.number;
}

TEST(Layout, RemovingLayoutsKeepsTheLinks)
{
    Printers printers;
    FLAYLIST list(printers.list);
    list.AppendLayout(std::make_unique<FLAYOUT>());
    list.AppendLayout(std::make_unique<FLAYOUT>());
    // These addresses are taken before any removal. Once layout 2 is removed, all[1] no longer
    // points to a live object, so the later checks use only all[0] and all[2].
    std::vector<const FLAYOUT*> all = Layouts(list);
    FLAYLIST other(printers.list);
    // The other list's layout has the same contents as this list's first one, so the refusal shows
    // that layouts are matched by identity and not by value.
    EXPECT_FALSE(list.RemoveLayout(other.GetFirstLayout()));
    EXPECT_FALSE(list.RemoveLayout(nullptr));
    EXPECT_TRUE(list.RemoveLayout(list.GetLayout(2)));
    EXPECT_EQ(Layouts(list), (std::vector<const FLAYOUT*>{all[0], all[2]}));
    EXPECT_EQ(list.GetLayout(2)->GetPrev(), all[0]);
    EXPECT_TRUE(list.RemoveLayout(list.GetLayout(2)));
    EXPECT_TRUE(list.RemoveLayout(list.GetLayout(1)));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirstLayout(), nullptr);
    EXPECT_EQ(list.AppendLayout(nullptr), nullptr);
}

TEST(Layout, ShortLeavesFailTheLoadAndKeepTheList)
{
    // The entries of 15, 13, 5 and 101 bytes are each one byte short of what the leaf needs: 16
    // for the page, 14 and 6 for the new and old grid leaves, 102 for the printer names. The flag
    // leaf needs one byte and gets none.
    const RecordBytes bad[] = {
        RecordBytes().leaf(0x81, RecordBytes().fill(15, 0)),
        RecordBytes().leaf(0x81, RecordBytes()),
        RecordBytes().leaf(0x82, RecordBytes()),
        RecordBytes().u8(66).leaf(150, RecordBytes().fill(13, 0)).u8(0xFF),
        RecordBytes().u8(66).leaf(149, RecordBytes().fill(5, 0)).u8(0xFF),
        RecordBytes().u8(65).leaf(0x81, RecordBytes().fill(101, 0)).u8(0xFF),
    };
    for (const RecordBytes& record : bad) {
        RecordBytes in;
        in.u8(kListTag).u8(65).raw(record).u8(0xFF).u8(0xFF);
        Printers printers;
        FLAYLIST list(printers.list);
        // Marks the existing layout. A load that cleared the list first, or swapped in a half-read
        // one, would lose this 1.
        list.GetFirstLayout()->m_orientation = 1;
        EXPECT_EQ(FailureCode([&] { LoadList(in.b, list); }), int32_t(ids::DamagedRecord)) << record.b.size();
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetFirstLayout()->m_orientation, 1);
    }
}

TEST(Layout, LeavesLongerThanTheirFieldsAreReadForTheirFields)
{
    RecordBytes page;
    // The last four bytes go beyond the 16 the page needs. They have to be skipped by the leaf's
    // stated length, otherwise the flag leaf after them would be read from the wrong place.
    page.u8(0).u8(1).u16(10).u16(20).u16(1).u16(2).u16(3).u16(4).u16(5).u32(0xCCCCCCCC);
    RecordBytes in;
    in.u8(kListTag).u8(65).leaf(0x81, page).leaf(0x82, RecordBytes().u8(9).u8(8)).u8(0xFF).u8(0xFF);
    Printers printers;
    FLAYLIST list(printers.list);
    EXPECT_EQ(LoadList(in.b, list), -1);
    EXPECT_EQ(list.GetFirstLayout()->m_paperWidth, 20);
    EXPECT_EQ(list.GetFirstLayout()->m_layoutWord, 5);
    EXPECT_EQ(list.GetFirstLayout()->m_layoutFlag, 9u);
}

TEST(Layout, TruncationAnywhereFailsCleanlyAndKeepsTheList)
{
    Printers printers;
    FLAYLIST source(printers.list);
    source.AppendLayout(std::make_unique<FLAYOUT>())->m_orientation = 1;
    // The second fixture holds two layouts, so some cuts fall after a complete first layout. Even
    // then the load must fail as a whole and not hand over the layout it already finished.
    const std::vector<uint8_t> fixtures[] = {DefaultListBytes(), SaveList(source)};
    for (const std::vector<uint8_t>& whole : fixtures) {
        // n stops before the full size, so the longest cut lacks only the 0xFF that closes the
        // list, and that must fail too.
        for (size_t n = 0; n < whole.size(); ++n) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
            FLAYLIST list(printers.list);
            list.GetFirstLayout()->m_paperWidth = 5;
            EXPECT_NE(FailureCode([&] { LoadList(cut, list); }), 0) << "cut at " << n;
            ASSERT_EQ(list.GetCount(), 1) << "cut at " << n;
            EXPECT_EQ(list.GetFirstLayout()->m_paperWidth, 5);
        }
    }
}

TEST(Layout, CountStopsAtItsLimit)
{
    RecordBytes in;
    in.u8(kListTag);
    for (int i = 0; i < FLAYLIST::kMaxCount; ++i)
        in.u8(65).u8(0xFF);
    // Works on a copy, because the second half of the test extends the still unclosed bytes in
    // "in" by one more layout.
    const RecordBytes whole = RecordBytes(in).u8(0xFF).u8(0x11);
    Printers printers;
    FLAYLIST list(printers.list);
    EXPECT_EQ(LoadList(whole.b, list), 0x11);
    EXPECT_EQ(list.GetCount(), FLAYLIST::kMaxCount);
    EXPECT_NE(list.GetLayout(int16_t(FLAYLIST::kMaxCount)), nullptr);
    EXPECT_EQ(list.AppendLayout(std::make_unique<FLAYOUT>()), nullptr);

    // One layout more than the count holds fails the load; the list keeps its layouts.
    in.u8(65).u8(0xFF).u8(0xFF).u8(0x11);
    FLAYLIST kept(printers.list);
    const uint16_t before = kept.GetCount();
    EXPECT_EQ(IntExceptionCode([&] { LoadList(in.b, kept); }), int32_t(ids::DamagedRecord));
    EXPECT_EQ(kept.GetCount(), before);
}

// ---- the grid ----

TEST(Grid, WritesLeaf150)
{
    // Words are stored low byte first: the length 14 appears as 14, 0 and a spacing of 72 as 72,
    // 0. The second grid gives each byte a different value, so 0x0102 must come out as 2, 1.
    FGRID grid;
    EXPECT_EQ(WriteBytes([&](RECORDARCHIVE& ra) { grid.Save(ra, 66); }),
              (std::vector<uint8_t>{66, 150, 14, 0, 1, 0, 72, 0, 72, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
    grid.m_flags = 0x0102;
    grid.m_xSpacing = 0x0304;
    grid.m_ySpacing = 0x0506;
    grid.m_value1 = 0x0A090807;
    grid.m_value2 = 0xFFFEFDFC;
    std::vector<uint8_t> out = WriteBytes([&](RECORDARCHIVE& ra) { grid.Save(ra, 66); });
    EXPECT_EQ(out, (std::vector<uint8_t>{66, 150, 14, 0, 2, 1, 4, 3, 6, 5, 7, 8, 9, 10, 0xFC, 0xFD, 0xFE, 0xFF,
                                         0xFF}));
    FGRID read;
    EXPECT_EQ(ReadGroup(out, 66, [&](RECORDARCHIVE& ra) { read.Load(ra); }), -1);
    EXPECT_EQ(read, grid);
}

TEST(Grid, ReadsTheOldLeaf149)
{
    FGRID grid;
    // The old leaf has 6 bytes: flags 0, then 0x90 = 144 and 0x48 = 72. A new grid has flags 1 and
    // spacing 72, so the flags and the horizontal spacing prove that the leaf was read. The two
    // values it lacks stay 0.
    std::vector<uint8_t> in{66, 149, 6, 0, 0, 0, 0x90, 0, 0x48, 0, 0xFF};
    EXPECT_EQ(ReadGroup(in, 66, [&](RECORDARCHIVE& ra) { grid.Load(ra); }), -1);
    EXPECT_EQ(grid.m_flags, 0);
    EXPECT_EQ(grid.m_xSpacing, 144);
    EXPECT_EQ(grid.m_ySpacing, 72);
    EXPECT_EQ(grid.m_value1, 0u);
    EXPECT_EQ(grid.m_value2, 0u);
    // Only leaf 150 is written back.
    EXPECT_EQ(WriteBytes([&](RECORDARCHIVE& ra) { grid.Save(ra, 66); }),
              (std::vector<uint8_t>{66, 150, 14, 0, 0, 0, 0x90, 0, 0x48, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}));
}

TEST(Grid, LineListGroupsArePassedOverWhole)
{
    // Groups 70 and 71 hold leaves that a reader out of step would take for the grid's.
    RecordBytes in;
    // Inside group 71 the tag 3 opens another group, so the first 0xFF there closes only group 3.
    // A reader that left at that point would take the next 0xFF for the end of the grid and miss
    // the leaf with 36 and 48.
    in.u8(66)
        .u8(70)
        .raw(GridLeaf(9, 9, 9, 9, 9))
        .leaf(0x81, RecordBytes().u16(1))
        .u8(0xFF)
        .u8(71)
        .raw(GridLeaf(8, 8, 8, 8, 8))
        .u8(3)
        .raw(GridLeaf(7, 7, 7, 7, 7))
        .u8(0xFF)
        .u8(0xFF)
        .raw(GridLeaf(1, 36, 48, 5, 6))
        .u8(0xFF)
        .u8(0x99);
    FGRID grid;
    EXPECT_EQ(ReadGroup(in.b, 66, [&](RECORDARCHIVE& ra) { grid.Load(ra); }), 0x99);
    EXPECT_EQ(grid.m_xSpacing, 36);
    EXPECT_EQ(grid.m_ySpacing, 48);
    EXPECT_EQ(grid.m_value1, 5u);
    EXPECT_EQ(grid.m_value2, 6u);
}

TEST(Grid, ShortLeafChangesNothing)
{
    // The first entry is a new leaf with only the old leaf's 6 bytes. It is refused and not read
    // as an old one: the leaf's number decides the layout, not its length.
    const std::vector<uint8_t> bad[] = {
        {66, 150, 6, 0, 1, 2, 3, 4, 5, 6, 0xFF},
        {66, 149, 4, 0, 1, 2, 3, 4, 0xFF},
    };
    for (const auto& in : bad) {
        FGRID grid;
        EXPECT_EQ(FailureCode([&] { ReadGroup(in, 66, [&](RECORDARCHIVE& ra) { grid.Load(ra); }); }),
                  int32_t(ids::DamagedRecord));
        EXPECT_EQ(grid, FGRID());
    }
}

TEST(Grid, TruncationAnywhereFailsCleanly)
{
    FGRID source;
    source.m_value1 = 3;
    std::vector<uint8_t> whole = WriteBytes([&](RECORDARCHIVE& ra) { source.Save(ra, 66); });
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + ptrdiff_t(n));
        FGRID grid;
        EXPECT_NE(FailureCode([&] { ReadGroup(cut, 66, [&](RECORDARCHIVE& ra) { grid.Load(ra); }); }), 0) << n;
    }
}

// ---- paper sizes ----

TEST(Paper, RowsHoldTheStandardSizes)
{
    struct Case {
        int16_t row;
        bool found;
        int32_t width;
        int32_t height;
    };
    // Row 8 exists but measures 0 x 0, so the return value and not the size tells whether a row
    // was found. For a missing row the size passed in stays untouched, which the -7 values make
    // visible.
    const Case cases[] = {
        {0, true, 12240, 15840}, {1, true, 12240, 20160}, {2, true, 10440, 15120},
        {3, true, 11906, 16838}, {4, true, 5940, 13680},  {5, true, 6236, 12472},
        {6, true, 9184, 12983},  {7, true, 5580, 10800},  {8, true, 0, 0},
        {-1, false, -7, -7},     {9, false, -7, -7},      {INT16_MIN, false, -7, -7},
        {INT16_MAX, false, -7, -7},
    };
    PAPER paper;
    EXPECT_EQ(paper.GetCount(), 9);
    for (const Case& c : cases) {
        SIZE size{-7, -7};
        EXPECT_EQ(PAPER::GetSize(c.row, &size), c.found) << c.row;
        EXPECT_EQ(size, (SIZE{c.width, c.height})) << c.row;
        // Name ids run in row order from 211, so row 3 has 214, and 0 means there is no such row.
        EXPECT_EQ(PAPER::GetNameId(c.row), c.found ? 211u + unsigned(c.row) : 0u) << c.row;
    }
}

TEST(Paper, FindBySizeMatchesEitherOrientationWithinATenthOfAnInch)
{
    struct Case {
        int32_t width;
        int32_t height;
        bool found;
        uint16_t row;
    };
    // The tolerance of 144 is inclusive and applies to each side: 12384 x 15696 still matches row
    // 0, while a width of 12385 does not. The row alone is ambiguous, since 8 is both the answer
    // for 0 x 0 and the value given when nothing matches. The extreme entries need differences
    // that do not fit in 32 bits.
    const Case cases[] = {
        {16838, 11906, true, 3},            // A4 landscape
        {11906, 16838, true, 3},
        {12300, 15800, true, 0},            // near Letter
        {12240 + 144, 15840 - 144, true, 0},  // at the tolerance
        {12240 + 145, 15840, false, 8},     // just past it
        {15840, 12240 - 144, true, 0},
        {12240, 20160, true, 1},
        {15120, 10440, true, 2},
        {5940, 13680, true, 4},
        {12472, 6236, true, 5},
        {9184, 12983, true, 6},
        {5580, 10800, true, 7},
        {1000, 1000, false, 8},
        {0, 0, true, 8},                    // the user's row is 0 x 0
        {-11906, -16838, false, 8},
        {INT32_MIN, INT32_MAX, false, 8},
    };
    for (const Case& c : cases) {
        // This start value shows that the row is written even when the search fails.
        uint16_t row = 0xEEEE;
        EXPECT_EQ(PAPER::FindBySize(c.width, c.height, &row), c.found) << c.width << " x " << c.height;
        EXPECT_EQ(row, c.row) << c.width << " x " << c.height;
    }
}

// ---- page-setup rules ----

TEST(PageSetup, ChoosingPaperTakesItsOrientedSize)
{
    struct Case {
        int16_t row;
        bool landscape;
        bool changed;
        int32_t width;
        int32_t height;
    };
    // Starting from 1000 x 2000 each time.
    const Case cases[] = {
        {3, false, true, 11906, 16838},
        {3, true, true, 16838, 11906},
        {1, true, true, 20160, 12240},
        {8, false, false, 1000, 2000},  // the user's row changes nothing
        {-1, false, false, 1000, 2000},
        {9, true, false, 1000, 2000},
    };
    for (const Case& c : cases) {
        pagesetup::Values v;
        v.width = 1000;
        v.height = 2000;
        v.landscape = c.landscape;
        EXPECT_EQ(pagesetup::ChoosePaper(v, c.row), c.changed) << c.row;
        EXPECT_EQ(v.width, c.width) << c.row;
        EXPECT_EQ(v.height, c.height) << c.row;
    }
}

TEST(PageSetup, LeavingASizeFieldSnapsToANearPaper)
{
    struct Case {
        int32_t width;
        int32_t height;
        bool landscape;
        int16_t row;
        int32_t newWidth;
        int32_t newHeight;
    };
    // The match ignores orientation, but the result follows the landscape setting: 16800 x 11900
    // is near A4 on its side, yet with landscape off it becomes 11906 x 16838. A width of 12385 is
    // one past the tolerance for Letter, so that size stays and the row becomes 8.
    const Case cases[] = {
        {12300, 15800, false, 0, 12240, 15840},
        {16800, 11900, false, 3, 11906, 16838},  // the dialog's orientation wins
        {11900, 16800, true, 3, 16838, 11906},
        {1000, 2000, false, 8, 1000, 2000},      // stays as typed
        {12385, 15840, true, 8, 12385, 15840},
    };
    for (const Case& c : cases) {
        pagesetup::Values v;
        // No case ends on row 5, so each call changes at least the row. That is why true is
        // expected even for 1000 x 2000, whose size stays as it was.
        v.paperRow = 5;
        v.width = c.width;
        v.height = c.height;
        v.landscape = c.landscape;
        EXPECT_TRUE(pagesetup::LeaveSizeField(v)) << c.width << " x " << c.height;
        EXPECT_EQ(v.paperRow, c.row) << c.width << " x " << c.height;
        EXPECT_EQ(v.width, c.newWidth) << c.width << " x " << c.height;
        EXPECT_EQ(v.height, c.newHeight) << c.width << " x " << c.height;
    }
    // A size that already is its paper's changes nothing.
    pagesetup::Values same;
    EXPECT_FALSE(pagesetup::LeaveSizeField(same));
}

TEST(PageSetup, OrientationAndFlagButtonsActOnlyOnAChange)
{
    pagesetup::Values v;
    EXPECT_FALSE(pagesetup::SetOrientation(v, false));
    EXPECT_TRUE(pagesetup::SetOrientation(v, true));
    EXPECT_TRUE(v.landscape);
    EXPECT_EQ(v.width, 16838);
    EXPECT_EQ(v.height, 11906);
    // Repeating the same orientation must not swap the sides again, or the page would go back to
    // portrait size while landscape stayed set.
    EXPECT_FALSE(pagesetup::SetOrientation(v, true));
    EXPECT_EQ(v.width, 16838);

    // 5 is neither of the values SetFlag assigns, so it shows whether companion was written: a
    // call without a change leaves it alone, turning the flag on sets 0 and turning it off sets 1.
    v.companion = 5;
    EXPECT_FALSE(pagesetup::SetFlag(v, false));
    EXPECT_EQ(v.companion, 5);
    EXPECT_TRUE(pagesetup::SetFlag(v, true));
    EXPECT_TRUE(v.flag);
    EXPECT_EQ(v.companion, 0);
    EXPECT_TRUE(pagesetup::SetFlag(v, false));
    EXPECT_FALSE(v.flag);
    EXPECT_EQ(v.companion, 1);
}

TEST(PageSetup, ControlsSelectTheirRule)
{
    struct Case {
        int control;
        bool changed;
        int32_t width;
        int32_t height;
        bool landscape;
        bool flag;
    };
    // From a Letter-sized page in portrait with row 3 (A4) selected in the list.
    const Case cases[] = {
        {1280, true, 11906, 16838, false, false},
        {1274, true, 12240, 15840, false, false},  // Letter is found, its size kept
        {1279, true, 12240, 15840, false, false},
        {1242, false, 12240, 15840, false, false},
        {1243, true, 15840, 12240, true, false},
        {1240, true, 12240, 15840, false, true},
        {1241, false, 12240, 15840, false, false},
        {1273, false, 12240, 15840, false, false},
        {1281, false, 12240, 15840, false, false},
    };
    for (const Case& c : cases) {
        pagesetup::Values v;
        // Row 3 deliberately disagrees with the Letter size. Control 1280 applies the row and
        // gives the A4 size, while 1274 and 1279 go by the size and keep it, reporting a change
        // because Letter is row 0. Controls 1242 and 1241 ask for what is already set, and 1273
        // and 1281 change nothing here.
        v.paperRow = 3;
        v.width = 12240;
        v.height = 15840;
        EXPECT_EQ(pagesetup::ApplyControl(v, c.control), c.changed) << c.control;
        EXPECT_EQ(v.width, c.width) << c.control;
        EXPECT_EQ(v.height, c.height) << c.control;
        EXPECT_EQ(v.landscape, c.landscape) << c.control;
        EXPECT_EQ(v.flag, c.flag) << c.control;
    }
}
