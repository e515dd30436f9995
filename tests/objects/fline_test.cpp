/*
 * Checks slanted lines (FLINE) from their saved bytes to their pixels. A helper gives a line its
 * attributes, a rectangle and two end points; the points are held apart from the rectangle and
 * need not touch it until FitPoints or Draw moves them to its corners. The slant between the
 * points decides the direction, the handle mask, the hit band and which diagonal is drawn. Sizes
 * are in twips, so the canvas resolution sets the expected device values: at 1440 dpi a twip is
 * one unit, at 96 dpi 15 twips make a pixel.
 */
#include "objects/fline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "document/border.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "platform/storage/bytearchive.h"
#include "support/hostilerects.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// Points left out stay at (0, 0), which is how a test gets a line whose ends do not match its
// rectangle. The check is an EXPECT because a fatal gtest ASSERT returns without a value and does
// not compile in a function that returns one.
std::unique_ptr<FLINE> NewLine(RECT r, POINT start = {}, POINT end = {})
{
    auto line = std::make_unique<FLINE>();
    EXPECT_TRUE(line->CreateAttributes());
    line->SetRect(r.left, r.top, r.right, r.bottom);
    line->SetPoints(start, end);
    return line;
}

}  // namespace

// ---- Data and records ----

TEST(FreeLine, NewLine)
{
    FLINE line;
    // The border does not exist before CreateAttributes, so OwnBorder must not be dereferenced
    // earlier. The ASSERT ends the test ahead of the dereference if the call fails.
    EXPECT_EQ(line.OwnBorder(), nullptr);
    EXPECT_EQ(line.GetDirection(), FLINE::kDirNone);
    ASSERT_TRUE(line.CreateAttributes());
    EXPECT_EQ(*line.OwnBorder(), BORDER());
    EXPECT_EQ(line.GetLineAttribute(), 3);
    EXPECT_EQ(line.GetTypeTag(), 22);
    EXPECT_EQ(line.Tracker().style, 0x12u);
    EXPECT_EQ(line.Tracker().minSize, (SIZE{0, 0}));
    EXPECT_EQ(line.Tracker().handleSize, 90);
}

TEST(FreeLine, RecordBytes)
{
    auto line = NewLine({100, 200, 1100, 700}, {100, 700}, {1100, 200});
    line->SetPage(1);
    // The points leaf 0x94 follows the base and border groups. Its length 17 is four 32-bit
    // values, low byte first, and one attribute byte: 100, 0xBC 2 = 700, 0x4C 4 = 1100, 200, then
    // 3. The last 0xFF closes the whole record.
    std::string expected = Bytes({22}) + BaseGroup(1, {100, 200, 1100, 700}) +
                           Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 0, 0, 0, 0, 0xFF}) +
                           Bytes({0x94, 17, 0, 100, 0, 0, 0, 0xBC, 2, 0, 0, 0x4C, 4, 0, 0, 200, 0, 0, 0, 3}) +
                           Bytes({0xFF});
    EXPECT_EQ(Save(*line), expected);
}

TEST(FreeLine, RoundTripKeepsPointsAndAttribute)
{
    // -70000 and 80000 do not fit in 16 bits, so a coordinate narrowed while saving or loading
    // would show up here.
    auto line = NewLine({-70000, 5, 80000, 900}, {-70000, 900}, {80000, 5});
    line->SetLineAttribute(0xC4);
    BORDER thick;
    thick.SetWidth(100);
    thick.SetStyle(BORDER::kStyleDot);
    line->SetBorder(&thick);
    std::string saved = Save(*line);
    FLINE back;
    ASSERT_TRUE(back.CreateAttributes());
    Read(saved, back);
    // Saving the loaded line again also compares the saved fields that have no getter check below.
    EXPECT_EQ(Save(back), saved);
    EXPECT_EQ(back.GetStart(), (POINT{-70000, 900}));
    EXPECT_EQ(back.GetEnd(), (POINT{80000, 5}));
    EXPECT_EQ(back.GetLineAttribute(), 0xC4);
    EXPECT_EQ(back.OwnBorder()->GetWidth(), 100);
}

TEST(FreeLine, RecordWithoutPointsLeafLoadsZeroPoints)
{
    // Leaf 0x95 is not the points leaf. Its payload 7 must be stepped over and not end up as the
    // line attribute, which keeps the 3 set by CreateAttributes.
    std::string record = Bytes({22}) + BaseGroup(1, {100, 100, 600, 400}) + Bytes({0x95, 1, 0, 7}) + Bytes({0xFF});
    FLINE line;
    ASSERT_TRUE(line.CreateAttributes());
    Read(record, line);
    EXPECT_EQ(line.GetStart(), (POINT{0, 0}));
    EXPECT_EQ(line.GetEnd(), (POINT{0, 0}));
    EXPECT_EQ(line.GetLineAttribute(), 3);
    // Zero points are refitted on drawing: upper right to lower left (two equal points
    // are horizontal).
    line.Draw(nullptr);
    EXPECT_EQ(line.GetStart(), (POINT{600, 100}));
    EXPECT_EQ(line.GetEnd(), (POINT{100, 400}));
    // The direction still says horizontal, as two equal points give, although the refitted ends
    // now differ in both x and y.
    EXPECT_EQ(line.GetDirection(), FLINE::kDirHorizontal);
}

TEST(FreeLine, DamagedRecords)
{
    // The points leaf is 17 bytes; a shorter one is damaged, a longer one keeps its surplus unread.
    std::string shortLeaf = Bytes({22, 0x94, 16, 0}) + std::string(16, '\0') + Bytes({0xFF});
    // The short leaf declares 16 bytes and really has 16, so the stream itself is consistent and
    // the length alone makes the record damaged.
    FLINE a;
    a.CreateAttributes();
    try {
        Read(shortLeaf, a);
        // Reached when Read returns normally; without it a loader that accepts the short leaf
        // would pass the test unnoticed.
        ADD_FAILURE() << "read";
    } catch (const CIntException& e) {
        EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
    }
    // The declared 19 bytes are 16 for the points, 1 for the attribute (9) and a surplus of 8 and
    // 7. If the loader did not skip that surplus, it would take 8 as the start of the next leaf
    // instead of reaching 0xFF.
    std::string longLeaf = Bytes({22, 0x94, 19, 0}) + Le32(1) + Le32(2) + Le32(3) + Le32(4) + Bytes({9, 8, 7, 0xFF});
    FLINE b;
    b.CreateAttributes();
    Read(longLeaf, b);
    EXPECT_EQ(b.GetEnd(), (POINT{3, 4}));
    EXPECT_EQ(b.GetLineAttribute(), 9);
    FLINE c;
    c.CreateAttributes();
    // Here the length is right but the stream ends after 3 of the 17 bytes, so the failure comes
    // from the archive as a different exception type than for a wrong length.
    EXPECT_THROW(Read(Bytes({22, 0x94, 17, 0, 1, 2, 3}), c), stg::CArchiveException);
}

// ---- Direction, fitting and handles ----

TEST(FreeLine, DirectionOfTheEndPoints)
{
    struct Case {
        POINT start, end;
        uint8_t direction;
        uint32_t mask;
    };
    // With y growing downwards, a line falls when x and y change in the same sense and rises when
    // they change in opposite senses, so swapping the ends changes nothing. An equal y wins over
    // an equal x, which makes the single point (7, 7) horizontal. Slanted lines have two handle
    // bits, 0x05 or 0x0A; straight ones have all four of these plus two more: 0x0F + 0xA0 = 0xAF,
    // or 0x0F + 0x50 = 0x5F.
    const Case cases[] = {
        {{0, 0}, {10, 10}, FLINE::kDirFalling, 0x05},   {{10, 10}, {0, 0}, FLINE::kDirFalling, 0x05},
        {{0, 10}, {10, 0}, FLINE::kDirRising, 0x0A},    {{10, 0}, {0, 10}, FLINE::kDirRising, 0x0A},
        {{0, 5}, {10, 5}, FLINE::kDirHorizontal, 0xAF}, {{5, 0}, {5, 10}, FLINE::kDirVertical, 0x5F},
        {{7, 7}, {7, 7}, FLINE::kDirHorizontal, 0xAF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.x << "," << c.start.y << " to " << c.end.x << "," << c.end.y);
        auto line = NewLine({0, 0, 10, 10}, c.start, c.end);
        EXPECT_EQ(line->ComputeDirection(), c.direction);
        EXPECT_EQ(line->GetHandleMask(), c.mask);
    }
}

TEST(FreeLine, PointsFollowTheRectangle)
{
    struct Case {
        const char* what;
        RECT rect;
        POINT start, end;
        POINT fittedStart, fittedEnd;
    };
    // Ends already on the right corners keep their order, even reversed as in the first case.
    // Otherwise the slant survives but the order does not: a falling line restarts at the upper
    // left, a rising one at the upper right. So (0, 100) to (100, 0) in a 300 x 200 rectangle
    // becomes (300, 0) to (0, 200), and the start has changed sides.
    const Case cases[] = {
        {"fitting points stay", {0, 0, 100, 50}, {100, 50}, {0, 0}, {100, 50}, {0, 0}},
        {"falling line moved keeps falling", {50, 50, 150, 150}, {0, 0}, {100, 100}, {50, 50}, {150, 150}},
        {"rising line resized", {0, 0, 300, 200}, {0, 100}, {100, 0}, {300, 0}, {0, 200}},
        {"reversed falling points", {10, 10, 20, 20}, {5, 5}, {1, 1}, {10, 10}, {20, 20}},
        {"vertical", {0, 0, 0, 200}, {0, 0}, {0, 100}, {0, 0}, {0, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = NewLine(c.rect, c.start, c.end);
        line->FitPoints();
        EXPECT_EQ(line->GetStart(), c.fittedStart);
        EXPECT_EQ(line->GetEnd(), c.fittedEnd);
    }
}

TEST(FreeLine, SetBorderNeverRounds)
{
    auto line = NewLine({0, 0, 10, 10});
    BORDER b;
    b.SetRounded(true);
    b.SetCornerRadius(250);
    line->SetBorder(&b);
    EXPECT_FALSE(line->OwnBorder()->IsRounded());
}

TEST(FreeLine, CloneCopiesPointsAndDirection)
{
    auto line = NewLine({0, 0, 400, 300}, {0, 300}, {400, 0});
    line->SetLineAttribute(7);
    // Stores kDirRising, since x grows while y shrinks from 300 to 0, so the copy has a direction
    // other than kDirNone to carry over.
    line->ComputeDirection();
    std::unique_ptr<FORMOBJ> copy(line->Clone());
    ASSERT_NE(copy, nullptr);
    auto* c = static_cast<FLINE*>(copy.get());
    EXPECT_EQ(c->GetStart(), (POINT{0, 300}));
    EXPECT_EQ(c->GetEnd(), (POINT{400, 0}));
    EXPECT_EQ(c->GetDirection(), FLINE::kDirRising);
    EXPECT_EQ(c->GetLineAttribute(), 7);
}

// ---- Geometry ----

TEST(FreeLineGeometry, BoundingRectangleIsTheRectangle)
{
    TestCanvas canvas(100, 100);
    auto line = NewLine({100, 200, 900, 1000});
    BORDER wide;
    // Half of this width would add 100 on each side; the bounding rectangle of a free line must
    // not grow by it.
    wide.SetWidth(200);
    line->SetBorder(&wide);
    RECT b;
    line->GetBoundingRect(&b, &canvas.Dc());
    EXPECT_EQ(b, (RECT{100, 200, 900, 1000}));
}

TEST(FreeLineGeometry, HitBandFollowsTheSlant)
{
    // 1440 dpi: one device unit per twip. A 20-twip line gets margins of 10 on each side.
    TestCanvas canvas(64, 64, 1440);
    struct Case {
        const char* what;
        POINT start, end;
        POINT point;
        bool hit;
    };
    // Distance counts square to the line. (506, 494) is 12 / √2, about 8.5 units away and inside
    // the margin of 10, while (530, 470) is about 42 away. (1030, 1030) lies on the extended line
    // but beyond its end, so the band must stop there too.
    const Case cases[] = {
        {"falling, on the line", {0, 0}, {1000, 1000}, {500, 500}, true},
        {"falling, just beside", {0, 0}, {1000, 1000}, {506, 494}, true},
        {"falling, off the band", {0, 0}, {1000, 1000}, {530, 470}, false},
        {"falling, empty corner", {0, 0}, {1000, 1000}, {900, 100}, false},
        {"rising, on the line", {0, 1000}, {1000, 0}, {500, 500}, true},
        {"rising, empty corner", {0, 1000}, {1000, 0}, {100, 100}, false},
        {"rising, near the upper end", {0, 1000}, {1000, 0}, {990, 10}, true},
        {"falling, past the end", {0, 0}, {1000, 1000}, {1030, 1030}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto line = NewLine({0, 0, 1000, 1000}, c.start, c.end);
        EXPECT_EQ(line->HitTest(&canvas.Dc(), c.point.x, c.point.y), c.hit);
    }
}

TEST(FreeLineGeometry, NarrowLinesGetAtLeastTwoUnitsEachSide)
{
    // 96 dpi: a 20-twip line's margins are under one pixel, raised to 2.
    TestCanvas canvas(200, 200);
    auto line = NewLine({0, 0, 1500, 1500}, {0, 0}, {1500, 1500});  // (0,0)-(100,100) px
    // Half of 20 twips is about 0.7 pixel, hence the raised margin. (51, 50) is about 0.7 pixel
    // from the line; six pixels sideways are about 4.2 away, beyond 2.
    EXPECT_TRUE(line->HitTest(&canvas.Dc(), 50, 50));
    EXPECT_TRUE(line->HitTest(&canvas.Dc(), 51, 50));
    EXPECT_FALSE(line->HitTest(&canvas.Dc(), 56, 50));
    EXPECT_FALSE(line->HitTest(&canvas.Dc(), 50, 56));
}

TEST(FreeLineGeometry, DeviceRectangle)
{
    TestCanvas canvas(200, 200);  // 15 twips a pixel
    struct Case {
        RECT rect;
        uint16_t width;
        bool selected;
        RECT device;
    };
    // The first rectangle is (10, 20)-(100, 60) in pixels. For p = 1 the left edge goes 10 - 1 - 2
    // = 7, and the right edge 9 + 91 + 2 = 102. In the selected case 209 and 1591 twips round to
    // 14 and 106, which then become 11 and 108.
    const Case cases[] = {
        // p = 1: left/top out by 1, width and height grow by 1, then 2 all round
        {{150, 300, 1500, 900}, 20, false, {7, 17, 102, 62}},
        // p = 6 (90 twips): out by 3, grow by 6, then 2
        {{150, 300, 1500, 900}, 90, false, {5, 15, 105, 65}},
        // selected: 91 twips each side first (6.07 px)
        {{300, 300, 1500, 900}, 20, true, {11, 11, 108, 68}},
    };
    for (const Case& c : cases) {
        auto line = NewLine(c.rect);
        BORDER b;
        b.SetWidth(c.width);
        line->SetBorder(&b);
        line->SetSelected(c.selected ? 1 : 0);
        RECT d;
        line->GetDeviceRect(&d, &canvas.Dc(), true);
        EXPECT_EQ(d, c.device);
    }
}

// ---- Drawing (96 dpi: 15 twips a pixel) ----

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;

}  // namespace

TEST(FreeLineDrawing, SlantedLinesRunBetweenTheCorners)
{
    struct Case {
        const char* what;
        POINT start, end;
        POINT on[3];
        POINT off[2];
    };
    // Rectangle (150, 150, 1500, 1500): (10, 10) to (100, 100) px.
    const Case cases[] = {
        {"falling", {150, 150}, {1500, 1500}, {{20, 20}, {55, 55}, {90, 90}}, {{80, 20}, {20, 80}}},
        {"rising", {150, 1500}, {1500, 150}, {{20, 90}, {55, 55}, {90, 20}}, {{20, 20}, {90, 90}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCanvas canvas(120, 120);
        auto line = NewLine({150, 150, 1500, 1500}, c.start, c.end);
        line->Draw(&canvas.Dc());
        for (POINT p : c.on) {
            // The rasterizer may place a slanted line one pixel to either side, so a neighbour in
            // the same row counts as well.
            bool near = false;
            for (int dx = -1; dx <= 1; ++dx)
                near = near || canvas.Pixel(p.x + dx, p.y) == kBlack;
            EXPECT_TRUE(near) << p.x << "," << p.y;
        }
        for (POINT p : c.off)
            EXPECT_EQ(canvas.Pixel(p.x, p.y), kWhite);
        // The diagonal crosses 90 pixel rows. One or two pixels a row give 90 to 180, so the
        // limits reject a line cut short as well as a filled rectangle.
        EXPECT_GT(canvas.InkCount(), 80);
        EXPECT_LT(canvas.InkCount(), 200);
    }
}

TEST(FreeLineDrawing, ThickLinesCoverMore)
{
    TestCanvas thin(120, 120), thick(120, 120);
    NewLine({150, 150, 1500, 1500}, {150, 150}, {1500, 1500})->Draw(&thin.Dc());
    auto line = NewLine({150, 150, 1500, 1500}, {150, 150}, {1500, 1500});
    BORDER wide;
    wide.SetWidth(90);
    wide.SetStyle(BORDER::kStyleNone);  // a filled turned band from 3 pixels on
    line->SetBorder(&wide);
    line->Draw(&thick.Dc());
    // The wide line is 6 pixels across and the default one about 1, so a factor of 4 leaves room
    // for rounding at the edges and ends.
    EXPECT_GT(thick.InkCount(), 4 * thin.InkCount());
    EXPECT_EQ(thick.Pixel(55, 55), kBlack);
    // This pixel and the next lie about 1.4 pixels from the centre line on opposite sides, within
    // the half width of 3, so the band must extend both ways.
    EXPECT_EQ(thick.Pixel(56, 54), kBlack);
    EXPECT_EQ(thick.Pixel(54, 56), kBlack);
    EXPECT_EQ(thick.Pixel(80, 20), kWhite);
}

TEST(FreeLineDrawing, HorizontalFreeLine)
{
    TestCanvas canvas(120, 120);
    auto line = NewLine({150, 300, 1500, 300});  // zero points: refitted, horizontal
    line->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Pixel(50, 20), kBlack);
    EXPECT_EQ(canvas.Pixel(50, 25), kWhite);
    // The mask belongs to a horizontal line although no points were given, because two equal
    // points count as horizontal.
    EXPECT_EQ(line->GetHandleMask(), 0xAFu);
}

TEST(FreeLineDrawing, HostilePointsAreRefittedToTheCorners)
{
    for (const HostileRect& h : HostileRects()) {
        SCOPED_TRACE(h.what);
        TestCanvas canvas(40, 40);
        // The ends are 2^32 - 1 apart in x, more than int32_t holds, so a plain 32-bit subtraction
        // to find the slant would overflow.
        auto line = NewLine(h.rect, {INT32_MIN, 0}, {INT32_MAX, 1});
        line->Draw(&canvas.Dc());
        // The ends lie on opposite corners of the rectangle in order.
        const RECT r = Ordered(h.rect);
        const POINT s = line->GetStart(), e = line->GetEnd();
        // Sorting each pair accepts either slant and either order of the ends, but fails if both
        // ends sit on the same edge of a rectangle with some width.
        EXPECT_EQ(std::minmax(s.x, e.x), std::minmax(r.left, r.right));
        EXPECT_EQ(std::minmax(s.y, e.y), std::minmax(r.top, r.bottom));
    }
}
