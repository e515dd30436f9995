// Regions: construction, the pixel rules of their shapes, combination, moving and testing, and
// coordinates at the limits.
#include <gtest/gtest.h>

#include <QRegion>
#include <cstdint>
#include <vector>

#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/shapespans.h"

namespace {

CRgn Rect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    CRgn rgn;
    rgn.CreateRectRgn(l, t, r, b);
    return rgn;
}

RECT Box(const CRgn& rgn)
{
    // Needs no starting value, because GetRgnBox writes the box even when it fails.
    RECT box;
    rgn.GetRgnBox(&box);
    return box;
}

// The rectangles of a QRegion do not overlap, so their areas add up without counting a pixel
// twice. The sum is 64-bit because a region may span the whole coordinate range.
int64_t PixelCount(const QRegion& region)
{
    int64_t n = 0;
    for (const QRect& r : region)
        n += int64_t(r.width()) * r.height();
    return n;
}

TEST(GdiRegion, RectangleExcludesRightAndBottomEdges)
{
    const CRgn rgn = Rect(2, 3, 6, 8);
    EXPECT_EQ(rgn.Kind(), SIMPLEREGION);
    EXPECT_EQ(Box(rgn), (RECT{2, 3, 6, 8}));
    EXPECT_TRUE(rgn.PtInRegion(2, 3));
    // The last pixel inside is (5, 7), one before the right edge 6 and the bottom edge 8, which
    // leaves 4 columns and 5 rows.
    EXPECT_TRUE(rgn.PtInRegion(5, 7));
    EXPECT_FALSE(rgn.PtInRegion(6, 7));
    EXPECT_FALSE(rgn.PtInRegion(5, 8));
    EXPECT_FALSE(rgn.PtInRegion(1, 3));
    EXPECT_EQ(PixelCount(rgn.Region()), 4 * 5);
}

TEST(GdiRegion, RectangleCornersAreNormalised)
{
    EXPECT_TRUE(Rect(6, 8, 2, 3).EqualRgn(Rect(2, 3, 6, 8)));
}

TEST(GdiRegion, DegenerateRectangleIsAnEmptyRegion)
{
    const CRgn rgn = Rect(5, 5, 5, 10);
    // A region without pixels is still a region: it answers NULLREGION, while an object that holds
    // none answers ERROR.
    EXPECT_FALSE(rgn.IsNull());
    EXPECT_EQ(rgn.Kind(), NULLREGION);
    EXPECT_EQ(Box(rgn), (RECT{0, 0, 0, 0}));
}

TEST(GdiRegion, EmptyHandleAnswersError)
{
    CRgn rgn;
    EXPECT_TRUE(rgn.IsNull());
    EXPECT_EQ(rgn.Kind(), ERROR);
    // Filled with other values first, to show that a failed call clears the box and does not leave
    // it alone.
    RECT box{1, 2, 3, 4};
    EXPECT_EQ(rgn.GetRgnBox(&box), ERROR);
    EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
    EXPECT_EQ(rgn.OffsetRgn(1, 1), ERROR);
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    // Two objects without a region do not count as equal, since there is nothing to compare.
    EXPECT_FALSE(rgn.EqualRgn(CRgn()));
}

// One row of the table: two source rectangles, the mode, and the kind, box and sample pixels
// expected of the result. The samples tell apart shapes that share the same box.
struct CombineCase {
    const char* name;
    RECT a;
    RECT b;
    int mode;
    int kind;
    RECT box;
    std::vector<POINT> inside;
    std::vector<POINT> outside;
};

class GdiRegionCombine : public testing::TestWithParam<CombineCase> {};

TEST_P(GdiRegionCombine, GivesKindBoxAndPixels)
{
    const CombineCase& c = GetParam();
    const CRgn a = Rect(c.a.left, c.a.top, c.a.right, c.a.bottom);
    const CRgn b = Rect(c.b.left, c.b.top, c.b.right, c.b.bottom);
    CRgn out;
    // The returned kind and the one asked for afterwards must agree.
    EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.kind);
    EXPECT_EQ(out.Kind(), c.kind);
    EXPECT_EQ(Box(out), c.box);
    for (const POINT& p : c.inside)
        EXPECT_TRUE(out.PtInRegion(p)) << p.x << "," << p.y;
    for (const POINT& p : c.outside)
        EXPECT_FALSE(out.PtInRegion(p)) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Table, GdiRegionCombine,
    testing::Values(
        CombineCase{"AndOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_AND, SIMPLEREGION, {5, 5, 10, 10},
                    {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
        CombineCase{"AndDisjoint", {0, 0, 10, 10}, {20, 0, 30, 10}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {},
                    {{5, 5}, {25, 5}}},
        CombineCase{"AndTouching", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_AND, NULLREGION, {0, 0, 0, 0}, {},
                    {{9, 5}, {10, 5}}},
        CombineCase{"OrOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_OR, COMPLEXREGION, {0, 0, 15, 15},
                    {{0, 0}, {14, 14}, {9, 12}}, {{12, 2}, {2, 12}, {15, 15}}},
        CombineCase{"OrAdjacentMerges", {0, 0, 10, 10}, {10, 0, 20, 10}, RGN_OR, SIMPLEREGION, {0, 0, 20, 10},
                    {{9, 5}, {10, 5}, {19, 9}}, {{20, 5}}},
        CombineCase{"OrStackedMerges", {0, 0, 10, 5}, {0, 5, 10, 10}, RGN_OR, SIMPLEREGION, {0, 0, 10, 10},
                    {{0, 4}, {0, 5}}, {{0, 10}}},
        CombineCase{"XorOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_XOR, COMPLEXREGION, {0, 0, 15, 15},
                    {{0, 0}, {14, 14}, {9, 4}}, {{5, 5}, {9, 9}, {12, 2}}},
        CombineCase{"XorSame", {0, 0, 10, 10}, {0, 0, 10, 10}, RGN_XOR, NULLREGION, {0, 0, 0, 0}, {}, {{5, 5}}},
        CombineCase{"DiffOverlap", {0, 0, 10, 10}, {5, 5, 15, 15}, RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10},
                    {{0, 0}, {9, 4}, {4, 9}}, {{5, 5}, {9, 9}, {12, 12}}},
        CombineCase{"DiffCoveringIsEmpty", {2, 2, 8, 8}, {0, 0, 10, 10}, RGN_DIFF, NULLREGION, {0, 0, 0, 0}, {},
                    {{5, 5}}},
        CombineCase{"DiffStrip", {0, 0, 10, 10}, {0, 5, 10, 10}, RGN_DIFF, SIMPLEREGION, {0, 0, 10, 5},
                    {{0, 4}}, {{0, 5}}},
        CombineCase{"CopyIgnoresSecond", {0, 0, 10, 10}, {50, 50, 60, 60}, RGN_COPY, SIMPLEREGION, {0, 0, 10, 10},
                    {{9, 9}}, {{55, 55}}}),
    [](const testing::TestParamInfo<CombineCase>& info) { return info.param.name; });

TEST(GdiRegion, CombineRefusesEmptyHandlesAndUnknownModes)
{
    const CRgn a = Rect(0, 0, 10, 10);
    const CRgn empty;
    // The target starts with pixels of its own, so that a refused call can be shown to leave them
    // in place.
    CRgn out = Rect(1, 1, 2, 2);
    EXPECT_EQ(out.CombineRgn(&a, &empty, RGN_OR), ERROR);
    EXPECT_EQ(out.CombineRgn(&empty, &a, RGN_AND), ERROR);
    EXPECT_EQ(out.CombineRgn(nullptr, &a, RGN_AND), ERROR);
    // The modes run from RGN_AND = 1 to RGN_COPY = 5, so 0 and 6 are the nearest values outside.
    EXPECT_EQ(out.CombineRgn(&a, &a, 0), ERROR);
    EXPECT_EQ(out.CombineRgn(&a, &a, 6), ERROR);
    // Nothing changed.
    EXPECT_EQ(Box(out), (RECT{1, 1, 2, 2}));
    // COPY needs no second region.
    EXPECT_EQ(out.CombineRgn(&a, nullptr, RGN_COPY), SIMPLEREGION);
}

TEST(GdiRegion, CombineWithItselfAsSource)
{
    CRgn a = Rect(0, 0, 10, 10);
    const CRgn b = Rect(5, 0, 20, 10);
    // The target is also a source, so its old pixels must be read before the result replaces them.
    // Columns 0..10 and 5..20 join into 0..20.
    EXPECT_EQ(a.CombineRgn(&a, &b, RGN_OR), SIMPLEREGION);
    EXPECT_EQ(Box(a), (RECT{0, 0, 20, 10}));
    EXPECT_EQ(a.CombineRgn(&a, &a, RGN_XOR), NULLREGION);
}

TEST(GdiRegion, OffsetMovesEveryPixel)
{
    CRgn rgn;
    rgn.CreateEllipticRgn(0, 0, 20, 10);
    // Copied before the move, since OffsetRgn changes the region in place.
    const QRegion before = rgn.Region();
    EXPECT_EQ(rgn.OffsetRgn(-5, 7), COMPLEXREGION);
    EXPECT_EQ(rgn.Region(), before.translated(-5, 7));
    EXPECT_EQ(Box(rgn), (RECT{-5, 7, 15, 17}));
}

TEST(GdiRegion, RectInRegionTouchesAnyPixel)
{
    const CRgn rgn = Rect(10, 10, 20, 20);
    // The rectangle ends before 11, so the one pixel it shares with the region is (10, 10). Ending
    // before 10, as in the next line, it shares none.
    EXPECT_TRUE(rgn.RectInRegion(RECT{0, 0, 11, 11}));
    EXPECT_FALSE(rgn.RectInRegion(RECT{0, 0, 10, 10}));
    EXPECT_FALSE(rgn.RectInRegion(RECT{20, 20, 30, 30}));
    EXPECT_TRUE(rgn.RectInRegion(RECT{19, 19, 30, 30}));
    // It lies within the region but has no width, so there is no pixel to meet.
    EXPECT_FALSE(rgn.RectInRegion(RECT{12, 12, 12, 18}));  // empty
}

TEST(GdiRegion, EqualRgnComparesPixelsNotHistory)
{
    CRgn a = Rect(0, 0, 10, 10);
    CRgn left = Rect(0, 0, 5, 10);
    const CRgn right = Rect(5, 0, 10, 10);
    // The two halves are joined to the same pixels as the region made in one piece, which must
    // compare equal.
    left.CombineRgn(&left, &right, RGN_OR);
    EXPECT_TRUE(a.EqualRgn(left));
    a.OffsetRgn(1, 0);
    EXPECT_FALSE(a.EqualRgn(left));
}

// The right and bottom edges are excluded, so the mirror of x is l + r - 1 - x: in a box from 0 to
// 40, column 0 answers to column 39. Both axes are checked for each pixel of the box.
bool SymmetricAbout(const CRgn& rgn, int32_t l, int32_t t, int32_t r, int32_t b)
{
    for (int32_t y = t; y < b; ++y)
        for (int32_t x = l; x < r; ++x) {
            const bool in = rgn.PtInRegion(x, y);
            if (in != rgn.PtInRegion(l + r - 1 - x, y) || in != rgn.PtInRegion(x, t + b - 1 - y))
                return false;
        }
    return true;
}

// The corners of a box, with right and bottom excluded as in a RECT.
struct BoxCase {
    int32_t l, t, r, b;
};

class GdiEllipticRegion : public testing::TestWithParam<BoxCase> {};

TEST_P(GdiEllipticRegion, FillsItsBoxSymmetrically)
{
    const BoxCase c = GetParam();
    CRgn rgn;
    ASSERT_TRUE(rgn.CreateEllipticRgn(c.l, c.t, c.r, c.b));
    // The widest row and column reach the box's edges, right and bottom excluded.
    EXPECT_EQ(Box(rgn), (RECT{c.l, c.t, c.r, c.b}));
    EXPECT_TRUE(SymmetricAbout(rgn, c.l, c.t, c.r, c.b));
    // A corner of the box is outside, its centre inside.
    EXPECT_FALSE(rgn.PtInRegion(c.l, c.t));
    EXPECT_FALSE(rgn.PtInRegion(c.r - 1, c.b - 1));
    EXPECT_TRUE(rgn.PtInRegion((c.l + c.r) / 2, (c.t + c.b) / 2));
    // About pi/4 of the box.
    const double area = double(c.r - c.l) * (c.b - c.t);
    // Whole pixels only approximate the ellipse, so the share of pi / 4, about 0.785, is allowed
    // to be off by 0.04.
    EXPECT_NEAR(double(PixelCount(rgn.Region())) / area, 3.14159265 / 4, 0.04);
}

// Even and odd sizes differ in whether the centre falls between pixels or on one, and the third
// box reaches into negative coordinates.
INSTANTIATE_TEST_SUITE_P(Boxes, GdiEllipticRegion,
                         testing::Values(BoxCase{0, 0, 40, 40}, BoxCase{0, 0, 41, 21}, BoxCase{-30, -7, 30, 8},
                                         BoxCase{5, 5, 105, 35}, BoxCase{0, 0, 300, 299}));

TEST(GdiRegion, EllipticRowsFollowPixelCentres)
{
    // A 5 x 5 circle: the pixels whose centres lie inside it.
    const std::vector<ShapeSpans::Span> rows = ShapeSpans::Ellipse(0, 0, 5, 5);
    // A span is a row, its first column and the column after its last. The centre is at 2.5 with
    // radius 2.5: in row 0 the centre of column 0 is off by 2 both ways, and 4 + 4 exceeds 6.25.
    // In row 1 it is 4 + 1, which fits.
    const std::vector<ShapeSpans::Span> expected = {
        {0, 1, 4}, {1, 0, 5}, {2, 0, 5}, {3, 0, 5}, {4, 1, 4},
    };
    EXPECT_EQ(rows, expected);
    // Only the rows asked for.
    EXPECT_EQ(ShapeSpans::Ellipse(0, 0, 5, 5, 3, 4), (std::vector<ShapeSpans::Span>{{3, 0, 5}}));
}

TEST(GdiRegion, RoundRectCutsOnlyTheCorners)
{
    CRgn rgn;
    // The corner ellipses are 12 wide and 10 high, so each cuts into an area of 6 by 5. The centre
    // of pixel (0, 0) is 5.5 and 4.5 from the first ellipse's centre, which puts it outside.
    ASSERT_TRUE(rgn.CreateRoundRectRgn(0, 0, 40, 30, 12, 10));
    EXPECT_EQ(Box(rgn), (RECT{0, 0, 40, 30}));
    EXPECT_TRUE(SymmetricAbout(rgn, 0, 0, 40, 30));
    EXPECT_FALSE(rgn.PtInRegion(0, 0));
    EXPECT_FALSE(rgn.PtInRegion(39, 29));
    EXPECT_TRUE(rgn.PtInRegion(20, 0));   // top edge
    EXPECT_TRUE(rgn.PtInRegion(0, 15));   // left edge
    EXPECT_TRUE(rgn.PtInRegion(6, 5));    // inside the corner's ellipse
    // No corner: a rectangle.
    CRgn square;
    ASSERT_TRUE(square.CreateRoundRectRgn(0, 0, 40, 30, 0, 0));
    EXPECT_TRUE(square.EqualRgn(Rect(0, 0, 40, 30)));
}

TEST(GdiRegion, RoundRectWithWholeCornersIsTheEllipse)
{
    CRgn round;
    CRgn ellipse;
    // With corners as large as the whole box, the four quarter ellipses meet and no straight edge
    // is left between them.
    ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 40, 30, 40, 30));
    ASSERT_TRUE(ellipse.CreateEllipticRgn(0, 0, 40, 30));
    // The middle rows where both reach the full width agree; corners come from the same ellipse.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            EXPECT_EQ(round.PtInRegion(x, y), ellipse.PtInRegion(x, y)) << x << "," << y;
}

TEST(GdiRegion, PolygonFollowsPixelCentres)
{
    // The slanted side is x + y = 10. At the centre of row y it lies at 9.5 - y, and a centre
    // exactly on it is left out, so the row keeps 9 - y pixels.
    const POINT triangle[] = {{0, 0}, {10, 0}, {0, 10}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(triangle, 3, ALTERNATE));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.PtInRegion(4, 4));   // centre (4.5, 4.5) inside
    EXPECT_FALSE(rgn.PtInRegion(5, 4));  // centre on the right edge
    EXPECT_FALSE(rgn.PtInRegion(4, 5));
    EXPECT_TRUE(rgn.PtInRegion(8, 0));
    EXPECT_FALSE(rgn.PtInRegion(9, 0));  // centre (9.5, 0.5) on the edge
    // Rows of 9, 8, ... 1 pixels.
    EXPECT_EQ(PixelCount(rgn.Region()), 45);
}

TEST(GdiRegion, PolygonOfARectangleIsTheRectangle)
{
    const POINT square[] = {{2, 3}, {12, 3}, {12, 9}, {2, 9}};
    CRgn rgn;
    ASSERT_TRUE(rgn.CreatePolygonRgn(square, 4, WINDING));
    EXPECT_TRUE(rgn.EqualRgn(Rect(2, 3, 12, 9)));
    // The rows are equal, so they must be joined into one rectangle for the kind to be simple.
    EXPECT_EQ(rgn.Kind(), SIMPLEREGION);
}

TEST(GdiRegion, FillModesDifferInsideTheStar)
{
    // A five-pointed star drawn in one stroke: its middle is wound twice.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}};
    CRgn alternate;
    CRgn winding;
    ASSERT_TRUE(alternate.CreatePolygonRgn(star, 5, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolygonRgn(star, 5, WINDING));
    // The middle has a winding number of two: an even count is outside under ALTERNATE, and
    // anything but zero is inside under WINDING.
    EXPECT_FALSE(alternate.PtInRegion(50, 50));
    EXPECT_TRUE(winding.PtInRegion(50, 50));
    // A point: in both.
    EXPECT_TRUE(alternate.PtInRegion(50, 10));
    EXPECT_TRUE(winding.PtInRegion(50, 10));
    // WINDING covers ALTERNATE.
    CRgn extra;
    // Taking the winding pixels away from the alternate ones leaves nothing, so no pixel is in the
    // alternate region alone.
    EXPECT_EQ(extra.CombineRgn(&alternate, &winding, RGN_DIFF), NULLREGION);
}

TEST(GdiRegion, PolyPolygonFillsAllInOne)
{
    // A square with a square hole, both the same way round: the hole stays filled under WINDING.
    const POINT points[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {5, 5}, {15, 5}, {15, 15}, {5, 15}};
    const int counts[] = {4, 4};
    CRgn alternate;
    CRgn winding;
    // Both outlines are filled together, not one after the other, so the inner square is counted
    // twice and falls out under ALTERNATE. The counts tell where one outline ends and the next
    // begins in the shared array.
    ASSERT_TRUE(alternate.CreatePolyPolygonRgn(points, counts, 2, ALTERNATE));
    ASSERT_TRUE(winding.CreatePolyPolygonRgn(points, counts, 2, WINDING));
    EXPECT_FALSE(alternate.PtInRegion(10, 10));
    EXPECT_TRUE(alternate.PtInRegion(2, 10));
    EXPECT_TRUE(winding.PtInRegion(10, 10));
}

TEST(GdiRegion, BadPolygonsAreRefused)
{
    const POINT points[] = {{0, 0}, {10, 0}, {10, 10}};
    // Starts out holding a region, to show that a failed creation leaves the object without one.
    CRgn rgn = Rect(0, 0, 1, 1);
    // Two points enclose nothing. The calls after it fail for a missing array, an unknown fill
    // mode and a negative count.
    EXPECT_FALSE(rgn.CreatePolygonRgn(points, 2, ALTERNATE));
    EXPECT_TRUE(rgn.IsNull());
    EXPECT_FALSE(rgn.CreatePolygonRgn(nullptr, 3, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolygonRgn(points, 3, 0));
    EXPECT_FALSE(rgn.CreatePolygonRgn(points, -1, WINDING));
    // The second outline has a single point, and that refuses the whole set. With a count of 1
    // only the first, a valid triangle, is used.
    const int counts[] = {3, 1};
    EXPECT_FALSE(rgn.CreatePolyPolygonRgn(points, counts, 2, ALTERNATE));
    EXPECT_FALSE(rgn.CreatePolyPolygonRgn(points, counts, 0, ALTERNATE));
    EXPECT_TRUE(rgn.CreatePolyPolygonRgn(points, counts, 1, ALTERNATE));
}

TEST(GdiRegion, HugeRectanglesAreHeldToTheLimit)
{
    const CRgn rgn = Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    const int32_t lim = CRgn::kCoordinateLimit;
    // The corners are cut back to the limit on all four sides, and the call does not fail.
    EXPECT_EQ(Box(rgn), (RECT{-lim, -lim, lim, lim}));
    EXPECT_TRUE(rgn.PtInRegion(0, 0));
    EXPECT_TRUE(rgn.RectInRegion(RECT{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}));

    // Pixels moved beyond the limit are gone.
    CRgn moved = rgn;
    // Losing all its pixels makes the region empty; it is not an error.
    EXPECT_EQ(moved.OffsetRgn(INT32_MAX, INT32_MIN), NULLREGION);
    CRgn small = Rect(0, 0, 10, 10);
    EXPECT_EQ(small.OffsetRgn(INT32_MAX, 0), NULLREGION);
    CRgn edge = Rect(0, 0, 10, 10);
    // The ten columns would run from lim - 5 to lim + 5, and the five beyond the limit are
    // dropped. The move up ends exactly at the limit and loses nothing.
    EXPECT_EQ(edge.OffsetRgn(lim - 5, -lim), SIMPLEREGION);
    EXPECT_EQ(Box(edge), (RECT{lim - 5, -lim, lim, -lim + 10}));

    CRgn combined;
    // The small region sits in a corner of the large one, so XOR cuts it out and leaves an L
    // shape.
    EXPECT_EQ(combined.CombineRgn(&rgn, &edge, RGN_XOR), COMPLEXREGION);
}

TEST(GdiRegion, HugeShapesAreRefusedOrHeld)
{
    CRgn rgn;
    // A shape is built row by row, and this one has nearly 2^32 of them, so it is refused. A
    // rectangle of the same size is merely held to the limit.
    EXPECT_FALSE(rgn.CreateEllipticRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    EXPECT_FALSE(rgn.CreateRoundRectRgn(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
    const POINT big[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, 0}, {0, INT32_MAX}};
    EXPECT_FALSE(rgn.CreatePolygonRgn(big, 3, WINDING));
    // Wide but not tall is fine.
    ASSERT_TRUE(rgn.CreateEllipticRgn(INT32_MIN, 0, INT32_MAX, 100));
    EXPECT_TRUE(rgn.PtInRegion(0, 50));
    const POINT wide[] = {{INT32_MIN, 0}, {INT32_MAX, 0}, {0, 1000}};
    ASSERT_TRUE(rgn.CreatePolygonRgn(wide, 3, ALTERNATE));
    EXPECT_TRUE(rgn.PtInRegion(0, 10));
}

TEST(GdiRegion, FromRegionHoldsCoordinates)
{
    // QRect takes both corners as inside, so -5 to 4 is ten pixels and the box ends at 5.
    const CRgn rgn = CRgn::FromRegion(QRegion(QRect(QPoint(-5, -5), QPoint(4, 4))));
    EXPECT_EQ(Box(rgn), (RECT{-5, -5, 5, 5}));
    const CRgn empty = CRgn::FromRegion(QRegion());
    // An empty QRegion becomes an existing region without pixels, not an object without a region.
    EXPECT_FALSE(empty.IsNull());
    EXPECT_EQ(empty.Kind(), NULLREGION);
}

TEST(GdiRegion, OutlineSplitLeavesTheInteriorInside)
{
    const auto rows = ShapeSpans::Ellipse(0, 0, 9, 7);
    std::vector<ShapeSpans::Span> outline;
    std::vector<ShapeSpans::Span> interior;
    ShapeSpans::SplitOutline(rows, outline, interior);
    const QRegion all = ShapeSpans::ToRegion(rows);
    // The spans exclude their right end while QRect includes its corner, hence right - 1 when they
    // are turned into rectangles.
    QRegion in;
    for (const auto& s : interior)
        in += QRect(QPoint(s.left, s.y), QPoint(s.right - 1, s.y));
    QRegion out;
    for (const auto& s : outline)
        out += QRect(QPoint(s.left, s.y), QPoint(s.right - 1, s.y));
    // The two parts together give the whole shape and share no pixel, so drawing one after the
    // other covers it exactly once.
    EXPECT_EQ(in.united(out), all);
    EXPECT_TRUE(in.intersected(out).isEmpty());
    // Every interior pixel has its four neighbours in the shape.
    for (const QRect& r : in)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // Only the neighbours left, right, above and below count, so an interior pixel may
                // still touch the outside diagonally.
                EXPECT_TRUE(all.contains(QPoint(x - 1, y)) && all.contains(QPoint(x + 1, y)) &&
                            all.contains(QPoint(x, y - 1)) && all.contains(QPoint(x, y + 1)));
            }
    // Every outline pixel has one outside.
    for (const QRect& r : out)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                // Together with the check above this fixes the split: a pixel with all four
                // neighbours in the shape may not be in the outline.
                EXPECT_FALSE(all.contains(QPoint(x - 1, y)) && all.contains(QPoint(x + 1, y)) &&
                             all.contains(QPoint(x, y - 1)) && all.contains(QPoint(x, y + 1)));
            }
}

}  // namespace
