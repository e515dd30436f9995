/*
 * Checks straight lines (FORTHLINE), which run along the longer side of their rectangle and take
 * width, line count and style from their border. Helpers build a line with a given border; the
 * tests then follow it through records, handles, hit testing, device rectangles and pixels.
 * Geometry that must be exact to the twip uses a 1440 dpi canvas, and the rest uses 96 dpi, where
 * widths are rounded to pixels. A changed width, band or rounding therefore shows in several tests
 * at once.
 */
#include "objects/forthline.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shadow.h"
#include "platform/drawing/cdc.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

std::unique_ptr<FORTHLINE> NewLine(RECT r, uint16_t width = 20)
{
    auto line = std::make_unique<FORTHLINE>();
    EXPECT_TRUE(line->CreateAttributes());
    line->SetRect(r.left, r.top, r.right, r.bottom);
    BORDER border;
    border.SetWidth(width);
    // The border is a local, so the line must have taken over its values before this function
    // returns.
    line->SetBorder(&border);
    return line;
}

// A context with one device unit per twip: its CDC's own mapping is the identity.
struct TwipCanvas {
    TwipCanvas() : canvas(64, 64, 1440) {}
    VIEWDC* Dc() { return &canvas.Dc(); }
    TestCanvas canvas;
};

}  // namespace

// ---- Data and records ----

TEST(OrthLine, NewLineIsAThinBlackRule)
{
    FORTHLINE line;
    EXPECT_EQ(line.OwnBorder(), nullptr);
    ASSERT_TRUE(line.CreateAttributes());
    BORDER b;
    ASSERT_TRUE(line.GetBorder(b));
    EXPECT_EQ(b, BORDER());
    EXPECT_EQ(line.GetTypeTag(), 18);
    EXPECT_EQ(line.Tracker().style, 18u);
    EXPECT_EQ(line.Tracker().minSize, (SIZE{0, 0}));
    EXPECT_EQ(line.Tracker().handleSize, 90);
    // No fill, no shadow.
    SHADOW shadow;
    EXPECT_FALSE(line.GetShadow(shadow));
}

TEST(OrthLine, RecordBytes)
{
    auto line = NewLine({0, 1000, 5000, 1000});
    line->SetPage(2);
    // In the base group, leaf 0x81 has 18 bytes: the page in 16 bits, then left, top, right and
    // bottom in 32 bits each, low byte first. 0xE8 3 is 1000 and stands twice, as top and bottom
    // are equal; 0x88 0x13 is 5000.
    std::string expected =
        Bytes({18}) + Bytes({1, 0x81, 18, 0, 2, 0, 0, 0, 0, 0, 0xE8, 3, 0, 0, 0x88, 0x13, 0, 0, 0xE8, 3, 0, 0}) +
        Bytes({0x82, 3, 0, 1, 0, 0, 0x84, 2, 0, 0, 0, 0xFF}) +
        Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 0, 0, 0, 0, 0xFF}) + Bytes({0xFF});
    EXPECT_EQ(Save(*line), expected);
}

TEST(OrthLine, SettingARoundedBorderKeepsTheRadiusButNotTheFlag)
{
    auto line = NewLine({0, 0, 1000, 0});
    BORDER rounded;
    rounded.SetRounded(true);
    rounded.SetCornerRadius(1);
    line->SetBorder(&rounded);
    EXPECT_FALSE(line->OwnBorder()->IsRounded());
    // The radius 1 reads back as 144, so a very small value is raised, not stored as given.
    EXPECT_EQ(line->OwnBorder()->GetCornerRadius(), 144);
}

TEST(OrthLine, HandlesSitAtTheEnds)
{
    struct Case {
        RECT r;
        uint32_t mask;
    };
    // A line is vertical when its height exceeds its width. A square of 100 x 100 is still
    // horizontal (0xA0), one unit more in height tips it to vertical (0x50), and an empty
    // rectangle counts as horizontal.
    for (Case c : {Case{{1000, 0, 1000, 5000}, 0x50}, Case{{0, 1000, 5000, 1000}, 0xA0},
                   Case{{0, 0, 100, 100}, 0xA0}, Case{{0, 0, 100, 101}, 0x50}, Case{{0, 0, 0, 0}, 0xA0}}) {
        auto line = NewLine(c.r);
        EXPECT_EQ(line->GetHandleMask(), c.mask);
    }
}

TEST(OrthLine, CopyFromKeepsItsOwnBorder)
{
    // Its width of 60 differs from the line's own 20, so the last check can tell which border was
    // copied.
    auto style = NewLine({0, 0, 10, 0}, 60);
    auto line = NewLine({5, 6, 5, 900});
    line->SetPage(3);
    line->SetStyleSource(style.get());
    FORTHLINE other;
    other.CreateAttributes();
    other.CopyFrom(*line);
    EXPECT_EQ(other.GetPage(), 3);
    // The copy refers to the same style object, not to a duplicate, so that object has to outlive
    // both lines.
    EXPECT_EQ(other.GetStyleSource(), style.get());
    EXPECT_EQ(other.OwnBorder()->GetWidth(), 20);  // its own border, not the style's
}

// ---- Geometry on a context of one device unit per twip ----

TEST(OrthLineGeometry, BoundingAndHitRectangles)
{
    struct Case {
        const char* what;
        RECT line;
        uint16_t width;
        RECT bounding;
        RECT hit;  // the inclusive device rectangle that hits
    };
    // The bounding rectangle adds half the width on each side. A thin line's hit area is wider
    // still: 10 + 29 = 39 across a horizontal line, 10 + 14 = 24 across a vertical one. At a width
    // of 58 the horizontal band still applies (29 + 29 = 58), while at 100 the line is hit just
    // where it is drawn. The ends get no extra reach in either direction.
    const Case cases[] = {
        {"horizontal", {0, 1000, 5000, 1000}, 20, {0, 990, 5000, 1010}, {0, 961, 5000, 1039}},
        {"vertical", {1000, 0, 1000, 5000}, 20, {990, 0, 1010, 5000}, {976, 0, 1024, 5000}},
        {"thick horizontal", {0, 1000, 5000, 1000}, 100, {0, 950, 5000, 1050}, {0, 950, 5000, 1050}},
        {"thick vertical", {1000, 0, 1000, 5000}, 60, {970, 0, 1030, 5000}, {970, 0, 1030, 5000}},
        {"at the band limit", {0, 1000, 5000, 1000}, 58, {0, 971, 5000, 1029}, {0, 942, 5000, 1058}},
    };
    TwipCanvas tc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = NewLine(c.line, c.width);
        RECT b;
        line->GetBoundingRect(&b, tc.Dc());
        EXPECT_EQ(b, c.bounding);
        const RECT& h = c.hit;
        // Probing from the middle of each side moves one coordinate at a time, so a failure points
        // to a single edge. The edges themselves hit and one unit beyond misses.
        int32_t mx = (h.left + h.right) / 2, my = (h.top + h.bottom) / 2;
        EXPECT_TRUE(line->HitTest(tc.Dc(), h.left, my));
        EXPECT_TRUE(line->HitTest(tc.Dc(), h.right, my));
        EXPECT_TRUE(line->HitTest(tc.Dc(), mx, h.top));
        EXPECT_TRUE(line->HitTest(tc.Dc(), mx, h.bottom));
        EXPECT_FALSE(line->HitTest(tc.Dc(), h.left - 1, my));
        EXPECT_FALSE(line->HitTest(tc.Dc(), h.right + 1, my));
        EXPECT_FALSE(line->HitTest(tc.Dc(), mx, h.top - 1));
        EXPECT_FALSE(line->HitTest(tc.Dc(), mx, h.bottom + 1));
    }
}

TEST(OrthLineGeometry, HitTestFollowsTheScrollOrigin)
{
    TwipCanvas tc;
    tc.Dc()->SetOrigin(400, 700);
    auto line = NewLine({0, 1000, 5000, 1000});
    // The origin is added to the device point: (100, 300) becomes (500, 1000), on the line, while
    // (100, 1000) becomes (500, 1700), far below it.
    EXPECT_TRUE(line->HitTest(tc.Dc(), 100, 300));
    EXPECT_FALSE(line->HitTest(tc.Dc(), 100, 1000));
}

TEST(OrthLineGeometry, DeviceRectangleGrowsAcrossTheLine)
{
    TestCanvas canvas(200, 200);  // 96 dpi: 15 twips to a pixel
    struct Case {
        const char* what;
        RECT line;
        uint16_t width;
        bool selected;
        RECT device;
    };
    const Case cases[] = {
        // 20 twips -> t = 1 (rounded), (t + 1) / 2 = 1 across
        {"horizontal", {150, 300, 1500, 300}, 20, false, {10, 19, 100, 21}},
        {"vertical", {300, 150, 300, 1500}, 20, false, {19, 10, 21, 100}},
        // 90 twips -> t = 6, 3 across
        {"thick vertical", {300, 150, 300, 1500}, 90, false, {17, 10, 23, 100}},
        // selected with handles: grown by 91 twips first, then across horizontally
        {"selected horizontal", {300, 300, 1500, 300}, 20, true, {13, 14, 107, 26}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = NewLine(c.line, c.width);
        // For the selected case, 91 twips turn 300 and 1500 into 209 and 1591, which round to 14
        // and 106 pixels. The width then moves left and right to 13 and 107, while top and bottom
        // stay at 14 and 26.
        line->SetSelected(c.selected ? 1 : 0);
        RECT d;
        line->GetDeviceRect(&d, &canvas.Dc(), true);
        EXPECT_EQ(d, c.device);
    }
    auto line = NewLine({300, 300, 1500, 300});
    line->SetSelected(1);
    RECT d;
    line->GetDeviceRect(&d, &canvas.Dc(), false);
    // With false as the last argument the selection adds nothing: the result is the plain line
    // from 300 / 15 = 20 to 100, with one pixel above and below.
    EXPECT_EQ(d, (RECT{20, 19, 100, 21}));
}

// ---- Drawing (96 dpi: 15 twips a pixel) ----

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

std::unique_ptr<FORTHLINE> StyledLine(RECT r, uint16_t width, uint16_t lines = 1, uint8_t style = BORDER::kStyleSolid)
{
    auto line = NewLine(r, width);
    BORDER b;
    b.SetWidth(width);
    b.SetLineCount(lines);
    b.SetStyle(style);
    // Replaces the border that NewLine set, so line count and style come from this one.
    line->SetBorder(&b);
    return line;
}

}  // namespace

TEST(OrthLineDrawing, ThinAndThickLines)
{
    struct Case {
        const char* what;
        RECT line;
        uint16_t width;
        RECT ink;  // every pixel inside is black, and nothing else
    };
    // 90 twips are 6 pixels, 3 on each side of y = 20, hence 17 to 23. A single pixel lies on the
    // coordinate itself and not before it. The square is drawn along its top edge and leaves the
    // rest of its rectangle blank.
    const Case cases[] = {
        {"thin horizontal", {150, 300, 1500, 300}, 20, {10, 20, 100, 21}},
        {"thin vertical", {300, 150, 300, 1500}, 20, {20, 10, 21, 100}},
        {"thick horizontal", {150, 300, 1500, 300}, 90, {10, 17, 100, 23}},
        {"thick vertical", {300, 150, 300, 1500}, 90, {17, 10, 23, 100}},
        {"square draws horizontal", {300, 300, 600, 600}, 20, {20, 20, 40, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCanvas canvas(120, 120);
        StyledLine(c.line, c.width)->Draw(&canvas.Dc());
        const RECT& k = c.ink;
        EXPECT_EQ(canvas.Pixel(k.left, k.top), kBlack);
        EXPECT_EQ(canvas.Pixel(k.right - 1, k.bottom - 1), kBlack);
        // With two opposite corners black, the exact count leaves no room for ink outside the
        // rectangle unless a pixel inside is missing.
        EXPECT_EQ(canvas.InkCount(), (k.right - k.left) * (k.bottom - k.top));
    }
}

TEST(OrthLineDrawing, DoubleLineHasAGapInTheMiddle)
{
    TestCanvas canvas(120, 120);
    // 90 twips are 6 pixels: two lines of 2 with 1 between, centred on x = 20.
    StyledLine({300, 150, 300, 1500}, 90, 2)->Draw(&canvas.Dc());
    // The two lines and the gap take 5 columns, 18 to 22, so the outer columns 17 and 23 stay
    // white.
    const uint32_t row[] = {kWhite, kBlack, kBlack, kWhite, kBlack, kBlack, kWhite};  // columns 17 to 23
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(canvas.Pixel(17 + i, 50), row[i]) << "column " << 17 + i;
    // Too thin to split: a double 20-twip line is one line.
    TestCanvas thin(120, 120);
    StyledLine({300, 150, 300, 1500}, 20, 2)->Draw(&thin.Dc());
    // 1350 twips of length are 90 pixels, so exactly this count means one column without a second
    // line beside it.
    EXPECT_EQ(thin.InkCount(), 90);
}

TEST(OrthLineDrawing, DashedLineShowsMarksAndGaps)
{
    TestCanvas canvas(120, 120);
    // 90 cells of 1 pixel become 93, the three extra shared between the ends: marks of
    // three with gaps of two, the first mark cut to two.
    StyledLine({150, 300, 1500, 300}, 20, 1, BORDER::kStyleDash)->Draw(&canvas.Dc());
    // The 93 cells are 18 periods of 3 + 2 plus a closing mark of 3, so the pattern has a mark at
    // both ends. One extra cell falls before the start, which is why two black pixels come first.
    const uint32_t start[] = {kBlack, kBlack, kWhite, kWhite, kBlack, kBlack, kBlack, kWhite, kWhite};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(canvas.Pixel(10 + i, 20), start[i]) << "column " << 10 + i;
    // The cell cut off at the start must not be drawn outside the line.
    EXPECT_EQ(canvas.Pixel(9, 20), kWhite);
}

TEST(OrthLineDrawing, ScrolledLine)
{
    TestCanvas canvas(120, 120);
    // 150 twips are 10 pixels, so the line moves from (10, 20) to (0, 10) and its last pixel is at
    // x = 89. The full count of 90 shows that nothing is lost at the canvas edge.
    canvas.Dc().SetOrigin(150, 150);
    StyledLine({150, 300, 1500, 300}, 20)->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Pixel(0, 10), kBlack);
    EXPECT_EQ(canvas.Pixel(89, 10), kBlack);
    EXPECT_EQ(canvas.InkCount(), 90);
}
