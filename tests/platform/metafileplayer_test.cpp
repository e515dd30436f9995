// The metafile player and writer: header checks, the writer's header and placeable file, what the
// records draw (mapping, objects, figures, text, bitmaps, regions, clipping), the object table
// and saved levels checked against bad indices, and damaged bits that end without harm.
#include "platform/images/metafileplayer.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "platform/drawing/cdc.h"
#include "platform/images/metafilerecords.h"
#include "platform/images/metafilewriter.h"
#include "platform/images/packeddib.h"
#include "support/testcanvas.h"

using namespace wmf;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
// COLORREF keeps red in its lowest byte, while the pixels of a 24-bit DIB start with blue, so the
// byte arrays in these tests read in the opposite order to RGB().
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Maps the metafile onto the device rectangle the way a metafile image is drawn.
MetafilePlayer::Result PlayIn(CDC& dc, const std::vector<uint8_t>& bits, RECT device)
{
    // The mode is set before the extents because GDI ignores extents in fixed modes such as
    // MM_TEXT. A window of 1 x 1 then covers the whole device rectangle: {10, 20, 60, 70} gives
    // viewport origin 10, 20 and extent 50 x 50. A metafile that sets its own window keeps this
    // viewport, so its window is what gets stretched.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1, 1);
    dc.SetViewportOrg(device.left, device.top);
    dc.SetViewportExt(device.right - device.left, device.bottom - device.top);
    MetafilePlayer::Result result;
    // A failed play is reported without ending the test, and the caller still gets a result to
    // look at.
    EXPECT_TRUE(MetafilePlayer(dc).Play(bits.data(), bits.size(), &result));
    return result;
}

// A metafile whose window is 0..100 on both axes.
MetafileWriter Window100()
{
    // On a 100 x 100 canvas one logical unit is one pixel, so the expected positions can be read
    // straight from the records. On a 10 x 10 canvas ten units make one pixel.
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(100, 100);
    return w;
}

std::vector<uint8_t> Quadrants24()
{
    // 2 x 2: top row red, green; bottom row blue, black (rows stored bottom-up).
    std::vector<uint8_t> d = dib::Create(2, 2, 24, {});
    // The pixels follow the 40-byte info header directly, as a 24-bit DIB made without colours has
    // no table between them. Each row is 2 * 3 = 6 bytes, padded to 8 so that it ends on a
    // four-byte boundary.
    uint8_t* bits = d.data() + 40;
    const uint8_t bottom[] = {255, 0, 0, 0, 0, 0, 0, 0};  // blue, black, padding
    const uint8_t top[] = {0, 0, 255, 0, 255, 0, 0, 0};   // red, green, padding
    std::memcpy(bits, bottom, 8);
    std::memcpy(bits + 8, top, 8);
    return d;
}

uint16_t Word(const std::vector<uint8_t>& b, size_t at)
{
    // Metafile words are little-endian: bytes 0x2C, 0x01 give 0x012C = 300. Nothing checks the
    // range, so at + 1 must lie inside the vector.
    return uint16_t(b[at] | b[at + 1] << 8);
}

uint32_t Dword(const std::vector<uint8_t>& b, size_t at)
{
    // The low word comes first. The high word is widened before the shift, since a value from
    // 0x8000 up would not fit a signed int once shifted by 16.
    return uint32_t(Word(b, at)) | uint32_t(Word(b, at + 2)) << 16;
}

}  // namespace

TEST(MetafileHeader, WhatMakesAMetafile)
{
    // An empty metafile is the valid base. Each case overwrites one 16-bit header word in a fresh
    // copy: the type at byte 0, the header size at 2 or the version at 4.
    const std::vector<uint8_t> good = MetafileWriter().Bits();
    struct Case {
        const char* name;
        size_t at;
        uint16_t value;
        bool valid;
    } cases[] = {
        {"as written", 0, 1, true},
        {"disk type", 0, 2, true},
        {"type 3 is read, not refused", 0, 3, true},
        {"header of 8 words", 2, 8, false},
        {"header of 10 words", 2, 10, false},
        {"version 0x100", 4, 0x100, true},
        {"version 0x200", 4, 0x200, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bits = good;
        bits[c.at] = uint8_t(c.value);
        bits[c.at + 1] = uint8_t(c.value >> 8);
        MetafileHeader h;
        EXPECT_EQ(MetafilePlayer::ReadHeader(bits.data(), bits.size(), &h), c.valid) << c.name;
    }
    // One byte short of the 18-byte header.
    EXPECT_FALSE(MetafilePlayer::ReadHeader(good.data(), 17, nullptr));
    // A null pointer is refused even though the size given with it would be enough.
    EXPECT_FALSE(MetafilePlayer::ReadHeader(nullptr, 100, nullptr));
}

TEST(MetafileWriter, HeaderCountsWordsLargestRecordAndObjects)
{
    MetafileWriter w;
    const int pen = w.CreatePenIndirect(PS_SOLID, 0, kRed);
    const int brush = w.CreateBrushIndirect(BS_SOLID, kBlue);
    w.DeleteObject(pen);
    // Deleting the pen freed slot 0 while the brush still holds slot 1, so the new pen moves into
    // the gap instead of taking slot 2.
    const int again = w.CreatePenIndirect(PS_DASH, 0, kGreen);
    EXPECT_EQ(pen, 0);
    EXPECT_EQ(brush, 1);
    EXPECT_EQ(again, 0);  // the lowest free slot, as playback gives it
    w.Polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    const std::vector<uint8_t> bits = w.Bits();
    MetafileHeader h;
    ASSERT_TRUE(MetafilePlayer::ReadHeader(bits.data(), bits.size(), &h));
    EXPECT_EQ(h.type, 1);
    EXPECT_EQ(h.version, 0x300);
    EXPECT_EQ(size_t(h.sizeWords) * 2, bits.size());
    // The header counts slots, not creations: three objects were made, but never more than two
    // existed at once.
    EXPECT_EQ(h.objects, 2);
    // In words: 3 for the record's size and function, 1 for the point count and 2 for each of the
    // four points, 12 in all.
    EXPECT_EQ(h.maxRecord, 3u + 1 + 8);  // the polygon
    // The end record closes it.
    EXPECT_EQ(Dword(bits, bits.size() - 6), 3u);
    EXPECT_EQ(Word(bits, bits.size() - 2), META_EOF);
}

TEST(MetafileWriter, PlaceableHeaderHasKeyBoundsAndChecksum)
{
    MetafileWriter w;
    w.Rectangle(0, 0, 10, 10);
    const std::vector<uint8_t> file = w.PlaceableFile(RECT{-5, 0, 300, 200}, 576);
    // An assertion, because the reads below index into the file without a range check.
    ASSERT_EQ(file.size(), 22 + w.Bits().size());
    EXPECT_EQ(Dword(file, 0), MetafileWriter::kPlaceableKey);
    // The bounds are signed 16-bit values. Without the cast, -5 would be read as 65531.
    EXPECT_EQ(int16_t(Word(file, 6)), -5);
    EXPECT_EQ(Word(file, 10), 300);
    EXPECT_EQ(Word(file, 12), 200);
    EXPECT_EQ(Word(file, 14), 576);
    // The checksum is the exclusive or of the ten words before it, bytes 0 to 19, and is stored in
    // the eleventh at byte 20. The metafile proper starts at byte 22.
    uint16_t sum = 0;
    for (size_t i = 0; i < 20; i += 2)
        sum ^= Word(file, i);
    EXPECT_EQ(Word(file, 20), sum);
    EXPECT_TRUE(std::equal(file.begin() + 22, file.end(), w.Bits().begin()));
}

TEST(MetafilePlayer, AFilledWindowLandsExactlyOnTheTarget)
{
    struct Case {
        RECT window;  // origin and extent of the metafile's window
        RECT target;  // device rectangle
    } cases[] = {
        {{0, 0, 100, 100}, {10, 20, 60, 70}},
        {{-50, -50, 100, 100}, {0, 0, 80, 90}},
        {{0, 0, 1000, 500}, {3, 5, 77, 41}},
        {{20, 10, 7, 3}, {1, 1, 71, 31}},
    };
    for (const Case& c : cases) {
        MetafileWriter w;
        w.SetMapMode(MM_ANISOTROPIC);
        w.SetWindowOrg(c.window.left, c.window.top);
        // The window's right and bottom hold a width and a height here, not edges, which is why
        // PatBlt below can take them unchanged.
        w.SetWindowExt(c.window.right, c.window.bottom);
        w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
        w.PatBlt(c.window.left, c.window.top, c.window.right, c.window.bottom, PATCOPY);
        ImageCanvas canvas(80, 90);
        PlayIn(canvas.Device(), w.Bits(), c.target);
        // The box proves the outer edges and the count proves there are no holes. The first case
        // needs 50 * 50 = 2500 red pixels.
        EXPECT_EQ(canvas.InkBox(kRed), c.target);
        EXPECT_EQ(canvas.Count(kRed), (c.target.right - c.target.left) * (c.target.bottom - c.target.top));
    }
}

TEST(MetafilePlayer, StretchedDibFillsItsRectangleByQuadrants)
{
    MetafileWriter w = Window100();
    // Each of the four source pixels covers 50 x 50 units, which is 20 x 20 device pixels, so the
    // colours must change exactly between pixels 19 and 20.
    w.StretchDib(0, 0, 100, 100, 0, 0, 2, 2, Quadrants24());
    ImageCanvas canvas(40, 40);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 40, 40});
    EXPECT_EQ(result.skipped, 0u);
    EXPECT_EQ(canvas.Pixel(0, 0), kRed);
    EXPECT_EQ(canvas.Pixel(19, 19), kRed);
    EXPECT_EQ(canvas.Pixel(20, 0), kGreen);
    EXPECT_EQ(canvas.Pixel(39, 19), kGreen);
    EXPECT_EQ(canvas.Pixel(0, 20), kBlue);
    EXPECT_EQ(canvas.Pixel(39, 39), kBlack);
    EXPECT_EQ(canvas.Count(kRed), 400);
}

TEST(MetafilePlayer, BitmapSourceRowsCountFromTheBottomForStretchDibAndFromTheTopForBlits)
{
    // The lower-left pixel of the picture (blue) by StretchDIBits' count, the upper-left (red)
    // by a bitmap's.
    {
        MetafileWriter w = Window100();
        w.StretchDib(0, 0, 100, 100, 0, 0, 1, 1, Quadrants24());
        ImageCanvas canvas(10, 10);
        PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
        EXPECT_EQ(canvas.Count(kBlue), 100);
    }
    {
        MetafileWriter w = Window100();
        w.DibStretchBlt(0, 0, 100, 100, 0, 0, 1, 1, Quadrants24());
        ImageCanvas canvas(10, 10);
        PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
        EXPECT_EQ(canvas.Count(kRed), 100);
    }
    {
        // One source pixel per logical unit: the right column (green over black) at 5, 0.
        MetafileWriter w;
        w.SetMapMode(MM_ANISOTROPIC);
        w.SetWindowExt(10, 10);
        // The window of 10 units on 10 pixels makes this blit one to one. Its source starts at
        // column 1, row 0 counted from the top, so green lands at y 0 and black at y 1.
        w.DibBitBlt(5, 0, 1, 2, 1, 0, Quadrants24());
        ImageCanvas canvas(10, 10);
        const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
        EXPECT_EQ(result.skipped, 0u);
        EXPECT_EQ(canvas.Pixel(5, 0), kGreen);
        EXPECT_EQ(canvas.Pixel(5, 1), kBlack);
        // Black counts as ink here, so exactly the two copied pixels differ from the background.
        EXPECT_EQ(canvas.InkCount(), 2);
    }
    {
        // A blit record without bitmap fills with the pattern.
        MetafileWriter w = Window100();
        w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kGreen));
        // The first two words are the low and high half of PATCOPY, 0x00F00021. The last four are
        // height, width, y and x of the target: 50 x 50 units at the origin, or 5 x 5 pixels on
        // this canvas.
        w.Record(META_DIBSTRETCHBLT, {0x0021, 0x00F0, 1, 1, 0, 0, 0, 50, 50, 0, 0});
        ImageCanvas canvas(10, 10);
        const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
        EXPECT_EQ(result.skipped, 0u);
        EXPECT_EQ(canvas.Count(kGreen), 25);
    }
}

TEST(MetafilePlayer, PensBrushesAndFigures)
{
    struct Case {
        const char* name;
        void (*draw)(MetafileWriter&);
    } cases[] = {
        {"rectangle", [](MetafileWriter& w) { w.Rectangle(10, 10, 90, 90); }},
        {"round rectangle", [](MetafileWriter& w) { w.RoundRect(10, 10, 90, 90, 30, 30); }},
        {"ellipse", [](MetafileWriter& w) { w.Ellipse(10, 10, 90, 90); }},
        {"pie", [](MetafileWriter& w) { w.Pie(10, 10, 90, 90, 90, 50, 50, 10); }},
        {"chord", [](MetafileWriter& w) { w.Chord(10, 10, 90, 90, 90, 50, 10, 50); }},
        {"polygon", [](MetafileWriter& w) { w.Polygon({{10, 10}, {90, 10}, {50, 90}}); }},
        {"poly polygon",
         [](MetafileWriter& w) { w.PolyPolygon({{{10, 10}, {40, 10}, {40, 40}}, {{60, 60}, {90, 60}, {90, 90}}}); }},
    };
    for (const Case& c : cases) {
        MetafileWriter w = Window100();
        w.SelectObject(w.CreatePenIndirect(PS_SOLID, 0, kBlue));
        w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
        c.draw(w);
        ImageCanvas canvas(100, 100);
        const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
        EXPECT_EQ(result.skipped, 0u) << c.name;
        // The lower limits are loose on purpose, since curves cover a varying number of pixels.
        // They only have to show that both the brush and the pen were used.
        EXPECT_GT(canvas.Count(kRed), 200) << c.name;
        EXPECT_GT(canvas.Count(kBlue), 40) << c.name;
        const RECT ink = canvas.InkBox(kBlue);
        EXPECT_GE(ink.left, 10) << c.name;
        EXPECT_GE(ink.top, 10) << c.name;
        // InkBox leaves out its right and bottom edge, so an outline touching pixel 90 gives 91.
        EXPECT_LE(ink.right, 91) << c.name;
        EXPECT_LE(ink.bottom, 91) << c.name;
    }
}

TEST(MetafilePlayer, LinesArcsAndPolylinesStrokeWithoutFilling)
{
    MetafileWriter w = Window100();
    w.SelectObject(w.CreatePenIndirect(PS_SOLID, 0, kBlue));
    // The red brush is selected only so that a figure filled by mistake would show up in the red
    // count below.
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.MoveTo(5, 5);
    w.LineTo(95, 5);
    w.Arc(10, 10, 90, 90, 90, 50, 10, 50);
    w.Polyline({{5, 95}, {50, 60}, {95, 95}});
    ImageCanvas canvas(100, 100);
    PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(canvas.Count(kRed), 0);
    EXPECT_EQ(canvas.Pixel(50, 5), kBlue);
    // The line gives about 90 pixels by itself, so the arc and the polyline together must add more
    // than 100.
    EXPECT_GT(canvas.Count(kBlue), 90 + 100);
}

TEST(MetafilePlayer, NullPenHollowBrushAndHatches)
{
    MetafileWriter w = Window100();
    w.SelectObject(w.CreatePenIndirect(PS_NULL, 0, kBlack));
    w.SelectObject(w.CreateBrushIndirect(BS_HATCHED, kGreen, HS_CROSS));
    // With a transparent background the gaps between the hatch lines stay unpainted.
    w.SetBkMode(TRANSPARENT);
    w.Rectangle(0, 0, 50, 100);
    // A null brush ignores its colour, so the red passed here must not appear anywhere.
    w.SelectObject(w.CreateBrushIndirect(BS_NULL, kRed));
    w.SelectObject(w.CreatePenIndirect(PS_SOLID, 0, kBlue));
    w.Rectangle(50, 0, 100, 100);
    ImageCanvas canvas(100, 100);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(result.skipped, 0u);
    EXPECT_GT(canvas.Count(kGreen), 200);
    EXPECT_LT(canvas.Count(kGreen), 50 * 100 / 2);  // a hatch, not a fill
    EXPECT_EQ(canvas.Count(kRed), 0);
    // The inside of the second rectangle stays untouched, while its left edge at x 50 carries the
    // pen.
    EXPECT_EQ(canvas.Pixel(75, 50), kWhite);
    EXPECT_EQ(canvas.Pixel(50, 50), kBlue);
}

TEST(MetafilePlayer, RasterOperationAndColours)
{
    MetafileWriter w = Window100();
    w.SelectObject(w.CreatePenIndirect(PS_NULL, 0, kBlack));
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    // With a null pen GDI fills one unit less to the right and below, so 101 is what covers the
    // window of 100.
    w.Rectangle(0, 0, 101, 101);
    // R2_NOT inverts what is already there and ignores the brush. It is set after the first
    // rectangle, so only the left half, painted a second time, changes.
    w.SetROP2(R2_NOT);
    w.Rectangle(0, 0, 51, 101);
    ImageCanvas canvas(100, 100);
    PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(canvas.Pixel(25, 50), RGB(0, 255, 255));  // red inverted
    EXPECT_EQ(canvas.Pixel(75, 50), kRed);
}

TEST(MetafilePlayer, TextOutAndOpaqueExtTextOut)
{
    LOGFONT lf;
    // A negative height asks for the height of the characters themselves, not of the line cell.
    lf.lfHeight = -30;
    lf.SetFaceName("Arial");
    MetafileWriter w = Window100();
    w.SelectObject(w.CreateFontIndirect(lf));
    w.SetTextColor(kBlue);
    w.SetBkMode(TRANSPARENT);
    w.TextOut(5, 5, "Hi");
    w.SetBkColor(kGreen);
    w.SetBkMode(OPAQUE);
    const RECT box{0, 60, 100, 100};
    // The last argument holds one advance for each character, 20 units apiece. The text colour is
    // still blue from above.
    w.ExtTextOut(5, 60, ETO_OPAQUE, &box, "Hi", {20, 20});
    ImageCanvas canvas(100, 100);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(result.skipped, 0u);
    const RECT top = canvas.InkBox(kBlue);
    EXPECT_GE(top.left, 5);
    EXPECT_GE(top.top, 5);
    EXPECT_LT(top.top, 40);
    EXPECT_EQ(canvas.Pixel(99, 99), kGreen);  // the opaque box
    // The box begins exactly at row 60 and reaches the left edge, although the text itself starts
    // at x 5.
    EXPECT_EQ(canvas.Pixel(0, 60), kGreen);
    EXPECT_EQ(canvas.Pixel(0, 59), kWhite);
}

TEST(MetafilePlayer, PolygonFillModes)
{
    // A pentagram: its centre is inside twice over, so only the winding rule fills it.
    const std::vector<POINT> star{{50, 5}, {79, 95}, {2, 39}, {98, 39}, {21, 95}};
    for (int mode : {ALTERNATE, WINDING}) {
        MetafileWriter w = Window100();
        // No outline is drawn, so a red pixel can come only from the fill rule.
        w.SelectObject(w.CreatePenIndirect(PS_NULL, 0, kBlack));
        w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
        w.SetPolyFillMode(mode);
        w.Polygon(star);
        ImageCanvas canvas(100, 100);
        PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
        EXPECT_EQ(canvas.Pixel(50, 55), mode == WINDING ? kRed : kWhite) << mode;
        // The upper tip is enclosed once, so both rules fill it.
        EXPECT_EQ(canvas.Pixel(50, 15), kRed) << mode;
    }
}

TEST(MetafilePlayer, TextAlignment)
{
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.SetFaceName("Arial");
    MetafileWriter w = Window100();
    w.SelectObject(w.CreateFontIndirect(lf));
    w.SetTextColor(kBlue);
    w.SetBkMode(TRANSPARENT);
    // The reference point becomes the lower right corner of the text, so the ink must end at or
    // before 80, 70. With the default alignment it would start there.
    w.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    w.TextOut(80, 70, "Ab");
    ImageCanvas canvas(100, 100);
    PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    const RECT ink = canvas.InkBox(kBlue);
    EXPECT_LE(ink.right, 80);
    EXPECT_LE(ink.bottom, 70);
    // The ink must also come within 20 units of the reference point, so text placed far off or not
    // drawn fails.
    EXPECT_GT(ink.right, 60);
    EXPECT_GT(ink.bottom, 50);
}

TEST(MetafilePlayer, RegionsFillFrameAndClip)
{
    MetafileWriter w = Window100();
    const int region = w.CreateRegion({RECT{10, 10, 30, 30}, RECT{50, 40, 90, 60}});
    const int brush = w.CreateBrushIndirect(BS_SOLID, kRed);
    w.FillRegion(region, brush);
    ImageCanvas canvas(100, 100);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(result.skipped, 0u);
    // The two rectangles do not overlap, so their areas simply add up: 400 + 800 = 1200 pixels.
    EXPECT_EQ(canvas.Count(kRed), 20 * 20 + 40 * 20);
    EXPECT_EQ(canvas.Pixel(10, 10), kRed);
    // The right and bottom edges of a region's rectangle are outside it.
    EXPECT_EQ(canvas.Pixel(30, 30), kWhite);

    // The same region as the clip of a fill of everything.
    MetafileWriter c = Window100();
    c.SelectClipRegion(c.CreateRegion({RECT{10, 10, 30, 30}}));
    c.SelectObject(c.CreateBrushIndirect(BS_SOLID, kBlue));
    c.PatBlt(0, 0, 100, 100, PATCOPY);
    ImageCanvas clipped(100, 100);
    PlayIn(clipped.Device(), c.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(clipped.InkBox(kBlue), (RECT{10, 10, 30, 30}));
}

TEST(MetafilePlayer, ClipRectanglesAndTheCallersClipHold)
{
    MetafileWriter w = Window100();
    // The clip is now the left half without its upper left corner, which the white pixel at 5, 5
    // checks later.
    w.IntersectClipRect(0, 0, 50, 100);
    w.ExcludeClipRect(0, 0, 10, 10);
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    // A region and a moved clip try to reach outside what the caller allows.
    w.SelectClipRegion(w.CreateRegion({RECT{0, 0, 100, 100}}));
    // The selected region replaces the earlier clip and then moves to 40..140. Cut by the caller's
    // 80 x 80, it leaves 40..80 on both axes, so the blue passes the old limit at 50 but not the
    // caller's.
    w.OffsetClipRgn(40, 40);
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kBlue));
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    ImageCanvas canvas(100, 100);
    CRgn callers;
    callers.CreateRectRgn(0, 0, 80, 80);
    canvas.Device().SelectClipRgn(&callers);
    PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(canvas.Pixel(5, 5), kWhite);
    EXPECT_EQ(canvas.Pixel(20, 20), kRed);
    EXPECT_EQ(canvas.InkBox(kBlue), (RECT{40, 40, 80, 80}));
    EXPECT_EQ(canvas.Pixel(85, 85), kWhite);
    // The caller's clip is back as it was.
    CRgn after;
    // GetClipRgn returns 1 only when a clip region is set, so this must hold before the comparison
    // means anything.
    ASSERT_EQ(canvas.Device().GetClipRgn(after), 1);
    EXPECT_TRUE(after.EqualRgn(callers));
}

TEST(MetafilePlayer, ObjectTableIndicesAreChecked)
{
    MetafileWriter w = Window100();
    const int red = w.CreateBrushIndirect(BS_SOLID, kRed);
    w.SelectObject(red);
    w.DeleteObject(red);
    w.SelectObject(red);    // deleted: refused, the red brush stays selected in the context
    w.SelectObject(7);      // beyond the table
    w.SelectObject(-1);
    w.DeleteObject(5);
    w.FillRegion(0, 0);     // slot 0 is empty now
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    ImageCanvas canvas(20, 20);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 20, 20});
    // The five are the second selection of the red brush, slots 7 and -1, the deletion of slot 5
    // and the region fill. The fill after them still runs.
    EXPECT_EQ(result.skipped, 5u);
    EXPECT_EQ(canvas.Count(kRed), 400);
}

TEST(MetafilePlayer, AFullObjectTableLosesTheObject)
{
    MetafileWriter w = Window100();
    w.CreateBrushIndirect(BS_SOLID, kRed);
    std::vector<uint8_t> bits;
    {
        // A second brush the header leaves no room for: it is lost and selecting its slot fails.
        w.CreateBrushIndirect(BS_SOLID, kBlue);
        w.SelectObject(0);
        w.SelectObject(1);
        w.PatBlt(0, 0, 100, 100, PATCOPY);
        bits = w.Bits();
        // Bytes 10 and 11 of the header hold the number of slots. The writer counted two, so the
        // player now finds the table full at the second brush.
        bits[10] = 1;  // one slot
        bits[11] = 0;
    }
    ImageCanvas canvas(10, 10);
    const auto result = PlayIn(canvas.Device(), bits, RECT{0, 0, 10, 10});
    // One for the lost brush and one for selecting slot 1. The red brush from slot 0 stays
    // selected and paints everything.
    EXPECT_EQ(result.skipped, 2u);
    EXPECT_EQ(canvas.Count(kRed), 100);
}

TEST(MetafilePlayer, FreedSlotsAreTakenLowestFirstAcrossTheTable)
{
    // 130 slots span three words of the free-slot index; slots freed out of order come back
    // lowest first, as the records' indices expect.
    MetafileWriter w = Window100();
    for (int i = 0; i < 130; ++i)
        w.CreateBrushIndirect(BS_SOLID, kBlack);
    for (int slot : {100, 3, 64, 129})
        w.DeleteObject(slot);
    const struct {
        COLORREF color;
        // The slots are listed in the order they must be handed out again: 3 lies in the first
        // word of the index, 64 is the first bit of the second, 100 is further into it and 129 is
        // in the third.
        int slot;
    } bands[] = {{kRed, 3}, {kGreen, 64}, {kBlue, 100}, {RGB(255, 255, 0), 129}};
    for (const auto& band : bands)
        EXPECT_EQ(w.CreateBrushIndirect(BS_SOLID, band.color), band.slot);
    for (size_t i = 0; i < std::size(bands); ++i) {
        w.SelectObject(bands[i].slot);
        // Bands of 25 units are one row each on the 4 x 4 canvas. If the player reused the slots
        // in another order than the writer, a row would have the wrong colour.
        w.PatBlt(0, int(25 * i), 100, 25, PATCOPY);
    }
    std::vector<uint8_t> bits = w.Bits();
    // Refilling the freed slots must not have made the table larger.
    ASSERT_EQ(Word(bits, 10), 130);
    ImageCanvas canvas(4, 4);
    const auto result = PlayIn(canvas.Device(), bits, RECT{0, 0, 4, 4});
    EXPECT_EQ(result.skipped, 0u);
    for (size_t i = 0; i < std::size(bands); ++i)
        EXPECT_EQ(canvas.Row(int(i), 0, 4, bands[i].color), "XXXX") << i;
}

TEST(MetafilePlayer, SavedLevelsStayWithinTheMetafile)
{
    MetafileWriter w = Window100();
    w.SaveDC();
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.SaveDC();
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kBlue));
    // Returns to the state before the blue brush, which is why the next fill is red. It covers 50
    // of 100 units, or 10 x 20 pixels.
    w.RestoreDC(-1);
    w.PatBlt(0, 0, 50, 100, PATCOPY);  // red again
    w.RestoreDC(-1);
    w.RestoreDC(-1);   // nothing of the metafile's left: refused
    w.RestoreDC(3);    // a level it never had
    w.RestoreDC(0);
    // The changes after this save are never restored by the metafile, so the player has to undo
    // them and drop the level itself.
    w.SaveDC();        // left unbalanced
    w.SetMapMode(MM_TEXT);
    w.SelectObject(w.CreatePenIndirect(PS_SOLID, 3, kGreen));
    ImageCanvas canvas(20, 20);
    CDC& dc = canvas.Device();
    const CPen pen(PS_DOT, 0, kBlack);
    dc.SelectObject(pen);
    dc.SetTextColor(RGB(1, 2, 3));
    // Saving and restoring at once leaves the context unchanged but tells which level number comes
    // next. If the player left a level behind, the SaveDC at the end would return a higher one.
    const int levelBefore = dc.SaveDC();
    dc.RestoreDC(levelBefore);
    const auto result = PlayIn(dc, w.Bits(), RECT{0, 0, 20, 20});
    EXPECT_EQ(result.skipped, 3u);
    EXPECT_EQ(canvas.Count(kRed), 10 * 20);
    // The context is as it was given, levels included.
    EXPECT_EQ(dc.GetCurrentPen(), pen);
    EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    // Mapping mode and viewport are those PlayIn set before playing, not the MM_TEXT the metafile
    // switched to.
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportExt(), (SIZE{20, 20}));
    EXPECT_EQ(dc.SaveDC(), levelBefore);
}

TEST(MetafilePlayer, MappingRecordsMoveAndScaleTheDrawing)
{
    MetafileWriter w;
    w.SetMapMode(MM_ANISOTROPIC);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(200, 200);
    // The arguments are numerator and denominator for x, then for y: 200 * 1 / 2 = 100.
    w.ScaleWindowExt(1, 2, 1, 2);  // 100 x 100
    // The window origin becomes -10, -20, so logical 0, 0 lies 10 and 20 units from the corner and
    // the square covers 10..20 by 20..30.
    w.OffsetWindowOrg(-10, -20);   // logical (0, 0) lands 10, 20 window units in
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.PatBlt(0, 0, 10, 10, PATCOPY);
    ImageCanvas canvas(100, 100);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 100, 100});
    EXPECT_EQ(result.skipped, 0u);
    EXPECT_EQ(canvas.InkBox(kRed), (RECT{10, 20, 20, 30}));
}

TEST(MetafilePlayer, PatternBrushesAndPalettesTakeSlots)
{
    MetafileWriter w = Window100();
    const int palette = w.CreatePalette({kRed, kGreen});
    // An 8 x 8 pattern: the left half green, the right half blue.
    std::vector<uint8_t> pattern = dib::Create(8, 8, 24, {});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // A row of 8 * 3 = 24 bytes needs no padding, so rows lie exactly 24 bytes apart after
            // the 40-byte header.
            uint8_t* p = pattern.data() + 40 + y * 24 + x * 3;
            p[0] = x < 4 ? 0 : 255;
            p[1] = x < 4 ? 255 : 0;
            p[2] = 0;
        }
    const int brush = w.CreateDibPatternBrush(pattern);
    EXPECT_EQ(palette, 0);
    // Palettes share the table with the other objects. If the player gave the palette no slot, the
    // brush's index would point at the wrong place.
    EXPECT_EQ(brush, 1);
    w.Record(META_SELECTPALETTE, {uint16_t(palette)});
    w.SelectObject(brush);
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    ImageCanvas canvas(16, 16);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 16, 16});
    EXPECT_EQ(result.skipped, 0u);
    // Half of the 16 x 16 pixels. Four tiles of 8 x 8 hold 32 green and 32 blue pixels each.
    EXPECT_EQ(canvas.Count(kGreen), 128);
    EXPECT_EQ(canvas.Count(kBlue), 128);
}

TEST(MetafilePlayer, UnknownAndShortRecordsArePassedOver)
{
    MetafileWriter w = Window100();
    w.Record(0x0626, {1, 2, 3});           // an escape
    w.Record(0x7777, {});                  // unknown
    w.Record(META_RECTANGLE, {10, 10});    // two parameters short
    w.Record(META_POLYGON, {50, 0, 0});    // claims 50 points
    // Two polygons of 3 and 40 points are announced, but the coordinates end after the first three
    // points.
    w.Record(META_POLYPOLYGON, {2, 3, 40, 0, 0, 1, 1, 2, 2});
    w.Record(META_TEXTOUT, {200, 'a'});    // a string longer than the record
    // The opaque option calls for a rectangle of four words, and only two follow, with no text at
    // all.
    w.Record(META_EXTTEXTOUT, {0, 0, 4, ETO_OPAQUE, 1, 2});
    // The closing 40, 0 is the size field of the info header, low word first. The rest of the
    // header and the pixels are absent.
    w.Record(META_STRETCHDIB, {0x20, 0xCC, 0, 1, 1, 0, 0, 10, 10, 0, 0, 40, 0});  // a DIB header only
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    ImageCanvas canvas(10, 10);
    const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
    EXPECT_TRUE(result.ended);
    EXPECT_FALSE(result.damaged);
    // One for each of the eight records above. Their own sizes are right, so the player can step
    // over them and still reach the fill and the end record.
    EXPECT_EQ(result.skipped, 8u);
    EXPECT_EQ(canvas.Count(kRed), 100);
}

TEST(MetafilePlayer, OnlyTheExactFunctionFindsAHandler)
{
    // Parameters that would fill the window as a rectangle or a blit.
    const std::vector<uint16_t> params = {100, 100, 0, 0, 100, 100, 0, 0, 0, 0, 0, 0};
    const uint16_t functions[] = {
        // Known records this context does not draw.
        META_FLOODFILL, META_EXTFLOODFILL, META_BITBLT, META_STRETCHBLT, META_SETDIBTODEV, META_ESCAPE,
        META_ANIMATEPALETTE, META_SETLAYOUT, META_SETTEXTCHAREXTRA, META_SETTEXTJUSTIFICATION, META_SETMAPPERFLAGS,
        META_SETRELABS, META_REALIZEPALETTE, META_SETPALENTRIES, META_RESIZEPALETTE,
        // A drawn record's low byte under another high byte, between two handled functions,
        // and below and above every one.
        0x051B, 0x0417, 0x0001, 0xFFFF};
    for (const uint16_t f : functions) {
        MetafileWriter w = Window100();
        w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
        w.Record(f, params);
        ImageCanvas canvas(10, 10);
        const auto result = PlayIn(canvas.Device(), w.Bits(), RECT{0, 0, 10, 10});
        EXPECT_TRUE(result.ended) << f;
        // The record must be counted as skipped and must not stop the play.
        EXPECT_EQ(result.skipped, 1u) << f;
        EXPECT_EQ(canvas.InkCount(), 0) << f;
    }
}

TEST(MetafilePlayer, DamagedSizesEndThePlay)
{
    MetafileWriter w = Window100();
    w.SelectObject(w.CreateBrushIndirect(BS_SOLID, kRed));
    w.PatBlt(0, 0, 100, 100, PATCOPY);
    const std::vector<uint8_t> good = w.Bits();
    // Offsets of the records: the header, then map mode (4 words), window origin (5), extent (5).
    const size_t fourth = 18 + 8 + 10 + 10;
    struct Case {
        const char* name;
        uint32_t size;  // words, written over the fourth record's size
    } cases[] = {{"size 0", 0}, {"size 2", 2}, {"past the end", 100000}, {"far past the end", 0xFFFFFFFF}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bits = good;
        for (int i = 0; i < 4; ++i)
            bits[fourth + size_t(i)] = uint8_t(c.size >> (8 * i));
        ImageCanvas canvas(10, 10);
        const auto result = PlayIn(canvas.Device(), bits, RECT{0, 0, 10, 10});
        EXPECT_TRUE(result.damaged) << c.name;
        EXPECT_EQ(result.played, 3u) << c.name;
        // The fill comes after the damaged record, so nothing may have been painted.
        EXPECT_EQ(canvas.InkCount(), 0) << c.name;
    }
    // Cut in the middle of a record, and without an end record.
    for (size_t cut : {good.size() - 6, good.size() - 9, size_t(18), size_t(21)}) {
        ImageCanvas canvas(10, 10);
        std::vector<uint8_t> bits(good.begin(), good.begin() + ptrdiff_t(cut));
        const auto result = PlayIn(canvas.Device(), bits, RECT{0, 0, 10, 10});
        EXPECT_FALSE(result.ended) << cut;
    }
}

TEST(MetafilePlayer, RandomDamageNeverCrashes)
{
    MetafileWriter w = Window100();
    LOGFONT lf;
    lf.lfHeight = -12;
    lf.SetFaceName("Arial");
    w.SelectObject(w.CreateFontIndirect(lf));
    w.SelectObject(w.CreatePenIndirect(PS_DASH, 0, kBlue));
    w.SelectObject(w.CreateBrushIndirect(BS_HATCHED, kGreen, HS_DIAGCROSS));
    const int region = w.CreateRegion({RECT{0, 0, 50, 50}, RECT{60, 60, 70, 70}});
    w.SaveDC();
    w.SelectClipRegion(region);
    w.Ellipse(0, 0, 100, 100);
    w.RestoreDC(-1);
    w.PolyPolygon({{{0, 0}, {50, 0}, {50, 50}}, {{60, 60}, {90, 60}, {90, 90}}});
    w.ExtTextOut(1, 1, ETO_CLIPPED, nullptr, "damaged", {});
    w.StretchDib(0, 0, 100, 100, 0, 0, 2, 2, Quadrants24());
    // Slot 2 is the hatched brush: the font took 0, the pen 1 and the region 3.
    w.FrameRegion(region, 2, 3, 3);
    w.Chord(0, 0, 100, 100, 0, 0, 100, 100);
    const std::vector<uint8_t> good = w.Bits();
    // The fixed seed gives the same damage on every run, so a failing round can be repeated.
    std::mt19937 random(20240601);
    for (int round = 0; round < 300; ++round) {
        std::vector<uint8_t> bits = good;
        const int changes = 1 + int(random() % 8);
        for (int i = 0; i < changes; ++i) {
            // The first 18 bytes are spared, so the header stays valid and the damage reaches the
            // records.
            const size_t at = 18 + random() % (bits.size() - 18);
            // At least a third of the changes write 0xFF, which turns sizes, counts and indices
            // into very large or negative values.
            bits[at] = uint8_t(random() % 3 == 0 ? 0xFF : random());
        }
        // Every fifth round also cuts the data short, anywhere from the bare header to one byte
        // less than the whole.
        if (round % 5 == 0)
            bits.resize(18 + random() % (bits.size() - 18));
        ImageCanvas canvas(24, 24);
        MetafilePlayer::Result result;
        canvas.Device().SetMapMode(MM_ANISOTROPIC);
        canvas.Device().SetWindowExt(1, 1);
        canvas.Device().SetViewportExt(24, 24);
        // Only the result is examined, not the return value. The picture may be anything.
        MetafilePlayer(canvas.Device()).Play(bits.data(), bits.size(), &result);
        // Every record takes at least 3 words, or 6 bytes, so a higher total would mean that the
        // player read some bytes twice or failed to move on.
        EXPECT_LE(result.played + result.skipped, bits.size() / 6);
    }
}
