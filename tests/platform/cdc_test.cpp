// The device context on offscreen images at 96 dpi: mapping and rounding, GDI's pixel rules for
// figures, pens, brushes and raster operations, clipping, text, images, and the vector targets.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drawing/cdc.h"
#include "platform/drawing/dcmapping.h"
#include "platform/drawing/polygonclip.h"

namespace {

// A COLORREF holds red in its lowest byte, the reverse of Qt's QRgb. Blank and At convert between
// the two, so the tests can compare in COLORREF throughout.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Goes through QColor, which is opaque, so an ARGB32 image starts with full alpha as well.
QImage Blank(int w, int h, QImage::Format format = QImage::Format_RGB32, COLORREF fill = kWhite)
{
    QImage image(w, h, format);
    image.fill(QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)));
    return image;
}

COLORREF At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return RGB(uint8_t(qRed(p)), uint8_t(qGreen(p)), uint8_t(qBlue(p)));
}

// Collects the warnings Qt prints while it lives: drawing should give none.
class QtWarnings {
public:
    // Qt has one message handler for the whole process, and it is a plain function, so the list
    // has to be static. Creating an object empties that list: two of them alive at once would
    // share it, and the second would wipe what the first had collected.
    QtWarnings() : m_previous(qInstallMessageHandler(&QtWarnings::Collect)) { s_messages.clear(); }
    ~QtWarnings() { qInstallMessageHandler(m_previous); }
    const std::vector<std::string>& Messages() const { return s_messages; }

private:
    static void Collect(QtMsgType type, const QMessageLogContext&, const QString& message)
    {
        // Debug and info messages are dropped; warnings and worse are kept.
        if (type != QtDebugMsg && type != QtInfoMsg)
            s_messages.push_back(message.toStdString());
    }
    static inline std::vector<std::string> s_messages;
    QtMessageHandler m_previous;
};

// One character a pixel: . white, # black, r g b, ? anything else; rows end with a newline.
std::string Art(const QImage& image)
{
    // Turns the picture into text so that a failed comparison prints both pictures row by row.
    std::string out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            switch (At(image, x, y)) {
            case kWhite: out += '.'; break;
            case kBlack: out += '#'; break;
            case kRed: out += 'r'; break;
            case kGreen: out += 'g'; break;
            case kBlue: out += 'b'; break;
            default: out += '?'; break;
            }
        }
        out += '\n';
    }
    return out;
}

// The smallest box holding every pixel that is not the background; empty when none.
QRect Ink(const QImage& image, COLORREF background = kWhite)
{
    // Uniting an empty QRect with a one-pixel one gives that pixel, so the first hit needs no
    // special case.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

int Count(const QImage& image, COLORREF color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) == color;
    return n;
}

// ---- Mapping

struct MappingCase {
    // Becomes part of the test's name, so it has to be unique within the table and made of letters
    // and digits.
    const char* name;
    int mode;
    int dpi;
    POINT windowOrg;
    SIZE windowExt;  // used in the two free modes
    POINT viewportOrg;
    SIZE viewportExt;
    POINT logical;
    POINT device;
};

class CdcMapping : public testing::TestWithParam<MappingCase> {};

TEST_P(CdcMapping, LogicalToDeviceRoundsAsGdi)
{
    const MappingCase& c = GetParam();
    CDC dc;
    ASSERT_TRUE(dc.CreateIC(DeviceKind::Display, c.dpi, c.dpi));
    // The mode comes first because the fixed modes ignore extents, so the empty ones in their rows
    // do no harm. The window extent comes before the viewport extent because MM_ISOTROPIC shrinks
    // the viewport to the window's shape at the moment the viewport is set.
    dc.SetMapMode(c.mode);
    dc.SetWindowExt(c.windowExt);
    dc.SetViewportExt(c.viewportExt);
    dc.SetWindowOrg(c.windowOrg);
    dc.SetViewportOrg(c.viewportOrg);
    POINT p = c.logical;
    dc.LPtoDP(&p);
    EXPECT_EQ(p, c.device);
}

// The rule is (logical - window origin) * viewport extent / window extent + viewport origin, with
// the quotient rounded to nearest and halves away from zero. In OriginsScale x is (95 - 100) * 3 /
// 10 = -1.5, rounded to -2, and 7 is added to give 5. At 96 dpi a pixel is 15 twips, so 7 twips
// round to 0 and 8 to 1, with y turned over. IsotropicShrinksX cuts the viewport from 200 to 100,
// so 50 stays 50. The huge rows end at the limits of int32 instead of wrapping round.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcMapping,
    testing::Values(
        MappingCase{"TextIdentity", MM_TEXT, 96, {}, {}, {}, {}, {17, -23}, {17, -23}},
        MappingCase{"TextOrigins", MM_TEXT, 96, {10, 20}, {}, {5, 5}, {}, {0, 0}, {-5, -15}},
        MappingCase{"HalfRoundsUp", MM_ANISOTROPIC, 96, {}, {2, 2}, {}, {1, 1}, {1, 3}, {1, 2}},
        MappingCase{"NegativeHalfRoundsAway", MM_ANISOTROPIC, 96, {}, {2, 2}, {}, {1, 1}, {-1, -3}, {-1, -2}},
        MappingCase{"ThirdsRoundToNearest", MM_ANISOTROPIC, 96, {}, {3, 3}, {}, {2, 2}, {1, -1}, {1, -1}},
        MappingCase{"NegativeExtentFlips", MM_ANISOTROPIC, 96, {}, {3, 3}, {0, 100}, {2, -2}, {4, 4}, {3, 97}},
        MappingCase{"OriginsScale", MM_ANISOTROPIC, 96, {100, 100}, {10, 10}, {7, 9}, {3, 3}, {95, 85}, {5, 4}},
        MappingCase{"TwipsInch96", MM_TWIPS, 96, {}, {}, {}, {}, {1440, 1440}, {96, -96}},
        MappingCase{"TwipsRounding96", MM_TWIPS, 96, {}, {}, {}, {}, {100, -100}, {7, 7}},
        MappingCase{"TwipsBelowHalf96", MM_TWIPS, 96, {}, {}, {}, {}, {7, 8}, {0, -1}},
        MappingCase{"TwipsNegative96", MM_TWIPS, 96, {}, {}, {}, {}, {-8, -7}, {-1, 0}},
        MappingCase{"TwipsInch600", MM_TWIPS, 600, {}, {}, {}, {}, {1440, 2880}, {600, -1200}},
        MappingCase{"TwipsRounding600", MM_TWIPS, 600, {}, {}, {}, {}, {2, -3}, {1, 1}},
        MappingCase{"TwipsWithOrigin600", MM_TWIPS, 600, {-1440, 1440}, {}, {10, 10}, {}, {0, 0}, {610, 610}},
        MappingCase{"LoMetric96", MM_LOMETRIC, 96, {}, {}, {}, {}, {254, 100}, {96, -38}},
        MappingCase{"HiMetric96", MM_HIMETRIC, 96, {}, {}, {}, {}, {2540, -1270}, {96, 48}},
        MappingCase{"LoEnglish600", MM_LOENGLISH, 600, {}, {}, {}, {}, {100, 1}, {600, -6}},
        MappingCase{"HiEnglish96", MM_HIENGLISH, 96, {}, {}, {}, {}, {5, 6}, {0, -1}},
        MappingCase{"IsotropicShrinksX", MM_ISOTROPIC, 96, {}, {100, 100}, {}, {200, 100}, {50, 50}, {50, 50}},
        MappingCase{"IsotropicShrinksY", MM_ISOTROPIC, 96, {}, {100, 100}, {}, {100, -300}, {50, 50}, {50, -50}},
        MappingCase{"HugeClampsHigh", MM_ANISOTROPIC, 96, {}, {1, 1}, {}, {1000, 1000}, {INT32_MAX, 5}, {INT32_MAX, 5000}},
        MappingCase{"HugeClampsLow", MM_ANISOTROPIC, 96, {INT32_MAX, 0}, {1, 1}, {}, {1, 1}, {INT32_MIN, 0}, {INT32_MIN, 0}},
        MappingCase{"HugeExtents", MM_ANISOTROPIC, 96, {}, {INT32_MAX, INT32_MIN}, {}, {INT32_MIN, INT32_MAX},
                    {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

TEST(CdcMappingModes, IsotropicUsesTheResolutionOfBothAxes)
{
    // The test is for equal physical lengths: 50 pixels at 96 dpi and 100 pixels at 192 dpi are
    // both about 0.52 inch.
    DcMapping m(96, 192);
    m.SetMapMode(MM_ISOTROPIC);
    m.SetWindowExt(100, 100);
    m.SetViewportExt(100, 100);
    // A device pixel is twice as wide as high: x gets half as many.
    EXPECT_EQ(m.GetViewportExt(), (SIZE{50, 100}));
    EXPECT_EQ(m.LPtoDP(POINT{10, 10}), (POINT{5, 10}));
}

TEST(CdcMappingModes, DeviceToLogicalRoundsToo)
{
    DcMapping m(96, 96);
    m.SetMapMode(MM_TWIPS);
    // One pixel is 1440 / 96 = 15 twips, and y changes sign because twips run upwards: 7 gives 105
    // and -1 gives 15.
    EXPECT_EQ(m.DPtoLP(POINT{7, -1}), (POINT{105, 15}));
    EXPECT_EQ(m.DPtoLP(POINT{-1, 1}), (POINT{-15, -15}));
    m.SetMapMode(MM_ANISOTROPIC);
    m.SetWindowExt(2, 2);
    m.SetViewportExt(3, 3);
    EXPECT_EQ(m.DPtoLP(POINT{1, -1}), (POINT{1, -1}));   // 0.667
    EXPECT_EQ(m.DPtoLP(POINT{3, -3}), (POINT{2, -2}));
    EXPECT_EQ(m.DPtoLP(POINT{-2, 2}), (POINT{-1, 1}));   // -1.333
}

TEST(CdcMappingModes, ExtentsChangeOnlyInTheFreeModes)
{
    DcMapping m;
    // The setters answer the extent from before the call even when they change nothing, so this
    // result alone does not tell a refusal from a success. The getter on the next line does.
    EXPECT_EQ(m.SetWindowExt(10, 10), (SIZE{1, 1}));
    EXPECT_EQ(m.GetWindowExt(), (SIZE{1, 1}));
    EXPECT_EQ(m.SetMapMode(MM_LOMETRIC), MM_TEXT);
    // MM_LOMETRIC counts tenths of a millimetre, 254 to the inch, against 96 pixels to the inch.
    // The negative viewport height makes y run upwards.
    EXPECT_EQ(m.GetWindowExt(), (SIZE{254, 254}));
    EXPECT_EQ(m.GetViewportExt(), (SIZE{96, -96}));
    m.SetViewportExt(5, 5);
    EXPECT_EQ(m.GetViewportExt(), (SIZE{96, -96}));
    // The free modes keep what the fixed one set.
    EXPECT_EQ(m.SetMapMode(MM_ANISOTROPIC), MM_LOMETRIC);
    EXPECT_EQ(m.GetWindowExt(), (SIZE{254, 254}));
    m.SetWindowExt(0, 10);  // refused
    EXPECT_EQ(m.GetWindowExt(), (SIZE{254, 254}));
    // Zero is the answer for an unknown mode, and the mode in force stays.
    EXPECT_EQ(m.SetMapMode(99), 0);
    EXPECT_EQ(m.GetMapMode(), MM_ANISOTROPIC);
    // Going back to MM_TEXT drops the extents left from the other modes and returns to one to one.
    m.SetMapMode(MM_TEXT);
    EXPECT_EQ(m.GetViewportExt(), (SIZE{1, 1}));
}

TEST(CdcMappingModes, RectanglesAndSizes)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    dc.SetMapMode(MM_TWIPS);
    RECT r{0, 0, 1440, -720};
    dc.LPtoDP(&r);
    EXPECT_EQ(r, (RECT{0, 0, 96, 48}));
    // A size is a length, so unlike the rectangle above it does not take on the upward y axis: 720
    // gives 48, not -48. The sign it came with is kept, as -15 pixels becoming -225 twips shows.
    SIZE s{1440, 720};
    dc.LPtoDP(&s);
    EXPECT_EQ(s, (SIZE{96, 48}));
    s = SIZE{-15, 15};
    dc.DPtoLP(&s);
    EXPECT_EQ(s, (SIZE{-225, 225}));
}

// ---- Figures

class CdcImage : public testing::Test {
protected:
    // A fresh white image for each test of the fixture, small enough to be written out as text.
    QImage image = Blank(12, 10);
};

TEST_F(CdcImage, RectangleCoversRightAndBottomExclusive)
{
    {
        // The context lives in an inner block, so it has finished with the image before the pixels
        // are looked at. Many tests below are built the same way.
        CDC dc(&image, 96, 96);
        CBrush red(kRed);
        dc.SelectObject(red);
        // The right and bottom coordinates are left out: columns 2 to 7 and rows 3 to 6 are
        // covered. The one-pixel black pen takes the rim of that, which leaves 4 by 2 pixels for
        // the brush.
        EXPECT_TRUE(dc.Rectangle(2, 3, 8, 7));
    }
    EXPECT_EQ(Art(image),
              "............\n"
              "............\n"
              "............\n"
              "..######....\n"
              "..#rrrr#....\n"
              "..#rrrr#....\n"
              "..######....\n"
              "............\n"
              "............\n"
              "............\n");
}

TEST_F(CdcImage, RectangleWithoutPenIsOnePixelSmaller)
{
    {
        CDC dc(&image, 96, 96);
        dc.SelectStockObject(NULL_PEN);
        // The brush is a temporary that is gone after this statement, yet Rectangle still paints
        // with it: the context keeps what it needs of a selected object.
        dc.SelectObject(CBrush(kRed));
        dc.Rectangle(2, 3, 8, 7);
    }
    // Without a pen the fill does not grow into the place of the border: it stops at column 6 and
    // row 5, one short of the framed rectangle above.
    EXPECT_EQ(Ink(image), QRect(QPoint(2, 3), QPoint(6, 5)));
    EXPECT_EQ(Count(image, kRed), 5 * 3);
}

TEST_F(CdcImage, FillRectIgnoresPenAndRop)
{
    {
        CDC dc(&image, 96, 96);
        // An XOR would show at once, because the blue fill lies exactly over the red one and would
        // mix with it. The count asks for 24 pixels of plain blue instead.
        dc.SetROP2(R2_XORPEN);
        dc.FillRect(RECT{2, 3, 8, 7}, CBrush(kRed));
        dc.FillRect(RECT{8, 7, 2, 3}, CBrush(kBlue));  // corners in any order
    }
    EXPECT_EQ(Ink(image), QRect(QPoint(2, 3), QPoint(7, 6)));
    EXPECT_EQ(Count(image, kBlue), 6 * 4);
}

TEST_F(CdcImage, UpwardMappingGivesTheSamePixels)
{
    {
        CDC dc(&image, 96, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(1, -1);
        // With y running upwards from row 10, logical 7 is device row 3 and logical 3 is device
        // row 7. The rectangle is therefore the one of the first test, with the same exclusive
        // edges measured in device pixels.
        dc.SetViewportOrg(0, 10);
        dc.SelectObject(CBrush(kRed));
        dc.Rectangle(2, 7, 8, 3);
    }
    EXPECT_EQ(Ink(image), QRect(QPoint(2, 3), QPoint(7, 6)));
    EXPECT_EQ(Count(image, kRed), 4 * 2);
}

struct FrameCase {
    const char* name;
    int style;
    int width;
    // An empty middle cannot be told from this box alone, which is why the brush has a box of its
    // own.
    QRect ink;     // everything drawn
    QRect inside;  // the brush
};

class CdcWidePen : public testing::TestWithParam<FrameCase> {};

TEST_P(CdcWidePen, RectangleFrame)
{
    const FrameCase& c = GetParam();
    QImage image = Blank(20, 20);
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CPen(c.style, c.width, kBlack));
        dc.SelectObject(CBrush(kRed));
        // Ten pixels square, 4 to 13 both ways, before the pen's width is counted.
        dc.Rectangle(4, 4, 14, 14);
    }
    EXPECT_EQ(Ink(image), c.ink);
    QRect red;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            if (At(image, x, y) == kRed)
                red |= QRect(x, y, 1, 1);
    EXPECT_EQ(red, c.inside);
    // The count equals the area of the box, so the brush has left no gaps inside the frame.
    EXPECT_EQ(Count(image, kRed), c.inside.width() * c.inside.height());
}

// A PS_SOLID pen is centred on the outermost pixels, 4 and 13. Three wide it covers 3 to 5 and 12
// to 14, so the ink is 12 wide and the inside 6. Four wide it cannot be centred and the odd pixel
// goes to the left and top: 2 to 5 and 11 to 14. PS_INSIDEFRAME stays within 4 to 13 and takes its
// whole width from the inside, so four wide leaves 8 to 9.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcWidePen,
    testing::Values(FrameCase{"OnePixel", PS_SOLID, 1, QRect(4, 4, 10, 10), QRect(5, 5, 8, 8)},
                    FrameCase{"OnePixelInside", PS_INSIDEFRAME, 1, QRect(4, 4, 10, 10), QRect(5, 5, 8, 8)},
                    FrameCase{"ZeroIsOnePixel", PS_SOLID, 0, QRect(4, 4, 10, 10), QRect(5, 5, 8, 8)},
                    FrameCase{"ThreeCentred", PS_SOLID, 3, QRect(3, 3, 12, 12), QRect(6, 6, 6, 6)},
                    FrameCase{"ThreeInside", PS_INSIDEFRAME, 3, QRect(4, 4, 10, 10), QRect(7, 7, 4, 4)},
                    FrameCase{"FourCentred", PS_SOLID, 4, QRect(2, 2, 13, 13), QRect(6, 6, 5, 5)},
                    FrameCase{"FourInside", PS_INSIDEFRAME, 4, QRect(4, 4, 10, 10), QRect(8, 8, 2, 2)}),
    [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

TEST(CdcFigures, InsideFrameKeepsWideEllipsesInTheirBox)
{
    QImage inside = Blank(40, 40);
    QImage centred = Blank(40, 40);
    {
        CDC dc(&inside, 96, 96);
        dc.SelectObject(CPen(PS_INSIDEFRAME, 6, kBlack));
        dc.Ellipse(10, 10, 30, 30);
        // Drawn in the lower part of the same image. The two checks below cut the image into rows
        // 0 to 30 and rows 32 to 39, so neither figure counts in the other's box.
        dc.RoundRect(5, 32, 35, 39, 6, 6);
    }
    {
        CDC dc(&centred, 96, 96);
        dc.SelectObject(CPen(PS_SOLID, 6, kBlack));
        dc.Ellipse(10, 10, 30, 30);
    }
    EXPECT_EQ(Ink(inside.copy(0, 0, 40, 31)), QRect(10, 10, 20, 20));
    EXPECT_EQ(Ink(inside.copy(0, 32, 40, 8)), QRect(5, 0, 30, 7));
    // The contrast that gives the first checks their meaning: an ordinary pen of the same width
    // does spill over the box.
    EXPECT_FALSE(QRect(10, 10, 20, 20).contains(Ink(centred)));
}

TEST(CdcFigures, OnePixelEllipseCoversItsRegion)
{
    // Even and odd sizes, a box touching the image's corner, one a single pixel wide and a flat
    // one, since rounding tends to go wrong in such shapes.
    const RECT boxes[] = {{3, 4, 30, 21}, {0, 0, 9, 9}, {5, 5, 6, 20}, {2, 2, 38, 8}};
    for (const RECT& box : boxes) {
        QImage image = Blank(40, 40);
        {
            CDC dc(&image, 96, 96);
            dc.SelectObject(CBrush(kRed));
            dc.Ellipse(box);
        }
        // The region is built from the same box by separate calls, and filling and hit testing
        // have to agree pixel by pixel. If they did not, clipping to an ellipse and drawing one
        // would leave a seam.
        CRgn rgn;
        rgn.CreateEllipticRgnIndirect(box);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(At(image, x, y) != kWhite, rgn.PtInRegion(x, y)) << x << "," << y;
        // The outline is black, the inside red.
        EXPECT_EQ(At(image, box.left, (box.top + box.bottom) / 2), kBlack);
        // In a narrower box the outline can take up the whole figure, so there is no inside pixel
        // to ask for.
        if (box.right - box.left > 4 && box.bottom - box.top > 4) {
            EXPECT_EQ(At(image, (box.left + box.right) / 2, (box.top + box.bottom) / 2), kRed);
        }
    }
}

TEST(CdcFigures, RoundRectAndPolygonMatchTheirRegions)
{
    QImage image = Blank(50, 50);
    // The edges cross one another, so the middle of the star is filled under WINDING but would be
    // a hole under the alternate rule. The region is given the same fill mode for that reason.
    const POINT star[] = {{25, 1}, {40, 46}, {2, 18}, {48, 18}, {10, 46}};
    {
        CDC dc(&image, 96, 96);
        // With no pen the picture is the fill alone, which is what a polygon region describes.
        dc.SelectStockObject(NULL_PEN);
        dc.SelectStockObject(BLACK_BRUSH);
        dc.SetPolyFillMode(WINDING);
        dc.Polygon(star, 5);
    }
    CRgn rgn;
    rgn.CreatePolygonRgn(star, 5, WINDING);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(At(image, x, y) == kBlack, rgn.PtInRegion(x, y)) << x << "," << y;

    QImage round = Blank(50, 50);
    {
        CDC dc(&round, 96, 96);
        // The default black pen and the black brush together make one solid shape, so outline and
        // fill are compared with the region as a whole.
        dc.SelectStockObject(BLACK_BRUSH);
        dc.RoundRect(3, 5, 45, 40, 16, 12);
    }
    CRgn roundRgn;
    roundRgn.CreateRoundRectRgn(3, 5, 45, 40, 16, 12);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(At(round, x, y) == kBlack, roundRgn.PtInRegion(x, y)) << x << "," << y;
}

TEST(CdcFigures, PolygonOutlineIncludesTheFarEdge)
{
    QImage image = Blank(12, 10);
    // The same corners given to Rectangle would leave out column 8 and row 6. As a polygon they
    // are points the outline passes through, so it is 7 by 5 pixels.
    const POINT square[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CBrush(kRed));
        dc.Polygon(square, 4);
    }
    // The outline goes through every vertex; the fill is the pixels whose centres are inside.
    EXPECT_EQ(Art(image),
              "............\n"
              "............\n"
              "..#######...\n"
              "..#rrrrr#...\n"
              "..#rrrrr#...\n"
              "..#rrrrr#...\n"
              "..#######...\n"
              "............\n"
              "............\n"
              "............\n");
}

// ---- Lines

struct LineCase {
    // The case's name in the test list.
    const char* name;
    POINT from;
    POINT to;
    // Set one by one on a blank image for comparison, so their order carries no meaning; it
    // follows the direction of the line for the reader.
    std::vector<POINT> pixels;
};

class CdcLine : public testing::TestWithParam<LineCase> {};

TEST_P(CdcLine, LeavesOutTheLastPixel)
{
    const LineCase& c = GetParam();
    QImage image = Blank(12, 12);
    {
        CDC dc(&image, 96, 96);
        // MoveTo answers the position from before, which is the origin in a new context.
        EXPECT_EQ(dc.MoveTo(c.from), (POINT{0, 0}));
        EXPECT_TRUE(dc.LineTo(c.to));
        // The position moves to the end point although that pixel is not drawn. A following LineTo
        // then starts with it, and joined lines have neither a gap nor a pixel drawn twice.
        EXPECT_EQ(dc.GetCurrentPosition(), c.to);
    }
    QImage expected = Blank(12, 12);
    for (const POINT& p : c.pixels)
        expected.setPixel(p.x, p.y, qRgb(0, 0, 0));
    EXPECT_EQ(Art(image), Art(expected));
}

// Shallow climbs one row in four columns: at x = 2 the height is exactly 0.5 and goes to row 1.
// Steep is the same with the axes exchanged. Point has its first pixel as its last, so nothing is
// drawn, and OffTheEdge keeps the pixels it would have had without the image's border.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcLine,
    testing::Values(LineCase{"Horizontal", {1, 1}, {5, 1}, {{1, 1}, {2, 1}, {3, 1}, {4, 1}}},
                    LineCase{"Leftwards", {5, 1}, {1, 1}, {{5, 1}, {4, 1}, {3, 1}, {2, 1}}},
                    LineCase{"Vertical", {3, 2}, {3, 6}, {{3, 2}, {3, 3}, {3, 4}, {3, 5}}},
                    LineCase{"Diagonal", {1, 1}, {5, 5}, {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
                    LineCase{"DiagonalBack", {5, 5}, {1, 1}, {{5, 5}, {4, 4}, {3, 3}, {2, 2}}},
                    LineCase{"Shallow", {0, 0}, {4, 1}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
                    LineCase{"Steep", {2, 0}, {3, 4}, {{2, 0}, {2, 1}, {3, 2}, {3, 3}}},
                    LineCase{"Point", {4, 4}, {4, 4}, {}},
                    LineCase{"OffTheEdge", {-5, 3}, {3, 3}, {{0, 3}, {1, 3}, {2, 3}}}),
    [](const testing::TestParamInfo<LineCase>& info) { return info.param.name; });

TEST(CdcLines, PolylineDrawsEveryJointOnce)
{
    QImage image = Blank(12, 12);
    const POINT loop[] = {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}};
    {
        CDC dc(&image, 96, 96);
        dc.SetROP2(R2_NOT);
        EXPECT_TRUE(dc.Polyline(loop, 5));
        // One point makes no line, and the call says so.
        EXPECT_FALSE(dc.Polyline(loop, 1));
    }
    // Inverted once each: the joints would be white again if drawn twice.
    EXPECT_EQ(Count(image, kBlack), 32);
    EXPECT_EQ(At(image, 1, 1), kBlack);
    EXPECT_EQ(At(image, 9, 9), kBlack);
}

struct DashCase {
    const char* name;
    int style;
    std::string row;  // the first pixels of a line from (0, 0) rightwards; g for the background colour
};

class CdcDash : public testing::TestWithParam<DashCase> {};

TEST_P(CdcDash, CosmeticPatternsInPixels)
{
    const DashCase& c = GetParam();
    const int n = int(c.row.size());
    // Two columns more than the row has characters, so the pixel at the end point can be seen and
    // must be clear. That is the extra dot in the comparisons below.
    QImage opaque = Blank(n + 2, 3);
    QImage transparent = Blank(n + 2, 3);
    for (QImage* image : {&opaque, &transparent}) {
        CDC dc(image, 96, 96);
        dc.SelectObject(CPen(c.style, 0, kBlack));
        // An opaque background fills the gaps of a dashed pen with this colour; a transparent one
        // leaves the white image showing. Green tells the two apart.
        dc.SetBkColor(kGreen);
        dc.SetBkMode(image == &opaque ? OPAQUE : TRANSPARENT);
        // Two segments: the pattern carries on across the joint.
        const POINT line[] = {{0, 1}, {n / 3, 1}, {n, 1}};
        dc.Polyline(line, 3);
    }
    std::string gotOpaque;
    std::string gotTransparent;
    for (int x = 0; x < n + 1; ++x) {
        gotOpaque += At(opaque, x, 1) == kBlack ? '#' : At(opaque, x, 1) == kGreen ? 'g' : '.';
        gotTransparent += At(transparent, x, 1) == kBlack ? '#' : At(transparent, x, 1) == kGreen ? 'g' : '.';
    }
    // The transparent picture is expected to have the same dashes with the gaps left white, so one
    // row of the table serves both.
    std::string clear = c.row;
    std::replace(clear.begin(), clear.end(), 'g', '.');
    EXPECT_EQ(gotOpaque, c.row + ".");
    EXPECT_EQ(gotTransparent, clear + ".");
}

// The patterns are made of steps of three pixels: a dash is 18 on and 6 off, a dot 3 and 3,
// dash-dot 9, 6, 3, 6, and dash-dot-dot 9, 3, 3, 3, 3, 3. The rows run past one full period to
// show the repeat, and may stop in the middle of a dash.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcDash,
    testing::Values(
        DashCase{"Dash", PS_DASH, "##################gggggg##################gggggg######"},
        DashCase{"Dot", PS_DOT, "###ggg###ggg###ggg###ggg##"},
        DashCase{"DashDot", PS_DASHDOT, "#########gggggg###gggggg#########gggggg###g"},
        DashCase{"DashDotDot", PS_DASHDOTDOT, "#########ggg###ggg###ggg#########ggg###ggg###"},
        DashCase{"Solid", PS_SOLID, "####################"}),
    [](const testing::TestParamInfo<DashCase>& info) { return info.param.name; });

TEST(CdcLines, DashesCarryOnFromLineToToLineTo)
{
    QImage image = Blank(40, 4);
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CPen(PS_DOT, 0, kBlack));
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 1);
        // The first call ends one pixel into a gap. The second takes up from there: pixels 4 and 5
        // finish the gap and the next dot starts at 6.
        dc.LineTo(4, 1);
        dc.LineTo(10, 1);
        // A clipped line keeps its dashes where they were.
        dc.IntersectClipRect(5, 0, 40, 4);
        // MoveTo starts the pattern afresh. Counted from x = 0, the dots lie at 0 to 2, 6 to 8, 12
        // to 14 and 18 to 19, and the clip at 5 takes away just the first.
        dc.MoveTo(0, 2);
        dc.LineTo(20, 2);
    }
    auto row = [&](int y, int n) {
        std::string s;
        for (int x = 0; x < n; ++x)
            s += At(image, x, y) == kBlack ? '#' : '.';
        return s;
    };
    EXPECT_EQ(row(1, 11), "###...###..");
    EXPECT_EQ(row(2, 20), "......###...###...##");
}

TEST(CdcLines, WideDashesAndCaps)
{
    QImage flat = Blank(60, 30);
    QImage square = Blank(60, 30);
    QImage dashed = Blank(60, 30);
    // The geometric pens take their colour from a LOGBRUSH, and their end caps from the style
    // bits.
    const LOGBRUSH black{BS_SOLID, kBlack, 0};
    {
        CDC dc(&flat, 96, 96);
        dc.SelectObject(CPen(PS_GEOMETRIC | PS_ENDCAP_FLAT, 5, black));
        dc.MoveTo(20, 10);
        dc.LineTo(40, 10);
    }
    {
        CDC dc(&square, 96, 96);
        dc.SelectObject(CPen(PS_GEOMETRIC | PS_ENDCAP_SQUARE, 5, black));
        dc.MoveTo(20, 10);
        dc.LineTo(40, 10);
    }
    {
        CDC dc(&dashed, 96, 96);
        dc.SelectObject(CPen(PS_DASH, 3, kBlack));
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 15);
        dc.LineTo(60, 15);
    }
    const QRect f = Ink(flat);
    const QRect s = Ink(square);
    EXPECT_EQ(f.height(), 5);
    EXPECT_NEAR(f.width(), 20, 1);
    // A square cap adds half the pen's width at both ends, 20 + 2 * 2.5 = 25. The tolerance of one
    // allows for where the half pixels fall.
    EXPECT_NEAR(s.width(), 25, 1);
    EXPECT_EQ(s.height(), 5);
    // Dashes three widths long, gaps one: 60 pixels hold five of each.
    int runs = 0;
    // Counts the places where black begins, at the left edge or after a pixel that is not black.
    // With 9 on and 3 off a period is 12 pixels, and 60 / 12 is 5.
    for (int x = 0; x < 60; ++x)
        runs += At(dashed, x, 15) == kBlack && (x == 0 || At(dashed, x - 1, 15) != kBlack);
    EXPECT_EQ(runs, 5);
    EXPECT_EQ(Ink(dashed).height(), 3);
}

TEST(CdcLines, BadPensAreRefused)
{
    // One object is used for the whole list. The last calls also show that a pen can be created
    // again over one that already exists.
    CPen pen;
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_SOLID, 3, kBlack));  // not for CreatePen
    EXPECT_FALSE(pen.CreatePen(42, 1, kBlack));
    const LOGBRUSH brush{BS_SOLID, kBlack, 0};
    EXPECT_FALSE(pen.CreatePen(PS_COSMETIC | PS_SOLID, 3, brush));       // cosmetic is one wide
    EXPECT_FALSE(pen.CreatePen(PS_GEOMETRIC | PS_ALTERNATE, 3, brush));  // alternate is cosmetic
    EXPECT_FALSE(pen.CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, brush));   // styles missing
    // The lengths come with their count, and the pen then reports the three it was given.
    const uint32_t styles[] = {2, 1, 1};
    EXPECT_TRUE(pen.CreatePen(PS_COSMETIC | PS_USERSTYLE, 1, brush, 3, styles));
    EXPECT_EQ(pen.UserStyle().size(), 3u);
    EXPECT_TRUE(pen.CreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_MITER, 4, brush));
}

TEST(CdcLines, UserStyleRepeatsOddCounts)
{
    QImage image = Blank(20, 3);
    const LOGBRUSH brush{BS_SOLID, kBlack, 0};
    // Three lengths make a period of twice their sum, twelve pixels, because dashes and gaps
    // change roles on the second pass. A line of 18 pixels shows one and a half periods.
    const uint32_t styles[] = {2, 1, 3};
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CPen(PS_COSMETIC | PS_USERSTYLE, 1, brush, 3, styles));
        dc.SetBkMode(TRANSPARENT);
        dc.MoveTo(0, 1);
        dc.LineTo(18, 1);
    }
    std::string row;
    for (int x = 0; x < 18; ++x)
        row += At(image, x, 1) == kBlack ? '#' : '.';
    // 2 on, 1 off, 3 on, then 2 off, 1 on, 3 off.
    EXPECT_EQ(row, "##.###..#...##.###");
}

// ---- Brushes

struct HatchCase {
    int style;
    // The point in device pixels where the top left corner of a hatch cell is anchored.
    POINT origin;
};

class CdcHatch : public testing::TestWithParam<HatchCase> {};

TEST_P(CdcHatch, EightPixelCellsFromTheBrushOrigin)
{
    const HatchCase& c = GetParam();
    // The expected picture is worked out from the cell's own bits, so this test is about placing
    // and colouring them. Whether the cells look right is checked separately below.
    const uint8_t* bits = CBrush::HatchBits(c.style);
    ASSERT_NE(bits, nullptr);
    // A red ground, unlike both the hatch colour and the background colour, shows which pixels a
    // transparent hatch leaves alone.
    QImage opaque = Blank(24, 24, QImage::Format_RGB32, kRed);
    QImage transparent = Blank(24, 24, QImage::Format_RGB32, kRed);
    for (QImage* image : {&opaque, &transparent}) {
        CDC dc(image, 96, 96);
        dc.SetBkColor(kBlue);
        dc.SetBkMode(image == &opaque ? OPAQUE : TRANSPARENT);
        dc.SetBrushOrg(c.origin);
        dc.FillRect(RECT{0, 0, 24, 24}, CBrush(c.style, kBlack));
    }
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            // The mask with 7 wraps negative distances too: with the origin at y = 5, row 0 gives
            // -5 & 7 = 3, the row of the cell that holds the horizontal line. The high bit of a
            // byte is the leftmost pixel.
            const bool set = (bits[(y - c.origin.y) & 7] >> (7 - ((x - c.origin.x) & 7))) & 1;
            ASSERT_EQ(At(opaque, x, y), set ? kBlack : kBlue) << x << "," << y;
            ASSERT_EQ(At(transparent, x, y), set ? kBlack : kRed) << x << "," << y;
        }
}

// The six styles at the origin, then four of them shifted along one axis or both, so that a mix-up
// of x and y or a wrong sign would show.
INSTANTIATE_TEST_SUITE_P(Styles, CdcHatch,
                         testing::Values(HatchCase{HS_HORIZONTAL, {0, 0}}, HatchCase{HS_VERTICAL, {0, 0}},
                                         HatchCase{HS_FDIAGONAL, {0, 0}}, HatchCase{HS_BDIAGONAL, {0, 0}},
                                         HatchCase{HS_CROSS, {0, 0}}, HatchCase{HS_DIAGCROSS, {0, 0}},
                                         HatchCase{HS_HORIZONTAL, {0, 5}}, HatchCase{HS_FDIAGONAL, {3, 0}},
                                         HatchCase{HS_CROSS, {2, 6}}, HatchCase{HS_DIAGCROSS, {7, 1}}));

TEST(CdcBrushes, HatchCellsLookAsNamed)
{
    // Reads one column of the cell from top to bottom, the first character being row 0.
    auto column = [](int style, int x) {
        std::string s;
        for (int y = 0; y < 8; ++y)
            s += (CBrush::HatchBits(style)[y] >> (7 - x)) & 1 ? '#' : '.';
        return s;
    };
    EXPECT_EQ(column(HS_HORIZONTAL, 0), "...#....");
    EXPECT_EQ(column(HS_VERTICAL, 3), "########");
    EXPECT_EQ(column(HS_FDIAGONAL, 0), "#.......");  // top left to bottom right
    EXPECT_EQ(column(HS_BDIAGONAL, 0), ".......#");  // bottom left to top right
    // Styles run from 0 to 5, so 6 is the first one past the end.
    EXPECT_EQ(CBrush::HatchBits(6), nullptr);
    EXPECT_FALSE(CBrush().CreateHatchBrush(-1, kBlack));
}

TEST(CdcBrushes, MonochromePatternUsesTextAndBackgroundColours)
{
    // Rows padded to 16 bits, the high bit leftmost.
    const uint8_t rows[16] = {0xF0, 0, 0x0F, 0, 0xCC, 0, 0x33, 0, 0x81, 0, 0x42, 0, 0x24, 0, 0x18, 0};
    CBitmap bits;
    ASSERT_TRUE(bits.CreateBitmap(8, 8, 1, 1, rows));
    EXPECT_TRUE(bits.IsMonochrome());
    const CBrush pattern(bits);
    ASSERT_FALSE(pattern.IsNull());
    EXPECT_TRUE(pattern.IsMonoPattern());
    QImage image = Blank(20, 20);
    const POINT origin{2, 3};
    {
        CDC dc(&image, 96, 96);
        dc.SetTextColor(kRed);
        dc.SetBkColor(kGreen);
        dc.SetBkMode(TRANSPARENT);  // patterns are opaque all the same
        dc.SetBrushOrg(origin);
        dc.SelectObject(pattern);
        dc.SelectStockObject(NULL_PEN);
        // Without a pen a rectangle stops one pixel earlier, so 21 is needed to cover all 20
        // columns and rows.
        dc.Rectangle(0, 0, 21, 21);
    }
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // A one bit takes the background colour and a zero bit the text colour, which is
            // easily got the wrong way round. The pixel at the origin (2, 3) reads the high bit of
            // 0xF0, a one, and is green.
            const bool one = (rows[2 * ((y - origin.y) & 7)] >> (7 - ((x - origin.x) & 7))) & 1;
            ASSERT_EQ(At(image, x, y), one ? kGreen : kRed) << x << "," << y;
        }
}

TEST(CdcBrushes, ColourPatternTiles)
{
    QImage tile = Blank(2, 2, QImage::Format_RGB32, kBlue);
    tile.setPixel(0, 0, qRgb(255, 0, 0));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(tile));
    QImage image = Blank(6, 6);
    {
        CDC dc(&image, 96, 96);
        dc.FillRect(RECT{0, 0, 6, 6}, CBrush(bitmap));
    }
    // The red pixel of the 2 by 2 tile lands where both coordinates are even, 3 * 3 places in a 6
    // by 6 image. A colour pattern brings its own colours, so no text or background colour is set.
    EXPECT_EQ(Count(image, kRed), 9);
    EXPECT_EQ(At(image, 4, 2), kRed);
    EXPECT_EQ(At(image, 5, 2), kBlue);
}

// ---- Raster operations

struct RopCase {
    int rop;
    uint32_t expected;  // of pen 0xF00F33 over destination 0x123456, 0xRRGGBB
};

class CdcRop2 : public testing::TestWithParam<RopCase> {};

TEST_P(CdcRop2, CombinesPenAndDestination)
{
    const RopCase& c = GetParam();
    // The second format has an alpha byte in the same word. An operation such as R2_NOT applied to
    // the whole word would turn an opaque pixel transparent, so alpha is checked as well.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        QImage image(4, 4, format);
        image.fill(QColor(0x12, 0x34, 0x56));
        {
            CDC dc(&image, 96, 96);
            dc.SetROP2(c.rop);
            dc.SelectObject(CBrush(RGB(0xF0, 0x0F, 0x33)));
            CRgn rgn;
            // The left half of the image, so that column 2 can show the untouched destination.
            rgn.CreateRectRgn(0, 0, 2, 4);
            // PaintRgn fills with the current brush through the raster operation, so the brush
            // plays the pen's part here.
            dc.PaintRgn(rgn);
        }
        EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFF, c.expected) << c.rop;
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
        EXPECT_EQ(image.pixel(2, 0) & 0xFFFFFF, 0x123456u);
    }
}

// For example XOR gives 0xF0 ^ 0x12 = 0xE2, 0x0F ^ 0x34 = 0x3B and 0x33 ^ 0x56 = 0x65, that is
// 0xE23B65. The mask with 0xFFFFFF removes the top byte which a complement sets.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcRop2,
    testing::Values(RopCase{R2_BLACK, 0x000000}, RopCase{R2_NOTMERGEPEN, ~(0xF00F33u | 0x123456u) & 0xFFFFFF},
                    RopCase{R2_MASKNOTPEN, ~0xF00F33u & 0x123456u}, RopCase{R2_NOTCOPYPEN, ~0xF00F33u & 0xFFFFFF},
                    RopCase{R2_MASKPENNOT, 0xF00F33u & ~0x123456u & 0xFFFFFF}, RopCase{R2_NOT, ~0x123456u & 0xFFFFFF},
                    RopCase{R2_XORPEN, 0xF00F33u ^ 0x123456u},
                    RopCase{R2_NOTMASKPEN, ~(0xF00F33u & 0x123456u) & 0xFFFFFF},
                    RopCase{R2_MASKPEN, 0xF00F33u & 0x123456u},
                    RopCase{R2_NOTXORPEN, ~(0xF00F33u ^ 0x123456u) & 0xFFFFFF}, RopCase{R2_NOP, 0x123456},
                    RopCase{R2_MERGENOTPEN, (~0xF00F33u | 0x123456u) & 0xFFFFFF}, RopCase{R2_COPYPEN, 0xF00F33},
                    RopCase{R2_MERGEPENNOT, (0xF00F33u | ~0x123456u) & 0xFFFFFF},
                    RopCase{R2_MERGEPEN, 0xF00F33u | 0x123456u}, RopCase{R2_WHITE, 0xFFFFFF}));

// A mixed scene that several tests share: dashed, wide and thin pens, hatched and solid brushes,
// curves, a self-crossing polygon and a diagonal line. It selects its own pens and brushes before
// using them, so two runs under the same settings draw the same pixels. They are left selected
// afterwards.
void DrawEverything(CDC& dc)
{
    dc.SelectObject(CPen(PS_DASHDOT, 0, RGB(200, 30, 90)));
    dc.SelectObject(CBrush(HS_DIAGCROSS, RGB(10, 200, 40)));
    dc.Rectangle(3, 4, 40, 30);
    dc.SelectObject(CPen(PS_SOLID, 5, RGB(60, 70, 250)));
    dc.SelectObject(CBrush(RGB(90, 90, 10)));
    dc.Ellipse(20, 10, 70, 50);
    dc.RoundRect(5, 40, 60, 70, 20, 14);
    const POINT star[] = {{50, 5}, {70, 60}, {20, 25}, {78, 25}, {30, 60}};
    dc.SelectObject(CPen(PS_SOLID, 0, RGB(255, 128, 0)));
    dc.Polygon(star, 5);
    dc.Pie(0, 0, 60, 60, 60, 30, 30, 0);
    dc.MoveTo(0, 79);
    dc.LineTo(79, 0);
}

TEST(CdcRop2Twice, XorDrawnTwiceRestoresTheImage)
{
    // These three are their own inverse: applied twice with the same pen, they give back the
    // destination. A pixel touched an odd number of times within one run is put right by the
    // second run.
    for (int rop : {R2_XORPEN, R2_NOT, R2_NOTXORPEN}) {
        QImage image = Blank(80, 80);
        // Varied colours rather than plain white, so that a wrongly restored pixel has little
        // chance of going unnoticed.
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x)
                image.setPixel(x, y, qRgb(x * 3, y * 3, (x ^ y) & 0xFF));
        const QImage before = image.copy();
        {
            CDC dc(&image, 96, 96);
            dc.SetROP2(rop);
            dc.SetBkMode(TRANSPARENT);
            DrawEverything(dc);
            // Guards against passing because nothing was drawn at all.
            EXPECT_NE(image, before);
            DrawEverything(dc);
        }
        EXPECT_EQ(image, before) << rop;
    }
}

// ---- Clipping

TEST(CdcClip, RegionClipsEveryPixel)
{
    // The ellipse is given in device pixels, and the last loop compares the clipped fill with it
    // pixel by pixel.
    QImage image = Blank(40, 30);
    CRgn rgn;
    rgn.CreateEllipticRgn(5, 5, 35, 25);
    {
        CDC dc(&image, 96, 96);
        // Device units: the mapping does not move the region.
        dc.SetWindowOrg(100, 100);
        EXPECT_EQ(dc.SelectClipRgn(&rgn), COMPLEXREGION);
        // With the window origin at 100 this covers device 0 to 40 by 0 to 30, the whole image.
        dc.FillRect(RECT{100, 100, 140, 130}, CBrush(kBlack));
        RECT box;
        EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
        // The clip box comes back in logical units, so the region's bounds of 5 to 35 and 5 to 25
        // have 100 added.
        EXPECT_EQ(box, (RECT{105, 105, 135, 125}));
        CRgn clip;
        // One means that a clip region is set; a context without one answers 0.
        EXPECT_EQ(dc.GetClipRgn(clip), 1);
        EXPECT_TRUE(clip.EqualRgn(rgn));
        EXPECT_TRUE(dc.PtVisible(120, 115));
        // Device (5, 5) is the corner of the ellipse's box, inside the bounds but outside the
        // curve. The test therefore looks at the region and not just at its box.
        EXPECT_FALSE(dc.PtVisible(105, 105));
    }
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(At(image, x, y) == kBlack, rgn.PtInRegion(x, y)) << x << "," << y;
}

TEST(CdcClip, RectanglesInLogicalUnits)
{
    QImage image = Blank(30, 30);
    {
        CDC dc(&image, 96, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(2, 2);
        dc.SetViewportExt(1, 1);
        CRgn none;
        EXPECT_EQ(dc.GetClipRgn(none), 0);
        // Two logical units make one pixel, so the coordinates are halved on the way in.
        // GetClipBox doubles them again on the way out.
        EXPECT_EQ(dc.IntersectClipRect(10, 10, 40, 40), SIMPLEREGION);  // device 5..20
        EXPECT_EQ(dc.ExcludeClipRect(20, 20, 30, 30), COMPLEXREGION);   // device 10..15
        dc.FillRect(RECT{0, 0, 60, 60}, CBrush(kBlack));
        RECT box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, (RECT{10, 10, 40, 40}));
    }
    EXPECT_EQ(Ink(image), QRect(5, 5, 15, 15));
    // 225 pixels of the square less the 25 of the hole.
    EXPECT_EQ(Count(image, kBlack), 15 * 15 - 5 * 5);
    EXPECT_EQ(At(image, 12, 12), kWhite);
}

TEST(CdcClip, CombineSaveRestoreAndRemove)
{
    QImage image = Blank(30, 10);
    {
        CDC dc(&image, 96, 96);
        dc.IntersectClipRect(0, 0, 10, 10);
        // Each fill below goes to a row of its own, so the four rows record which clip was in
        // force at that time.
        const int saved = dc.SaveDC();
        CRgn more;
        more.CreateRectRgn(20, 0, 25, 10);
        EXPECT_EQ(dc.ExtSelectClipRgn(&more, RGN_OR), COMPLEXREGION);
        // A null region has no meaning for RGN_AND and is refused. The clip stays as it was, as
        // row 0 shows.
        EXPECT_EQ(dc.ExtSelectClipRgn(nullptr, RGN_AND), ERROR);
        dc.FillRect(RECT{0, 0, 30, 1}, CBrush(kBlack));
        EXPECT_TRUE(dc.RestoreDC(saved));
        dc.FillRect(RECT{0, 1, 30, 2}, CBrush(kBlack));
        // Null takes the clip away and leaves the whole surface, which counts as a simple region.
        EXPECT_EQ(dc.SelectClipRgn(nullptr), SIMPLEREGION);
        dc.FillRect(RECT{0, 2, 30, 3}, CBrush(kBlack));
        CRgn empty;
        empty.CreateRectRgn(0, 0, 0, 0);
        // An empty region is not the same as none: it lets nothing through, so row 3 stays white.
        EXPECT_EQ(dc.SelectClipRgn(&empty), NULLREGION);
        dc.FillRect(RECT{0, 3, 30, 4}, CBrush(kBlack));
        EXPECT_FALSE(dc.RectVisible(RECT{0, 0, 30, 10}));
    }
    auto row = [&](int y) {
        std::string s;
        for (int x = 0; x < 30; ++x)
            s += At(image, x, y) == kBlack ? '#' : '.';
        return s;
    };
    EXPECT_EQ(row(0), "##########..........#####.....");
    EXPECT_EQ(row(1), "##########....................");
    EXPECT_EQ(row(2), "##############################");
    EXPECT_EQ(row(3), "..............................");
}

TEST(CdcClip, OffsetClipMovesByLogicalUnits)
{
    QImage image = Blank(20, 20);
    {
        CDC dc(&image, 96, 96);
        // Set while one unit is one pixel. The clip is held in device pixels, so the change of
        // mapping after it does not stretch it; the shift alone is scaled, from (3, 4) to (6, 8).
        dc.IntersectClipRect(0, 0, 4, 4);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(2, 2);
        dc.OffsetClipRgn(3, 4);  // device 6, 8
        dc.SetMapMode(MM_TEXT);
        dc.FillRect(RECT{0, 0, 20, 20}, CBrush(kBlack));
    }
    EXPECT_EQ(Ink(image), QRect(6, 8, 4, 4));
}

// ---- Objects and state

TEST(CdcObjects, SelectAnswersThePreviousObject)
{
    // Equality of these objects is used to ask whether two handles stand for the same thing, so
    // the tests can follow an object into the context and out again.
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    const CPen red(PS_SOLID, 1, kRed);
    const CPen previous = dc.SelectObject(red);
    // A new context starts with the stock black pen, and further down the white brush and the
    // system font show themselves in the same way.
    EXPECT_TRUE(previous == CGdiObject::Stock(BLACK_PEN));
    EXPECT_TRUE(previous.IsStock());
    EXPECT_TRUE(dc.SelectObject(previous) == red);
    EXPECT_TRUE(dc.SelectStockObject(NULL_BRUSH) == CGdiObject::Stock(WHITE_BRUSH));
    EXPECT_EQ(dc.GetCurrentBrush().Style(), BS_NULL);
    EXPECT_TRUE(dc.SelectStockObject(DEFAULT_GUI_FONT) == CGdiObject::Stock(SYSTEM_FONT));
    // Nothing is selected for an empty or unknown object.
    EXPECT_TRUE(dc.SelectObject(CPen()).IsNull());
    EXPECT_TRUE(dc.SelectStockObject(9).IsNull());
    EXPECT_TRUE(dc.GetCurrentPen() == CGdiObject::Stock(BLACK_PEN));
    // Through the base class.
    const CGdiObject brush = CBrush(kGreen);
    EXPECT_EQ(dc.SelectObject(brush).GetObjectType(), OBJ_BRUSH);
    EXPECT_TRUE(dc.GetCurrentBrush() == brush);
    // A bitmap needs a memory context.
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 4, 4);
    // This is an information context, so the bitmap is refused.
    EXPECT_TRUE(dc.SelectObject(bitmap).IsNull());
}

TEST(CdcObjects, DeletingASelectedObjectIsHarmless)
{
    QImage image = Blank(8, 8);
    {
        CDC dc(&image, 96, 96);
        CBrush brush(kRed);
        dc.SelectObject(brush);
        // Deleting empties this handle, and a second delete has nothing left to do and answers
        // false. The context still has the brush: the 8 by 8 rectangle has an inside of 6 by 6,
        // which is 36 red pixels.
        EXPECT_TRUE(brush.DeleteObject());
        EXPECT_TRUE(brush.IsNull());
        EXPECT_FALSE(brush.DeleteObject());
        dc.Rectangle(0, 0, 8, 8);
    }
    EXPECT_EQ(Count(image, kRed), 36);
}

TEST(CdcObjects, SaveAndRestoreState)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    // The answer is the depth of the stack, counted from one, and can be kept to come back to this
    // level directly.
    const int first = dc.SaveDC();
    EXPECT_EQ(first, 1);
    dc.SetMapMode(MM_TWIPS);
    dc.SetWindowOrg(5, 6);
    dc.SetTextColor(kRed);
    dc.SetBkMode(TRANSPARENT);
    dc.SetROP2(R2_XORPEN);
    dc.SetTextAlign(TA_BASELINE | TA_CENTER);
    dc.SelectObject(CPen(PS_DOT, 0, kBlue));
    dc.MoveTo(3, 4);
    EXPECT_EQ(dc.SaveDC(), 2);
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_EQ(dc.SaveDC(), 3);
    // -1 takes the newest level off. That one was saved in MM_LOMETRIC, so the mode seems
    // unchanged; the next one brings MM_TWIPS back.
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_TRUE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetMapMode(), MM_TWIPS);
    EXPECT_EQ(dc.GetWindowOrg(), (POINT{5, 6}));
    // A positive number names a level. The checks that follow go through the attributes changed
    // since then and find the defaults of a new context.
    EXPECT_TRUE(dc.RestoreDC(first));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetWindowOrg(), (POINT{0, 0}));
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetTextAlign(), 0u);
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{0, 0}));
    EXPECT_TRUE(dc.GetCurrentPen() == CGdiObject::Stock(BLACK_PEN));
    // The stack is empty by now, so relative and absolute levels are refused alike.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_FALSE(dc.RestoreDC(1));
    EXPECT_FALSE(dc.RestoreDC(0));
}

TEST(CdcObjects, AttributesRefuseUnknownValues)
{
    CDC dc;
    // Attributes can be set with no device attached. Zero is the answer to a value out of range,
    // and the later calls that answer the defaults show that the refused ones changed nothing.
    EXPECT_EQ(dc.SetBkMode(3), 0);
    EXPECT_EQ(dc.SetROP2(17), 0);
    EXPECT_EQ(dc.SetROP2(0), 0);
    EXPECT_EQ(dc.SetPolyFillMode(3), 0);
    EXPECT_EQ(dc.SetStretchBltMode(9), 0);
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(dc.SetROP2(R2_NOT), R2_COPYPEN);
    // The top byte is not part of the colour and is dropped.
    EXPECT_EQ(dc.SetTextColor(0xFF123456), kBlack);
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);
}

TEST(CdcDevice, CapabilitiesOfAnImage)
{
    QImage image = Blank(300, 200);
    CDC dc(&image, 96, 96);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 300);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 200);
    // The width in millimetres: 300 * 25.4 / 96 = 79.4, given as a whole number.
    EXPECT_EQ(dc.GetDeviceCaps(HORZSIZE), 79);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 300);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALOFFSETX), 0);
    EXPECT_EQ(dc.GetDeviceCaps(BITSPIXEL), 32);
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(dc.IsPixelExact());
    EXPECT_EQ(dc.GetImage(), &image);
    QImage other = Blank(30, 20);
    CDC fine(&other, 600, 300);
    EXPECT_EQ(fine.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_EQ(fine.GetDeviceCaps(LOGPIXELSY), 300);
    CDC ic;
    // An information context describes a device without drawing on it. It takes the page size it
    // is given, and Rectangle answers false instead of failing in some harder way.
    ic.CreateIC(DeviceKind::Printer, 600, 600, SIZE{4800, 6600});
    EXPECT_EQ(ic.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(ic.GetDeviceCaps(HORZRES), 4800);
    EXPECT_TRUE(ic.IsPrinting());
    EXPECT_FALSE(ic.CanDraw());
    EXPECT_FALSE(ic.Rectangle(0, 0, 10, 10));
}

// ---- Images

TEST(CdcImages, MemoryContextBlits)
{
    // Follows a bitmap through its life in a memory context: created, selected, drawn on, copied
    // to the image, deselected and taken up by another context.
    QImage image = Blank(20, 20);
    CDC dc(&image, 96, 96);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    EXPECT_TRUE(memory.IsMemoryDC());
    EXPECT_EQ(memory.GetDeviceCaps(LOGPIXELSX), 96);
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 6, 4));
    // A memory context begins with a bitmap of one pixel. It has to be kept, because selecting it
    // again is the way to free the other bitmap.
    const CBitmap initial = memory.SelectObject(bitmap);
    EXPECT_FALSE(initial.IsNull());
    EXPECT_EQ(initial.GetSize(), (SIZE{1, 1}));
    memory.FillSolidRect(RECT{0, 0, 6, 4}, kRed);
    memory.SetPixel(5, 3, kBlue);
    EXPECT_EQ(memory.GetPixel(5, 3), kBlue);
    // The source's last pixel (5, 3) lands on (2 + 5, 3 + 3) = (7, 6), which the blue mark
    // confirms.
    EXPECT_TRUE(dc.BitBlt(2, 3, 6, 4, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(At(image, 2, 3), kRed);
    EXPECT_EQ(At(image, 7, 6), kBlue);
    EXPECT_EQ(At(image, 8, 6), kWhite);
    EXPECT_EQ(At(image, 1, 3), kWhite);
    // A bitmap is in one context at a time.
    CDC other;
    other.CreateCompatibleDC(&dc);
    // Refused while the first context holds the bitmap. The same call succeeds at the end, once
    // the bitmap has been deselected.
    EXPECT_TRUE(other.SelectObject(bitmap).IsNull());
    // Deselected, it keeps what was drawn.
    EXPECT_TRUE(memory.SelectObject(initial) == bitmap);
    EXPECT_EQ(bitmap.Image().pixel(5, 3) & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(other.SelectObject(bitmap).IsNull());
}

struct BlitCase {
    uint32_t rop;
    uint32_t expected;  // source 0xF00F33 over destination 0x123456
};

class CdcBlit : public testing::TestWithParam<BlitCase> {};

TEST_P(CdcBlit, CombinesSourceAndDestination)
{
    const BlitCase& c = GetParam();
    QImage source(2, 2, QImage::Format_RGB32);
    source.fill(QColor(0xF0, 0x0F, 0x33));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(0x12, 0x34, 0x56));
    {
        CDC dc(&image, 96, 96);
        // The brush has the source's colour, so operations on the pattern can use the same two
        // operands in the table as those on the source.
        dc.SelectObject(CBrush(RGB(0xF0, 0x0F, 0x33)));
        EXPECT_TRUE(dc.BitBlt(0, 0, 2, 2, source, 0, 0, c.rop));
    }
    EXPECT_EQ(image.pixel(1, 1) & 0xFFFFFF, c.expected);
    // Outside the 2 by 2 blit the destination has to keep its colour.
    EXPECT_EQ(image.pixel(2, 2) & 0xFFFFFF, 0x123456u);
}

// SRCERASE is the source and the inverted destination: 0xF0 & 0xED = 0xE0, 0x0F & 0xCB = 0x0B and
// 0x33 & 0xA9 = 0x21, so 0xE00B21. DSTINVERT, BLACKNESS and WHITENESS use neither source nor
// brush.
INSTANTIATE_TEST_SUITE_P(
    Table, CdcBlit,
    testing::Values(BlitCase{SRCCOPY, 0xF00F33}, BlitCase{SRCAND, 0xF00F33u & 0x123456u},
                    BlitCase{SRCPAINT, 0xF00F33u | 0x123456u}, BlitCase{SRCINVERT, 0xF00F33u ^ 0x123456u},
                    BlitCase{SRCERASE, 0xF00F33u & ~0x123456u & 0xFFFFFF}, BlitCase{NOTSRCCOPY, ~0xF00F33u & 0xFFFFFF},
                    BlitCase{NOTSRCERASE, ~(0xF00F33u | 0x123456u) & 0xFFFFFF},
                    BlitCase{MERGEPAINT, (~0xF00F33u | 0x123456u) & 0xFFFFFF}, BlitCase{PATCOPY, 0xF00F33},
                    BlitCase{PATINVERT, 0xF00F33u ^ 0x123456u}, BlitCase{DSTINVERT, ~0x123456u & 0xFFFFFF},
                    BlitCase{BLACKNESS, 0}, BlitCase{WHITENESS, 0xFFFFFF}));

TEST(CdcImages, StretchMirrorAndMonochrome)
{
    QImage source = Blank(2, 1);
    source.setPixel(0, 0, qRgb(255, 0, 0));  // red, white
    QImage image = Blank(8, 4);
    {
        CDC dc(&image, 96, 96);
        EXPECT_TRUE(dc.StretchBlt(0, 0, 4, 2, source, 0, 0, 2, 1, SRCCOPY));
        // The negative width reads from column 2 leftwards, so white comes first and red second.
        EXPECT_TRUE(dc.StretchBlt(4, 0, 4, 2, source, 2, 0, -2, 1, SRCCOPY));  // mirrored
        QImage mono(2, 1, QImage::Format_Mono);
        mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        mono.setPixel(0, 0, 0);
        mono.setPixel(1, 0, 1);
        // As with a pattern, a zero bit becomes the text colour and a one bit the background
        // colour, in place of the black and white of the image's own colour table.
        dc.SetTextColor(kBlue);
        dc.SetBkColor(kGreen);
        EXPECT_TRUE(dc.BitBlt(0, 3, 2, 1, mono, 0, 0, SRCCOPY));
        // A source mostly outside the image draws only its inside part.
        EXPECT_TRUE(dc.StretchBlt(0, 2, 8, 1, source, -6, 0, 8, 1, SRCCOPY));
        // An operation that needs both source and pattern is not among those supported.
        EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, source, 0, 0, 0x00C000CA));  // MERGECOPY
        EXPECT_FALSE(dc.BitBlt(0, 0, 2, 2, static_cast<const CDC*>(nullptr), 0, 0, SRCCOPY));
    }
    EXPECT_EQ(Art(image),
              "rr....rr\n"
              "rr....rr\n"
              "......r.\n"
              "bg......\n");
}

TEST(CdcImages, SourceInvertTwiceRestores)
{
    QImage image = Blank(10, 10);
    for (int i = 0; i < 10; ++i)
        image.setPixel(i, i, qRgb(i * 20, 100, 200));
    const QImage before = image.copy();
    // The source has an alpha channel and the image has none. The comparison at the end would show
    // if the source's alpha byte had disturbed the result.
    QImage source = Blank(10, 10, QImage::Format_ARGB32, kGreen);
    {
        CDC dc(&image, 96, 96);
        dc.BitBlt(1, 1, 8, 8, source, 0, 0, SRCINVERT);
        EXPECT_NE(image, before);
        dc.BitBlt(1, 1, 8, 8, source, 0, 0, SRCINVERT);
        dc.PatBlt(0, 0, 5, 5, DSTINVERT);
        // Negative sizes reach left and up from (5, 5) without including it, columns and rows 0 to
        // 4. That is the square of the call before, so the two inversions cancel.
        dc.PatBlt(5, 5, -5, -5, DSTINVERT);
        dc.SelectObject(CBrush(HS_CROSS, kRed));
        // The hatch is placed by the brush origin, which does not change between the two calls, so
        // the same pixels are combined twice.
        dc.PatBlt(0, 0, 10, 10, PATINVERT);
        dc.PatBlt(0, 0, 10, 10, PATINVERT);
        dc.InvertRect(RECT{2, 2, 7, 9});
        dc.InvertRect(RECT{2, 2, 7, 9});
    }
    EXPECT_EQ(image, before);
}

TEST(CdcImages, AlphaBlendMixes)
{
    QImage source(1, 1, QImage::Format_ARGB32);
    // Fully transparent black: blending leaves the white image as it is, while a blit copies the
    // colour and takes no notice of alpha.
    source.fill(QColor(0, 0, 0, 0));
    QImage image = Blank(2, 1);
    {
        CDC dc(&image, 96, 96);
        dc.AlphaBlend(0, 0, 1, 1, source, 0, 0, 1, 1);
        dc.BitBlt(1, 0, 1, 1, source, 0, 0, SRCCOPY);  // raw copy: transparent is black
    }
    EXPECT_EQ(At(image, 0, 0), kWhite);
    EXPECT_EQ(At(image, 1, 0), kBlack);
}

TEST(CdcImages, PixelsThroughTheMapping)
{
    QImage image = Blank(10, 10);
    CDC dc(&image, 96, 96);
    dc.SetViewportOrg(2, 3);
    EXPECT_EQ(dc.SetPixel(1, 1, kRed), kRed);
    EXPECT_EQ(At(image, 3, 4), kRed);
    EXPECT_EQ(dc.GetPixel(1, 1), kRed);
    // Logical -3 is device column -1, off the image. Reading or writing there answers CLR_INVALID,
    // and so does the write at column 22 below.
    EXPECT_EQ(dc.GetPixel(-3, 0), CLR_INVALID);
    EXPECT_EQ(dc.SetPixel(20, 0, kRed), CLR_INVALID);
    // In device pixels the clip is the single pixel (2, 3). The pixel at logical (1, 1) is device
    // (3, 4), inside the image but clipped.
    dc.IntersectClipRect(0, 0, 1, 1);
    EXPECT_EQ(dc.SetPixel(1, 1, kBlue), CLR_INVALID);
}

TEST(CdcImages, FramesAndRegionFills)
{
    QImage image = Blank(20, 12);
    {
        CDC dc(&image, 96, 96);
        // The frame lies inside the rectangle and is one pixel wide whatever pen is selected.
        dc.FrameRect(RECT{1, 1, 8, 6}, CBrush(kBlack));
        CRgn rgn;
        rgn.CreateRectRgn(10, 1, 19, 11);
        // The two numbers are the width of the upright sides and the height of the level ones,
        // which is why the frame is thicker at the sides.
        dc.FrameRgn(rgn, CBrush(kRed), 2, 1);
        CRgn hole;
        hole.CreateRectRgn(1, 7, 9, 11);
        dc.SetViewportOrg(0, 0);
        dc.FillRgn(hole, CBrush(kBlue));
    }
    EXPECT_EQ(Art(image),
              "....................\n"
              ".#######..rrrrrrrrr.\n"
              ".#.....#..rr.....rr.\n"
              ".#.....#..rr.....rr.\n"
              ".#.....#..rr.....rr.\n"
              ".#######..rr.....rr.\n"
              "..........rr.....rr.\n"
              ".bbbbbbbb.rr.....rr.\n"
              ".bbbbbbbb.rr.....rr.\n"
              ".bbbbbbbb.rr.....rr.\n"
              ".bbbbbbbb.rrrrrrrrr.\n"
              "....................\n");
}

TEST(CdcImages, RegionsFillInLogicalUnits)
{
    QImage image = Blank(20, 20);
    {
        CDC dc(&image, 96, 96);
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(1, 1);
        dc.SetViewportExt(2, 2);
        dc.SetWindowOrg(1, 1);
        CRgn rgn;
        rgn.CreateRectRgn(2, 2, 5, 4);
        // Unlike a clip region, a region that is filled is taken in logical units: (2 - 1) * 2 = 2
        // to (5 - 1) * 2 = 8 across and 2 to 6 down.
        dc.FillRgn(rgn, CBrush(kBlack));
    }
    EXPECT_EQ(Ink(image), QRect(2, 2, 6, 4));
}

// ---- Arcs

TEST(CdcArcs, PieFillsCounterClockwiseFromStartToEnd)
{
    // The two last points of Pie need not lie on the curve. They give the directions from the
    // centre (20, 20) in which the slice starts and ends.
    QImage image = Blank(40, 40);
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CBrush(kRed));
        // From the right (0 degrees) to the top (90): the upper right quarter.
        EXPECT_TRUE(dc.Pie(0, 0, 40, 40, 40, 20, 20, 0));
    }
    EXPECT_EQ(At(image, 30, 10), kRed);
    EXPECT_EQ(At(image, 10, 10), kWhite);
    EXPECT_EQ(At(image, 30, 30), kWhite);
    EXPECT_EQ(At(image, 10, 30), kWhite);
    const QRect ink = Ink(image);
    // The straight edges run through the centre, and the pen may reach a pixel or two beyond it.
    EXPECT_GE(ink.left(), 18);
    EXPECT_LE(ink.bottom(), 21);
}

TEST(CdcArcs, ChordAndArc)
{
    QImage chord = Blank(40, 40);
    QImage arc = Blank(40, 40);
    QImage full = Blank(40, 40);
    {
        CDC dc(&chord, 96, 96);
        dc.SelectObject(CBrush(kRed));
        // Counter-clockwise as seen on the screen, so from the left the curve goes down first.
        // With the points exchanged it would be the upper half.
        dc.Chord(0, 0, 40, 40, 0, 20, 40, 20);  // left to right through the bottom
    }
    {
        CDC dc(&arc, 96, 96);
        dc.Arc(0, 0, 40, 40, 0, 20, 40, 20);
    }
    {
        CDC dc(&full, 96, 96);
        // Start and end lie in the same direction, which means the whole ellipse and not an empty
        // arc.
        dc.Arc(0, 0, 40, 40, 5, 5, 5, 5);
    }
    EXPECT_EQ(At(chord, 20, 30), kRed);
    EXPECT_EQ(At(chord, 20, 10), kWhite);
    EXPECT_EQ(Count(arc, kRed), 0);
    const QRect a = Ink(arc);
    EXPECT_GE(a.top(), 18);
    EXPECT_NEAR(a.bottom(), 39, 1);
    EXPECT_NEAR(Ink(full).top(), 0, 1);
    EXPECT_NEAR(Ink(full).bottom(), 39, 1);
}

// ---- Text

class CdcText : public testing::Test {
protected:
    void SetUp() override
    {
        LOGFONT lf;
        // A negative height asks for the size of the characters, without the internal leading that
        // belongs to the cell.
        lf.lfHeight = -20;
        lf.SetFaceName("Arial");
        ASSERT_TRUE(arial.CreateFontIndirect(lf));
    }
    CFont arial;
};

TEST_F(CdcText, ArialMapsToItsStandIn)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    dc.SelectObject(arial);
    // The context reports the name that was asked for and not that of the font which stands in for
    // it.
    EXPECT_EQ(dc.GetTextFace(), "Arial");
    CFont unknown;
    // With an unknown name the family decides: roman gives Times New Roman, and fixed pitch gives
    // Courier New.
    unknown.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_ROMAN,
                       "No Such Face");
    dc.SelectObject(unknown);
    EXPECT_EQ(dc.GetTextFace(), "Times New Roman");
    unknown.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, FIXED_PITCH, "No Such Face");
    dc.SelectObject(unknown);
    EXPECT_EQ(dc.GetTextFace(), "Courier New");
}

TEST_F(CdcText, TextLandsWithinItsExtent)
{
    QImage image = Blank(200, 60);
    SIZE extent;
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(arial);
        dc.SetBkMode(TRANSPARENT);
        ASSERT_TRUE(dc.GetTextExtentPoint32("Hello, World", &extent));
        EXPECT_TRUE(dc.TextOut(10, 15, "Hello, World"));
    }
    const QRect ink = Ink(image);
    ASSERT_TRUE(ink.isValid());
    EXPECT_GT(extent.cx, 80);
    EXPECT_LT(extent.cx, 140);
    EXPECT_GE(extent.cy, 20);
    EXPECT_LE(extent.cy, 25);
    // The cell starts at the given point because text is aligned left and top by default. One
    // pixel of slack allows for smoothed glyph edges.
    const QRect cell(10, 15, extent.cx, extent.cy);
    EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(ink)) << ink.x() << "," << ink.y() << " " << ink.width() << "x"
                                                           << ink.height();
    // Lower bounds as well, so that a few stray pixels or much too small glyphs would not pass for
    // text.
    EXPECT_GT(ink.width(), extent.cx * 3 / 4);
    EXPECT_GT(ink.height(), extent.cy / 3);
}

TEST_F(CdcText, AlignmentMovesTheCell)
{
    struct Case {
        unsigned align;
        int dx;  // the cell's left relative to x, in widths
        int dy;  // 0 top, 1 bottom, 2 baseline
    };
    // Two combinations are enough to cover a right, a centred, a bottom and a baseline alignment.
    for (const Case c : {Case{TA_RIGHT | TA_BOTTOM, -1, 1}, Case{TA_CENTER | TA_BASELINE, 0, 2}}) {
        QImage image = Blank(200, 80);
        SIZE extent;
        TEXTMETRIC tm;
        {
            CDC dc(&image, 96, 96);
            dc.SelectObject(arial);
            dc.SetBkColor(kRed);  // opaque: the whole cell shows
            dc.SetTextAlign(c.align);
            extent = dc.GetTextExtent("Hamburg");
            dc.GetTextMetrics(&tm);
            dc.TextOut(100, 50, "Hamburg");
        }
        // A negative dx means a whole width to the left of x; the other case is the centred one,
        // half a width to the left.
        const int left = c.dx < 0 ? 100 - extent.cx : 100 - extent.cx / 2;
        // On the baseline, the cell's top is the ascent above y and not the full height.
        const int top = c.dy == 1 ? 50 - extent.cy : 50 - tm.tmAscent;
        const QRect cell(left, top, extent.cx, extent.cy);
        // The background shows the cell; a descender may shade one pixel below it.
        QImage red = image.copy();
        // The glyphs are painted over with white in the copy, which leaves the bare background for
        // measuring. The full image is still needed for the second check.
        for (int y = 0; y < red.height(); ++y)
            for (int x = 0; x < red.width(); ++x)
                if (At(red, x, y) != kRed)
                    red.setPixel(x, y, qRgb(255, 255, 255));
        EXPECT_EQ(Ink(red), cell) << c.align;
        EXPECT_TRUE(cell.adjusted(0, 0, 0, 1).contains(Ink(image))) << c.align;
    }
}

TEST_F(CdcText, ExtentsAreDeterministicAndAddUp)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    dc.SelectObject(arial);
    // Bytes above 0x7F are included on purpose, as they are negative where char is signed. The
    // loop below takes them as unsigned char, without which they would index in front of the
    // widths.
    const std::string text = "Quarterly \xe9t\xe9 report \x80 99";
    const SIZE first = dc.GetTextExtent(text);
    // Room for all 256 codes, both ends of the range included.
    std::vector<int32_t> widths(256);
    ASSERT_TRUE(dc.GetCharWidth(0, 255, widths.data()));
    int32_t sum = 0;
    for (unsigned char ch : text)
        sum += widths[ch];
    // The extent is the plain sum of the advances: no kerning and no rounding of the whole. Code
    // that adds up widths can rely on the match.
    EXPECT_EQ(first.cx, sum);
    CDC again;
    again.CreateIC(DeviceKind::Display, 96, 96);
    CFont same;
    LOGFONT lf;
    // The second font is made from the description read back from the first, so this also shows
    // that nothing which affects the measure is lost on the way.
    arial.GetLogFont(&lf);
    same.CreateFontIndirect(lf);
    again.SelectObject(same);
    EXPECT_EQ(again.GetTextExtent(text), first);
    // A range that runs backwards or goes beyond one byte is refused.
    EXPECT_FALSE(dc.GetCharWidth(10, 9, widths.data()));
    EXPECT_FALSE(dc.GetCharWidth(0, 256, widths.data()));
    // A wider character is wider.
    int32_t w[2];
    dc.GetCharWidth('i', 'i', &w[0]);
    dc.GetCharWidth('W', 'W', &w[1]);
    EXPECT_LT(w[0], w[1]);
}

TEST_F(CdcText, MetricsFollowTheHeightSign)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    TEXTMETRIC tm;
    dc.SelectObject(arial);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    // With a height of -20 the characters measure 20, and the cell is larger by the internal
    // leading.
    EXPECT_EQ(tm.tmInternalLeading, tm.tmHeight - 20);
    EXPECT_GT(tm.tmAveCharWidth, 5);
    EXPECT_GT(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, TMPF_FIXED_PITCH);  // set: variable pitch
    CFont cell;
    // A positive height is that of the whole cell, so tmHeight is 20 exactly.
    cell.CreateFont(20, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(cell);
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmWeight, FW_BOLD);
    EXPECT_EQ(tm.tmItalic, 0xFF);
    // In twips the same font measures fifteen times as much.
    TEXTMETRIC device;
    // Taken before the mapping changes, since the metrics are answered in logical units. A font of
    // 300 twips is again 20 pixels high, so the ratio is exactly 15.
    dc.GetTextMetrics(&device);
    dc.SetMapMode(MM_TWIPS);
    CFont twips;
    twips.CreateFont(300, 0, 0, 0, FW_BOLD, 1, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    dc.SelectObject(twips);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight, device.tmHeight * 15);
    EXPECT_EQ(tm.tmAveCharWidth, device.tmAveCharWidth * 15);
    // Courier is fixed.
    CFont courier;
    // The size is in tenths of a point, and the context is passed for its mapping.
    courier.CreatePointFont(100, "Courier New", &dc);
    dc.SelectObject(courier);
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmPitchAndFamily & TMPF_FIXED_PITCH, 0);
    EXPECT_EQ(tm.tmAveCharWidth, tm.tmMaxCharWidth);
}

TEST_F(CdcText, WidthStretchesTheAdvances)
{
    CDC dc;
    dc.CreateIC(DeviceKind::Display, 96, 96);
    LOGFONT lf;
    arial.GetLogFont(&lf);
    // Run on the spot, which lets the result be const. It also leaves the plain font selected, and
    // the metrics read next depend on that.
    const SIZE natural = [&] {
        dc.SelectObject(arial);
        return dc.GetTextExtent("mmmmmmmmmm");
    }();
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    // The width asks for an average character width, here twice the natural one. The tolerance of
    // 10 allows one pixel for each of the ten letters.
    lf.lfWidth = tm.tmAveCharWidth * 2;
    CFont wide;
    wide.CreateFontIndirect(lf);
    dc.SelectObject(wide);
    const SIZE stretched = dc.GetTextExtent("mmmmmmmmmm");
    EXPECT_NEAR(stretched.cx, natural.cx * 2, 10);
    EXPECT_EQ(stretched.cy, natural.cy);
}

TEST_F(CdcText, OpaqueClippedAndAdvances)
{
    QImage image = Blank(200, 40);
    const std::string text = "WWWWWWWW";
    // Ten pixels a character, less than a W of this font takes, so the letters overlap.
    const std::vector<int32_t> dx(text.size(), 10);
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(arial);
        dc.SetBkMode(TRANSPARENT);
        dc.SetBkColor(kRed);
        const RECT box{5, 5, 45, 35};
        // The opaque flag fills the box even though the background mode is transparent, and the
        // clipped flag keeps the letters within it. The ink is therefore the box to the pixel.
        EXPECT_TRUE(dc.ExtTextOut(10, 10, ETO_OPAQUE | ETO_CLIPPED, &box, text, dx.data()));
    }
    EXPECT_EQ(Ink(image), QRect(5, 5, 40, 30));
    EXPECT_GT(Count(image, kBlack), 0);
    EXPECT_GT(Count(image, kRed), 0);
    // The advances: four characters of ten pixels reach the clip box's right edge.
    EXPECT_NE(At(image, 44, 20), kWhite);
    {
        CDC dc(&image, 96, 96);
        dc.SetBkColor(kRed);
        const RECT box{60, 5, 70, 15};
        // No text: only the box.
        EXPECT_TRUE(dc.ExtTextOut(0, 0, ETO_OPAQUE, &box, "", nullptr));
    }
    // The old ink from 5 to 44 and the new box from 60 to 69 together span 65 columns.
    EXPECT_EQ(Ink(image), QRect(5, 5, 65, 30));
}

TEST_F(CdcText, UpdateCpMovesAlongTheText)
{
    QImage image = Blank(200, 40);
    CDC dc(&image, 96, 96);
    dc.SelectObject(arial);
    dc.SetTextAlign(TA_UPDATECP);
    dc.MoveTo(10, 5);
    const SIZE a = dc.GetTextExtent("abc");
    // With TA_UPDATECP the coordinates passed are ignored and the text starts at the current
    // position, which then moves on by the width of the text.
    dc.TextOut(0, 0, "abc");
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{10 + a.cx, 5}));
    dc.SetTextAlign(TA_UPDATECP | TA_RIGHT);
    // Aligned right, the text ends at the current position, and the position moves back to its
    // start. The second call so undoes the step of the first.
    dc.TextOut(0, 0, "abc");
    EXPECT_EQ(dc.GetCurrentPosition(), (POINT{10, 5}));
}

TEST_F(CdcText, EscapementTurnsTheText)
{
    QImage image = Blank(80, 200);
    SIZE extent;
    {
        CDC dc(&image, 96, 96);
        LOGFONT lf;
        arial.GetLogFont(&lf);
        // Tenths of a degree, counter-clockwise: a quarter turn.
        lf.lfEscapement = 900;
        CFont up;
        up.CreateFontIndirect(lf);
        dc.SelectObject(up);
        dc.SetBkMode(TRANSPARENT);
        // Measured along the text as if it were not turned, so cx is a length up the image here,
        // and width and height change places in the check.
        extent = dc.GetTextExtent("Vertical");
        dc.TextOut(30, 150, "Vertical");
    }
    const QRect ink = Ink(image);
    ASSERT_TRUE(ink.isValid());
    // Reading upwards from (30, 150), the cell's top to the left.
    EXPECT_TRUE(QRect(30, 150 - extent.cx, extent.cy, extent.cx).adjusted(-2, -2, 2, 2).contains(ink));
    EXPECT_GT(ink.height(), extent.cx * 3 / 4);
}

TEST_F(CdcText, UnderlineAndStrikeOutSpanTheText)
{
    QImage image = Blank(200, 40);
    SIZE extent;
    {
        CDC dc(&image, 96, 96);
        CFont lined;
        lined.CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 1, 1, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
        dc.SelectObject(lined);
        dc.SetBkMode(TRANSPARENT);
        extent = dc.GetTextExtent("i i");
        // The blank between two narrow letters makes sure that a full row can come from a line
        // alone, never from the glyphs.
        dc.TextOut(10, 5, "i i");
    }
    // Both lines run the whole extent, across the gap between the letters.
    int fullRows = 0;
    for (int y = 0; y < 40; ++y) {
        bool full = true;
        for (int x = 10; x < 10 + extent.cx; ++x)
            full = full && At(image, x, y) != kWhite;
        // At least two full rows, one for the underline and one for the line through the letters;
        // thicker lines give more.
        fullRows += full;
    }
    EXPECT_GE(fullRows, 2);
}

// ---- Limits

TEST(CdcLimits, HugeCoordinatesDrawWhatShows)
{
    // The width from INT32_MIN to INT32_MAX does not fit in 32 bits, so differences have to be
    // taken in a wider type before the figure is cut down to the image.
    QImage image = Blank(20, 20);
    {
        CDC dc(&image, 96, 96);
        dc.SelectObject(CBrush(kRed));
        EXPECT_TRUE(dc.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
        dc.SelectObject(CPen(PS_SOLID, 0, kBlue));
        dc.MoveTo(INT32_MIN, INT32_MIN);
        EXPECT_TRUE(dc.LineTo(INT32_MAX, INT32_MAX));
    }
    EXPECT_EQ(At(image, 0, 19), kRed);
    EXPECT_EQ(At(image, 5, 5), kBlue);
    EXPECT_EQ(At(image, 19, 19), kBlue);
    // The line has slope one and passes through (0, 0), so it crosses the image on its diagonal,
    // one pixel in each of the 20 rows.
    EXPECT_EQ(Count(image, kBlue), 20);
}

TEST(CdcLimits, NothingBreaksAtTheLimits)
{
    // The calls here have mostly no checks of their own. The test passes when they return and Qt
    // has printed no warning, for instance about a coordinate it cannot take.
    const int32_t lo = INT32_MIN;
    const int32_t hi = INT32_MAX;
    QImage image = Blank(30, 30);
    QImage source = Blank(4, 4, QImage::Format_RGB32, kGreen);
    QPicture picture;
    const QtWarnings warnings;
    // An image and a recording are drawn by different rules, so both go through the same calls.
    // The cast gives the two branches of the conditional a common type.
    for (int target = 0; target < 2; ++target) {
        CDC dc(target == 0 ? static_cast<QPaintDevice*>(&image) : &picture, 96, 96);
        for (int mode : {MM_TEXT, MM_ANISOTROPIC}) {
            dc.SetMapMode(mode);
            dc.SetWindowExt(1, 1);
            // MM_TEXT ignores the extents, so the first pass has extreme coordinates alone. The
            // second multiplies them by the largest scale as well.
            dc.SetViewportExt(hi, lo);
            dc.SetWindowOrg(hi, lo);
            dc.SelectObject(CPen(PS_DASHDOTDOT, 0, kBlack));
            dc.SelectObject(CBrush(HS_CROSS, kBlue));
            dc.Ellipse(lo, lo, hi, hi);
            dc.RoundRect(lo, lo, hi, hi, hi, hi);
            dc.Arc(lo, lo, hi, hi, hi, 0, 0, hi);
            dc.Pie(lo, 0, hi, hi, lo, lo, hi, hi);
            dc.Chord(0, lo, hi, 0, 0, 0, 0, 0);
            const POINT points[] = {{lo, lo}, {hi, 0}, {0, hi}, {lo, hi}, {hi, lo}};
            dc.Polygon(points, 5);
            dc.Polyline(points, 5);
            // A pen as wide as the coordinates are long, whose outline reaches far beyond the
            // range of int32.
            dc.SelectObject(CPen(PS_SOLID, hi, kRed));
            dc.Polyline(points, 5);
            dc.Rectangle(lo, lo, hi, hi);
            dc.Ellipse(lo, lo, hi, hi);
            dc.SelectObject(CPen(PS_INSIDEFRAME, hi / 2, kRed));
            dc.Rectangle(lo, hi, hi, lo);
            dc.RoundRect(lo, lo, hi, hi, lo, lo);
            dc.FillRect(RECT{lo, lo, hi, hi}, CBrush(kGreen));
            dc.FrameRect(RECT{lo, lo, hi, hi}, CBrush(kGreen));
            dc.InvertRect(RECT{lo, lo, hi, hi});
            dc.PatBlt(lo, lo, hi, hi, PATINVERT);
            dc.PatBlt(hi, hi, lo, lo, DSTINVERT);
            dc.StretchBlt(lo, lo, hi, hi, source, lo, lo, hi, hi, SRCCOPY);
            dc.StretchBlt(0, 0, hi, hi, source, 0, 0, 1, 1, SRCINVERT);
            dc.BitBlt(lo, hi, hi, lo, source, hi, lo, SRCCOPY);
            CRgn rgn;
            rgn.CreateRectRgn(lo, lo, hi, hi);
            dc.FillRgn(rgn, CBrush(kBlack));
            dc.FrameRgn(rgn, CBrush(kBlack), hi, hi);
            dc.PaintRgn(rgn);
            dc.InvertRgn(rgn);
            dc.IntersectClipRect(lo, lo, hi, hi);
            dc.ExcludeClipRect(lo, lo, 0, 0);
            dc.OffsetClipRgn(hi, hi);
            RECT box;
            dc.GetClipBox(&box);
            CFont font;
            font.CreateFont(lo, hi, hi, 0, hi, 1, 1, 1, 0, 0, 0, 0, 0, "Arial");
            dc.SelectObject(font);
            dc.TextOut(lo, hi, "Limits");
            // Six advances for the six letters of the text: the array has to be as long as the
            // string.
            const std::vector<int32_t> dx(6, hi);
            dc.ExtTextOut(hi, lo, ETO_OPAQUE | ETO_CLIPPED, &box, "Limits", dx.data());
            dc.GetTextExtent("Limits");
            dc.SetPixel(hi, lo, kRed);
            dc.GetPixel(lo, hi);
            // The clip set above would otherwise carry over into the next mode and might hide its
            // drawing.
            dc.SelectClipRgn(nullptr);
        }
    }
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().front();
}

TEST(CdcLimits, GuardClippingKeepsWhatIsInside)
{
    const QRectF box(0, 0, 100, 100);
    // A triangle reaching far out: cut to the box, it still covers the box's lower left half.
    const QPolygonF triangle({QPointF(-1e12, -1e12), QPointF(1e12, 1e12), QPointF(-1e12, 1e12)});
    const QPolygonF cut = PolygonClip::Polygon(triangle, box);
    EXPECT_TRUE(PolygonClip::Inside(cut, box));
    // The triangle lies below the diagonal y = x, so (10, 90) is inside and (90, 10) is not. The
    // cut has to keep that edge at its slope.
    EXPECT_TRUE(cut.containsPoint(QPointF(10, 90), Qt::OddEvenFill));
    EXPECT_FALSE(cut.containsPoint(QPointF(90, 10), Qt::OddEvenFill));
    EXPECT_TRUE(PolygonClip::Polygon(QPolygonF({QPointF(200, 0), QPointF(300, 0), QPointF(250, 50)}), box).isEmpty());
    // A polyline leaving and coming back is two pieces.
    const QPolygonF line({QPointF(10, 10), QPointF(10, 500), QPointF(50, 500), QPointF(50, 10)});
    // The line leaves through the bottom at (10, 100) and returns at (50, 100). Closing it along
    // the edge, as is right for a polygon, would draw a stroke that was not there.
    const std::vector<QPolygonF> pieces = PolygonClip::Polyline(line, box);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], QPolygonF({QPointF(10, 10), QPointF(10, 100)}));
    EXPECT_EQ(pieces[1], QPolygonF({QPointF(50, 100), QPointF(50, 10)}));
}

// ---- Other targets

TEST(CdcTargets, AttachedPainterKeepsItsTransformAndState)
{
    QImage image = Blank(30, 30);
    QPainter painter(&image);
    // The caller's transform stays in force beneath the context's own mapping, so device (0, 0) of
    // the context is (10, 10) of the image.
    painter.translate(10, 10);
    const QPen before(Qt::green, 3);
    painter.setPen(before);
    {
        CDC dc(&painter);
        EXPECT_TRUE(dc.IsPixelExact());
        dc.SelectObject(CBrush(kRed));
        dc.Rectangle(0, 0, 5, 5);
        dc.SetPixel(0, 0, kBlue);  // not an image context
    }
    // Asked after the context is gone: the painter is still active and has its pen and transform
    // back.
    EXPECT_EQ(painter.pen(), before);
    EXPECT_EQ(painter.worldTransform(), QTransform::fromTranslate(10, 10));
    painter.end();
    EXPECT_EQ(Ink(image), QRect(10, 10, 5, 5));
    // The corner still has the black of the frame, so SetPixel has drawn nothing through a foreign
    // painter.
    EXPECT_EQ(At(image, 10, 10), kBlack);
}

TEST(CdcTargets, PictureRecordsAndPlaysBack)
{
    QPicture picture;
    // Declared before the context, so messages printed when the recording is closed are caught
    // too.
    const QtWarnings warnings;
    {
        CDC dc(&picture, 96, 96);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_METAFILE);
        EXPECT_FALSE(dc.IsPixelExact());
        dc.SetROP2(R2_XORPEN);  // copies here
        DrawEverything(dc);
        dc.SetROP2(R2_COPYPEN);
        CFont font;
        font.CreatePointFont(120, "Times New Roman", &dc);
        dc.SelectObject(font);
        dc.TextOut(5, 60, "Picture");
        QImage logo = Blank(8, 8, QImage::Format_RGB32, kGreen);
        // Drawn last, so nothing recorded before it can cover it. It fills 60 to 75 both ways, and
        // (68, 68) is in its middle when the picture is played back.
        dc.StretchBlt(60, 60, 16, 16, logo, 0, 0, 8, 8, SRCCOPY);
    }
    EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().front();
    EXPECT_GT(picture.size(), 0u);
    QImage image = Blank(100, 100);
    {
        QPainter painter(&image);
        // A recording can look right while it is made and still play back empty, so it is put on a
        // fresh image and looked at there.
        painter.drawPicture(0, 0, picture);
    }
    EXPECT_TRUE(Ink(image).isValid());
    EXPECT_EQ(At(image, 68, 68), kGreen);
}

TEST(CdcTargets, PdfWriterDrawsPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("out.pdf");
    const QtWarnings warnings;
    {
        QPdfWriter writer(path);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        CDC dc(&writer);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 600);
        // A4 is 210 mm wide, the margins 10 mm.
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 4961, 5);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 236, 5);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES),
                  dc.GetDeviceCaps(PHYSICALWIDTH) - 2 * dc.GetDeviceCaps(PHYSICALOFFSETX));
        EXPECT_TRUE(dc.IsPrinting());
        // The order is StartDoc, then StartPage and EndPage around each page, then EndDoc. After
        // that the context can no longer draw.
        EXPECT_GT(dc.StartDoc(), 0);
        EXPECT_GT(dc.StartPage(), 0);
        dc.SetMapMode(MM_TWIPS);
        DrawEverything(dc);
        CFont font;
        font.CreateFont(-240, 0, 0, 0, FW_NORMAL, 0, 1, 0, ANSI_CHARSET, 0, 0, 0, 0, "Courier New");
        dc.SelectObject(font);
        // Twips run upwards from the top of the page, so -1440 is one inch down.
        dc.TextOut(1440, -1440, "Printed \x80 text");
        EXPECT_GT(dc.EndPage(), 0);
        EXPECT_GT(dc.StartPage(), 0);
        dc.Rectangle(0, 0, 1440, -1440);
        EXPECT_GT(dc.EndPage(), 0);
        EXPECT_GT(dc.EndDoc(), 0);
        EXPECT_FALSE(dc.CanDraw());
    }
    EXPECT_TRUE(warnings.Messages().empty()) << warnings.Messages().front();
    // The file is read after the writer is destroyed, when it is complete.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    // The search text also matches the start of the page tree's entry, so those matches are taken
    // off to leave the two pages.
    EXPECT_EQ(data.count("/Type /Page") - data.count("/Type /Pages"), 2);
}

TEST(CdcTargets, SeveralContextsAtOnce)
{
    QImage a = Blank(10, 10);
    QImage b = Blank(10, 10);
    // Qt allows one active painter to a device but several devices at once, so the two contexts
    // can be drawn on by turns.
    CDC first(&a, 96, 96);
    CDC second(&b, 96, 96);
    first.FillSolidRect(RECT{0, 0, 5, 5}, kRed);
    second.FillSolidRect(RECT{5, 5, 10, 10}, kBlue);
    // Reads the first image while its own context is still open, so what was drawn there must
    // already be in the pixels.
    second.BitBlt(0, 0, 5, 5, &first, 0, 0, SRCCOPY);
    // Releasing takes the place of the inner blocks used elsewhere: both contexts let go of their
    // images before the counts.
    first.Release();
    second.Release();
    EXPECT_EQ(Count(a, kRed), 25);
    EXPECT_EQ(Count(b, kRed), 25);
    EXPECT_EQ(Count(b, kBlue), 25);
}

}  // namespace
