// The raster image: extensions, the seven formats loaded into one packed DIB at 1, 4, 8 and 24
// bits and carried pixel-exact through the stream body and onto the page, the load messages, the
// palette rules, stretching (whole, sampled and banded) and the clipboard.
#include "document/vicimage.h"

#include <gtest/gtest.h>

#include <Magick++.h>
#include <QMimeData>
#include <cstring>
#include <fstream>
#include <memory>

#include "document/core/cintexception.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/images/bifreader.h"
#include "platform/images/bifwriter.h"
#include "platform/images/packeddib.h"
#include "platform/images/rasterfile.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/bytestream.h"
#include "platform/storage/compoundstorage.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordingui.h"
#include "support/tempdir.h"
#include "support/testcanvas.h"

using MagickLib::Quantum;  // for GraphicsMagick's scaling macros

namespace {

using Bytes = std::vector<uint8_t>;

// What the decoder itself makes of a lossy file.
QRgb DecodedPixel(const Magick::Image& image, int x, int y)
{
    // A quantum's width depends on how GraphicsMagick was built, so each channel is scaled to 8
    // bits before it can be compared with a DIB's pixel.
    const Magick::PixelPacket px = image.pixelColor(unsigned(x), unsigned(y));
    return qRgb(ScaleQuantumToChar(px.red), ScaleQuantumToChar(px.green), ScaleQuantumToChar(px.blue));
}

// A DIB of the given pixels (rows from the top), 24 bits.
Bytes Dib24(int w, int h, QRgb (*pixel)(int, int))
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    return dib::FromImage(image);
}

// Red and green above, blue and black below. The halves follow w and h, so the same function gives
// both the source picture and the expected pixel of a stretched one: call it with the drawn size.
QRgb Quadrant(int x, int y, int w, int h)
{
    const bool right = x >= w / 2, bottom = y >= h / 2;
    return bottom ? (right ? qRgb(0, 0, 0) : qRgb(0, 0, 255)) : (right ? qRgb(0, 255, 0) : qRgb(255, 0, 0));
}

// QRgb keeps red in the third byte and COLORREF in the lowest, so the two can't be compared
// directly: opaque red is 0xFFFF0000 in the first and 0x000000FF in the second. The alpha is
// dropped.
COLORREF Ref(QRgb c)
{
    return RGB(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

}  // namespace

TEST(RasterImage, FormatFromPathByExtension)
{
    // Format 0 means that no loader fits. The extension runs from the last dot of the file name
    // itself, in either case: "a.b.tif" is 7, while the dot in "folder.bmp/logo" belongs to the
    // folder and gives 0. The longer spellings "jpeg" and "tiff" are not taken.
    struct Case {
        const char* path;
        uint8_t format;
    } cases[] = {
        {"logo.bif", 1},       {"logo.bmp", 2},           {"logo.gif", 3},   {"logo.jpg", 4},
        {"logo.JPG", 4},       {"C:\\PICS\\LOGO.Pcx", 5}, {"/x/y.tga", 6},   {"a.b.tif", 7},
        {"logo.jpeg", 0},      {"logo.tiff", 0},          {"logo.wmf", 0},   {"logo", 0},
        {"folder.bmp/logo", 0}, {"logo.", 0},             {".bmp", 2},       {"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VIC_IMAGE::FormatFromPath(c.path), c.format) << c.path;
}

TEST(RasterImage, LoadErrorMessages)
{
    // Id 0 stands for a code without a message. Such codes also lie between those that have one,
    // as -41 does between -40 and -42, so a range check could not replace the table.
    struct Case {
        int32_t code;
        unsigned id;
    } cases[] = {{-1, 329},  {-4, 336},  {-6, 343},  {-9, 337},  {-12, 335}, {-14, 333}, {-16, 339},
                 {-25, 340}, {-26, 334}, {-40, 341}, {-42, 330}, {-43, 338}, {0, 0},     {-2, 0},
                 {-3, 0},    {-41, 0},   {1, 0}};
    RecordingUi ui;
    for (const Case& c : cases) {
        EXPECT_EQ(VIC_IMAGE::LoadErrorStringId(c.code), c.id) << c.code;
        // The recorder gathers ids over all the cases, so it is emptied before each one. A code
        // without a message must leave it empty.
        ui.shown.clear();
        VIC_IMAGE::ShowLoadError(c.code);
        EXPECT_EQ(ui.Ids(), c.id ? std::vector<unsigned>{c.id} : std::vector<unsigned>{}) << c.code;
    }
}

// Each case runs one chain: write the file, load it, save the stream body, load that into a second
// image and draw it. The pixels are checked after the load and after the drawing, so a failure
// tells which step lost them.
TEST(RasterImage, EveryFormatLoadsAndTravelsPixelExactAtItsDepth)
{
    TempDir dir;
    struct Case {
        const char* file;
        const char* magick;  // null: the project's BIF writer
        Pattern pattern;
        // The depth of the DIB in memory, which need not be the least that would hold the colours:
        // sixteen colours give 4 bits from GIF and TIFF but 8 from BMP, PCX and TGA.
        uint16_t bits;
        bool lossy;
    } cases[] = {
        {"a.bmp", "BMP", Pattern::Bilevel, 1, false},    {"b.bmp", "BMP", Pattern::Colors16, 8, false},
        {"c.bmp", "BMP", Pattern::Colors200, 8, false},  {"d.bmp", "BMP", Pattern::TrueColor, 24, false},
        {"a.gif", "GIF", Pattern::Bilevel, 1, false},    {"b.gif", "GIF", Pattern::Colors16, 4, false},
        {"c.gif", "GIF", Pattern::Colors200, 8, false},  {"a.jpg", "JPEG", Pattern::Gray, 8, true},
        {"b.jpg", "JPEG", Pattern::TrueColor, 24, true}, {"a.pcx", "PCX", Pattern::Bilevel, 1, false},
        {"b.pcx", "PCX", Pattern::Colors16, 8, false},   {"c.pcx", "PCX", Pattern::TrueColor, 24, false},
        {"a.tga", "TGA", Pattern::Colors16, 8, false},   {"b.tga", "TGA", Pattern::TrueColor, 24, false},
        {"c.tga", "TGA", Pattern::Gray, 8, false},       {"a.tif", "TIFF", Pattern::Bilevel, 1, false},
        {"b.tif", "TIFF", Pattern::Colors16, 4, false},  {"c.tif", "TIFF", Pattern::Colors200, 8, false},
        {"d.tif", "TIFF", Pattern::TrueColor, 24, false}, {"a.bif", nullptr, Pattern::Gray, 8, false},
    };
    RecordingUi ui;
    for (const Case& c : cases) {
        const bool bif = c.magick == nullptr;
        // A BIF has one fixed size. The other pictures are 37 wide so that rows need padding to
        // four bytes at every depth: 5 bytes become 8 at 1 bit, 19 become 20 at 4, 37 become 40 at
        // 8, and 111 become 112 at 24.
        const int w = bif ? 512 : 37, h = bif ? 480 : 23;
        std::string path;
        if (bif) {
            QImage gray(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    gray.setPixel(x, y, PatternPixel(c.pattern, x, y));
            path = dir.File(c.file);
            ASSERT_TRUE(BifWriter::Write(path, BifWriter::Levels(gray)));
        } else {
            path = WriteFixture(dir, c.file, c.magick, c.pattern, w, h);
        }
        // The comparison covers all 32 bits of the QRgb, so the expected colour needs its alpha
        // set to opaque.
        auto expected = [&](int x, int y) { return PatternPixel(c.pattern, x, y) | 0xFF000000u; };
        Magick::Image reference;
        // JPEG doesn't keep the pattern's exact colours. The yardstick is then what Magick++
        // decodes from the same file, not the pattern.
        if (c.lossy)
            reference.read(path);

        VIC_IMAGE image(5);
        ASSERT_TRUE(image.LoadFromFile(path)) << c.file;
        EXPECT_TRUE(ui.shown.empty()) << c.file;
        DibView v;
        ASSERT_TRUE(v.Parse(image.GetHandle()->data(), image.GetSize())) << c.file;
        EXPECT_EQ(v.BitsPerPixel(), c.bits) << c.file;
        EXPECT_EQ(v.Width(), w) << c.file;
        EXPECT_EQ(v.Height(), h) << c.file;
        // The block is exactly header, colour table and padded rows, with no spare bytes behind
        // them. The stream body's length below relies on this.
        EXPECT_EQ(image.GetSize(), dib::PackedSize(v.Header())) << c.file;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(v.PixelAt(x, y), c.lossy ? DecodedPixel(reference, x, y) : expected(x, y))
                    << c.file << " " << x << "," << y;

        // The stream body: four bytes of size, then the DIB; back byte for byte.
        const Bytes body = SavedData(image);
        ASSERT_EQ(body.size(), image.GetSize() + 4u) << c.file;
        // A fresh image, so that whatever it holds afterwards can only have come through the
        // stream.
        VIC_IMAGE again(6);
        stg::MemoryStream in(body);
        stg::CArchive ar(in, stg::CArchive::load);
        again.LoadData(&ar);
        EXPECT_EQ(*again.GetHandle(), *image.GetHandle()) << c.file;

        // Drawn one pixel for one, every pixel as loaded.
        TestCanvas canvas(w, h);
        // A pixel of this canvas is 15 twips, so the picture fills it one to one: 37 x 23 pixels
        // are 555 x 345 twips.
        again.Draw(&canvas.Dc(), 0, 0, w * 15, h * 15);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), Ref(v.PixelAt(x, y))) << c.file << " drawn " << x << "," << y;
    }
}

TEST(RasterImage, FailedLoadsShowTheirMessage)
{
    TempDir dir;
    RecordingUi ui;
    // A GIF signature under a JPEG name. The extension picks the loader, so the file is refused
    // with the JPEG message and not read as a GIF.
    WriteFileBytes(dir.File("fake.jpg"), Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0});
    // Far less than the 512 x 480 = 245760 bytes of pixels that a BIF holds at 8 bits.
    WriteFileBytes(dir.File("short.bif"), Bytes(1000, 7));
    WriteFileBytes(dir.File("empty.tif"), Bytes{});
    // The bytes begin as a JPEG does, but "jpeg" is not a known extension: the load fails without
    // a message.
    WriteFileBytes(dir.File("logo.jpeg"), Bytes{0xFF, 0xD8, 0xFF});
    struct Case {
        const char* file;
        std::vector<unsigned> ids;
    } cases[] = {
        {"missing.bmp", {336}}, {"missing.bif", {336}}, {"fake.jpg", {341}},
        {"short.bif", {338}},   {"empty.tif", {343}},   {"logo.jpeg", {}},
    };
    for (const Case& c : cases) {
        // Without this, the ids of the case before would still be in the list and the comparison
        // would fail.
        ui.shown.clear();
        VIC_IMAGE image(1);
        EXPECT_FALSE(image.LoadFromFile(dir.File(c.file))) << c.file;
        EXPECT_FALSE(image.IsLoaded()) << c.file;
        EXPECT_EQ(ui.Ids(), c.ids) << c.file;
    }
}

TEST(RasterImage, EachFormatsLoadMakesItsImage)
{
    TempDir dir;
    // A BIF is always 512 x 480 x 8; a 4-bit BMP is made 8 bits deep.
    const std::string bif = dir.File("a.bif");
    ASSERT_TRUE(BifWriter::Write(bif, std::vector<uint8_t>(BifReader::kBytes, 3)));
    RasterDescriptor picture;
    // The loaders answer 0 for success and a negative code otherwise, the codes that
    // LoadErrorStringId turns into messages.
    ASSERT_EQ(VIC_IMAGE::LoadBif(bif, &picture), 0);
    EXPECT_EQ(picture.Width(), 512);
    EXPECT_EQ(picture.Height(), 480);
    EXPECT_EQ(picture.BitsPerPixel(), 8);
    const std::string bmp = WriteFixture(dir, "b.bmp", "BMP", Pattern::Colors16, 9, 4);
    RasterDescriptor four;
    ASSERT_EQ(VIC_IMAGE::LoadBmp(bmp, &four), 0);
    EXPECT_EQ(four.BitsPerPixel(), 8);
    // Each load reads its own format only.
    RasterDescriptor other;
    // Called directly, a loader goes by the file's content. The BMP is sound, as the load above
    // shows, so each refusal comes from its format alone and carries that format's own code.
    EXPECT_EQ(VIC_IMAGE::LoadGif(bmp, &other), raster::kBadGif);
    EXPECT_FALSE(other.IsAllocated());
    EXPECT_EQ(VIC_IMAGE::LoadPcx(bmp, &other), raster::kBadPcx);
    EXPECT_EQ(VIC_IMAGE::LoadTga(bmp, &other), raster::kBadTga);
    EXPECT_EQ(VIC_IMAGE::LoadTif(bmp, &other), raster::kBadTiff);
    EXPECT_EQ(VIC_IMAGE::LoadJpg(bmp, &other), raster::kBadJpeg);
}

TEST(RasterImage, PaletteRules)
{
    // 24 bits without a table: 8 reds x 8 greens x 4 blues.
    const Bytes rgb = Dib24(3, 2, [](int, int) { return qRgb(1, 2, 3); });
    // This header also serves further down, where copies of it with a single field changed must
    // get no palette.
    BITMAPINFOHEADER h;
    ASSERT_TRUE(dib::ReadHeader(rgb.data(), rgb.size(), &h));
    auto palette = CreateDibPalette(&h, nullptr, 0);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->palVersion, 0x300);
    ASSERT_EQ(palette->entries.size(), 256u);
    EXPECT_EQ(palette->entries[0], (PALETTEENTRY{0, 0, 0, 0}));
    // Red and green go up in steps of 32, blue in steps of 64. Entry 9 = 8 + 1 is one step each of
    // red and green. Entry 255 has them all at their highest: 7 x 32 = 224 twice and 3 x 64 = 192.
    EXPECT_EQ(palette->entries[9], (PALETTEENTRY{32, 32, 0, 0}));
    EXPECT_EQ(palette->entries[255], (PALETTEENTRY{224, 224, 192, 0}));
    // With a table: one entry per colour, red, green and blue from it.
    const Bytes indexed = dib::Create(4, 4, 4, {RGBQUAD{3, 2, 1, 9}, RGBQUAD{30, 20, 10, 9}});
    VIC_IMAGE image(1);
    // The image takes over the block through the unique_ptr.
    image.SetHandle(std::make_unique<ImageBlock>(indexed));
    palette = image.CreatePalette();
    ASSERT_TRUE(palette);
    // Four bits could index 16 colours, but the palette has only as many entries as the table.
    ASSERT_EQ(palette->entries.size(), 2u);
    // An RGBQUAD lists blue, green, red, so {30, 20, 10, 9} comes out as red 10, green 20, blue
    // 30. Its reserved byte, 9, is not carried into the flags.
    EXPECT_EQ(palette->entries[1], (PALETTEENTRY{10, 20, 30, 0}));
    // No palette for 16 bits, for the 12-byte header, or without data.
    BITMAPINFOHEADER sixteen = h;
    sixteen.biBitCount = 16;
    EXPECT_FALSE(CreateDibPalette(&sixteen, nullptr, 0));
    BITMAPINFOHEADER core = h;
    core.biSize = 12;
    EXPECT_FALSE(CreateDibPalette(&core, nullptr, 0));
    EXPECT_FALSE(VIC_IMAGE(2).CreatePalette());
}

TEST(RasterImage, DibInfoFillsTheComputedFields)
{
    BITMAPINFOHEADER out;
    EXPECT_FALSE(VIC_IMAGE::GetDibInfo(nullptr, &out));
    // Five pixels of 8 bits pad to 8 bytes a row, and three rows make the 24 expected below. No
    // used colours stands for the full table of the depth, 2^8 = 256.
    ImageBlock block = dib::Create(5, 3, 8, {});
    uint8_t* p = block.data();
    // Both fields may be zero in a valid header, so a reader has to work them out.
    std::memset(p + 20, 0, 4);  // image size
    std::memset(p + 32, 0, 4);  // used colours
    ASSERT_TRUE(VIC_IMAGE::GetDibInfo(&block, &out));
    EXPECT_EQ(out.biSizeImage, 24u);
    EXPECT_EQ(out.biClrUsed, 256u);
    EXPECT_EQ(out.biWidth, 5);
    // Twenty bytes are half of the 40-byte header, too few to read the fields from.
    ImageBlock shortBlock(block.begin(), block.begin() + 20);
    EXPECT_FALSE(VIC_IMAGE::GetDibInfo(&shortBlock, &out));
}

TEST(RasterImage, StretchingWholeSampledAndBanded)
{
    // A 60 x 40 picture of four quadrants, shown larger, smaller and much smaller.
    const Bytes d = Dib24(60, 40, [](int x, int y) { return Quadrant(x, y, 60, 40); });
    VIC_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(d));
    struct Case {
        int w, h;  // pixels drawn
    } cases[] = {{120, 80}, {60, 40}, {30, 20}, {6, 4}, {2, 2}};
    // All the sizes are even, so the middle of the picture falls between two pixels and each drawn
    // pixel has a single right colour. At 6 x 4 the change from left to right comes at pixel 3,
    // which is source column 30; at 2 x 2 each quadrant is one pixel.
    for (const Case& c : cases) {
        TestCanvas canvas(c.w, c.h);
        image.Draw(&canvas.Dc(), 0, 0, c.w * 15, c.h * 15);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), Ref(Quadrant(x, y, c.w, c.h))) << c.w << "x" << c.h << " " << x << "," << y;
    }
    // Bands of any height give the picture the whole draw gives.
    DibView view;
    ASSERT_TRUE(view.Parse(d.data(), d.size()));
    TestCanvas whole(120, 80);
    // With MM_TEXT a logical unit is a device pixel, so the rectangles given to the stretch
    // functions are in pixels, not in twips as for Draw.
    whole.Device().SetMapMode(MM_TEXT);
    ASSERT_NE(VIC_IMAGE::StretchDib(&whole.Device(), 0, 0, 120, 80, image.GetHandle(), 0, 0, 60, 40, SRCCOPY), 0);
    // 3 and 7 divide neither 40 nor 80, so they leave a shorter last band, and 100 is more than
    // the whole source. The answer is 40 each time: the source rows of all bands together, not
    // those of the last one.
    for (int band : {1, 3, 7, 20, 40, 100}) {
        TestCanvas banded(120, 80);
        banded.Device().SetMapMode(MM_TEXT);
        EXPECT_EQ(VIC_IMAGE::StretchDibBanded(&banded.Device(), 0, 0, 120, 80, view, 0, 0, 60, 40, SRCCOPY, band), 40);
        EXPECT_EQ(banded.Image(), whole.Image()) << band;
    }
    // A source rectangle counted from the bottom: the lower-left quadrant alone.
    TestCanvas part(30, 20);
    part.Device().SetMapMode(MM_TEXT);
    // Source y 0 with height 20 takes the lowest twenty rows, 20 to 39 counted from the top, and x
    // 0 to 29 is the left half: blue throughout.
    VIC_IMAGE::StretchDib(&part.Device(), 0, 0, 30, 20, image.GetHandle(), 0, 0, 30, 20, SRCCOPY);
    EXPECT_EQ(part.Pixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(part.Pixel(29, 19), RGB(0, 0, 255));
    // Nothing to draw with.
    EXPECT_EQ(VIC_IMAGE::StretchDib(&part.Device(), 0, 0, 30, 20, nullptr, 0, 0, 30, 20, SRCCOPY), 0);
    // A block filled with one byte value has no usable header. It is refused with 0, the same
    // answer as for no block at all.
    ImageBlock junk(100, 0xEE);
    EXPECT_EQ(VIC_IMAGE::StretchDib(&part.Device(), 0, 0, 30, 20, &junk, 0, 0, 30, 20, SRCCOPY), 0);
}

TEST(RasterImage, DrawingDamagedOrHugeRectanglesIsHarmless)
{
    VIC_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(Dib24(4, 4, [](int x, int y) { return Quadrant(x, y, 4, 4); })));
    TestCanvas canvas(40, 40);
    // The last four arguments are the edges left, top, right, bottom. The width here is 2^32 - 1,
    // which doesn't fit in 32 bits, and the next call has its left and right reversed as well.
    // Returning is all that is asked.
    image.Draw(&canvas.Dc(), INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    image.Draw(&canvas.Dc(), INT32_MAX, 0, INT32_MIN, 15);
    // A reversed rectangle mirrors the picture into the box.
    TestCanvas mirrored(20, 20);
    // From 300 twips back to 0 on both axes: 20 pixels, mirrored left to right and top to bottom.
    image.Draw(&mirrored.Dc(), 300, 300, 0, 0);
    EXPECT_EQ(mirrored.Pixel(0, 0), RGB(0, 0, 0));      // the bottom-right quadrant comes first
    EXPECT_EQ(mirrored.Pixel(19, 19), RGB(255, 0, 0));
    VIC_IMAGE broken(2);
    // The first byte promises a header of 40 bytes, but the block ends after five.
    broken.SetHandle(std::make_unique<ImageBlock>(ImageBlock{40, 0, 0, 0, 1}));
    TestCanvas untouched(10, 10);
    broken.Draw(&untouched.Dc(), 0, 0, 150, 150);
    EXPECT_EQ(untouched.InkCount(), 0);
    // A stored header of -2^31 rows (top-down) draws nothing.
    Bytes tallest = Dib24(4, 4, [](int x, int y) { return Quadrant(x, y, 4, 4); });
    tallest[8] = tallest[9] = tallest[10] = 0;  // biHeight, low byte first
    // The bytes 00 00 00 80 read as -2147483648, whose positive counterpart doesn't fit in 32
    // bits, so the row count can't be had by changing the sign.
    tallest[11] = 0x80;
    VIC_IMAGE tall(3);
    tall.SetHandle(std::make_unique<ImageBlock>(tallest));
    tall.Draw(&untouched.Dc(), 0, 0, 150, 150);
    EXPECT_EQ(untouched.InkCount(), 0);
}

TEST(RasterImage, ARectangleFarWiderThanThePageDrawsOnlyWhatIsShown)
{
    // A damaged form's picture sixteen million pixels wide and shorter than its image: the
    // part on the page is drawn without making a pixel of the rest.
    VIC_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(Dib24(60, 40, [](int x, int y) { return Quadrant(x, y, 60, 40); })));
    TestCanvas canvas(40, 10);
    // Each of the 60 source columns becomes some 266,667 pixels wide, so the 40 on the canvas all
    // show column 0: red in the upper half, blue in the lower.
    image.Draw(&canvas.Dc(), 0, 0, Tw(16'000'000), Tw(10));
    EXPECT_EQ(canvas.Pixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(39, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.Pixel(0, 9), RGB(0, 0, 255));
    EXPECT_EQ(canvas.Pixel(39, 9), RGB(0, 0, 255));
}

TEST(RasterImage, StreamBodiesAndShortStreams)
{
    RecordingUi ui;
    const Bytes d = Dib24(3, 3, [](int x, int y) { return qRgb(x * 80, y * 80, 7); });
    VIC_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(d));
    const Bytes body = SavedData(image);
    // The four extra bytes are the size that goes before the DIB.
    ASSERT_EQ(body.size(), d.size() + 4);
    EXPECT_TRUE(std::equal(d.begin(), d.end(), body.begin() + 4));
    // The whole body, one byte less, the size with no data behind it, and a size field cut in
    // half.
    for (size_t keep : {body.size(), body.size() - 1, size_t(4), size_t(2)}) {
        ui.shown.clear();
        VIC_IMAGE read(2);
        stg::MemoryStream stream(Bytes(body.begin(), body.begin() + ptrdiff_t(keep)));
        read.ReadStream(&stream);
        // Message 600 must appear for each short stream and must not for the whole one.
        EXPECT_EQ(ui.Showed(600), keep != body.size()) << keep;
        // A short stream is damaged: no data, so the picture draws its placeholder.
        EXPECT_EQ(read.IsLoaded(), keep == body.size()) << keep;
        if (keep == body.size()) {
            EXPECT_EQ(*read.GetHandle(), d);
        }
    }
    VIC_IMAGE none(3);
    stg::MemoryStream out;
    stg::CArchive ar(out, stg::CArchive::store);
    // An image without data can't be saved. The throw leaves the archive unfinished, so it is
    // given up with Abort, not closed as after a good save.
    EXPECT_THROW(none.SaveData(&ar), CIntException);
    ar.Abort();
}

TEST(RasterImage, ClipboardCarriesTheDibAndAnImage)
{
    RecordingUi ui;
    const Bytes d = dib::Create(100, 50, 4, {RGBQUAD{0, 0, 255, 0}, RGBQUAD{255, 0, 0, 0}});
    VIC_IMAGE image(1);
    image.SetHandle(std::make_unique<ImageBlock>(d));
    // Pasting fills this with the picture's size in pixels, with its corner at 0, 0.
    RECT extent{};

    // A copy into a block leaves the clipboard alone.
    ImageHandle copy;
    // The second argument chooses the target: a handle gets a copy of the block, null means the
    // clipboard.
    ASSERT_TRUE(image.CopyToClipboard(nullptr, &copy));
    ASSERT_TRUE(copy);
    EXPECT_EQ(*copy, d);
    // The copy must be a block of its own, as the image goes on owning the first.
    EXPECT_NE(copy.get(), image.GetHandle());
    EXPECT_EQ(ui.clipboardSets, 0);
    // Null asks about the clipboard itself, which is still empty here.
    EXPECT_FALSE(VIC_IMAGE::OffersDib(nullptr));
    VIC_IMAGE nothing(4);
    EXPECT_FALSE(nothing.PasteFromClipboard(nullptr, &extent, nullptr));
    EXPECT_FALSE(nothing.IsLoaded());

    // Onto the clipboard: the DIB byte for byte and an image of it (colour 0 is red).
    ASSERT_TRUE(image.CopyToClipboard(nullptr, nullptr));
    EXPECT_EQ(ui.clipboardSets, 1);
    ASSERT_TRUE(ui.clipboard);
    const QByteArray raw = ui.clipboard->data(VIC_IMAGE::kMimeType);
    EXPECT_EQ(Bytes(raw.begin(), raw.end()), d);
    EXPECT_TRUE(VIC_IMAGE::OffersDib(nullptr));
    ASSERT_TRUE(ui.clipboard->hasImage());
    const QImage rendition = qvariant_cast<QImage>(ui.clipboard->imageData());
    EXPECT_EQ(rendition.size(), QSize(100, 50));
    // RGBQUAD{0, 0, 255, 0} is blue 0, green 0, red 255, and the last pixel still has index 0:
    // red.
    EXPECT_EQ(rendition.pixel(99, 49), qRgb(255, 0, 0));

    VIC_IMAGE pasted(2);
    ASSERT_TRUE(pasted.PasteFromClipboard(nullptr, &extent, nullptr));
    EXPECT_EQ(extent, (RECT{0, 0, 100, 50}));
    EXPECT_EQ(*pasted.GetHandle(), d);  // byte for byte, 4 bits and all

    // An image from another program, given while the DIB is on the clipboard: the image is
    // read, made a DIB.
    QMimeData foreign;
    QImage picture(100, 50, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    foreign.setImageData(picture);
    VIC_IMAGE fromImage(3);
    ASSERT_TRUE(fromImage.PasteFromClipboard(nullptr, &extent, &foreign));
    EXPECT_EQ(extent, (RECT{0, 0, 100, 50}));
    DibView view;
    ASSERT_TRUE(view.Parse(fromImage.GetHandle()->data(), fromImage.GetSize()));
    EXPECT_EQ(view.PixelAt(99, 49), qRgb(10, 200, 30));
    // The same image alone on the clipboard.
    ui.clipboard = std::make_unique<QMimeData>();
    ui.clipboard->setImageData(picture);
    EXPECT_TRUE(VIC_IMAGE::OffersDib(nullptr));
    VIC_IMAGE fromClipboard(5);
    ASSERT_TRUE(fromClipboard.PasteFromClipboard(nullptr, &extent, nullptr));
    // Both routes, data handed in and data found on the clipboard, must make the same DIB.
    EXPECT_EQ(*fromClipboard.GetHandle(), *fromImage.GetHandle());

    QMimeData text;
    text.setText("no picture");
    EXPECT_FALSE(VIC_IMAGE::OffersDib(&text));
    EXPECT_FALSE(fromImage.PasteFromClipboard(nullptr, &extent, &text));
    QMimeData junk;
    // The MIME type alone is not enough: thirty bytes are less than a 40-byte header, so the paste
    // is refused.
    junk.setData(VIC_IMAGE::kMimeType, QByteArray(30, 'x'));
    EXPECT_FALSE(fromImage.PasteFromClipboard(nullptr, &extent, &junk));

    // Services without a clipboard: the copy fails.
    ui.hasClipboard = false;
    // The image still has its data, so only the absent clipboard can make this fail.
    EXPECT_FALSE(image.CopyToClipboard(nullptr, nullptr));
}

TEST(RasterImage, CopyReadsDroppedDataFromTheStorage)
{
    auto storage = stg::Storage::Create("", stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(storage);
    const Bytes d = Dib24(5, 5, [](int, int) { return qRgb(1, 2, 3); });
    // The image's number names its stream: 42 is stored under "42", where the copy looks for it
    // after the data is dropped.
    VIC_IMAGE image(42);
    image.SetHandle(std::make_unique<ImageBlock>(d));
    {
        auto stream = storage->CreateStream("42", stg::STGM_CREATE | stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
        ASSERT_TRUE(stream);
        stg::CArchive ar(*stream, stg::CArchive::store);
        image.SaveData(&ar);
        // Closing completes the stream's content, and the end of the block releases the stream,
        // which was created for exclusive use, before the copy has to open it.
        ar.Close();
    }
    // From here the block exists only in the storage, so a good copy proves that it was read from
    // there.
    image.DropData();
    ImageHandle copy;
    ASSERT_TRUE(image.CopyToClipboard(storage.get(), &copy));
    EXPECT_EQ(*copy, d);
    VIC_IMAGE absent(43);
    // The handle holds an old block on purpose: a failed copy must empty it, so that the caller
    // can't take the old data for the picture. No stream "43" was made.
    copy = std::make_unique<ImageBlock>(3);
    EXPECT_FALSE(absent.CopyToClipboard(storage.get(), &copy));
    EXPECT_FALSE(copy);
}
