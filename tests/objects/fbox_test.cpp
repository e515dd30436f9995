/*
 * Checks a box object from its attributes to its pixels. The first half creates a box, sets
 * border, shade and shadow, and compares both the getters and the exact saved bytes, since the
 * record layout has to stay stable. The second half draws boxes on a small canvas and samples
 * pixels on, inside and just outside the frame. The tests create a box's attributes before they
 * set, read or draw it, and the drawing tests apply their changes before Draw, as each canvas
 * holds the state at that call.
 */
#include "objects/fbox.h"

#include <gtest/gtest.h>

#include <string>

#include "document/border.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "platform/drawing/gdidefs.h"
#include "support/recordbytes.h"
#include "support/testcanvas.h"

namespace {

// The caller owns the returned box. Attributes are created before the rectangle is set, and a
// failure there is recorded without stopping the test. The rectangle is left, top, right, bottom
// in twips.
FBOX* NewBox(RECT r = {100, 200, 1100, 700})
{
    auto* box = new FBOX();
    EXPECT_TRUE(box->CreateAttributes());
    box->SetRect(r.left, r.top, r.right, r.bottom);
    return box;
}

}  // namespace

TEST(Box, NewBoxHasAThinBlackSquareFrameOverWhite)
{
    std::unique_ptr<FBOX> box(NewBox());
    BORDER border;
    ASSERT_TRUE(box->GetBorder(border));
    EXPECT_EQ(border.GetStyle(), BORDER::kStyleSolid);
    EXPECT_EQ(border.GetWidth(), 20);
    EXPECT_EQ(border.GetLineCount(), 1);
    EXPECT_EQ(border.GetColor(), 0u);
    EXPECT_TRUE(border.IsRounded());
    EXPECT_EQ(border.GetCornerRadius(), 0);  // rounded flag, but square corners
    BASICSHADE shade;
    // A non-default pattern is put in first, so the comparison with a fresh shade passes only if
    // GetShade really overwrites its argument.
    shade.SetPattern(7);
    ASSERT_TRUE(box->GetShade(shade));
    EXPECT_EQ(shade, BASICSHADE());
    SHADOW shadow;
    // Started off with an offset for the same reason: the shadow must come back invisible because
    // it was filled in, not because it was left alone.
    shadow.SetOffset(5, 5);
    ASSERT_TRUE(box->GetShadow(shadow));
    EXPECT_FALSE(shadow.IsVisible());
    EXPECT_EQ(box->GetTypeTag(), 19);
    EXPECT_EQ(box->Tracker().style, 18u);
    EXPECT_EQ(box->Tracker().minSize, (SIZE{90, 90}));
    EXPECT_EQ(box->Tracker().handleSize, 90);
}

TEST(Box, RecordOfANewBox)
{
    std::unique_ptr<FBOX> box(NewBox());
    box->SetPage(1);
    // Each leaf is a tag, a 16-bit length and its payload, low byte first, and 0xFF closes a
    // group. The first leaf has length 18: two bytes of page and four 32-bit edges. Its right edge
    // 0x4C, 4 is 76 + 4 * 256 = 1100, and its bottom 0xBC, 2 is 188 + 2 * 256 = 700. The last 0xFF
    // closes the box itself.
    std::string expected =
        Bytes({19}) +
        // sub-group 1: page 1, (100, 200, 1100, 700), empty name, rotation 0
        Bytes({1, 0x81, 18, 0, 1, 0, 100, 0, 0, 0, 200, 0, 0, 0, 0x4C, 4, 0, 0, 0xBC, 2, 0, 0}) +
        Bytes({0x82, 3, 0, 1, 0, 0, 0x84, 2, 0, 0, 0, 0xFF}) +
        // border: style 1, width 20, one line, black; rounded 1, radius 0
        Bytes({3, 0x81, 9, 0, 1, 20, 0, 1, 0, 0, 0, 0, 0, 0x82, 4, 0, 1, 0, 0, 0, 0xFF}) +
        // shade: black on white, pattern 0, opaque
        Bytes({2, 0x82, 12, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0xFF}) +
        // shadow: black, offsets 0
        Bytes({5, 0x81, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}) + Bytes({0xFF});
    EXPECT_EQ(Save(*box), expected);
}

TEST(Box, RoundTripKeepsEveryAttribute)
{
    // A negative left edge shows that coordinates keep their sign through the record.
    std::unique_ptr<FBOX> box(NewBox({-500, 40, 9000, 12000}));
    box->SetPage(3);
    box->SetStoredName("Frame");
    BORDER border;
    border.SetStyle(BORDER::kStyleDashDot);
    border.SetWidth(100);
    border.SetLineCount(2);
    border.SetColor(0x0000FF);
    border.SetCornerRadius(1);
    box->SetBorder(&border);
    BASICSHADE shade;
    shade.SetForeground(0x00FF00);
    shade.SetBackground(0x123456);
    shade.SetPattern(13);
    shade.SetTransparent(1);
    box->SetShade(&shade);
    SHADOW shadow;
    shadow.SetColor(0x808080);
    shadow.SetOffset(-40, 60);
    box->SetShadow(&shadow);

    // Saving the reread box and comparing the bytes covers the whole record at once. The single
    // getters below then show that the values also mean the same in memory.
    std::string saved = Save(*box);
    FBOX back;
    ASSERT_TRUE(back.CreateAttributes());
    Read(saved, back);
    EXPECT_EQ(Save(back), saved);
    RECT r;
    back.GetRect(&r);
    EXPECT_EQ(r, (RECT{-500, 40, 9000, 12000}));
    EXPECT_EQ(back.GetPage(), 3);
    EXPECT_EQ(back.GetStoredName(), "Frame");
    BORDER b;
    back.GetBorder(b);
    EXPECT_EQ(b.GetStyle(), BORDER::kStyleDashDot);
    EXPECT_EQ(b.GetLineCount(), 2);
    EXPECT_EQ(b.GetColor(), 0x0000FFu);
    // The radius was set to 1, but a nonzero radius only asks for rounding. At width 100 the box
    // stores the large radius instead.
    EXPECT_EQ(b.GetCornerRadius(), BORDER::kLargeRadius);
    EXPECT_TRUE(b.IsRounded());
    EXPECT_EQ(*back.OwnShade(), shade);
    EXPECT_EQ(*back.OwnShadow(), shadow);
}

TEST(Box, SettingARadiusRoundsTheCorners)
{
    struct Case {
        uint16_t width, radius, expected;
    };
    // A nonzero radius is replaced by one chosen from the width: up to 75 it becomes 144, from 76
    // on 250. So width 75 with radius 300 gives 144, and width 100 with radius 144 gives 250. Zero
    // stays zero.
    for (Case c : {Case{20, 1, 144}, Case{75, 300, 144}, Case{76, 1, 250}, Case{100, 144, 250}, Case{40, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << "width " << c.width << " radius " << c.radius);
        std::unique_ptr<FBOX> box(NewBox());
        BORDER border;
        border.SetWidth(c.width);
        border.SetCornerRadius(c.radius);
        // The flag is cleared on purpose: the box must set it again when it takes the border, even
        // in the case with radius 0.
        border.SetRounded(false);
        box->SetBorder(&border);
        EXPECT_EQ(box->OwnBorder()->GetCornerRadius(), c.expected);
        EXPECT_TRUE(box->OwnBorder()->IsRounded());
        // The corner leaf carries the flag and the radius.
        std::string saved = Save(*box);
        // The payload is the flag and then the radius, both 16 bits with the low byte first. A
        // radius of 250 is therefore written as 0xFA, 0.
        std::string corner = Bytes({0x82, 4, 0, 1, 0, c.expected & 0xFF, c.expected >> 8, 0xFF});
        EXPECT_NE(saved.find(corner), std::string::npos);
    }
}

// ---- Drawing (96 dpi: 15 twips a pixel; the box (150, 150, 750, 750) is (10, 10, 50, 50) px) ----

namespace {

constexpr uint32_t kWhite = RGB(255, 255, 255);
constexpr uint32_t kBlack = RGB(0, 0, 0);
constexpr uint32_t kBlue = RGB(0, 0, 255);
constexpr uint32_t kGrey = RGB(128, 128, 128);

// With pattern 10 the foreground is the colour that shows at the pixels tested below. The
// background keeps its default.
void Fill(FBOX& box, uint32_t color)
{
    BASICSHADE solid;
    solid.SetPattern(10);
    solid.SetForeground(color);
    box.SetShade(&solid);
}

}  // namespace

TEST(BoxDrawing, ThinFrameOnTheRectangleEdges)
{
    // Both styles must give the same picture: the style alone does not take the frame away.
    for (uint8_t style : {BORDER::kStyleSolid, BORDER::kStyleNone}) {
        SCOPED_TRACE(int(style));
        TestCanvas canvas(80, 80);
        std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
        BORDER border;
        border.SetStyle(style);
        box->SetBorder(&border);
        box->Draw(&canvas.Dc());
        // The steps run from corner to corner, so the corners at 10 and 50 are sampled along with
        // three points on each side.
        for (int v = 10; v <= 50; v += 10) {
            EXPECT_EQ(canvas.Pixel(10, v), kBlack);
            EXPECT_EQ(canvas.Pixel(50, v), kBlack);
            EXPECT_EQ(canvas.Pixel(v, 10), kBlack);
            EXPECT_EQ(canvas.Pixel(v, 50), kBlack);
        }
        EXPECT_EQ(canvas.Pixel(9, 30), kWhite);
        EXPECT_EQ(canvas.Pixel(11, 30), kWhite);
        EXPECT_EQ(canvas.Pixel(51, 30), kWhite);
        // Two columns and two rows of 41 pixels, sharing four corners.
        EXPECT_EQ(canvas.InkCount(), 160);
    }
}

TEST(BoxDrawing, FillLiesUnderTheFrame)
{
    TestCanvas canvas(80, 80);
    std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
    Fill(*box, kBlue);
    box->Draw(&canvas.Dc());
    // Pixels 11 and 49 are the first and last ones inside a one-pixel frame on 10 and 50, so the
    // fill has to reach right up to it.
    EXPECT_EQ(canvas.Pixel(30, 30), kBlue);
    EXPECT_EQ(canvas.Pixel(11, 11), kBlue);
    EXPECT_EQ(canvas.Pixel(49, 49), kBlue);
    EXPECT_EQ(canvas.Pixel(10, 30), kBlack);
    EXPECT_EQ(canvas.Pixel(30, 50), kBlack);
    EXPECT_EQ(canvas.Pixel(51, 30), kWhite);
    EXPECT_EQ(canvas.Pixel(30, 51), kWhite);

    // A transparent fill leaves what was there.
    TestCanvas clear(80, 80);
    // 1200 twips are 80 pixels, so the grey covers the whole canvas. A fill painted by mistake
    // would turn the centre white.
    clear.Device().FillSolidRect(RECT{0, 0, 1200, 1200}, kGrey);  // twips
    BASICSHADE none;
    none.SetTransparent(1);
    box->SetShade(&none);
    box->Draw(&clear.Dc());
    EXPECT_EQ(clear.Pixel(30, 30), kGrey);
    EXPECT_EQ(clear.Pixel(10, 30), kBlack);
}

TEST(BoxDrawing, ShadowStripsThenFillAndFrame)
{
    TestCanvas canvas(80, 80);
    std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
    SHADOW shadow;
    shadow.SetColor(kGrey);
    shadow.SetOffset(60, 60);  // 4 pixels
    box->SetShadow(&shadow);
    box->Draw(&canvas.Dc());
    // Behind the box's right and bottom sides, moved down and right.
    EXPECT_EQ(canvas.Pixel(53, 30), kGrey);
    // Moved by 60 / 15 = 4 pixels, the box's span of 10 to 50 becomes 14 to 54 for the shadow.
    EXPECT_EQ(canvas.Pixel(30, 53), kGrey);
    EXPECT_EQ(canvas.Pixel(54, 54), kGrey);
    EXPECT_EQ(canvas.Pixel(55, 30), kWhite);
    // Row 12 lies above the shadow's first row, 14. The next line checks the same for the columns.
    EXPECT_EQ(canvas.Pixel(53, 12), kWhite);
    EXPECT_EQ(canvas.Pixel(12, 53), kWhite);
    // The box itself covers its part of the shadow.
    EXPECT_EQ(canvas.Pixel(30, 30), kWhite);
    EXPECT_EQ(canvas.Pixel(50, 30), kBlack);
}

TEST(BoxDrawing, DoubleFrameWithItsGap)
{
    TestCanvas canvas(80, 80);
    std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
    BORDER twice;
    twice.SetWidth(90);  // 6 pixels: two lines of 2 and a gap of 1
    twice.SetLineCount(2);
    box->SetBorder(&twice);
    Fill(*box, kBlue);
    box->Draw(&canvas.Dc());
    // The double line is centred on the rectangle's edge: columns 8 and 9, a gap at 10, then 11
    // and 12. The gap is blue, so the fill reaches out under the frame rather than stopping at its
    // inner side.
    const uint32_t left[] = {kWhite, kBlack, kBlack, kBlue, kBlack, kBlack, kBlue};  // columns 7 to 13
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(canvas.Pixel(7 + i, 30), left[i]) << "column " << 7 + i;
    // The mirror image about the right edge at column 50, with white only from column 53 on.
    const uint32_t right[] = {kBlue, kBlack, kBlack, kBlue, kBlack, kBlack, kWhite};  // columns 47 to 53
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(canvas.Pixel(47 + i, 30), right[i]) << "column " << 47 + i;
}

TEST(BoxDrawing, RoundedCornersLeaveTheCornerPixel)
{
    // One box is drawn on both canvases, before and after the radius is set, so the corners are
    // the only intended difference.
    TestCanvas square(80, 80), rounded(80, 80);
    std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
    box->Draw(&square.Dc());
    BORDER round;
    // At the default width of 20 this becomes 144 twips, about 9.6 pixels. That is large enough
    // for the arc to miss both (10, 10) and (11, 11).
    round.SetCornerRadius(1);
    box->SetBorder(&round);
    box->Draw(&rounded.Dc());
    EXPECT_EQ(square.Pixel(10, 10), kBlack);
    EXPECT_EQ(rounded.Pixel(10, 10), kWhite);
    EXPECT_EQ(rounded.Pixel(11, 11), kWhite);
    EXPECT_EQ(rounded.Pixel(30, 10), kBlack);
    EXPECT_EQ(rounded.Pixel(10, 30), kBlack);
    EXPECT_EQ(rounded.Pixel(50, 30), kBlack);
    // An arc takes a shorter way than the two straight ends it replaces, so the rounded frame uses
    // less ink.
    EXPECT_LT(rounded.InkCount(), square.InkCount());
}

TEST(BoxDrawing, PictureContextDrawsOneRoundedRectangle)
{
    TestCanvas canvas(80, 80);
    // The kind has to be set before drawing, because the box chooses its way of drawing from the
    // context it is given.
    canvas.Dc().SetKind(kDcPicture);
    std::unique_ptr<FBOX> box(NewBox({150, 150, 750, 750}));
    BORDER round;
    round.SetCornerRadius(1);
    box->SetBorder(&round);
    Fill(*box, kBlue);
    SHADOW shadow;
    // The same 4-pixel offset puts a shadow at (53, 30) in the screen drawing above, so the white
    // pixel expected there at the end shows that the picture leaves it out.
    shadow.SetOffset(60, 60);
    box->SetShadow(&shadow);
    box->Draw(&canvas.Dc());
    EXPECT_EQ(canvas.Pixel(30, 30), kBlue);
    EXPECT_EQ(canvas.Pixel(30, 10), kBlack);
    EXPECT_NE(canvas.Pixel(10, 10), kBlack);
    // No shadow in a picture.
    EXPECT_EQ(canvas.Pixel(53, 30), kWhite);
}

