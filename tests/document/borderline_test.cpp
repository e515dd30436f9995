/*
 * Draws BORDER lines on small canvases and reads the pixels back. The first tests pin the
 * arithmetic for slants: a line is laid flat through its lower end as a rectangle, which is then
 * turned about a pivot onto the real line. The later ones call DrawOrthoLine and DrawFreeLine and
 * compare rows, columns, single pixels or ink counts with expected patterns. Coordinates are
 * mostly in twips, 15 to a pixel at 96 dpi, so a width of 150 means ten pixels. Each test builds
 * its own canvases, so no drawing carries over.
 */
#include "document/borderline.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "support/hostilerects.h"
#include "support/testcanvas.h"

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr double kPi = std::numbers::pi;

// A point of a 96-dpi canvas in twips.
POINT TwPoint(int32_t x, int32_t y) { return POINT{Tw(x), Tw(y)}; }

// The undefined style goes through SetUndefined instead of SetStyle, so tables can list it like
// any other. No colour is set, so checks against kBlack rest on what a fresh BORDER draws with.
BORDER Lines(uint16_t width, uint16_t count, uint8_t style = BORDER::kStyleSolid)
{
    BORDER b;
    b.SetWidth(width);
    b.SetLineCount(count);
    if (style == BORDER::kStyleUndefined)
        b.SetUndefined();
    else
        b.SetStyle(style);
    return b;
}

int InkInRow(TestCanvas& c, int y)
{
    int n = 0;
    for (int x = 0; x < c.Image().width(); ++x)
        n += c.Pixel(x, y) != kWhite;
    return n;
}

}  // namespace

// ---- Geometry ----

TEST(LineGeometry, RotatePointAroundTruncatesEachProduct)
{
    // A positive angle turns counter-clockwise on screen, where y grows downwards. The offset from
    // the centre is turned and the centre added back: (110, 50) about (100, 50) has offset (10,
    // 0), which turns to (7, -7) and ends at (107, 43).
    struct Case {
        POINT p;
        POINT centre;
        double angle;
        POINT expected;
    } cases[] = {
        {{10, 0}, {0, 0}, 0, {10, 0}},
        {{10, 0}, {0, 0}, kPi / 2, {0, -10}},
        {{10, 0}, {0, 0}, kPi, {-10, 0}},
        {{10, 0}, {0, 0}, kPi / 4, {7, -7}},
        {{110, 50}, {100, 50}, kPi / 4, {107, 43}},
        {{0, 10}, {0, 0}, -kPi / 4, {-7, 7}},
        {{-10, 0}, {0, 0}, kPi / 4, {-7, 7}},
        {{10, 10}, {0, 0}, kPi / 4, {14, 0}},  // 7.07 + 7.07 truncated one by one
    };
    for (const Case& k : cases) {
        POINT out;
        RotatePointAround(&out, k.p.x, k.p.y, k.centre.x, k.centre.y, k.angle);
        EXPECT_EQ(out, k.expected) << k.p.x << "," << k.p.y << " by " << k.angle;
    }
    POINT out;
    RotatePointAround(&out, INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX, 1.0);
    RotatePointAround(&out, INT32_MAX, INT32_MAX, 0, 0, kPi / 4);
    // Each product is about 1.52 billion and their sum 3.04 billion, so the result has to stop at
    // the int32 maximum instead of wrapping.
    EXPECT_EQ(out.x, INT32_MAX);
}

// The lower end is the one with the larger y. The rectangle runs from it for the truncated length,
// to the left if the line falls to the right and otherwise to the right. Half the width, rounded
// down, lies below that end and the rest above. For (0, 0) to (10, 10) at width 5 the length is
// 14, so x runs from 10 - 14 = -4 to 10, and y from 10 - 3 = 7 to 10 + 2 = 12.
TEST(LineGeometry, FlatRectangleLiesThroughTheLowerEnd)
{
    struct Case {
        const char* name;
        POINT p1, p2;
        int32_t lw;
        bool fallsRight;
        RECT flat;
    } cases[] = {
        {"rising", {0, 10}, {10, 0}, 4, false, {0, 8, 14, 12}},
        {"falling to the right", {0, 0}, {10, 10}, 5, true, {-4, 7, 10, 12}},
        {"falling, drawn backwards", {10, 10}, {0, 0}, 5, true, {-4, 7, 10, 12}},
        {"horizontal", {5, 3}, {25, 3}, 1, false, {5, 2, 25, 3}},
        {"vertical", {5, 0}, {5, 20}, 3, false, {5, 18, 25, 21}},
        {"a point", {7, 7}, {7, 7}, 2, false, {7, 6, 7, 8}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(FallsToTheRight(k.p1, k.p2), k.fallsRight) << k.name;
        EXPECT_EQ(FlatLineRect(k.p1, k.p2, k.lw), k.flat) << k.name;
    }
    EXPECT_EQ(LineLength({0, 0}, {3, 4}), 5);
    EXPECT_EQ(LineLength({0, 0}, {100, 100}), 141);
    // Both differences are 268435454, so their squares need far more than 32 bits; the root is
    // truncated, not rounded.
    EXPECT_EQ(LineLength({-134217727, -134217727}, {134217727, 134217727}), 379625059);
}

TEST(LineGeometry, FlatRectangleTurnsBackOntoItsLine)
{
    // The far end of the flat rectangle's centre line turns back to (about) the line's
    // other end, whichever way the line runs.
    const POINT ends[][2] = {{{20, 80}, {80, 20}}, {{20, 20}, {80, 80}}, {{80, 80}, {20, 20}}, {{5, 0}, {5, 60}},
                             {{0, 5}, {60, 5}}, {{10, 10}, {70, 30}}};
    for (const auto& e : ends) {
        // At width 1 the half below the line is zero, so flat.bottom is the y of the lower end and
        // both bottom corners lie on the centre line.
        RECT flat = FlatLineRect(e[0], e[1], 1);
        POINT pivot;
        double angle;
        FlatLinePivot(e[0], e[1], &pivot, &angle);
        POINT a, b;
        RotatePointAround(&a, flat.left, flat.bottom, pivot.x, pivot.y, angle);
        RotatePointAround(&b, flat.right, flat.bottom, pivot.x, pivot.y, angle);
        for (const POINT& p : {a, b}) {
            // One unit of slack covers the truncated length and the truncated products of the
            // turn.
            bool nearFirst = std::abs(p.x - e[0].x) <= 1 && std::abs(p.y - e[0].y) <= 1;
            bool nearSecond = std::abs(p.x - e[1].x) <= 1 && std::abs(p.y - e[1].y) <= 1;
            EXPECT_TRUE(nearFirst || nearSecond) << e[0].x << "," << e[0].y << " " << p.x << "," << p.y;
        }
    }
}

TEST(LineGeometry, DeviceWidthsAreMeasuredDownTheVerticalAxis)
{
    TestCanvas c(10, 10);
    c.Dc().SetWindowExt(1440, 720);  // twice as many pixels across as down per twip
    c.Dc().SetViewportExt(192, 96);
    // Down the page 96 pixels cover 720 twips, so 60 twips give 60 * 96 / 720 = 8 pixels. On the
    // plain canvas the same width is 60 / 15 = 4.
    EXPECT_EQ(Lines(60, 1).GetLineDeviceWidth(&c.Dc()), 8);
    EXPECT_EQ(Lines(60, 1).GetGapDeviceWidth(&c.Dc()), 2);
    TestCanvas plain(10, 10);
    EXPECT_EQ(Lines(60, 1).GetLineDeviceWidth(&plain.Dc()), 4);
    EXPECT_EQ(Lines(10, 1).GetLineDeviceWidth(&plain.Dc()), 1);  // never below one
    EXPECT_EQ(Lines(0, 1).GetLineDeviceWidth(&plain.Dc()), 1);
    EXPECT_EQ(Lines(0, 1).GetGapDeviceWidth(&plain.Dc()), 1);
}

// ---- Straight lines ----

TEST(OrthoLine, ThinHorizontalLineIsOneRow)
{
    TestCanvas c(60, 40);
    Lines(20, 1).DrawOrthoLine(TwRect(10, 20, 50, 20), &c.Dc());
    EXPECT_EQ(c.Row(20, 8, 52), ".." + std::string(40, 'X') + "..");
    EXPECT_EQ(c.InkCount(), 40);
}

// Lines and gaps share the width: 75 twips are five pixels, split 2 + 1 + 2 for two lines and into
// five single pixels for three. Three pixels with a count of two, or a count of 65535, come out as
// one solid line. Ten pixels cover 15 to 24, so an even width has its extra pixel before the axis.
TEST(OrthoLine, WidthsAndLineCounts)
{
    struct Case {
        const char* name;
        uint16_t width;
        uint16_t count;
        const char* across;  // rows (or columns) 14 .. 26 through the line at 20
    } cases[] = {
        {"20 twips", 20, 1, "......X......"},
        {"three pixels", 45, 1, ".....XXX....."},
        {"double three pixels is one line", 45, 2, ".....XXX....."},
        {"double five pixels", 75, 2, "....XX.XX...."},
        {"three lines of one", 75, 3, "....X.X.X...."},
        {"ten pixels", 150, 1, ".XXXXXXXXXX.."},
        {"damaged count on a thin line", 20, 65535, "......X......"},
        {"damaged count on a thick line", 150, 65535, ".XXXXXXXXXX.."},
    };
    for (const Case& k : cases) {
        TestCanvas h(60, 40), v(40, 60);
        Lines(k.width, k.count).DrawOrthoLine(TwRect(10, 20, 30, 20), &h.Dc());
        Lines(k.width, k.count).DrawOrthoLine(TwRect(20, 10, 20, 30), &v.Dc());
        EXPECT_EQ(h.Column(20, 14, 27), k.across) << k.name;
        EXPECT_EQ(v.Row(20, 14, 27), k.across) << k.name;
        // Along the line: from its start up to, not including, its end.
        const std::string none(13, '.');
        EXPECT_EQ(h.Column(10, 14, 27), k.across) << k.name;
        EXPECT_EQ(h.Column(29, 14, 27), k.across) << k.name;
        EXPECT_EQ(h.Column(9, 14, 27), none) << k.name;
        EXPECT_EQ(h.Column(30, 14, 27), none) << k.name;
        EXPECT_EQ(v.Row(29, 14, 27), k.across) << k.name;
        EXPECT_EQ(v.Row(30, 14, 27), none) << k.name;
    }
}

// The shape alone picks the direction: 20 by 20 pixels gives a horizontal line along the top edge,
// while 19 by 20 is taller than wide and gives a vertical one along the left edge.
TEST(OrthoLine, SquaresAreHorizontalAndTallRectanglesVertical)
{
    TestCanvas square(50, 50);
    Lines(20, 1).DrawOrthoLine(TwRect(10, 10, 30, 30), &square.Dc());
    EXPECT_EQ(square.Row(10, 10, 30), std::string(20, 'X'));
    EXPECT_EQ(square.InkCount(), 20);

    TestCanvas tall(50, 50);
    Lines(20, 1).DrawOrthoLine(TwRect(10, 10, 29, 30), &tall.Dc());
    EXPECT_EQ(tall.Column(10, 10, 30), std::string(20, 'X'));
    EXPECT_EQ(tall.InkCount(), 20);

    TestCanvas reversed(50, 50);
    Lines(20, 1).DrawOrthoLine(TwRect(29, 30, 10, 10), &reversed.Dc());
    // With the corners swapped, 20 is still the height; 19 would mean the line had followed the
    // width.
    EXPECT_EQ(reversed.InkCount(), 20);
}

TEST(OrthoLine, DashPatterns)
{
    // At one pixel wide a dash is three pixels, a dot one and a gap two, so 8 is 3 + 2 + 3 and 14
    // is 3 + 2 + 1 + 2 + 1 + 2 + 3. A length that does not fit shortens the end dashes but keeps
    // ink at both ends: 10 becomes 2 + 2 + 3 + 2 + 1.
    struct Case {
        const char* name;
        uint8_t style;
        uint16_t width;
        int32_t length;
        const char* row;
    } cases[] = {
        {"dashes of 8", BORDER::kStyleDash, 20, 8, "XXX..XXX"},
        {"dashes of 10", BORDER::kStyleDash, 20, 10, "XX..XXX..X"},
        {"dashes of 1", BORDER::kStyleDash, 20, 1, "X"},
        {"dots", BORDER::kStyleDot, 20, 10, "X..X..X..X"},
        {"dash-dot stretched solid", BORDER::kStyleDashDot, 30, 12, "XXXXXXXXXXXX"},
        {"dash and two dots", BORDER::kStyleDashDotDot, 20, 14, "XXX..X..X..XXX"},
        {"no style draws solid", BORDER::kStyleNone, 20, 6, "XXXXXX"},
        {"undefined draws solid", BORDER::kStyleUndefined, 20, 6, "XXXXXX"},
    };
    for (const Case& k : cases) {
        TestCanvas c(60, 40);
        Lines(k.width, 1, k.style).DrawOrthoLine(TwRect(10, 20, 10 + k.length, 20), &c.Dc());
        EXPECT_EQ(c.Row(20, 10, 10 + k.length), k.row) << k.name;
        EXPECT_EQ(c.Pixel(9, 20), kWhite) << k.name;
        EXPECT_EQ(c.Pixel(10 + k.length, 20), kWhite) << k.name;
    }
}

TEST(OrthoLine, InvisibleOrLinelessDrawsNothing)
{
    TestCanvas c(60, 40);
    RECT clip{0, 0, 20, 20};  // device units
    ASSERT_TRUE(c.Dc().SetClipRect(&clip));
    Lines(150, 1).DrawOrthoLine(TwRect(30, 30, 50, 30), &c.Dc());
    Lines(150, 0).DrawOrthoLine(TwRect(5, 10, 15, 10), &c.Dc());
    EXPECT_EQ(c.InkCount(), 0);
    // A line inside the clip must still show, or the zero above could come from a clip that hides
    // everything.
    Lines(20, 1).DrawOrthoLine(TwRect(5, 10, 15, 10), &c.Dc());
    EXPECT_EQ(c.InkCount(), 10);
}

TEST(OrthoLine, ScrolledContextsDrawLessTheirOrigin)
{
    TestCanvas c(60, 40);
    // The origin is subtracted, so x starts at 10 - 5 = 5 and y is 20 + 3 = 23.
    c.Dc().SetOrigin(Tw(5), Tw(-3));
    Lines(20, 1).DrawOrthoLine(TwRect(10, 20, 30, 20), &c.Dc());
    EXPECT_EQ(c.Row(23, 4, 26), "." + std::string(20, 'X') + ".");
}

// ---- Slanted lines ----

TEST(FreeLine, SolidStyleIsAPenLineWithRoundEnds)
{
    // Ten pixels wide at 45 degrees from (20, 20) to (80, 80).
    TestCanvas pen(100, 100), filled(100, 100);
    POINT a = TwPoint(20, 20), b = TwPoint(80, 80);
    Lines(150, 1, BORDER::kStyleSolid).DrawFreeLine(&a, &b, &pen.Dc());
    Lines(150, 1, BORDER::kStyleNone).DrawFreeLine(&a, &b, &filled.Dc());
    for (TestCanvas* c : {&pen, &filled}) {
        // (52, 48) lies 2.8 pixels off the axis, within the half width of five; (55, 45) lies 7.1
        // pixels off, outside it.
        EXPECT_EQ(c->Pixel(50, 50), kBlack);
        EXPECT_EQ(c->Pixel(52, 48), kBlack);
        EXPECT_EQ(c->Pixel(48, 52), kBlack);
        EXPECT_EQ(c->Pixel(55, 45), kWhite);
        EXPECT_EQ(c->Pixel(45, 55), kWhite);
    }
    // Past the end: the pen's round cap, the turned rectangle's flat end.
    EXPECT_EQ(pen.Pixel(82, 82), kBlack);
    // This point is 2.8 pixels beyond the end, within a round cap of radius five but past a
    // rectangle that stops there.
    EXPECT_EQ(filled.Pixel(82, 82), kWhite);
    EXPECT_EQ(filled.Pixel(79, 79), kBlack);
}

TEST(FreeLine, HundredTwipSlantsAreThinnedOnScreenOnly)
{
    POINT a = TwPoint(20, 20), b = TwPoint(80, 80);
    TestCanvas screen(100, 100);
    TestCanvas printer(100, 100, 96, DeviceKind::Printer);
    Lines(100, 1).DrawFreeLine(&a, &b, &screen.Dc());
    Lines(100, 1).DrawFreeLine(&a, &b, &printer.Dc());
    // Six device pixels; 4 (six times 0.75) on screen. A row crosses a 45-degree line of
    // width w over about w * 1.41 pixels.
    int thin = InkInRow(screen, 50);
    int full = InkInRow(printer, 50);
    // Four pixels cross the row over about 5.7 and six over about 8.5, so each range accepts the
    // whole numbers on either side.
    EXPECT_GE(thin, 5);
    EXPECT_LE(thin, 6);
    EXPECT_GE(full, 8);
    EXPECT_LE(full, 9);

    // Straight free lines keep their width.
    TestCanvas straight(100, 100);
    POINT c = TwPoint(20, 50), d = TwPoint(80, 50);
    Lines(100, 1, BORDER::kStyleNone).DrawFreeLine(&c, &d, &straight.Dc());
    EXPECT_EQ(straight.Column(50, 44, 56), "...XXXXXX...");
}

TEST(FreeLine, DoubleLinesLieEitherSideOfTheAxis)
{
    // Ten pixels in two lines of four with a gap of one, as turned rectangles.
    TestCanvas h(100, 60), v(60, 100);
    POINT a = TwPoint(20, 30), b = TwPoint(80, 30);
    POINT c = TwPoint(30, 20), d = TwPoint(30, 80);
    Lines(150, 2, BORDER::kStyleNone).DrawFreeLine(&a, &b, &h.Dc());
    Lines(150, 2, BORDER::kStyleNone).DrawFreeLine(&c, &d, &v.Dc());
    EXPECT_EQ(h.Column(50, 24, 37), "..XXXX.XXXX..");
    EXPECT_EQ(v.Row(50, 24, 37), "..XXXX.XXXX..");

    // At a slant the two lines run parallel with a gap between them.
    TestCanvas s(100, 100);
    POINT e = TwPoint(20, 20), f = TwPoint(80, 80);
    Lines(150, 2, BORDER::kStyleNone).DrawFreeLine(&e, &f, &s.Dc());
    std::string across;
    // The samples run at right angles to the line, 1.41 pixels apart, and reach 8.5 pixels to each
    // side, so the first and last fall outside the half width of five.
    for (int i = -6; i <= 6; ++i)
        across += s.Pixel(50 + i, 50 - i) == kBlack ? 'X' : '.';
    int runs = 0;
    for (size_t i = 0; i < across.size(); ++i)
        runs += across[i] == 'X' && (i == 0 || across[i - 1] != 'X');
    EXPECT_EQ(runs, 2) << across;
    EXPECT_EQ(across.front(), '.') << across;
    EXPECT_EQ(across.back(), '.') << across;
}

TEST(FreeLine, DashedSlantsAreCutIntoTurnedCells)
{
    // Ten pixels wide from (20, 20) to (120, 120): 141 pixels long, cells of ten; the gaps
    // fall 35 to 55 and 85 to 105 pixels along from the upper end.
    TestCanvas c(140, 140);
    POINT a = TwPoint(20, 20), b = TwPoint(120, 120);
    Lines(150, 1, BORDER::kStyleDash).DrawFreeLine(&a, &b, &c.Dc());
    // Each diagonal step is 1.41 pixels along the line. (34, 34) is 19.8 along and in a dash, (52,
    // 52) is 45.3 along and in the first gap, and (87, 87) is 94.8 along and in the second.
    EXPECT_EQ(c.Pixel(34, 34), kBlack);
    EXPECT_EQ(c.Pixel(52, 52), kWhite);
    EXPECT_EQ(c.Pixel(70, 70), kBlack);
    EXPECT_EQ(c.Pixel(87, 87), kWhite);
    EXPECT_EQ(c.Pixel(105, 105), kBlack);
    // The marks are as wide as the line.
    EXPECT_EQ(c.Pixel(73, 67), kBlack);
    EXPECT_EQ(c.Pixel(76, 64), kWhite);

    // The same line drawn the other way round covers the same cells.
    TestCanvas back(140, 140);
    Lines(150, 1, BORDER::kStyleDash).DrawFreeLine(&b, &a, &back.Dc());
    // Whole images are compared, so the pattern must be anchored to where the line lies, not to
    // which point is passed first.
    EXPECT_EQ(back.Image(), c.Image());
}

TEST(FreeLine, LineAttributeDoesNotChangeTheDrawing)
{
    POINT a = TwPoint(10, 40), b = TwPoint(70, 10);
    TestCanvas c0(80, 50), c1(80, 50);
    Lines(60, 2, BORDER::kStyleDot).DrawFreeLine(&a, &b, &c0.Dc(), 0);
    Lines(60, 2, BORDER::kStyleDot).DrawFreeLine(&a, &b, &c1.Dc(), 0xFF);
    // Two blank images would also be equal, so there has to be ink before the comparison means
    // anything.
    EXPECT_GT(c0.InkCount(), 0);
    EXPECT_EQ(c0.Image(), c1.Image());
}

TEST(FreeLine, InvisibleLinelessOrMissingDrawsNothing)
{
    TestCanvas c(60, 40);
    RECT clip{0, 0, 20, 20};  // device units
    ASSERT_TRUE(c.Dc().SetClipRect(&clip));
    POINT a = TwPoint(30, 30), b = TwPoint(50, 35);
    POINT e = TwPoint(2, 2), f = TwPoint(15, 12);
    Lines(150, 1).DrawFreeLine(&a, &b, &c.Dc());
    Lines(150, 0).DrawFreeLine(&e, &f, &c.Dc());
    Lines(150, 1).DrawFreeLine(nullptr, &f, &c.Dc());
    Lines(150, 1).DrawFreeLine(&e, nullptr, &c.Dc());
    Lines(150, 1).DrawFreeLine(&e, &f, nullptr);
    EXPECT_EQ(c.InkCount(), 0);
    Lines(20, 1).DrawFreeLine(&e, &f, &c.Dc());
    EXPECT_GT(c.InkCount(), 0);
}

TEST(FreeLine, HostileLinesDrawOnlyAlongThemselves)
{
    for (uint8_t style = 0; style <= 6; ++style) {
        for (uint16_t count : {1, 2, 3, 65535}) {
            for (uint16_t width : {0, 20, 100, 65535}) {
                BORDER b = Lines(width, count, style);
                for (const HostileRect& h : HostileRects()) {
                    SCOPED_TRACE(testing::Message() << h.what << ", style " << int(style) << ", " << count
                                                    << " lines of " << width);
                    // The line runs between the rectangle's corners, a page scrolled under it.
                    const POINT from{h.rect.left, h.rect.top}, to{h.rect.right, h.rect.bottom};
                    // Drawing subtracts the origin (-5000, 7000), so the rectangle is moved by
                    // (5000, -7000) before it becomes pixels. It is ordered first because its
                    // corners may be swapped, then grown by the line's width plus two pixels: 8
                    // for a width of 100. Only where ink falls is checked, not that there is any.
                    const RECT allowed = Grown(TwipsToPixels(Moved(Ordered(h.rect), 5000, -7000)), width / 15 + 2);
                    TestCanvas free(40, 40), straight(40, 40);
                    for (TestCanvas* c : {&free, &straight}) {
                        c->Dc().SetOrigin(-5000, 7000);
                    }
                    b.DrawFreeLine(&from, &to, &free.Dc());
                    EXPECT_TRUE(free.InkWithin(allowed)) << "free line";
                    b.DrawOrthoLine(h.rect, &straight.Dc());
                    EXPECT_TRUE(straight.InkWithin(allowed)) << "straight line";
                }
            }
        }
    }
}

TEST(FreeLine, HugeDashedSlantCostsOnlyTheVisiblePart)
{
    // Hundreds of millions of one-pixel cells, nearly all far off the image.
    TestCanvas c(60, 60);
    // The line is about 3.04 billion twips long, past the int32 range, or some 200 million pixels,
    // and it passes through the canvas corner. Walking it cell by cell from the far end would make
    // this test crawl, so the cells off the image have to be skipped.
    POINT a{INT32_MIN / 2, INT32_MIN / 2}, b{INT32_MAX / 2, INT32_MAX / 2};
    Lines(20, 1, BORDER::kStyleDot).DrawFreeLine(&a, &b, &c.Dc());
    int ink = c.InkCount();
    EXPECT_GT(ink, 10);
    // The limit is an average of three pixels for each of the 60 rows; the lower one rules out
    // skipping the visible cells too.
    EXPECT_LT(ink, 60 * 3);
}
