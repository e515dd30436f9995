/*
 * Checks BORDER from its setters through its stored record to the pixels it draws. The setters
 * derive the corner radius from the width, while Load can keep a radius as stored, and several
 * tests rest on that difference. Drawing turns twips into whole pixels, lays strips or ellipses
 * about the edges and cuts patterned strips into the cells DashOnCells answers; the tests read the
 * result back from a TestCanvas, often as rows of X and dots. The last tests cover SAVEDMAPPING,
 * which switches a VIEWDC to device units and back.
 */
#include "document/border.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/savedmapping.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "platform/drawing/cdc.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// Reads a border group, its tag first; answers the bytes left unread after it.
size_t Read(const std::string& bytes, BORDER& border)
{
    RecordReader r(bytes);
    // Save writes the tag and Load starts after it, so the tag has to be taken off first.
    r.ra.ReadTag();
    border.Load(r.ra);
    return r.Rest();
}

// The radius serves only as zero or not zero here: SetCornerRadius replaces any other number by
// the value that fits the width, so 1 gives 144 for a width of 60 and 250 for 100. A radius such
// as 200 has to come from a record.
BORDER Make(uint8_t style, uint16_t width, uint16_t lines, uint32_t color, bool rounded, uint16_t radius)
{
    BORDER b;
    b.SetStyle(style);
    b.SetWidth(width);
    b.SetLineCount(lines);
    b.SetColor(color);
    b.SetRounded(rounded);
    b.SetCornerRadius(radius);
    return b;
}

}  // namespace

// ---- The attribute ----

TEST(Border, NewBorderIsOneThinBlackSquareLine)
{
    BORDER b;
    EXPECT_EQ(b.GetStyle(), BORDER::kStyleSolid);
    EXPECT_EQ(b.GetWidth(), 20);
    EXPECT_EQ(b.GetLineCount(), 1);
    EXPECT_EQ(b.GetColor(), 0u);
    EXPECT_FALSE(b.IsRounded());
    EXPECT_EQ(b.GetCornerRadius(), 0);
}

// SetStyle answers the style it replaces, which is 3 here whether or not the new one is taken. The
// values 6, 7 and 255 are refused and leave the 3 in place; the undefined style is set through
// SetUndefined, not through this setter.
TEST(Border, SetStyleAcceptsOnlyTheDrawableStyles)
{
    struct Case {
        uint8_t style;
        uint8_t expected;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 3}, {7, 3}, {255, 3}};
    for (const Case& c : cases) {
        BORDER b;
        b.SetStyle(3);
        EXPECT_EQ(b.SetStyle(c.style), 3) << int(c.style);
        EXPECT_EQ(b.GetStyle(), c.expected) << int(c.style);
    }
    BORDER b;
    b.SetUndefined();
    EXPECT_EQ(b.GetStyle(), BORDER::kStyleUndefined);
    EXPECT_TRUE(b.IsUndefined());
}

// A zero radius stays zero at any width; any other becomes 144 up to a width of 75 and 250 from 76
// on. SetWidth applies the same rule to the radius already held and answers the old width, so
// going through 20, 76 and 75 gives 144, 250 and 144.
TEST(Border, CornerRadiusFollowsTheWidth)
{
    struct Case {
        uint16_t width;
        uint16_t radius;
        uint16_t expected;
    } cases[] = {
        {20, 0, 0}, {20, 1, 144}, {20, 250, 144}, {75, 999, 144},
        {76, 1, 250}, {76, 144, 250}, {65535, 7, 250}, {0, 65535, 144}, {500, 0, 0},
    };
    for (const Case& c : cases) {
        BORDER b;
        b.SetWidth(c.width);
        b.SetCornerRadius(c.radius);
        EXPECT_EQ(b.GetCornerRadius(), c.expected) << c.width << " " << c.radius;
    }

    BORDER b;
    b.SetCornerRadius(1);
    EXPECT_EQ(b.GetCornerRadius(), 144);
    EXPECT_EQ(b.SetWidth(76), 20);
    EXPECT_EQ(b.GetCornerRadius(), 250);
    EXPECT_EQ(b.SetWidth(75), 76);
    EXPECT_EQ(b.GetCornerRadius(), 144);
    b.SetCornerRadius(0);
    b.SetWidth(200);
    EXPECT_EQ(b.GetCornerRadius(), 0);
}

TEST(Border, CopyFromRederivesTheRadius)
{
    // A loaded source may hold a radius neither of the two fixed values.
    BORDER source;
    // The group opens with tag 3 and ends with 0xFF. Leaf 0x81 has a length of 9, low byte first:
    // style 4, width 100, two lines and the colour bytes 0x11, 0x22, 0x33, 0, which read as
    // 0x332211. Leaf 0x82 has 4 bytes, the rounded flag 1 and the radius 200. CopyFrom turns that
    // 200 into 250 because the width is above 75.
    std::string record = Bytes({3, 0x81, 9, 0, 4, 100, 0, 2, 0, 0x11, 0x22, 0x33, 0,
                                0x82, 4, 0, 1, 0, 200, 0, 0xFF});
    Read(record, source);
    ASSERT_EQ(source.GetCornerRadius(), 200);

    BORDER copy;
    copy.CopyFrom(source);
    EXPECT_EQ(copy.GetStyle(), 4);
    EXPECT_EQ(copy.GetWidth(), 100);
    EXPECT_EQ(copy.GetLineCount(), 2);
    EXPECT_EQ(copy.GetColor(), 0x332211u);
    EXPECT_TRUE(copy.IsRounded());
    EXPECT_EQ(copy.GetCornerRadius(), 250);
}

// ---- The record ----

TEST(BorderRecord, ByteForm)
{
    // Save writes both leaves even for a default border, and under whatever tag the caller passes.
    // Words go low byte first: the width 0x1234 is stored as 0x34, 0x12, and the radius 250 as
    // 0xFA, 0.
    struct Case {
        const char* name;
        BORDER border;
        uint8_t tag;
        std::string expected;
    } cases[] = {
        {"default", BORDER(), 3,
         Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 0, 0, 0, 0, 0xFF})},
        {"double rounded dash-dot", Make(4, 100, 2, 0x00332211, true, 1), 3,
         Bytes({3, 0x81, 9, 0, 4, 100, 0, 2, 0, 0x11, 0x22, 0x33, 0, 0x82, 4, 0, 1, 0, 0xFA, 0, 0xFF})},
        {"no lines, wide, other tag", Make(0, 0x1234, 0, 0x00FFFFFF, false, 1), 9,
         Bytes({9, 0x81, 9, 0, 0, 0x34, 0x12, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0x82, 4, 0, 0, 0, 0xFA, 0, 0xFF})},
    };
    for (const Case& c : cases) {
        std::string out = Write([&](RECORDARCHIVE& ra) { c.border.Save(ra, c.tag); });
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(BorderRecord, RoundTripKeepsEveryField)
{
    BORDER undefined;
    undefined.SetUndefined();
    const BORDER borders[] = {BORDER(), Make(2, 60, 2, 0x123456, true, 1), Make(5, 76, 1, 0xFF, true, 1),
                              Make(0, 0, 0, 0, false, 0), undefined};
    for (const BORDER& b : borders) {
        std::string saved = Write([&](RECORDARCHIVE& ra) { b.Save(ra, 3); });
        // Every field differs from the default border's, so one that Load left alone would show in
        // the comparison. The undefined style must come back too, though SetStyle would refuse it.
        BORDER loaded = Make(3, 999, 7, 0xABCDEF, true, 1);
        EXPECT_EQ(Read(saved, loaded), 0u);
        EXPECT_EQ(loaded, b);
        EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { loaded.Save(ra, 3); }), saved);
    }
}

TEST(BorderRecord, StoredValuesAreTakenAsTheyAre)
{
    // Style 9 and radius 200 stay as stored; a rounded flag of 2 is not "rounded".
    BORDER b;
    // The line leaf comes before the corner leaf, so 200 is stored after the width and nothing
    // derives it again. The later SetWidth(30) changes no width, yet it still turns 200 into 144.
    Read(Bytes({3, 0x81, 9, 0, 9, 30, 0, 5, 0, 1, 2, 3, 0, 0x82, 4, 0, 2, 0, 200, 0, 0xFF}), b);
    EXPECT_EQ(b.GetStyle(), 9);
    EXPECT_EQ(b.GetWidth(), 30);
    EXPECT_EQ(b.GetLineCount(), 5);
    EXPECT_EQ(b.GetColor(), 0x030201u);
    EXPECT_FALSE(b.IsRounded());
    EXPECT_EQ(b.GetCornerRadius(), 200);
    // The stored radius lasts until the width is next set.
    b.SetWidth(30);
    EXPECT_EQ(b.GetCornerRadius(), 144);
}

TEST(BorderRecord, WidthRederivesTheRadiusReadBeforeIt)
{
    // The corner leaf comes first: the line leaf's width then re-derives its radius.
    BORDER b;
    Read(Bytes({3, 0x82, 4, 0, 1, 0, 200, 0, 0x81, 9, 0, 1, 100, 0, 1, 0, 0, 0, 0, 0, 0xFF}), b);
    EXPECT_TRUE(b.IsRounded());
    EXPECT_EQ(b.GetCornerRadius(), 250);
}

TEST(BorderRecord, UnknownRecordsAndSurplusBytesAreSkipped)
{
    // A tag with its high bit set is a leaf with a two-byte length; the lower ones here open
    // groups that run to their own 0xFF. The 0x81 inside the unknown group 0x10 is one byte long
    // and must be passed over, not taken for this border's line leaf. The known leaves use 9 of 12
    // and 4 of 6 bytes and skip the rest, so only the 0x42 after the group stays unread.
    std::string record = Bytes({3, 0x85, 2, 0, 7, 7,                       // unknown leaf
                                0x10, 0x81, 1, 0, 9, 0x20, 0xFF, 0xFF,      // unknown nested groups
                                0x81, 12, 0, 2, 40, 0, 2, 0, 9, 8, 7, 0, 0xEE, 0xEE, 0xEE,  // surplus
                                0x82, 6, 0, 1, 0, 144, 0, 0x55, 0x55, 0xFF}) +
                         Bytes({0x42});  // what follows the group
    BORDER b;
    EXPECT_EQ(Read(record, b), 1u);
    EXPECT_EQ(b, Make(2, 40, 2, 0x070809, true, 1));
}

TEST(BorderRecord, ShortLeavesFailTheReadAndChangeNothing)
{
    // The line leaf needs 9 bytes and the corner leaf 4. Each record gives fewer, and the values
    // that are present must not reach the border, so a leaf has to be checked or read whole before
    // any field is set.
    const std::string records[] = {
        Bytes({3, 0x81, 5, 0, 2, 40, 0, 2, 0, 0xFF}),
        Bytes({3, 0x81, 8, 0, 2, 40, 0, 2, 0, 1, 2, 3, 0xFF}),
        Bytes({3, 0x82, 3, 0, 1, 0, 144, 0xFF}),
        Bytes({3, 0x81, 0, 0, 0xFF}),
    };
    for (const std::string& record : records) {
        BORDER b = Make(3, 60, 1, 0xFF00, false, 0);
        const BORDER before = b;
        try {
            Read(record, b);
            ADD_FAILURE() << "a short leaf was read";
        } catch (const CIntException& e) {
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
        }
        EXPECT_EQ(b, before);
    }
}

TEST(BorderRecord, TruncatedGroupsRaiseInsteadOfRunningOn)
{
    // In turn: the tag alone, a leaf cut short, a length of 65535 with one byte behind it, a whole
    // leaf without the end mark, and nested groups that are never closed.
    const std::string records[] = {
        Bytes({3}),
        Bytes({3, 0x81, 9, 0, 1, 20}),
        Bytes({3, 0x81, 0xFF, 0xFF, 1}),
        Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0}),  // no 0xFF
        Bytes({3, 0x10, 0x11, 0x12}),
    };
    for (const std::string& record : records) {
        BORDER b;
        EXPECT_ANY_THROW(Read(record, b)) << record.size();
    }
}

TEST(BorderRecord, EndlessNestingIsRefused)
{
    // Each 0x10 opens one more group inside the last, 100000 deep. A reader that recursed once for
    // each would risk running out of stack, so the nesting has to end in an exception.
    std::string record = Bytes({3}) + std::string(100000, char(0x10));
    BORDER b;
    EXPECT_ANY_THROW(Read(record, b));
}

// ---- Dash cells ----

TEST(DashCells, PatternsShareTheSurplusBetweenTheEnds)
{
    // The pattern is counted in square cells of the strip's thickness, and the count is adjusted
    // so that the pattern ends on a dash or a dot. The difference is split between the ends, the
    // smaller half first. A dash strip of 10 takes 13 cells: the surplus 3 moves the pattern back
    // by 1 and cuts 2 at the end, leaving 0..2, 4..7 and 9..10. A dash-dot strip of 12 at
    // thickness 2 takes 3 cells, 6 pixels: the missing 6 widen the first and last cells by 3 each,
    // to 0..5 and 7..12.
    struct Case {
        const char* name;
        uint8_t style;
        int32_t length;
        int32_t thickness;
        std::vector<DASHCELL> expected;
    } cases[] = {
        {"dash, length 8 keeps its count", 2, 8, 1, {{0, 1}, {1, 2}, {2, 3}, {5, 6}, {6, 7}, {7, 8}}},
        {"dash, length 10 becomes 13 cells", 2, 10, 1, {{0, 1}, {1, 2}, {4, 5}, {5, 6}, {6, 7}, {9, 10}}},
        {"dash, length 1", 2, 1, 1, {{0, 1}}},
        {"dash-dot stretched to solid", 4, 12, 2, {{0, 5}, {5, 7}, {7, 12}}},
        {"dots", 3, 7, 1, {{0, 1}, {3, 4}, {6, 7}}},
        {"dots, thickness 2, stretched", 3, 11, 2, {{0, 3}, {7, 11}}},
        {"dash and two dots", 5, 14, 1, {{0, 1}, {1, 2}, {2, 3}, {5, 6}, {8, 9}, {11, 12}, {12, 13}, {13, 14}}},
        {"solid style has no cells", 1, 10, 1, {}},
        {"undefined style has no cells", 6, 10, 1, {}},
        {"zero thickness", 2, 10, 0, {}},
        {"negative thickness", 2, 10, -3, {}},
        {"zero length", 2, 0, 1, {}},
        {"reversed", 2, -10, 1, {}},
    };
    for (const Case& c : cases) {
        // The strip starts at 100, so that cells are measured from its start.
        std::vector<DASHCELL> expected = c.expected;
        for (DASHCELL& d : expected)
            d = {d.from + 100, d.to + 100};
        EXPECT_EQ(DashOnCells(100, 100 + c.length, c.thickness, c.style, INT32_MIN, INT32_MAX), expected)
            << c.name;
    }
}

TEST(DashCells, AStripAcrossTheRangeAnswersOnlyTheWindow)
{
    // The strip is 2^32 - 1 long, more than int32_t holds, so its length needs wider arithmetic.
    // Three cells in five are on, which makes about 60 in a window of 100; the bounds allow for
    // where the pattern happens to fall.
    std::vector<DASHCELL> huge = DashOnCells(INT32_MIN, INT32_MAX, 1, 2, 0, 100);
    EXPECT_LE(huge.size(), 101u);
    EXPECT_GE(huge.size(), 55u);
    for (const DASHCELL& d : huge) {
        EXPECT_LT(d.from, d.to);
        EXPECT_GT(d.to, 0);
        EXPECT_LT(d.from, 100);
    }
    EXPECT_TRUE(DashOnCells(0, 100, 1, 2, 200, 300).empty());
}

// A strip seen through a window gives the whole strip's cells that meet the window, uncut;
// and the whole strip's cells lie in order inside it, none overlapping the next.
TEST(DashCells, AWindowGivesTheWholeStripsCellsThatMeetIt)
{
    // The strip starts at -5 and ends at 65 at the latest. The window ending at -5 and the one
    // starting at 65 can at most touch it and must give nothing, as both ranges leave out their
    // end. The others cross the start, lie further along, or are a single pixel wide.
    const std::pair<int32_t, int32_t> windows[] = {{-7, 9}, {13, 14}, {30, 61}, {65, 200}, {-1000, -5}, {0, 1}};
    for (uint8_t style = 2; style <= 5; ++style)
        for (int32_t t = 1; t <= 5; ++t)
            for (int32_t length = 1; length <= 70; ++length) {
                SCOPED_TRACE(testing::Message() << "style " << int(style) << ", thickness " << t << ", length "
                                                << length);
                const int32_t start = -5, end = start + length;
                const std::vector<DASHCELL> whole = DashOnCells(start, end, t, style, INT32_MIN, INT32_MAX);
                ASSERT_FALSE(whole.empty());
                int32_t last = start;
                for (const DASHCELL& d : whole) {
                    EXPECT_LE(last, d.from);
                    EXPECT_LT(d.from, d.to);
                    last = d.to;
                }
                EXPECT_LE(last, end);
                for (auto [from, to] : windows) {
                    std::vector<DASHCELL> cut;
                    for (const DASHCELL& d : whole)
                        if (d.to > from && d.from < to)
                            cut.push_back(d);
                    ASSERT_EQ(DashOnCells(start, end, t, style, from, to), cut) << "window " << from << ".." << to;
                }
            }
    // A long strip and a thicker one, through a window inside it.
    std::vector<DASHCELL> all = DashOnCells(-1000, 1000, 3, 4, INT32_MIN, INT32_MAX);
    std::vector<DASHCELL> expected;
    for (const DASHCELL& d : all)
        if (d.to > 10 && d.from < 50)
            expected.push_back(d);
    EXPECT_EQ(DashOnCells(-1000, 1000, 3, 4, 10, 50), expected);
}

// ---- Drawing (96 dpi: 15 twips to a pixel) ----

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRed = 0x0000FF;

// Leaves the corners square. A style that SetStyle refuses leaves the default solid one, so tests
// of the undefined style call SetUndefined afterwards.
BORDER Lines(uint16_t width, uint16_t count, uint8_t style = 1, uint32_t color = kBlack)
{
    BORDER b;
    b.SetWidth(width);
    b.SetLineCount(count);
    b.SetStyle(style);
    b.SetColor(color);
    return b;
}

}  // namespace

TEST(BorderFrame, SquareFrameWidthsAreCentredOnTheEdges)
{
    // The rectangle (10, 10, 40, 30) in pixels; rows and columns through the left edge.
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t count;
        const char* leftEdge;  // columns 4 .. 16 of row 20
        const char* topEdge;   // rows 4 .. 16 of column 25
    } cases[] = {
        {"20 twips: one pixel", 20, 1, "......X......", "......X......"},
        {"60 twips: four pixels", 60, 1, "....XXXX.....", "....XXXX....."},
        {"100 twips: six pixels", 100, 1, "...XXXXXX....", "...XXXXXX...."},
        {"double, too thin to split", 20, 2, "......X......", "......X......"},
        {"double 60: lines of one, gap of one", 60, 2, ".....X.X.....", ".....X.X....."},
        {"double 100: lines of two", 100, 2, "....XX.XX....", "....XX.XX...."},
        {"damaged count draws double", 100, 9, "....XX.XX....", "....XX.XX...."},
    };
    // At 15 twips to a pixel, 60 twips make four pixels, laid about the coordinate 10 in columns 8
    // to 11. Two lines of the same width take three, line, gap and line, in columns 9 to 11; at 20
    // twips there is no room for a gap and one line is drawn. The windows for the right and bottom
    // edges are the first ones moved by the rectangle's 30 and 20 pixels, so the same strings fit.
    for (const Case& k : cases) {
        TestCanvas c(60, 50);
        Lines(k.width, k.count).DrawBoxFrame(&c.Dc(), TwRect(10, 10, 40, 30));
        EXPECT_EQ(c.Row(20, 4, 17), k.leftEdge) << k.name;
        EXPECT_EQ(c.Column(25, 4, 17), k.topEdge) << k.name;
        // The frame is closed: its right and bottom edges mirror the left and top ones.
        std::string right = c.Row(20, 34, 47);
        std::string bottom = c.Column(25, 24, 37);
        EXPECT_EQ(right, k.leftEdge) << k.name;
        EXPECT_EQ(bottom, k.topEdge) << k.name;
        EXPECT_EQ(c.Pixel(25, 20), kWhite) << k.name;
    }
}

TEST(BorderFrame, SingleFrameCoversItsRightAndBottomEdge)
{
    TestCanvas c(60, 50);
    Lines(20, 1, 1, kRed).DrawBoxFrame(&c.Dc(), TwRect(10, 10, 40, 30));
    EXPECT_EQ(c.Row(10, 8, 43, kRed), ".." + std::string(31, 'X') + "..");
    EXPECT_EQ(c.Row(30, 8, 43, kRed), ".." + std::string(31, 'X') + "..");
    EXPECT_EQ(c.Column(40, 8, 33, kRed), ".." + std::string(21, 'X') + "..");
    // Both ends count, so 10 to 40 is 31 pixels. The side strips add only rows 11 to 29, 19 pixels
    // each, because the corners are already in the top and bottom rows.
    EXPECT_EQ(c.InkCount(), 2 * 31 + 2 * 19);
}

TEST(BorderFrame, NoLinesDrawNothing)
{
    TestCanvas c(60, 50);
    BORDER b = Lines(100, 0);
    b.DrawBoxFrame(&c.Dc(), TwRect(10, 10, 40, 30));
    b.DrawRectFrame(&c.Dc(), TwRect(10, 10, 40, 30));
    b.DrawForShape(TwRect(10, 10, 40, 30), &c.Dc(), BORDER::kEllipseTag);
    b.DrawForShape(TwRect(10, 10, 40, 30), &c.Dc(), BORDER::kBoxTag);
    EXPECT_EQ(c.InkCount(), 0);
    // Shapes other than the ellipse and the box have no frame of their own.
    Lines(20, 1).DrawForShape(TwRect(10, 10, 40, 30), &c.Dc(), 18);
    EXPECT_EQ(c.InkCount(), 0);
}

TEST(BorderFrame, DashedFrameStripsAreCutIntoCells)
{
    // The top strip of (10, 10, 17, 20) runs over columns 10 .. 17 (length 8); the left
    // strip over rows 10 .. 20 (length 11, brought to 13 cells, surplus 2 shared).
    TestCanvas c(40, 40);
    Lines(20, 1, BORDER::kStyleDash).DrawBoxFrame(&c.Dc(), TwRect(10, 10, 17, 20));
    EXPECT_EQ(c.Row(10, 8, 20), "..XXX..XXX..");
    EXPECT_EQ(c.Column(10, 8, 23), "..XX..XXX..XX..");
}

TEST(BorderFrame, DashPatternsOfEveryStyle)
{
    // A top strip 30 pixels long (columns 5 .. 34), one pixel thick.
    struct Case {
        uint8_t style;
        const char* row;
    } cases[] = {
        {0, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {1, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
        {2, "XX..XXX..XXX..XXX..XXX..XXX..X"},
        {3, "X..X..X..X..X..X..X..X..X..X.."},
        {4, "XXXX..X..XXX..X..XXX..X..XXXXX"},
        {5, "XXXXX..X..X..XXX..X..X..XXXXXX"},
        {6, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXX"},
    };
    // Styles 0 and 6 draw like solid. For the 30 pixels here style 2 takes 33 cells and loses one
    // in front and two behind, so it starts with XX and ends with X. Style 4 takes 27, three
    // short, and its end dashes grow from three pixels to four and five. Style 5 takes 25, and the
    // missing five make them five and six.
    for (const Case& k : cases) {
        TestCanvas c(40, 30);
        BORDER b = Lines(20, 1);
        if (k.style == BORDER::kStyleUndefined)
            b.SetUndefined();
        else
            b.SetStyle(k.style);
        b.DrawBoxFrame(&c.Dc(), TwRect(5, 5, 34, 20));
        // The end columns are the side strips' too.
        EXPECT_EQ(c.Row(5, 6, 34), std::string(k.row).substr(1, 28)) << int(k.style);
    }
}

TEST(BorderFrame, LongDashedStripsDrawEveryCell)
{
    // Far more cells than are filled at a time: every cell the pattern answers is drawn, and
    // nothing else, whether its cells touch (dashes) or stand apart (dots).
    for (uint8_t style : {BORDER::kStyleDash, BORDER::kStyleDot, BORDER::kStyleDashDot, BORDER::kStyleDashDotDot}) {
        TestCanvas c(960, 40);
        Lines(20, 1, style).DrawBoxFrame(&c.Dc(), TwRect(5, 5, 950, 30));
        // The top strip runs over columns 5 .. 950 and is one pixel thick.
        std::string expected(946, '.');
        // The frame covers its right edge at 950, so the strip handed to DashOnCells ends at 951,
        // which makes 946 pixels. DashOnCells itself is the reference here; the point is that
        // drawing leaves out none of its cells.
        for (const DASHCELL& d : DashOnCells(5, 951, 1, style, INT32_MIN, INT32_MAX))
            for (int32_t x = d.from; x < d.to; ++x)
                expected[size_t(x - 5)] = 'X';
        // The end columns are the side strips' too.
        EXPECT_EQ(c.Row(5, 6, 950), expected.substr(1, 944)) << int(style);
        EXPECT_EQ(c.Row(4, 0, 960).find('X'), std::string::npos) << int(style);
        EXPECT_EQ(c.Row(6, 6, 950).find('X'), std::string::npos) << int(style);
    }
}

TEST(BorderFrame, AWindowOntoADashedFrameShowsTheWholeFramesPixels)
{
    // The frame drawn whole, and again on a small canvas scrolled to a window inside it: the
    // window shows exactly the whole drawing's pixels there.
    for (uint8_t style : {BORDER::kStyleDash, BORDER::kStyleDot, BORDER::kStyleDashDot, BORDER::kStyleDashDotDot}) {
        for (uint16_t width : {20, 60}) {
            SCOPED_TRACE(testing::Message() << "style " << int(style) << ", width " << width);
            const BORDER b = Lines(width, 1, style);
            TestCanvas whole(960, 80);
            b.DrawBoxFrame(&whole.Dc(), TwRect(5, 5, 950, 70));
            // The window at (887, 40) takes in the right and bottom edges. The one at 301 opens
            // far from the strip's start, where a pattern counted from the window instead of the
            // strip could fall out of step.
            for (auto [x0, y0] : {std::pair{0, 0}, {301, 0}, {887, 40}, {450, 3}}) {
                TestCanvas window(70, 40);
                window.Dc().SetOrigin(Tw(x0), Tw(y0));
                b.DrawBoxFrame(&window.Dc(), TwRect(5, 5, 950, 70));
                EXPECT_EQ(window.Image(), whole.Image().copy(x0, y0, 70, 40)) << "window at " << x0 << ", " << y0;
            }
        }
    }
}

TEST(BorderFrame, ThickDashCellsAreSquares)
{
    // Four pixels thick: cells of four along the top strip (columns 8 .. 51, length 44:
    // 11 cells brought to 13, the surplus of 8 shared four and four, so that the first
    // cell is empty).
    TestCanvas c(70, 40);
    Lines(60, 1, BORDER::kStyleDash).DrawBoxFrame(&c.Dc(), TwRect(10, 10, 50, 30));
    std::string expected = std::string(8, 'X') + std::string(8, '.') + std::string(12, 'X') +
                           std::string(8, '.') + std::string(8, 'X');
    for (int y = 8; y < 12; ++y)
        EXPECT_EQ(c.Row(y, 8, 52), expected) << y;
    EXPECT_EQ(c.Row(12, 16, 44).find('X'), std::string::npos);
}

TEST(BorderFrame, ReversedEmptyAndHugeRectanglesDrawOnlyAboutThemselves)
{
    TestCanvas straight(60, 50), reversed(60, 50);
    Lines(60, 2, BORDER::kStyleDot).DrawBoxFrame(&straight.Dc(), TwRect(10, 10, 40, 30));
    Lines(60, 2, BORDER::kStyleDot).DrawBoxFrame(&reversed.Dc(), TwRect(40, 30, 10, 10));
    EXPECT_EQ(straight.Image(), reversed.Image());

    // Every way of drawing a frame keeps its ink to the rectangle and the border's width
    // about it, on a page scrolled under the canvas.
    for (uint8_t style = 0; style <= 6; ++style) {
        for (uint16_t count : {1, 2, 65535}) {
            for (uint16_t width : {60, 65535}) {
                for (bool rounded : {false, true}) {
                    BORDER b = Lines(width, count);
                    b.SetStyle(style);
                    if (style == 6)
                        b.SetUndefined();
                    b.SetRounded(rounded);
                    b.SetCornerRadius(1);
                    BASICSHADE fill;
                    for (const HostileRect& h : HostileRects()) {
                        SCOPED_TRACE(testing::Message() << h.what << ", style " << int(style) << ", " << count
                                                        << " lines of " << width << (rounded ? ", rounded" : ""));
                        const RECT& r = h.rect;
                        // The page is scrolled to (1000, -1000) twips, so a point moves by -1000
                        // across and 1000 down before it becomes pixels. The rectangle is put in
                        // order first, and the margin is the full width in pixels plus two for
                        // rounding.
                        const RECT allowed = Grown(TwipsToPixels(Moved(Ordered(r), -1000, 1000)), width / 15 + 2);
                        // The rounded rectangle of pictures is in the context's logical units,
                        // not scrolled.
                        const RECT unscrolled = Grown(TwipsToPixels(r), width / 15 + 2);
                        struct Draw {
                            const char* what;
                            std::function<void(VIEWDC*)> draw;
                            const RECT& allowed;
                        };
                        const Draw draws[] = {
                            {"box frame", [&](VIEWDC* dc) { b.DrawBoxFrame(dc, r); }, allowed},
                            {"rectangle frame", [&](VIEWDC* dc) { b.DrawRectFrame(dc, r); }, allowed},
                            {"filled rectangle", [&](VIEWDC* dc) { b.DrawFilledRect(dc, &fill, r, nullptr); }, allowed},
                            {"ellipse", [&](VIEWDC* dc) { b.DrawForShape(r, dc, BORDER::kEllipseTag); }, allowed},
                            {"rounded rectangle", [&](VIEWDC* dc) { b.DrawRoundRect(dc, r, &fill); }, unscrolled},
                        };
                        for (const Draw& d : draws) {
                            // Each way of drawing gets a new canvas, so that ink outside the limit
                            // can be put down to one of them.
                            TestCanvas c(60, 50);
                            c.Dc().SetOrigin(1000, -1000);
                            d.draw(&c.Dc());
                            EXPECT_TRUE(c.InkWithin(d.allowed)) << d.what;
                        }
                        TestCanvas c(60, 50);
                        RECT out;
                        b.GetOuterRect(&out, &c.Dc(), r);
                        EXPECT_TRUE(IsOrdered(out));
                        b.GetInnerRect(&out, &c.Dc(), r);
                        EXPECT_TRUE(IsOrdered(out));
                    }
                }
            }
        }
    }
}

TEST(BorderFrame, HugeDashedStripsCostOnlyTheVisiblePart)
{
    // Millions of one-pixel dash cells along a frame far larger than the image: only the
    // part that can show is cut (the test would not finish otherwise).
    TestCanvas c(60, 50);
    Lines(20, 1, BORDER::kStyleDot).DrawBoxFrame(&c.Dc(), RECT{Tw(10), Tw(10), 2000000000, 2000000000});
    EXPECT_EQ(c.Row(10, 10, 19), "X..X..X..");
    EXPECT_EQ(c.Pixel(9, 10), kWhite);
}

// ---- Outer and inner rectangles ----

TEST(BorderGeometry, OuterAndInnerRectangles)
{
    // Outer reaches to the far side of the frame's lines and inner to their near side. Four pixels
    // about 10 and 100 cover 8..12 and 98..102, ends left out, so outer is 8..102 and inner
    // 12..98. A double border of 60 twips takes three pixels, 9..12 and 99..102. Without lines
    // both answers are the page rectangle itself, though GetOuterDeviceRect still allows for the
    // width and gives 8..102.
    struct Case {
        const char* name;
        BORDER border;
        RECT outerDevice;
        RECT outer;
        RECT inner;
    } cases[] = {
        {"one pixel", Lines(20, 1), {10, 10, 101, 61}, TwRect(10, 10, 101, 61), TwRect(11, 11, 100, 60)},
        {"four pixels", Lines(60, 1), {8, 8, 102, 62}, TwRect(8, 8, 102, 62), TwRect(12, 12, 98, 58)},
        {"double 60", Lines(60, 2), {9, 9, 102, 62}, TwRect(9, 9, 102, 62), TwRect(12, 12, 99, 59)},
        {"no lines", Lines(60, 0), {8, 8, 102, 62}, TwRect(10, 10, 100, 60), TwRect(10, 10, 100, 60)},
    };
    for (const Case& k : cases) {
        // The scroll goes into device units and out again, so the answers in page units must not
        // change with it. The device rectangle does move, so it is compared only when nothing is
        // scrolled.
        for (int32_t scroll : {0, 300}) {
            TestCanvas c(10, 10);
            c.Dc().SetOrigin(scroll, 2 * scroll);
            RECT page = TwRect(10, 10, 100, 60);
            RECT r;
            k.border.GetOuterRect(&r, &c.Dc(), page);
            EXPECT_EQ(r, k.outer) << k.name << " " << scroll;
            k.border.GetInnerRect(&r, &c.Dc(), page);
            EXPECT_EQ(r, k.inner) << k.name << " " << scroll;
            if (scroll == 0) {
                k.border.GetOuterDeviceRect(&r, &c.Dc(), page);
                EXPECT_EQ(r, k.outerDevice) << k.name;
            }
        }
    }
}

TEST(BorderGeometry, FrameStripsOfADoubleBorder)
{
    TestCanvas c(10, 10);
    FRAMERECTS f;
    ASSERT_TRUE(Lines(60, 2).ComputeFrameRects(&c.Dc(), TwRect(10, 10, 100, 60), &f));
    EXPECT_EQ(f.lines, 2);
    EXPECT_EQ(f.lineX, 1);
    EXPECT_EQ(f.gapX, 1);
    EXPECT_EQ(f.totalX, 3);
    // Outer ring: the first line's left and top, the second line's right and bottom.
    EXPECT_EQ(f.strip[FRAMERECTS::kLeft1], (RECT{9, 9, 10, 62}));
    EXPECT_EQ(f.strip[FRAMERECTS::kTop1], (RECT{9, 9, 102, 10}));
    EXPECT_EQ(f.strip[FRAMERECTS::kRight2], (RECT{101, 9, 102, 62}));
    EXPECT_EQ(f.strip[FRAMERECTS::kBottom2], (RECT{9, 61, 102, 62}));
    // Inner ring.
    EXPECT_EQ(f.strip[FRAMERECTS::kLeft2], (RECT{11, 11, 12, 60}));
    EXPECT_EQ(f.strip[FRAMERECTS::kTop2], (RECT{11, 11, 100, 12}));
    EXPECT_EQ(f.strip[FRAMERECTS::kRight1], (RECT{99, 11, 100, 60}));
    EXPECT_EQ(f.strip[FRAMERECTS::kBottom1], (RECT{11, 59, 100, 60}));
    EXPECT_EQ(f.outer, (RECT{9, 9, 102, 62}));
    EXPECT_EQ(f.inner, (RECT{12, 12, 99, 59}));
}

TEST(BorderGeometry, InnerRectangleNeverTurnsInsideOut)
{
    TestCanvas c(10, 10);
    FRAMERECTS f;
    // The border is 20 pixels thick and the rectangle 2 by 1. Ten pixels inward from each side
    // would put the inner left near 20 and the right near 2, so the edges have to be held from
    // crossing.
    ASSERT_TRUE(Lines(300, 1).ComputeFrameRects(&c.Dc(), TwRect(10, 10, 12, 11), &f));
    EXPECT_GE(f.inner.right, f.inner.left);
    EXPECT_GE(f.inner.bottom, f.inner.top);
}

// Without a usable device mapping, or without a context at all, there are no pixels to round to,
// so the page rectangle comes back unchanged and ComputeFrameRects answers false. The two drawing
// calls at the end have nothing to compare; they need only return.
TEST(BorderGeometry, UnpreparedContextLeavesTheRectangle)
{
    VIEWDC unprepared;
    RECT page = TwRect(10, 10, 100, 60);
    RECT r;
    Lines(60, 2).GetOuterRect(&r, &unprepared, page);
    EXPECT_EQ(r, page);
    Lines(60, 2).GetInnerRect(&r, nullptr, page);
    EXPECT_EQ(r, page);
    FRAMERECTS f;
    EXPECT_FALSE(Lines(60, 2).ComputeFrameRects(&unprepared, page, &f));
    Lines(60, 2).DrawRectFrame(&unprepared, page);
    Lines(60, 2).DrawFilledRect(nullptr, nullptr, page, nullptr);
}

// ---- Rounded frames, ellipses, fills ----

TEST(BorderRounded, SolidRoundedFrameCutsItsCorners)
{
    // Radius 144 twips: a corner ellipse of 18 x 18 pixels.
    TestCanvas square(60, 50), round(60, 50);
    BORDER b = Lines(20, 1);
    b.DrawRectFrame(&square.Dc(), TwRect(10, 10, 50, 40));
    b.SetRounded(true);
    b.SetCornerRadius(1);
    b.DrawRectFrame(&round.Dc(), TwRect(10, 10, 50, 40));
    // The corner arcs have a radius of about nine pixels, so the first is centred near (19, 19)
    // and crosses the diagonal near 19 - 9 * 0.71 = 12.6. That leaves (10, 10) and (11, 11)
    // outside it, while the middles of the sides are untouched.
    EXPECT_EQ(square.Pixel(10, 10), kBlack);
    EXPECT_EQ(round.Pixel(10, 10), kWhite);
    EXPECT_EQ(round.Pixel(11, 11), kWhite);
    EXPECT_EQ(round.Pixel(50, 40), kWhite);
    // The straight parts stay on the rectangle's edges.
    EXPECT_EQ(round.Pixel(30, 10), kBlack);
    EXPECT_EQ(round.Pixel(10, 25), kBlack);
    EXPECT_EQ(round.Pixel(30, 40), kBlack);
    EXPECT_EQ(round.Pixel(50, 25), kBlack);
    // The arc passes inside the corner.
    EXPECT_EQ(round.Row(13, 10, 16).find('X') != std::string::npos, true) << round.Row(13, 10, 16);
    EXPECT_EQ(round.Pixel(30, 25), kWhite);
}

TEST(BorderRounded, PatternedRoundedFrameHasSolidCornersAndPatternedSides)
{
    BORDER b = Lines(20, 1, BORDER::kStyleDot);
    b.SetRounded(true);
    b.SetCornerRadius(1);
    TestCanvas c(60, 50);
    b.DrawRectFrame(&c.Dc(), TwRect(10, 10, 50, 40));
    // The top side between the corners (columns 19 .. 41) is dotted.
    std::string top = c.Row(10, 19, 42);
    EXPECT_NE(top.find("X..X"), std::string::npos) << top;
    // The corner arcs are drawn solid, and the rectangle's corners stay clear.
    TestCanvas solid(60, 50);
    // The same border drawn solid serves as the model: the 9 by 9 pixels at the top left must
    // match it row by row.
    b.SetStyle(BORDER::kStyleSolid);
    b.DrawRectFrame(&solid.Dc(), TwRect(10, 10, 50, 40));
    for (int y = 10; y < 19; ++y)
        EXPECT_EQ(c.Row(y, 10, 19), solid.Row(y, 10, 19)) << y;
    EXPECT_EQ(c.Pixel(10, 10), kWhite);
    // Nothing is left of the clip the corners were drawn through.
    c.Dc().GetDC()->FillRect(TwRect(0, 0, 60, 50), CBrush(kRed));
    EXPECT_EQ(c.Pixel(30, 25), kRed);
    EXPECT_EQ(c.Pixel(12, 12), kRed);
}

TEST(BorderRounded, DoubleRoundedFrameDrawsTwoRings)
{
    BORDER b = Lines(100, 2);
    b.SetRounded(true);
    b.SetCornerRadius(1);  // 250 twips at this width
    EXPECT_EQ(b.GetCornerRadius(), 250);
    for (uint8_t style : {BORDER::kStyleSolid, BORDER::kStyleDash}) {
        b.SetStyle(style);
        TestCanvas c(80, 60);
        b.DrawRectFrame(&c.Dc(), TwRect(10, 10, 70, 50));
        // Two lines of two pixels with a gap of one: rows 8-9 and 11-12 along the top,
        // columns 8-9 and 11-12 down the left side.
        for (int y : {8, 9, 11, 12}) {
            // The radius of 250 twips is about 16 pixels, so columns 26 to 55 lie on the straight
            // part. For dashes the exact pattern is left open; a row must only hold both ink and
            // gaps, so that it is neither solid nor missing.
            std::string top = c.Row(y, 26, 56);
            if (style == BORDER::kStyleSolid) {
                EXPECT_EQ(top, std::string(30, 'X')) << y;
            } else {
                EXPECT_TRUE(top.find('X') != std::string::npos && top.find('.') != std::string::npos)
                    << "row " << y << " of the dashed frame: " << top;
            }
        }
        EXPECT_EQ(c.Row(10, 26, 56), std::string(30, '.')) << int(style);
        if (style == BORDER::kStyleSolid) {
            EXPECT_EQ(c.Row(30, 6, 15), "..XX.XX..");
        }
        EXPECT_EQ(c.Pixel(8, 8), kWhite);
        EXPECT_EQ(c.Pixel(40, 30), kWhite);
    }
}

TEST(BorderEllipse, OutlineIsSolidWhateverTheStyle)
{
    for (uint8_t style : {BORDER::kStyleSolid, BORDER::kStyleDash, BORDER::kStyleDot}) {
        TestCanvas c(60, 50);
        // An ellipse touches its rectangle at the middle of each side, (30, 10) and (10, 25) among
        // them, and those are the points looked at. The style is set but has no say in the
        // outline.
        Lines(20, 1, style, kRed).DrawForShape(TwRect(10, 10, 50, 40), &c.Dc(), BORDER::kEllipseTag);
        EXPECT_EQ(c.Pixel(30, 10), kRed) << int(style);
        EXPECT_EQ(c.Pixel(30, 40), kRed) << int(style);
        EXPECT_EQ(c.Pixel(10, 25), kRed) << int(style);
        EXPECT_EQ(c.Pixel(50, 25), kRed) << int(style);
        EXPECT_EQ(c.Pixel(10, 10), kWhite) << int(style);
        EXPECT_EQ(c.Pixel(30, 25), kWhite) << int(style);
        // Along the top the outline has no gaps.
        EXPECT_EQ(c.Row(10, 27, 34, kRed), "XXXXXXX") << int(style);
    }
}

TEST(BorderEllipse, DoubleOutlineDrawsTwoEllipses)
{
    TestCanvas c(80, 60);
    Lines(100, 2).DrawForShape(TwRect(10, 10, 70, 50), &c.Dc(), BORDER::kEllipseTag);
    // Down the middle of the top: outer line, gap, inner line, then the inside.
    std::string column = c.Column(40, 6, 16);
    EXPECT_NE(column.find("XX.XX"), std::string::npos) << column;
    EXPECT_EQ(c.Pixel(40, 30), kWhite);
}

TEST(BorderFill, FilledRectangleIsFilledUnderItsFrame)
{
    BASICSHADE fill;
    fill.SetForeground(kRed);
    fill.SetPattern(10);  // all foreground
    TestCanvas c(60, 50);
    Lines(60, 1).DrawFilledRect(&c.Dc(), &fill, TwRect(10, 10, 40, 30), nullptr);
    // The question marks stand for pixels that are neither white nor the frame's black, here the
    // red fill. The frame is drawn over the fill: columns 8 to 11 stay black, the right strip
    // starts at 38, and the 26 columns from 12 to 37 show red.
    EXPECT_EQ(c.Row(20, 6, 16), "..XXXX????");
    EXPECT_EQ(c.Row(20, 12, 38, kRed), std::string(26, 'X'));
    EXPECT_EQ(c.Pixel(25, 20), kRed);
    EXPECT_EQ(c.Pixel(9, 20), kBlack);
    EXPECT_EQ(c.Pixel(5, 20), kWhite);
    EXPECT_EQ(c.Pixel(43, 20), kWhite);
}

TEST(BorderFill, InvisibleFramesDrawNeitherFillNorFrame)
{
    BASICSHADE fill;
    fill.SetForeground(kRed);
    fill.SetPattern(10);
    TestCanvas c(60, 50);
    RECT clip{0, 0, 20, 20};  // device units
    ASSERT_TRUE(c.Dc().SetClipRect(&clip));
    Lines(60, 1).DrawFilledRect(&c.Dc(), &fill, TwRect(30, 30, 50, 45), nullptr);
    EXPECT_EQ(c.InkCount(), 0);
    // The same rectangle inside the clip draws.
    Lines(60, 1).DrawFilledRect(&c.Dc(), &fill, TwRect(5, 5, 15, 15), nullptr);
    EXPECT_EQ(c.Pixel(10, 10), kRed);
}

TEST(BorderFill, RoundRectInLogicalUnits)
{
    BASICSHADE fill;
    fill.SetForeground(kRed);
    fill.SetPattern(10);
    BORDER b = Lines(30, 2, BORDER::kStyleDot);  // two pixels wide; style and count unused
    b.SetRounded(true);
    b.SetCornerRadius(1);
    TestCanvas c(60, 50);
    b.DrawRoundRect(&c.Dc(), TwRect(10, 10, 50, 40), &fill);
    EXPECT_EQ(c.Pixel(30, 25), kRed);
    // The outline is looked for in a span of seven pixels about the edge, not at an exact row, so
    // the pen may sit a little to either side.
    EXPECT_NE(c.Column(30, 7, 14).find('X'), std::string::npos) << c.Column(30, 7, 14);
    EXPECT_NE(c.Row(25, 7, 14).find('X'), std::string::npos) << c.Row(25, 7, 14);
    EXPECT_EQ(c.Pixel(10, 10), kWhite);
    // Without a fill the inside is left alone.
    TestCanvas hollow(60, 50);
    b.DrawRoundRect(&hollow.Dc(), TwRect(10, 10, 50, 40), nullptr);
    EXPECT_EQ(hollow.Pixel(30, 25), kWhite);
    EXPECT_NE(hollow.Column(30, 7, 14).find('X'), std::string::npos);
}

// ---- The device mapping ----

TEST(SavedMapping, SwitchesToDeviceUnitsAndBack)
{
    TestCanvas c(10, 10);
    VIEWDC& dc = c.Dc();
    dc.SetViewportOrg(7, 9);
    SAVEDMAPPING saved;
    // A VIEWDC answers extents and an origin of its own beside those of the device context it
    // wraps, so both have to be switched. Each LPtoDP below must therefore leave the point as it
    // is: with a scale of one to one and the origin moved from (7, 9) to zero, logical and device
    // units agree.
    saved.SetDeviceMapping(&dc);
    EXPECT_EQ(dc.GetDC()->GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1, 1}));
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{1, 1}));
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{0, 0}));
    POINT p{123, -45};
    dc.LPtoDP(&p, 1);
    EXPECT_EQ(p, (POINT{123, -45}));
    dc.GetDC()->LPtoDP(&p, 1);
    EXPECT_EQ(p, (POINT{123, -45}));
    EXPECT_EQ(saved.mapMode, MM_ANISOTROPIC);
    EXPECT_EQ(saved.windowExtX, 1440);
    EXPECT_EQ(saved.viewportExtY, 96);
    EXPECT_EQ(saved.viewportOrgX, 7);

    saved.Restore(&dc);
    EXPECT_EQ(dc.GetDC()->GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 1440}));
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{96, 96}));
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{7, 9}));
    EXPECT_EQ(dc.GetDC()->GetWindowExt(), (SIZE{1440, 1440}));
    EXPECT_EQ(dc.GetDC()->GetViewportExt(), (SIZE{96, 96}));
    // 1440 twips are an inch, 96 pixels, and 150 twips are 10; the restored origin adds 7 and 9.
    POINT q{1440, 150};
    dc.LPtoDP(&q, 1);
    EXPECT_EQ(q, (POINT{96 + 7, 10 + 9}));
    // A second restore changes nothing.
    dc.SetViewportOrg(0, 0);
    saved.Restore(&dc);
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{0, 0}));
}

TEST(SavedMapping, EmbeddedPicturesKeepTheirMapMode)
{
    TestCanvas c(10, 10);
    VIEWDC& dc = c.Dc();
    // SetDeviceMapping goes by the context's kind, so this is set first. For a picture the
    // anisotropic mode stays, and the window and viewport both take the item's 300 by 200. Equal
    // extents and a zero origin still map one to one.
    dc.SetKind(kDcPicture);
    dc.SetItemExtents(11, 22, 300, 200);
    dc.SetViewportOrg(5, 5);
    SAVEDMAPPING saved;
    saved.SetDeviceMapping(&dc);
    EXPECT_EQ(dc.GetDC()->GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{300, 200}));
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{300, 200}));
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{0, 0}));
    saved.Restore(&dc);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 1440}));
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{96, 96}));
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{5, 5}));
}

TEST(SavedMapping, ContextWithoutDeviceIsLeftAlone)
{
    VIEWDC dc;
    // Nothing is saved without a device, so active stays false and Restore must have no effect. A
    // null context is passed over in the same way.
    SAVEDMAPPING saved;
    saved.SetDeviceMapping(&dc);
    saved.Restore(&dc);
    saved.SetDeviceMapping(nullptr);
    EXPECT_FALSE(saved.active);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{0, 0}));
}
