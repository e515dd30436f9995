#include "objects/dropbuttonface.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstdint>
#include <string>

#include "platform/drawing/cdc.h"
#include "platform/uiservices/uiservices.h"
#include "support/recordingui.h"
#include "support/testcanvas.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0;

// Button colours unlike the white page, the black line and each other, so that every pixel
// tells which of them painted it.
constexpr DROPBUTTONCOLORS kColors{RGB(200, 180, 40), RGB(250, 240, 200), RGB(90, 60, 30)};

// UI services that answer kColors for the button's system colours.
class ButtonColoursUi : public RecordingUi {
public:
    ButtonColoursUi()
    {
        sysColors = {{ui::SysColor::ButtonFace, kColors.face},
                     {ui::SysColor::ButtonHighlight, kColors.highlight},
                     {ui::SysColor::ButtonShadow, kColors.shadow}};
    }
};

QImage WhiteImage(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

COLORREF PixelOf(const QImage& image, int x, int y)
{
    const QRgb c = image.pixel(x, y);
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// The mappings the face is drawn in: device units (one unit a pixel, odd), form units on a
// 96-dpi screen (15 twips a pixel, odd) and on a 144-dpi one (10 twips a pixel, even).
struct Mapping {
    const char* name;
    int dpi;
    bool deviceUnits;
    int32_t p;  // logical units a pixel
};
const Mapping kMappings[] = {
    {"device units", 96, true, 1},
    {"twips at 96 dpi", 96, false, 15},
    {"twips at 144 dpi", 144, false, 10},
};

// What the face should look like, pixel by pixel, in the device's pixels: the face rectangle
// [l, r) x [t, b) after the left edge has moved, and the arrow's image and top-left pixel.
struct Picture {
    int givenLeft, l, t, r, b;
    const QImage* arrow;
    POINT arrowAt;
};

// The 3-D frame: a black line along the bottom and right edges, highlight inside the left and
// top edges, shadow inside the right and bottom ones, face colour elsewhere.
COLORREF FrameColour(const Picture& f, int x, int y)
{
    if ((y == f.b - 1 && x >= f.l + 1 && x <= f.r - 2) || x == f.r - 1)
        return kBlack;
    if ((y == f.b - 2 && x >= f.l + 1 && x <= f.r - 2) || (x == f.r - 2 && y >= f.t + 1 && y <= f.b - 3))
        return kColors.shadow;
    if ((x == f.l + 1 && y >= f.t + 2 && y <= f.b - 3) || (y == f.t + 1 && x >= f.l + 1 && x <= f.r - 3))
        return kColors.highlight;
    return kColors.face;
}

bool ArrowInk(const Picture& f, int x, int y)
{
    if (!f.arrow)
        return false;
    const int ax = x - f.arrowAt.x, ay = y - f.arrowAt.y;
    return ax >= 0 && ay >= 0 && ax < f.arrow->width() && ay < f.arrow->height() && qAlpha(f.arrow->pixel(ax, ay)) != 0;
}

// Every pixel of the given rectangle and a two-pixel margin around it; the first mismatches.
std::string Mismatches(const QImage& image, const Picture& f)
{
    std::string out;
    int count = 0;
    for (int y = f.t - 2; y < f.b + 2; ++y) {
        for (int x = f.givenLeft - 2; x < f.r + 2; ++x) {
            COLORREF want = kWhite;
            if (x >= f.l && x < f.r && y >= f.t && y < f.b)
                want = ArrowInk(f, x, y) ? kBlack : FrameColour(f, x, y);
            const COLORREF got = PixelOf(image, x, y);
            if (got != want && ++count <= 6)
                out += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " + std::to_string(got) +
                       " want " + std::to_string(want) + ";";
        }
    }
    if (count > 6)
        out += " ... " + std::to_string(count) + " in all";
    return out;
}

}  // namespace

// The arrow follows the face's width in pixels (after the left edge has moved): none up to 7,
// the small one for 8 to 13, the medium one for 14 to 25, the large one from 26; the frame, its
// colours and the arrow's place are checked pixel by pixel in each mapping.
TEST(DropButtonFace, ArrowAndFrameAtEachThreshold)
{
    ButtonColoursUi ui;
    struct Size {
        int n;
        int arrow;
    };
    const Size sizes[] = {{5, 0},
                          {7, 0},
                          {8, kDropArrowSmall},
                          {13, kDropArrowSmall},
                          {14, kDropArrowMedium},
                          {25, kDropArrowMedium},
                          {26, kDropArrowLarge},
                          {40, kDropArrowLarge}};
    for (const Mapping& m : kMappings) {
        for (const Size& s : sizes) {
            for (int height : {18, 17, 24}) {
                SCOPED_TRACE(testing::Message() << m.name << ", face " << s.n << " x " << height);
                TestCanvas c(80, 40, m.dpi);
                CDC& dc = c.Device();
                if (m.deviceUnits)
                    dc.SetMapMode(MM_TEXT);
                const int32_t p = m.p;
                const bool odd = p % 2 != 0;
                // Given in pixels from (3, 4); an odd pixel moves the left edge one pixel right.
                const int givenLeft = 3;
                const int l = odd ? givenLeft + 1 : givenLeft;
                Picture f{givenLeft, l, 4, l + s.n, 4 + height, LoadDropArrow(s.arrow), {}};
                DrawDropButtonFace(&dc, givenLeft * p, f.t * p, f.r * p, f.b * p);

                if (s.arrow) {
                    ASSERT_NE(f.arrow, nullptr);
                    const int32_t L = l * p, R = f.r * p, T = f.t * p, B = f.b * p;
                    const int32_t offset = s.arrow == kDropArrowLarge ? 6 * p : s.arrow == kDropArrowSmall ? 3 * p
                                                                                                              : 7 * p / 2;
                    POINT at{L + (R - L) / 2 - offset, (T - 2 * p + B) / 2};
                    dc.LPtoDP(&at);
                    f.arrowAt = at;
                }
                EXPECT_EQ(Mismatches(c.Image(), f), "");
            }
        }
    }
}

TEST(DropButtonFace, ArrowsAreDistinctAndOnlyForTheirIds)
{
    const QImage* large = LoadDropArrow(kDropArrowLarge);
    const QImage* small = LoadDropArrow(kDropArrowSmall);
    const QImage* medium = LoadDropArrow(kDropArrowMedium);
    ASSERT_TRUE(large && small && medium);
    EXPECT_GT(large->width(), medium->width());
    EXPECT_GT(medium->width(), small->width());
    EXPECT_EQ(LoadDropArrow(0), nullptr);
    EXPECT_EQ(LoadDropArrow(2175), nullptr);
}

// A device pixel smaller than half a logical unit makes the pixel size 0: the face is drawn
// with one-unit steps instead, and the width division stays defined.
TEST(DropButtonFace, ZeroPixelSizeIsGuarded)
{
    ButtonColoursUi ui;
    QImage image = WhiteImage(70, 40);
    {
        CDC dc(&image, 96, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(4, 4);  // a unit is four pixels
        DrawDropButtonFace(&dc, 2, 2, 14, 8);
    }
    // One unit (odd) moves the left edge from 2 to 3: pixels 8..11 stay white.
    EXPECT_EQ(PixelOf(image, 10, 20), kWhite);
    EXPECT_EQ(PixelOf(image, 30, 30), kColors.face);
    // The black line one unit above the bottom (unit 7, pixel row 28) and left of the right
    // edge (unit 13, pixel column 52).
    EXPECT_EQ(PixelOf(image, 30, 28), kBlack);
    EXPECT_EQ(PixelOf(image, 52, 20), kBlack);
    // 11 units wide: the small arrow, its top row at units (3 + 5 - 3, (2 - 2 + 8) / 2).
    const QImage* arrow = LoadDropArrow(kDropArrowSmall);
    for (int y = 0; y < arrow->height(); ++y)
        for (int x = 0; x < arrow->width(); ++x)
            EXPECT_EQ(PixelOf(image, 20 + x, 16 + y) == kBlack, qAlpha(arrow->pixel(x, y)) != 0) << x << "," << y;
    // Nothing outside the rectangle.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (x < 8 || x >= 56 || y < 8 || y >= 32) {
                ASSERT_EQ(PixelOf(image, x, y), kWhite) << x << "," << y;
            }
}

// Pixels far larger than the face, faces near the coordinate limits and reversed rectangles
// draw (or draw nothing) without overflowing.
TEST(DropButtonFace, ExtremeGeometryStaysInItsRectangle)
{
    struct Case {
        const char* name;
        SIZE windowExt, viewportExt;
        RECT rect;
    };
    const Case cases[] = {
        {"huge pixel", {INT32_MAX, INT32_MAX}, {1, 1}, {0, 0, INT32_MAX, INT32_MAX}},
        {"huge pixel, negative extents", {INT32_MIN + 1, -INT32_MAX}, {1, 1}, {INT32_MIN, INT32_MIN, 0, 0}},
        {"device units at the limits", {1, 1}, {1, 1}, {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
        {"reversed", {1, 1}, {1, 1}, {40, 30, 10, 5}},
        {"empty", {1, 1}, {1, 1}, {20, 20, 20, 20}},
        {"fine pixel", {1, 1}, {INT32_MAX, INT32_MAX}, {0, 0, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QImage image = WhiteImage(60, 50);
        {
            CDC dc(&image, 96, 96);
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(k.windowExt.cx, k.windowExt.cy);
            dc.SetViewportExt(k.viewportExt.cx, k.viewportExt.cy);
            DrawDropButtonFace(&dc, k.rect.left, k.rect.top, k.rect.right, k.rect.bottom);
        }
        if (std::string(k.name) == "reversed" || std::string(k.name) == "empty") {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (x < 10 || x >= 40 || y < 5 || y >= 30) {
                        ASSERT_EQ(PixelOf(image, x, y), kWhite) << x << "," << y;
                    }
        }
    }
}

TEST(DropButtonFace, InDeviceUnitsTheFaceStartsOnePixelRight)
{
    ButtonColoursUi ui;
    TestCanvas c(40, 30);
    c.Device().SetMapMode(MM_TEXT);
    DrawDropButtonFace(&c.Device(), 10, 5, 30, 25);
    EXPECT_EQ(c.Pixel(10, 15), kWhite);
    EXPECT_EQ(c.Pixel(11, 15), kColors.face);
}

// The colours are the system colours the UI services answer; without services of their own,
// the standard Windows button colours.
TEST(DropButtonFace, ColoursAreTheUiServicesSystemColours)
{
    const auto expectColours = [](const DROPBUTTONCOLORS& want) {
        const DROPBUTTONCOLORS got = GetDropButtonColors();
        EXPECT_EQ(got.face, want.face);
        EXPECT_EQ(got.highlight, want.highlight);
        EXPECT_EQ(got.shadow, want.shadow);
    };
    const DROPBUTTONCOLORS standard{RGB(192, 192, 192), RGB(255, 255, 255), RGB(128, 128, 128)};
    ASSERT_EQ(ui::InstalledServices(), nullptr);
    expectColours(standard);
    {
        RecordingUi plain;
        expectColours(standard);
    }
    ButtonColoursUi ui;
    expectColours(kColors);
}

TEST(DropButtonFace, PrintingDrawsNothing)
{
    QImage image = WhiteImage(60, 40);
    {
        CDC dc(&image, DeviceKind::Printer, 96, 96);
        DrawDropButtonFace(&dc, 5, 5, 40, 25);
    }
    EXPECT_TRUE(image == WhiteImage(60, 40));
}

// The mapping, the clip and the selected pen and brush are as they were after the face.
TEST(DropButtonFace, LeavesTheContextAsItWas)
{
    TestCanvas c(200, 100);
    CDC& dc = c.Device();
    CRgn clip;
    clip.CreateRectRgn(5, 5, 150, 90);
    dc.SelectClipRgn(&clip);
    const CPen pen(PS_DASH, 1, RGB(1, 2, 3));
    const CBrush brush(RGB(4, 5, 6));
    dc.SelectObject(pen);
    dc.SelectObject(brush);
    dc.SetWindowOrg(30, 45);
    dc.SetViewportOrg(2, 3);
    const int mode = dc.GetMapMode();
    const SIZE windowExt = dc.GetWindowExt(), viewportExt = dc.GetViewportExt();
    dc.MoveTo(77, 88);

    DrawDropButtonFace(&dc, 300, 300, 900, 600);  // wide enough for the large arrow

    EXPECT_EQ(dc.GetMapMode(), mode);
    EXPECT_EQ(dc.GetWindowExt(), windowExt);
    EXPECT_EQ(dc.GetViewportExt(), viewportExt);
    EXPECT_EQ(dc.GetWindowOrg(), (POINT{30, 45}));
    EXPECT_EQ(dc.GetViewportOrg(), (POINT{2, 3}));
    EXPECT_TRUE(dc.GetCurrentPen() == pen);
    EXPECT_TRUE(dc.GetCurrentBrush() == brush);
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{77, 88}));
    CRgn after;
    ASSERT_EQ(dc.GetClipRgn(after), 1);
    EXPECT_TRUE(after.EqualRgn(clip));
    // Something was drawn, inside the face.
    EXPECT_GT(c.InkCount(), 0);
}
