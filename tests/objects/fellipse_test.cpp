/*
 * Checks the ellipse form object from outside: the attributes it starts with, the bytes it saves
 * and reads back, the points that hit it and the pixels it paints. NewEllipse supplies an object
 * with attributes and a rectangle. The record tests pass it through Save and Read, while the
 * geometry and drawing tests give it the device context of a TestCanvas. Rectangles, widths and
 * offsets are in twips and pixel checks are in device units, so the canvas resolution ties the two
 * together. Each test builds its own objects and canvas.
 */
#include "objects/fellipse.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/fdocument.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "objects/fbox.h"
#include "support/recordbytes.h"
#include "support/recordingui.h"
#include "support/testcanvas.h"

namespace {

// Creates the attributes before the rectangle is set and leaves the page alone, so a test that
// needs a page sets it. The check is EXPECT rather than ASSERT because ASSERT returns without a
// value and cannot be used in a function that returns one.
std::unique_ptr<FELLIPSE> NewEllipse(RECT r)
{
    auto e = std::make_unique<FELLIPSE>();
    EXPECT_TRUE(e->CreateAttributes());
    e->SetRect(r.left, r.top, r.right, r.bottom);
    return e;
}

}  // namespace

// ---- Data and records ----

TEST(Ellipse, NewEllipseHasAThinBlackOutlineOverWhite)
{
    auto e = NewEllipse({0, 0, 100, 100});
    BORDER b;
    ASSERT_TRUE(e->GetBorder(b));
    EXPECT_EQ(b, BORDER());
    BASICSHADE s;
    ASSERT_TRUE(e->GetShade(s));
    EXPECT_EQ(s, BASICSHADE());
    SHADOW d;
    ASSERT_TRUE(e->GetShadow(d));
    EXPECT_FALSE(d.IsVisible());
    EXPECT_EQ(e->GetTypeTag(), 17);
    EXPECT_EQ(e->Tracker().style, 18u);
    EXPECT_EQ(e->Tracker().handleSize, 90);
}

TEST(Ellipse, RecordBytes)
{
    auto e = NewEllipse({0, 0, 1440, 720});
    e->SetPage(1);
    e->SetStoredRotation(0);
    // A leaf is a tag byte, a 16-bit little-endian length and that many payload bytes, and 0xFF
    // closes a group. In the border group, 0x81, 9, 0 announces nine bytes, of which 20, 0 is the
    // 20-twip width. The last 0xFF closes the object itself.
    std::string expected =
        Bytes({17}) + BaseGroup(1, {0, 0, 1440, 720}) +
        Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 0, 0, 0, 0, 0xFF}) +
        Bytes({2, 0x82, 12, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0xFF}) +
        Bytes({5, 0x81, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}) + Bytes({0xFF});
    EXPECT_EQ(Save(*e), expected);
}

TEST(Ellipse, OutlinesAreAlwaysSolidAndSquare)
{
    auto e = NewEllipse({0, 0, 100, 100});
    BORDER dotted;
    dotted.SetStyle(BORDER::kStyleDot);
    dotted.SetWidth(40);
    dotted.SetLineCount(2);
    dotted.SetRounded(true);
    dotted.SetCornerRadius(144);
    // SetBorder changes what it is given: style and rounding are replaced, while the width of 40
    // and the line count of 2 come through.
    e->SetBorder(&dotted);
    EXPECT_EQ(e->OwnBorder()->GetStyle(), BORDER::kStyleSolid);
    EXPECT_FALSE(e->OwnBorder()->IsRounded());
    EXPECT_EQ(e->OwnBorder()->GetWidth(), 40);
    EXPECT_EQ(e->OwnBorder()->GetLineCount(), 2);

    // A stored border goes through the same rule.
    std::string record = Bytes({17, 3, 0x81, 9, 0, 4, 30, 0, 1, 0, 0xFF, 0, 0, 0, 0x82, 4, 0, 1, 0, 250, 0, 0xFF, 0xFF});
    FELLIPSE back;
    ASSERT_TRUE(back.CreateAttributes());
    // This record holds nothing but a border group, so shade and shadow keep what CreateAttributes
    // gave them. The colour bytes 0xFF, 0, 0, 0 are little-endian and read back as 0xFF.
    Read(record, back);
    EXPECT_EQ(back.OwnBorder()->GetStyle(), BORDER::kStyleSolid);
    EXPECT_FALSE(back.OwnBorder()->IsRounded());
    EXPECT_EQ(back.OwnBorder()->GetColor(), 0xFFu);
}

TEST(Ellipse, RoundTripKeepsFillAndShadow)
{
    auto e = NewEllipse({10, 20, 3000, 4000});
    BASICSHADE hatch;
    hatch.SetPattern(15);
    hatch.SetForeground(0x00FF00);
    e->SetShade(&hatch);
    SHADOW s;
    s.SetOffset(30, -30);
    s.SetColor(0x404040);
    e->SetShadow(&s);
    std::string saved = Save(*e);
    FELLIPSE back;
    ASSERT_TRUE(back.CreateAttributes());
    Read(saved, back);
    // Comparing the second save with the first covers the whole record, including fields that have
    // no check of their own below.
    EXPECT_EQ(Save(back), saved);
    EXPECT_EQ(*back.OwnShade(), hatch);
    EXPECT_EQ(*back.OwnShadow(), s);

}

TEST(Ellipse, LoadingWithAStyleSourceDetaches)
{
    RecordingUi ui;
    FDOCUMENT doc;
    auto* style = new FELLIPSE();
    ASSERT_TRUE(style->CreateAttributes());
    style->SetStoredName("Round");
    BASICSHADE grey;
    grey.SetPattern(5);
    style->SetShade(&grey);
    doc.GetStyleObjects().AddTail(style);

    // The name leaf is 8 bytes long: a 16-bit length of 6, five letters and a terminating zero
    // that the length counts. The record says "round" and the style is stored as "Round", so the
    // lookup must ignore case for the fill to arrive.
    std::string record = Bytes({17, 1, 0x83, 8, 0, 6, 0, 'r', 'o', 'u', 'n', 'd', 0, 0xFF}) +
                         Bytes({3, 0x81, 9, 0, 1, 50, 0, 1, 0, 0, 0, 0, 0, 0xFF}) + Bytes({0xFF});
    FELLIPSE e;
    ASSERT_TRUE(e.CreateAttributes());
    Read(record, e, &doc);
    EXPECT_EQ(e.GetStyleSource(), nullptr);
    // The style's fill became the ellipse's own; the stored border is applied over it.
    EXPECT_EQ(e.OwnShade()->GetPattern(), 5);
    EXPECT_EQ(e.OwnBorder()->GetWidth(), 50);
}

// ---- Hit testing ----

TEST(EllipseGeometry, HitOnTheEllipseOnly)
{
    TestCanvas canvas(64, 64, 1440);  // one device unit per twip
    struct Case {
        const char* what;
        POINT p;
        bool hit;
    };
    // Ellipse (0, 0, 1000, 600), 20-twip outline: the region spans about (-10, -10, 1010, 610).
    const Case cases[] = {
        {"centre", {500, 300}, true},
        {"near a corner, inside the rectangle", {40, 40}, false},
        {"far corner", {980, 580}, false},
        {"on the outline at the top", {500, 0}, true},
        {"outer half of the outline", {500, -8}, true},
        {"beyond the outline", {500, -14}, false},
        {"left end", {-5, 300}, true},
    };
    // Transparency must not change the result: a transparent ellipse is still hit at its centre,
    // not just on its outline.
    for (bool transparent : {false, true}) {
        auto e = NewEllipse({0, 0, 1000, 600});
        BASICSHADE none;
        none.SetTransparent(transparent ? 1 : 0);
        e->SetShade(&none);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (transparent ? " (transparent)" : ""));
            EXPECT_EQ(e->HitTest(&canvas.Dc(), c.p.x, c.p.y), c.hit);
        }
    }
}

TEST(EllipseGeometry, CornerOfTheRectangleGetsNoPointer)
{
    TestCanvas canvas(64, 64, 1440);
    // The half axes are 1500, so (300, 300) lies 1200 from the centre both ways and 0.8² + 0.8² =
    // 1.28 puts it off the curve. The 90-twip handle reaches outward from the corner, which is why
    // (-50, -50) hits it.
    auto e = NewEllipse({0, 0, 3000, 3000});
    // Well inside the ellipse: the move pointer.
    EXPECT_EQ(e->TrackerCursorCode(&canvas.Dc(), POINT{1500, 1500}, POINT{1500, 1500}), 8);
    // Inside the rectangle near a corner but off the ellipse, away from any handle: none.
    EXPECT_EQ(e->TrackerCursorCode(&canvas.Dc(), POINT{300, 300}, POINT{300, 300}), -1);
    // On the top-left handle (just outside the corner).
    EXPECT_EQ(e->TrackerCursorCode(&canvas.Dc(), POINT{-50, -50}, POINT{-50, -50}), 0);
    // Outside everything.
    EXPECT_EQ(e->TrackerCursorCode(&canvas.Dc(), POINT{5000, 5000}, POINT{5000, 5000}), -1);
}

// ---- Drawing (96 dpi: the ellipse (150, 150, 1650, 1050) is (10, 10, 110, 70) px) ----

namespace {

// Colours are laid out as 0x00BBGGRR, so blue sits in the high byte and 0xFF alone would be red.
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kGrey = 0x808080;

// Pattern 10 covers the area with the foreground colour alone, which lets a test tell fill from
// outline by a single pixel.
void Fill(FELLIPSE& e, uint32_t color)
{
    BASICSHADE solid;
    solid.SetPattern(10);
    solid.SetForeground(color);
    e.SetShade(&solid);
}

}  // namespace

TEST(EllipseDrawing, OutlineOverTheFill)
{
    TestCanvas canvas(130, 90);
    auto e = NewEllipse({150, 150, 1650, 1050});
    Fill(*e, kBlue);
    e->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Pixel(60, 40), kBlue);
    EXPECT_EQ(canvas.Pixel(60, 10), kBlack);
    EXPECT_EQ(canvas.Pixel(10, 40), kBlack);
    EXPECT_EQ(canvas.Pixel(110, 40), kBlack);
    EXPECT_EQ(canvas.Pixel(60, 70), kBlack);
    EXPECT_EQ(canvas.Pixel(60, 9), kWhite);
    EXPECT_EQ(canvas.Pixel(9, 40), kWhite);
    // The fill's rectangle is the outline's grown by one at the right and the bottom.
    EXPECT_EQ(canvas.Pixel(111, 40), kBlue);
    EXPECT_EQ(canvas.Pixel(60, 71), kBlue);
    EXPECT_EQ(canvas.Pixel(112, 40), kWhite);
    EXPECT_EQ(canvas.Pixel(60, 72), kWhite);
    // The corners of the rectangle stay empty.
    EXPECT_EQ(canvas.Pixel(13, 13), kWhite);
    EXPECT_EQ(canvas.Pixel(107, 67), kWhite);
}

TEST(EllipseDrawing, DoubleOutlineIsTwoConcentricEllipses)
{
    TestCanvas canvas(130, 90);
    auto e = NewEllipse({150, 150, 1650, 1050});
    BORDER twice;
    twice.SetWidth(90);
    twice.SetLineCount(2);
    e->SetBorder(&twice);
    Fill(*e, kBlue);
    e->Draw(&canvas.Dc());
    // The row crosses the left edge at x = 10. The 90-twip border is 6 pixels wide around it: two
    // black lines of two pixels, with the fill showing through the one-pixel gap at column 10 and
    // again from column 13.
    const uint32_t row[] = {kWhite, kBlack, kBlack, kBlue, kBlack, kBlack, kBlue};  // columns 7 to 13
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(canvas.Pixel(7 + i, 40), row[i]) << "column " << 7 + i;
}

TEST(EllipseDrawing, ShadowOutsideTheEllipse)
{
    auto e = NewEllipse({150, 150, 1650, 1050});
    SHADOW shadow;
    shadow.SetColor(kGrey);
    // 60 twips are 4 pixels, so the shadow spans about (14, 14) to (114, 74). Pixel (113, 44) is
    // then in the shadow but beyond the ellipse's own right edge.
    shadow.SetOffset(60, 60);
    e->SetShadow(&shadow);

    TestCanvas clipped(130, 90);
    RECT page{0, 0, 130 * 15, 90 * 15};
    ASSERT_TRUE(clipped.Dc().SetClipRect(&page));
    e->Draw(&clipped.Dc());
    EXPECT_EQ(clipped.Pixel(113, 44), kGrey);
    EXPECT_EQ(clipped.Pixel(60, 40), kWhite);  // the ellipse covers its own shadow
    EXPECT_EQ(clipped.Pixel(60, 10), kBlack);
    EXPECT_EQ(clipped.Pixel(20, 70), kWhite);  // moved down and right only
    EXPECT_EQ(clipped.Pixel(60, 5), kWhite);
}

TEST(EllipseDrawing, StyleZeroFromAStyleSourceDrawsNoOutline)
{
    // SetBorder on an ellipse forces a solid style, so a missing outline can reach it only through
    // a source of another class. The box is declared before the ellipse and is therefore destroyed
    // after it, which keeps the source pointer valid.
    FBOX style;
    ASSERT_TRUE(style.CreateAttributes());
    BORDER none;
    none.SetStyle(BORDER::kStyleNone);
    style.SetBorder(&none);
    BASICSHADE blue;
    blue.SetPattern(10);
    blue.SetForeground(kBlue);
    style.SetShade(&blue);
    auto e = NewEllipse({150, 150, 1650, 1050});
    e->SetStyleSource(&style);
    TestCanvas canvas(130, 90);
    e->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Pixel(60, 40), kBlue);
    // Without an outline the fill itself reaches the edge pixels that are black in the outlined
    // case.
    EXPECT_EQ(canvas.Pixel(60, 10), kBlue);
    EXPECT_EQ(canvas.Pixel(10, 40), kBlue);
}

TEST(EllipseDrawing, PictureContextDrawsOneEllipse)
{
    struct Case {
        uint16_t width;
        bool outline;
    };
    for (Case c : {Case{20, true}, Case{0, false}}) {
        SCOPED_TRACE(c.width);
        TestCanvas canvas(130, 90);
        canvas.Dc().SetKind(kDcPicture);
        auto e = NewEllipse({150, 150, 1650, 1050});
        BORDER b;
        b.SetWidth(c.width);
        e->SetBorder(&b);
        Fill(*e, kBlue);
        SHADOW shadow;
        shadow.SetOffset(60, 60);
        e->SetShadow(&shadow);
        e->Draw(&canvas.Dc());
        EXPECT_EQ(canvas.Pixel(60, 40), kBlue);
        // The outline's exact place is left open here: one black pixel in a window of 10 by 6
        // around the top of the ellipse is enough.
        bool black = false;
        for (int x = 55; x < 65; ++x)
            for (int y = 7; y < 13; ++y)
                black = black || canvas.Pixel(x, y) == kBlack;
        EXPECT_EQ(black, c.outline);
        EXPECT_EQ(canvas.Pixel(113, 44), kWhite);  // no shadow in a picture
    }
}

