// Picture files into packed DIBs: the DIB layout rules and checks, BIF reading and writing, the
// size query and decoding of every format through fixtures the tests write with GraphicsMagick,
// and a corpus of broken files (truncated, mislabelled, huge, palette-less, cyclic) that must fail
// with their codes or at least end without harm.
#include "platform/images/rasterfile.h"

#include <gtest/gtest.h>

#include <Magick++.h>
#include <QImage>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/images/bifreader.h"
#include "platform/images/bifwriter.h"
#include "platform/images/packeddib.h"
#include "support/formcontents.h"
#include "support/picturefixtures.h"
#include "support/recordbytes.h"
#include "support/tempdir.h"

using raster::Format;
using MagickLib::Quantum;  // for GraphicsMagick's scaling macros

namespace {

using ByteVector = std::vector<uint8_t>;

// A path that cannot be opened gives an empty vector and no error, so a fixture that was not
// written shows up only in the checks that use its bytes.
ByteVector ReadAll(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return ByteVector(std::istreambuf_iterator<char>(f), {});
}

// The code is that of the first step that failed, or 0 when query, allocation, decoding and
// hand-over all passed; the DIB counts only in that last case.
struct Loaded {
    int32_t code = 0;
    RasterInfo info;
    ByteVector dib;
};

// The whole load: size query, image of that size and depth, decoding, the DIB.
Loaded Load(const std::string& path, Format format)
{
    Loaded out;
    RasterFile file(path, format);
    out.code = file.QueryInfo(&out.info);
    if (out.code)
        return out;
    RasterDescriptor picture;
    // The image is made to the query's own answer, because Decode refuses an image of another size
    // with kBadSize. The depth is a starting point: a picture that needs more gets a deeper DIB
    // than was asked for here.
    out.code = RasterFile::Allocate(&picture, out.info.width, out.info.height, out.info.bitsPerPixel);
    if (out.code)
        return out;
    out.code = file.Decode(&picture);
    if (out.code == 0)
        out.code = RasterFile::TakeDib(&picture, &out.dib);
    return out;
}

// Gives the 40 header bytes alone, with neither colour table nor pixel bits behind them. Callers
// either want a block that ends there or append masks, entries and rows themselves.
ByteVector HeaderOnly(int32_t w, int32_t h, uint16_t bits, uint32_t clrUsed = 0, uint32_t sizeImage = 0,
                 uint32_t compression = 0)
{
    BITMAPINFOHEADER hd;
    hd.biWidth = w;
    hd.biHeight = h;
    hd.biBitCount = bits;
    hd.biClrUsed = clrUsed;
    hd.biSizeImage = sizeImage;
    hd.biCompression = compression;
    ByteVector b(40);
    dib::WriteHeader(hd, b.data());
    return b;
}

}  // namespace

// ---- Packed DIBs

TEST(PackedDib, SizesFollowTheHeader)
{
    // A row takes width times bits, rounded up to a multiple of 32 bits. For example 9 pixels of 4
    // bits are 36 bits, so 8 bytes, and 3 rows make 24; 3 pixels of 16 bits are 48 bits, so again
    // 8 bytes. A table entry takes 4 bytes, so 17 used colours need 68.
    struct Case {
        uint16_t bits;
        int32_t width, height;
        uint32_t clrUsed, sizeImage;
        uint32_t colors;
        uint64_t table, bitsSize;
    } cases[] = {
        {1, 33, 2, 0, 0, 2, 8, 16},        // 33 bits pad to 8 bytes a row
        {4, 9, 3, 0, 0, 16, 64, 24},
        {8, 5, 4, 0, 0, 256, 1024, 32},
        {8, 5, 4, 17, 0, 17, 68, 32},      // a used-colour count shortens the table
        {24, 3, 2, 0, 0, 0, 0, 24},        // 9 bytes pad to 12
        {24, 3, -2, 0, 0, 0, 0, 24},       // top-down
        {24, 3, 2, 5, 0, 5, 20, 24},       // a table before true-colour bits
        {8, 5, 4, 0, 999, 256, 1024, 999}, // an image size is taken as given
        {16, 3, 1, 0, 0, 0, 0, 8},
        {32, 3, 1, 0, 0, 0, 0, 12},
    };
    for (const Case& c : cases) {
        BITMAPINFOHEADER h;
        h.biBitCount = c.bits;
        h.biWidth = c.width;
        h.biHeight = c.height;
        h.biClrUsed = c.clrUsed;
        h.biSizeImage = c.sizeImage;
        EXPECT_EQ(dib::ColorCount(h), c.colors) << c.bits << "/" << c.width;
        EXPECT_EQ(dib::ColorTableSize(h), c.table) << c.bits << "/" << c.width;
        EXPECT_EQ(dib::BitsSize(h), c.bitsSize) << c.bits << "/" << c.width;
        // The three parts lie one after the other with no gap: the 24-bit case with 5 table
        // entries comes to 40 + 20 + 24 = 84 bytes.
        EXPECT_EQ(dib::PackedSize(h), 40 + c.table + c.bitsSize) << c.bits << "/" << c.width;
    }
    // The old 12-byte header: three bytes an entry, the count from the bit count alone.
    BITMAPINFOHEADER core;
    // The size field alone tells the two header kinds apart. The used-colour count of 3 is set to
    // show that it is ignored here: 4 bits still mean 16 entries, and 16 times 3 bytes make 48.
    core.biSize = 12;
    core.biBitCount = 4;
    core.biClrUsed = 3;
    EXPECT_EQ(dib::ColorCount(core), 16u);
    EXPECT_EQ(dib::ColorTableSize(core), 48u);
}

TEST(PackedDib, ParseRefusesWhatCannotBeDrawn)
{
    // This block is 40 + 1024 + 32 = 1096 bytes long, with rows of 5 pixels padded to 8 bytes. The
    // first three cases cut it inside the header, inside the table and one byte before its end.
    const ByteVector good = dib::Create(5, 4, 8, {});
    ASSERT_FALSE(good.empty());
    // With a zero side and 24 bits the size rule asks for no table and no bits, so 40 bytes are
    // long enough and the side itself has to be the reason for refusal. The height INT32_MIN has
    // no positive counterpart in 32 bits, and 0x40000000 entries of 4 bytes come to 2^32, which
    // does not fit in 32 bits either.
    struct Case {
        const char* name;
        ByteVector bytes;
    } cases[] = {
        {"short of the header", ByteVector(good.begin(), good.begin() + 39)},
        {"short of the table", ByteVector(good.begin(), good.begin() + 40 + 1000)},
        {"short of the bits", ByteVector(good.begin(), good.end() - 1)},
        {"width 0", HeaderOnly(0, 4, 24)},
        {"height 0", HeaderOnly(5, 0, 24)},
        {"negative width", HeaderOnly(-5, 4, 24)},
        {"huge width", HeaderOnly(0x7FFFFFFF, 1, 1)},
        {"huge height", HeaderOnly(1, INT32_MIN, 1)},
        {"3 bits", HeaderOnly(5, 4, 3)},
        {"run-length coded", HeaderOnly(5, 4, 8, 0, 0, 1)},
        {"bit fields on 24 bits", HeaderOnly(5, 4, 24, 0, 0, 3)},
        {"a used-colour count beyond the block", HeaderOnly(1, 1, 8, 0x40000000)},
        {"header size 20", ByteVector{20, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A view of its own for each case, so that no state from an earlier Parse can stand behind
        // the IsValid check.
        DibView view;
        EXPECT_FALSE(view.Parse(c.bytes.data(), c.bytes.size())) << c.name;
        EXPECT_FALSE(view.IsValid()) << c.name;
    }
    // The uncut block has to pass; otherwise the refusals above would prove nothing about what was
    // changed in each case.
    DibView view;
    EXPECT_TRUE(view.Parse(good.data(), good.size()));
    EXPECT_EQ(view.Width(), 5);
    EXPECT_EQ(view.Height(), 4);
    EXPECT_EQ(view.Colors(), 256u);
}

TEST(PackedDib, RowsPalettesAndPixelFormats)
{
    // A 12-byte header with three-byte entries, 1 bit: red and blue.
    ByteVector core{12, 0, 0, 0, 3, 0, 2, 0, 1, 0, 1, 0, 0, 0, 255, 255, 0, 0, 0xA0, 0, 0, 0, 0x40, 0, 0, 0};
    // Table entries are stored blue, green, red, so 0, 0, 255 is red at index 0 and 255, 0, 0 is
    // blue at index 1. The leftmost pixel is the highest bit: 0xA0 is 10100000, whose first three
    // bits are 101. Each row is filled up to 4 bytes.
    DibView v;
    ASSERT_TRUE(v.Parse(core.data(), core.size()));
    // Bottom row stored first: 101 -> blue red blue; top row 010 -> red blue red.
    EXPECT_EQ(v.PixelAt(0, 1), qRgb(0, 0, 255));
    // PixelAt counts y from the top of the picture whatever the storage order, so y = 1 of this
    // two-row picture is the row stored first.
    EXPECT_EQ(v.PixelAt(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(v.PixelAt(1, 0), qRgb(0, 0, 255));
    EXPECT_EQ(v.PixelAt(0, 0), qRgb(255, 0, 0));

    // 16 bits, 5-6-5 bit fields, top-down.
    ByteVector fields = HeaderOnly(2, -1, 16, 0, 0, 3);
    // The three masks follow the 40-byte header as little-endian 32-bit values in the order red,
    // green, blue, and the pixels come only after them, at offset 52.
    const uint32_t masks[] = {0xF800, 0x07E0, 0x001F};
    for (uint32_t m : masks)
        for (int i = 0; i < 4; ++i)
            fields.push_back(uint8_t(m >> (8 * i)));
    // The pixels are stored low byte first, so 0x00, 0xF8 is 0xF800. A 5-bit channel at its full
    // value of 31 has to widen to 255; a plain shift by three would give 248.
    fields.insert(fields.end(), {0x00, 0xF8, 0x1F, 0x00});  // pure red, pure blue
    ASSERT_TRUE(v.Parse(fields.data(), fields.size()));
    EXPECT_TRUE(v.TopDown());
    EXPECT_EQ(v.PixelAt(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(v.PixelAt(1, 0), qRgb(0, 0, 255));

    // An index beyond a short table is black, not a read past it.
    ByteVector shortTable = HeaderOnly(1, 1, 8, 2);
    // Two entries take 8 bytes, then comes the single row: index 7 and three padding bytes. Entry
    // 7 would start 28 bytes into the table, well past the row and the end of the block.
    shortTable.insert(shortTable.end(), {0, 0, 255, 0, 0, 255, 0, 0, 7, 0, 0, 0});
    ASSERT_TRUE(v.Parse(shortTable.data(), shortTable.size()));
    // The raw index is still reported as stored; it is the colour lookup that turns it into black.
    EXPECT_EQ(v.IndexAt(0, 0), 7u);
    EXPECT_EQ(v.PixelAt(0, 0), qRgb(0, 0, 0));
}

// Compares every pixel after a trip through FromImage, Parse and ToImage. The widths 19, 21, 11
// and 13 leave each row with padding at its depth, so a wrong row length would shift the pixels of
// later rows.
TEST(PackedDib, ImagesGoInAtTheirDepthAndComeBackPixelExact)
{
    struct Case {
        const char* name;
        QImage image;
        uint16_t bits;
    };
    // The green value 255 - i differs for every entry, so a wrong index cannot hide behind an
    // equal colour. On indexed images setPixel takes the table index and not a colour.
    auto indexed = [](int colors) {
        QImage image(19, 7, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < colors; ++i)
            table.push_back(qRgb(i * 7 % 256, 255 - i, i * 31 % 256));
        image.setColorTable(table);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, uint((x * 3 + y * 5) % colors));
        return image;
    };
    QImage mono(21, 5, QImage::Format_Mono);
    mono.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 21; ++x)
            mono.setPixel(x, y, uint((x + y) % 3 == 0));
    QImage rgb(11, 6, QImage::Format_RGB32);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 11; ++x)
            rgb.setPixel(x, y, qRgb(x * 20, y * 40, 99));
    // The highest level is 12 * 19 + 2 = 230, so the values stay inside a byte and rise along the
    // row.
    QImage gray(13, 3, QImage::Format_Grayscale8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            gray.scanLine(y)[x] = uint8_t(x * 19 + y);
    // DIBs here have no 2-bit form, so the depth steps from 1 to 4 to 8: two colours fit 1 bit,
    // three already need 4, 16 still fit 4 and 200 take 8. Grey images go in as 8 bits.
    const Case cases[] = {
        {"monochrome", mono, 1}, {"two colours", indexed(2), 1}, {"three colours", indexed(3), 4},
        {"16 colours", indexed(16), 4}, {"200 colours", indexed(200), 8}, {"grey", gray, 8},
        {"true colour", rgb, 24},
    };
    for (const Case& c : cases) {
        const ByteVector d = dib::FromImage(c.image);
        DibView v;
        ASSERT_TRUE(v.Parse(d.data(), d.size())) << c.name;
        EXPECT_EQ(v.BitsPerPixel(), c.bits) << c.name;
        // The block must be exactly as long as its header says, with no spare bytes behind the
        // last row.
        EXPECT_EQ(d.size(), dib::PackedSize(v.Header())) << c.name;
        const QImage back = v.ToImage();
        // A DIB made from these images carries no transparency, so the expected pixel is forced to
        // full alpha before the exact comparison.
        for (int y = 0; y < c.image.height(); ++y)
            for (int x = 0; x < c.image.width(); ++x)
                ASSERT_EQ(back.pixel(x, y), c.image.pixel(x, y) | 0xFF000000u) << c.name << " " << x << "," << y;
    }
}

TEST(PackedDib, SamplingTakesThePixelUnderEachCentre)
{
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(x * 60, y * 60, 0));
    const ByteVector d = dib::FromImage(image);
    DibView v;
    ASSERT_TRUE(v.Parse(d.data(), d.size()));
    // The arguments are the source rectangle and then the target size. Target pixel i looks at
    // source position (i + 0.5) * 4 / 2, rounded down: 0 gives 1 and 1 gives 3, hence (1,1) and
    // (3,3) rather than the corners.
    const QImage half = v.Sampled(0, 0, 4, 4, 2, 2);
    EXPECT_EQ(half.pixel(0, 0), image.pixel(1, 1));
    EXPECT_EQ(half.pixel(1, 1), image.pixel(3, 3));
    // When enlarging, target pixel 0 lands at 0.25 and pixel 3 at 1.75 within the 2 by 2 part.
    // Rounded down and moved by its origin (2,1), these are (2,1) and (3,2).
    const QImage part = v.Sampled(2, 1, 2, 2, 4, 4);
    EXPECT_EQ(part.pixel(0, 0), image.pixel(2, 1));
    EXPECT_EQ(part.pixel(3, 3), image.pixel(3, 2));
    // A source rectangle without width has no pixel to take, and the answer is a null image.
    EXPECT_TRUE(v.Sampled(0, 0, 0, 4, 2, 2).isNull());
}

// ---- BIF

TEST(BifFiles, FrameRoundTripAndShortFiles)
{
    TempDir dir;
    std::vector<uint8_t> levels(BifReader::kBytes);
    // The row number is added because 512 * 7 is a multiple of 256: without it all rows would hold
    // the same bytes, and swapped or flipped rows would go unnoticed. Level 0 is 0 and level 512,
    // the start of the second row, is 3585, which is 1 in a byte.
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = uint8_t(i * 7 + i / 512);
    ASSERT_TRUE(BifWriter::Write(dir.File("a.bif"), levels));
    std::vector<uint8_t> back;
    ASSERT_EQ(BifReader::Read(dir.File("a.bif"), &back), BifReader::Result::Ok);
    EXPECT_EQ(back, levels);
    const ByteVector d = BifReader::ToDib(back);
    DibView v;
    ASSERT_TRUE(v.Parse(d.data(), d.size()));
    EXPECT_EQ(v.Width(), 512);
    EXPECT_EQ(v.Height(), 480);
    EXPECT_EQ(v.BitsPerPixel(), 8);
    // The first two rows and the last one are enough to catch a picture stored upside down or a
    // row length that is off.
    for (int y : {0, 1, 479})
        for (int x : {0, 3, 511}) {
            // The frame has no header and runs from the top row down, so the level of a pixel sits
            // at y * 512 + x and serves as red, green and blue alike.
            const uint8_t g = levels[size_t(y) * 512 + size_t(x)];
            EXPECT_EQ(v.PixelAt(x, y), qRgb(g, g, g));
        }

    // ByteVector past the frame are not read; fewer than the frame refuse the file.
    ByteVector longer(levels.begin(), levels.end());
    longer.resize(longer.size() + 100, 9);
    WriteFileBytes(dir.File("long.bif"), longer);
    EXPECT_EQ(BifReader::Read(dir.File("long.bif"), &back), BifReader::Result::Ok);
    // One byte less than the frame is already too short; no part of such a file is accepted as a
    // smaller picture.
    WriteFileBytes(dir.File("short.bif"), ByteVector(levels.begin(), levels.end() - 1));
    EXPECT_EQ(BifReader::Read(dir.File("short.bif"), &back), BifReader::Result::TooShort);
    EXPECT_EQ(BifReader::Read(dir.File("missing.bif"), &back), BifReader::Result::CannotOpen);
    // The writer wants the full frame of levels and refuses a buffer of 10 bytes, so it cannot
    // produce a file that the reader would reject as too short.
    EXPECT_FALSE(BifWriter::Write(dir.File("bad.bif"), ByteVector(10)));

    // An image is cropped or padded to the frame.
    QImage small(3, 2, QImage::Format_RGB32);
    // White, so that picture and padding differ. Index 3 is the first column to the right of the
    // 3-pixel image, and index 1024 is the first pixel of the row below its two rows; both have to
    // be black.
    small.fill(qRgb(255, 255, 255));
    const std::vector<uint8_t> padded = BifWriter::Levels(small);
    EXPECT_EQ(padded[0], 255);
    EXPECT_EQ(padded[3], 0);
    EXPECT_EQ(padded[512 * 2], 0);
}

// ---- Formats

TEST(RasterFile, SizeQueryReportsTheHeadersDepth)
{
    TempDir dir;
    // The same 16 colours report 4 bits in BMP, GIF and TIFF but 8 in PCX and TGA, because the
    // answer follows the depth the file was written with and not the number of colours.
    struct Case {
        const char* file;
        const char* magick;
        Format format;
        Pattern pattern;
        uint16_t bits;  // as the header says
    } cases[] = {
        {"a.bmp", "BMP", Format::Bmp, Pattern::Bilevel, 1},   {"b.bmp", "BMP", Format::Bmp, Pattern::Colors16, 4},
        {"c.bmp", "BMP", Format::Bmp, Pattern::Colors200, 8}, {"d.bmp", "BMP", Format::Bmp, Pattern::TrueColor, 24},
        {"a.gif", "GIF", Format::Gif, Pattern::Bilevel, 1},   {"b.gif", "GIF", Format::Gif, Pattern::Colors16, 4},
        {"c.gif", "GIF", Format::Gif, Pattern::Colors200, 8}, {"a.jpg", "JPEG", Format::Jpg, Pattern::Gray, 8},
        {"b.jpg", "JPEG", Format::Jpg, Pattern::TrueColor, 24}, {"a.pcx", "PCX", Format::Pcx, Pattern::Bilevel, 1},
        {"b.pcx", "PCX", Format::Pcx, Pattern::Colors16, 8},  {"c.pcx", "PCX", Format::Pcx, Pattern::TrueColor, 24},
        {"a.tga", "TGA", Format::Tga, Pattern::Colors16, 8},  {"b.tga", "TGA", Format::Tga, Pattern::TrueColor, 24},
        {"a.tif", "TIFF", Format::Tif, Pattern::Bilevel, 1},  {"b.tif", "TIFF", Format::Tif, Pattern::Colors16, 4},
        {"c.tif", "TIFF", Format::Tif, Pattern::Colors200, 8}, {"d.tif", "TIFF", Format::Tif, Pattern::TrueColor, 24},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFixture(dir, c.file, c.magick, c.pattern);
        RasterFile file(path, c.format);
        RasterInfo info;
        ASSERT_EQ(file.QueryInfo(&info), 0) << c.file;
        // These are the sizes WriteFixture uses when none is passed. The width of 37 is no
        // multiple of 8, so bilevel rows end in the middle of a byte.
        EXPECT_EQ(info.width, 37) << c.file;
        EXPECT_EQ(info.height, 23) << c.file;
        EXPECT_EQ(info.bitsPerPixel, c.bits) << c.file;
    }
    // BIF has nothing to query: the file need only exist.
    WriteFileBytes(dir.File("x.bif"), ByteVector{1, 2, 3});
    // Three bytes are far less than a frame, yet the query passes and gives the fixed width; the
    // length matters only when the frame is read. A missing file is reported by the query already.
    RasterInfo info;
    EXPECT_EQ(RasterFile(dir.File("x.bif"), Format::Bif).QueryInfo(&info), 0);
    EXPECT_EQ(info.width, 512);
    EXPECT_EQ(RasterFile(dir.File("y.bif"), Format::Bif).QueryInfo(&info), raster::kCannotOpen);
}

TEST(RasterFile, DecodesLosslessFormatsPixelExact)
{
    TempDir dir;
    // The last column is the depth of the finished DIB, not the one in the file's header. JPEG is
    // left out because its coding loses detail and cannot give the pattern back exactly.
    struct Case {
        const char* file;
        const char* magick;
        Format format;
        Pattern pattern;
        uint16_t dibBits;
    } cases[] = {
        {"a.bmp", "BMP", Format::Bmp, Pattern::Bilevel, 1},   {"c.bmp", "BMP", Format::Bmp, Pattern::Colors200, 8},
        {"d.bmp", "BMP", Format::Bmp, Pattern::TrueColor, 24}, {"a.gif", "GIF", Format::Gif, Pattern::Bilevel, 1},
        {"b.gif", "GIF", Format::Gif, Pattern::Colors16, 4},  {"c.gif", "GIF", Format::Gif, Pattern::Colors200, 8},
        {"a.pcx", "PCX", Format::Pcx, Pattern::Bilevel, 1},   {"b.pcx", "PCX", Format::Pcx, Pattern::Colors16, 8},
        {"c.pcx", "PCX", Format::Pcx, Pattern::TrueColor, 24}, {"a.tga", "TGA", Format::Tga, Pattern::Colors16, 8},
        {"b.tga", "TGA", Format::Tga, Pattern::TrueColor, 24}, {"c.tga", "TGA", Format::Tga, Pattern::Gray, 8},
        {"a.tif", "TIFF", Format::Tif, Pattern::Bilevel, 1},  {"b.tif", "TIFF", Format::Tif, Pattern::Colors16, 4},
        {"c.tif", "TIFF", Format::Tif, Pattern::Colors200, 8}, {"d.tif", "TIFF", Format::Tif, Pattern::TrueColor, 24},
    };
    for (const Case& c : cases) {
        const std::string path = WriteFixture(dir, c.file, c.magick, c.pattern);
        const Loaded loaded = Load(path, c.format);
        ASSERT_EQ(loaded.code, 0) << c.file;
        DibView v;
        ASSERT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size())) << c.file;
        EXPECT_EQ(v.BitsPerPixel(), c.dibBits) << c.file;
        EXPECT_EQ(loaded.dib.size(), dib::PackedSize(v.Header())) << c.file;
        // The pattern function that drew the fixture also serves as the reference, so no second
        // decoder has a say in what is right.
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x)
                ASSERT_EQ(v.PixelAt(x, y), PatternPixel(c.pattern, x, y) | 0xFF000000u) << c.file << " " << x << "," << y;
    }
}

TEST(RasterFile, LargePicturesConvertInSlicesPixelExact)
{
    // Over a million pixels: the rows are converted by several threads at once.
    TempDir dir;
    struct Case {
        const char* file;
        const char* magick;
        Format format;
        Pattern pattern;
        uint16_t dibBits;
    } cases[] = {
        {"big.bmp", "BMP", Format::Bmp, Pattern::TrueColor, 24},
        {"big.gif", "GIF", Format::Gif, Pattern::Colors200, 8},
        {"big.tif", "TIFF", Format::Tif, Pattern::Bilevel, 1},
    };
    // That makes 1,055,744 pixels. At 1 bit a row of 1031 pixels fills 128 bytes and 7 bits and is
    // padded to 132, so the slices also meet rows that end inside a byte.
    const int w = 1031, h = 1024;
    for (const Case& c : cases) {
        const Loaded loaded = Load(WriteFixture(dir, c.file, c.magick, c.pattern, w, h), c.format);
        ASSERT_EQ(loaded.code, 0) << c.file;
        DibView v;
        ASSERT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size())) << c.file;
        EXPECT_EQ(v.BitsPerPixel(), c.dibBits) << c.file;
        // Every pixel is compared, since a slice that is skipped or written to the wrong rows may
        // show up in no more than a few rows.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(v.PixelAt(x, y), PatternPixel(c.pattern, x, y) | 0xFF000000u) << c.file << " " << x << "," << y;
    }
}

TEST(RasterFile, AnImageMadeShallowerThanThePictureTakesTrueColour)
{
    TempDir dir;
    const std::string path = WriteFixture(dir, "a.tga", "TGA", Pattern::TrueColor);
    RasterFile file(path, Format::Tga);
    RasterInfo info;
    ASSERT_EQ(file.QueryInfo(&info), 0);
    RasterDescriptor picture;
    // The query reported 24 bits for such a file, but the image is made with 4. The descriptor
    // keeps those 4 bits until Decode, which replaces them with a true-colour DIB instead of
    // reducing the colours.
    ASSERT_EQ(RasterFile::Allocate(&picture, info.width, info.height, 4), 0);
    EXPECT_EQ(picture.BitsPerPixel(), 4);
    EXPECT_FALSE(picture.IsDecoded());
    ASSERT_EQ(file.Decode(&picture), 0);
    DibView v;
    ASSERT_TRUE(v.Parse(picture.Dib().data(), picture.Dib().size()));
    EXPECT_EQ(v.BitsPerPixel(), 24);
    // The image must be made for the size the query gave.
    RasterDescriptor wrong;
    // The fixture is 37 by 23, so this 10 by 10 image does not match. The failed Decode leaves it
    // undecoded, and that is why TakeDib answers kNotDecoded afterwards.
    ASSERT_EQ(RasterFile::Allocate(&wrong, 10, 10, 24), 0);
    EXPECT_EQ(file.Decode(&wrong), raster::kBadSize);
    ByteVector none;
    EXPECT_EQ(RasterFile::TakeDib(&wrong, &none), raster::kNotDecoded);
    // 40000 x 5 is only 200,000 pixels, so there it is the long side that is refused, while 10001
    // x 10000 claims 100,010,000 pixels. The depths 0 and 33 lie just outside the range 1 to 32.
    struct Bad {
        int32_t w, h;
        uint16_t bits;
        int32_t code;
    } bad[] = {{0, 5, 8, raster::kBadSize}, {5, -1, 8, raster::kBadSize}, {40000, 5, 8, raster::kBadSize},
               {10001, 10000, 8, raster::kBadSize}, {5, 5, 0, raster::kBadDepth}, {5, 5, 33, raster::kBadDepth}};
    for (const Bad& b : bad) {
        RasterDescriptor d;
        EXPECT_EQ(RasterFile::Allocate(&d, b.w, b.h, b.bits), b.code) << b.w << "x" << b.h << "x" << b.bits;
    }
}

TEST(RasterFile, JpegDecodesAsTheDecoderDoes)
{
    TempDir dir;
    // JPEG loses detail, so the drawn pattern cannot be the reference. GraphicsMagick decodes the
    // same file instead, and as the match must be exact, both have to agree on colour conversion
    // and on the enlarging of colour samples.
    for (Pattern p : {Pattern::Gray, Pattern::TrueColor}) {
        const std::string path = WriteFixture(dir, p == Pattern::Gray ? "g.jpg" : "c.jpg", "JPEG", p);
        const Loaded loaded = Load(path, Format::Jpg);
        ASSERT_EQ(loaded.code, 0);
        DibView v;
        ASSERT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size()));
        EXPECT_EQ(v.BitsPerPixel(), p == Pattern::Gray ? 8 : 24);
        Magick::Image reference;
        reference.read(path);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 37; ++x) {
                const Magick::ColorRGB c = reference.pixelColor(unsigned(x), unsigned(y));
                // The packet holds GraphicsMagick's own quantum values, whose width depends on how
                // the library was built. ScaleQuantumToChar brings them to 8 bits for the
                // comparison.
                const Magick::PixelPacket px = c;
                const QRgb want = qRgb(ScaleQuantumToChar(px.red), ScaleQuantumToChar(px.green),
                                       ScaleQuantumToChar(px.blue));
                ASSERT_EQ(v.PixelAt(x, y), want) << x << "," << y;
            }
    }
}

// ---- Broken files

TEST(RasterFile, MislabelledFilesFailAsTheFormatTheyClaim)
{
    TempDir dir;
    const ByteVector gif = ReadAll(WriteFixture(dir, "src.gif", "GIF", Pattern::Colors16));
    const ByteVector jpg = ReadAll(WriteFixture(dir, "src.jpg", "JPEG", Pattern::TrueColor));
    const ByteVector bmp = ReadAll(WriteFixture(dir, "src.bmp", "BMP", Pattern::Colors16));
    const ByteVector png = ReadAll(WriteFixture(dir, "src.png", "PNG", Pattern::Colors16));
    // TGA has no signature at its start, so the three TGA cases must be refused by field values.
    // The second byte, which is 0 or 1 in a TGA according to whether it has a colour map, is 0xD8
    // in a JPEG, 0x50 in a PNG and 0x49 in a GIF.
    struct Case {
        const char* name;
        const ByteVector* bytes;
        Format format;
        int32_t code;
    } cases[] = {
        {"gif as jpeg", &gif, Format::Jpg, raster::kBadJpeg}, {"bmp as gif", &bmp, Format::Gif, raster::kBadGif},
        {"jpeg as tga", &jpg, Format::Tga, raster::kBadTga},  {"png as tiff", &png, Format::Tif, raster::kBadTiff},
        {"gif as pcx", &gif, Format::Pcx, raster::kBadPcx},   {"jpeg as bmp", &jpg, Format::Bmp, raster::kBadBmp},
        {"png as tga", &png, Format::Tga, raster::kBadTga},   {"gif as tga", &gif, Format::Tga, raster::kBadTga},
    };
    for (const Case& c : cases) {
        // The name has no extension, so the format passed to Load is all that tells the loader
        // what to expect. The one file is overwritten for each case.
        const std::string path = dir.File("mislabelled");
        WriteFileBytes(path, *c.bytes);
        EXPECT_EQ(Load(path, c.format).code, c.code) << c.name;
    }
    EXPECT_EQ(Load(dir.File("nothing-here.jpg"), Format::Jpg).code, raster::kCannotOpen);
    // On some systems a folder can be opened like a file and fails only on the first read. It must
    // still count as a file that cannot be opened, not as a bad GIF.
    EXPECT_EQ(Load(dir.Path(), Format::Gif).code, raster::kCannotOpen);  // a folder
}

TEST(RasterFile, ABitmapDecodesAgainAfterItsBytesBecameThePicture)
{
    // An uncompressed bitmap hands its file's bytes over as the DIB; a second decode reads the
    // file again and gives the same picture.
    TempDir dir;
    for (Pattern p : {Pattern::Bilevel, Pattern::Colors200, Pattern::TrueColor}) {
        const std::string path = WriteFixture(dir, "twice.bmp", "BMP", p);
        // One RasterFile serves both rounds, since the point is what it still holds after the
        // first decode has given its bytes away.
        RasterFile file(path, Format::Bmp);
        RasterInfo info;
        ASSERT_EQ(file.QueryInfo(&info), 0);
        ByteVector dibs[2];
        for (ByteVector& dib : dibs) {
            // Each round needs a new descriptor, because TakeDib moves the result out of the old
            // one.
            RasterDescriptor picture;
            ASSERT_EQ(RasterFile::Allocate(&picture, info.width, info.height, info.bitsPerPixel), 0);
            ASSERT_EQ(file.Decode(&picture), 0);
            ASSERT_EQ(RasterFile::TakeDib(&picture, &dib), 0);
        }
        DibView v;
        ASSERT_TRUE(v.Parse(dibs[0].data(), dibs[0].size())) << int(p);
        EXPECT_EQ(dibs[0], dibs[1]) << int(p);
        // Two equal DIBs could both be wrong, so one pixel is also held against the pattern. Only
        // the colour bits are compared.
        EXPECT_EQ(v.PixelAt(3, 5) & 0xFFFFFF, PatternPixel(p, 3, 5) & 0xFFFFFF) << int(p);
    }
}

TEST(RasterFile, CmykJpegTakesTheInksAsAdobeStoresThem)
{
    // Inverted inks (255 is none): cyan on the left half, black ink at half on the right.
    TempDir dir;
    const std::string path = dir.File("inks.jpg");
    // The colour changes at column 16, on the edge of a coding block, so the two halves do not
    // blur into each other.
    ASSERT_TRUE(WriteJpegRows(path, 32, 16, 4, 100, [](int, uint8_t* out) {
        for (int x = 0; x < 32; ++x) {
            const bool left = x < 16;
            out[4 * x] = left ? 0 : 255;
            out[4 * x + 1] = 255;
            out[4 * x + 2] = 255;
            out[4 * x + 3] = left ? 255 : 128;
        }
    }));
    const Loaded loaded = Load(path, Format::Jpg);
    ASSERT_EQ(loaded.code, 0);
    DibView v;
    ASSERT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size()));
    EXPECT_EQ(v.BitsPerPixel(), 24);
    // With inverted values each channel is ink times black divided by 255: on the left red is 0 *
    // 255 / 255 = 0, on the right all three are 255 * 128 / 255 = 128. Taken the other way round,
    // the left would not come out as cyan. The tolerance of 4 allows for JPEG's losses.
    const struct {
        int x;
        QRgb expected;
    } probes[] = {{4, qRgb(0, 255, 255)}, {28, qRgb(128, 128, 128)}};
    for (const auto& p : probes) {
        const QRgb got = v.PixelAt(p.x, 8);
        EXPECT_NEAR(qRed(got), qRed(p.expected), 4) << p.x;
        EXPECT_NEAR(qGreen(got), qGreen(p.expected), 4) << p.x;
        EXPECT_NEAR(qBlue(got), qBlue(p.expected), 4) << p.x;
    }
}

TEST(RasterFile, HugeOrImpossibleClaimedSizesAreRefusedBeforeDecoding)
{
    TempDir dir;
    const ByteVector bmp = ReadAll(WriteFixture(dir, "s.bmp", "BMP", Pattern::TrueColor));
    const ByteVector gif = ReadAll(WriteFixture(dir, "s.gif", "GIF", Pattern::Colors16));
    const ByteVector tga = ReadAll(WriteFixture(dir, "s.tga", "TGA", Pattern::TrueColor));
    const ByteVector pcx = ReadAll(WriteFixture(dir, "s.pcx", "PCX", Pattern::Colors16));
    const ByteVector tif = ReadAll(WriteFixture(dir, "s.tif", "TIFF", Pattern::TrueColor));
    const ByteVector jpg = ReadAll(WriteFixture(dir, "s.jpg", "JPEG", Pattern::TrueColor));
    // Looks for the frame header, FF C0 to FF C2, starting behind the two-byte start marker. From
    // its position the height lies at +5, the width at +7, the component count at +9 and the first
    // sampling byte at +11, with the high byte first.
    size_t sof = 2;
    while (sof + 1 < jpg.size() && !(jpg[sof] == 0xFF && jpg[sof + 1] >= 0xC0 && jpg[sof + 1] <= 0xC2))
        ++sof;
    ASSERT_LT(sof + 9, jpg.size());

    struct Case {
        const char* name;
        ByteVector bytes;
        Format format;
        int32_t code;
    };
    std::vector<Case> cases;
    // Each change works on a copy of the fixture, so cases do not build on one another and the
    // code expected belongs to that change alone.
    auto edit = [&](const char* name, const ByteVector& base, Format f, int32_t code, auto change) {
        ByteVector b = base;
        change(b);
        cases.push_back({name, b, f, code});
    };
    // In a bitmap the width is at byte 18 and the height at 22. The size alone is moderate, but
    // 3000 rows of 9000 bytes make 27,000,000 bytes, which this small uncompressed file cannot
    // contain.
    edit("bmp 3000 x 3000 in a small file", bmp, Format::Bmp, raster::kBadSize,
         [](ByteVector& b) { PutLe32(b, 18, 3000), PutLe32(b, 22, 3000); });
    edit("bmp 30000 x 30000", bmp, Format::Bmp, raster::kBadSize, [](ByteVector& b) { PutLe32(b, 18, 30000), PutLe32(b, 22, 30000); });
    edit("bmp 100000 wide", bmp, Format::Bmp, raster::kBadSize, [](ByteVector& b) { PutLe32(b, 18, 100000); });
    // This height has no positive value in 32 bits, so negating it to get the row count of a
    // top-down bitmap would overflow.
    edit("bmp height -2^31", bmp, Format::Bmp, raster::kBadSize, [](ByteVector& b) { PutLe32(b, 22, 0x80000000u); });
    edit("bmp width 0", bmp, Format::Bmp, raster::kBadSize, [](ByteVector& b) { PutLe32(b, 18, 0); });
    // Byte 10 holds the offset of the pixel bits. A value this close to 2^32 would wrap round to a
    // small number if a length were added to it in 32 bits.
    edit("bmp bits past the end", bmp, Format::Bmp, raster::kDamaged, [](ByteVector& b) { PutLe32(b, 10, 0xFFFFFF00u); });
    edit("bmp 7 bits", bmp, Format::Bmp, raster::kBadDepth, [](ByteVector& b) { PutLe16(b, 28, 7); });
    edit("bmp jpeg-coded", bmp, Format::Bmp, raster::kBadCompression, [](ByteVector& b) { PutLe32(b, 30, 4); });
    edit("bmp header size 100000", bmp, Format::Bmp, raster::kBadBmp, [](ByteVector& b) { PutLe32(b, 14, 100000); });
    edit("gif 8000 x 8000 frame", gif, Format::Gif, raster::kBadSize, [](ByteVector& b) {
        // The signature and screen descriptor take 13 bytes, then comes the global colour table.
        // With 3 in the low bits of byte 10 it is 3 << 4 = 48 bytes long, so the search for the
        // frame starts at 61 and cannot mistake a colour value for the 0x2C mark.
        const size_t at = 13 + (size_t(3) << ((b[10] & 7) + 1));
        for (size_t i = at; i + 9 < b.size(); ++i)
            if (b[i] == 0x2C) {
                PutLe16(b, i + 5, 8000), PutLe16(b, i + 7, 8000);
                break;
            }
    });
    // Here the load has to succeed: the picture takes its size from the frame, which is unchanged,
    // and the huge screen size must lead neither to a refusal nor to an image of 65535 by 65535.
    edit("gif screen 65535 x 65535 only", gif, Format::Gif, 0, [](ByteVector& b) { PutLe16(b, 6, 65535), PutLe16(b, 8, 65535); });
    edit("tga 65535 x 65535", tga, Format::Tga, raster::kBadSize, [](ByteVector& b) { PutLe16(b, 12, 65535), PutLe16(b, 14, 65535); });
    edit("tga 4000 x 4000 uncompressed", tga, Format::Tga, raster::kBadSize,
         [](ByteVector& b) { PutLe16(b, 12, 4000), PutLe16(b, 14, 4000); });
    // Type 10 is run-length coded, so the file may be smaller than its picture, but not without
    // limit: a packet covers at most 128 pixels, and 16,000,000 pixels need at least 125,000
    // packets.
    edit("tga 4000 x 4000 run-length", tga, Format::Tga, raster::kBadSize,
         [](ByteVector& b) { b[2] = 10, PutLe16(b, 12, 4000), PutLe16(b, 14, 4000); });
    edit("tga height 0", tga, Format::Tga, raster::kBadSize, [](ByteVector& b) { PutLe16(b, 14, 0); });
    edit("tga huffman-coded", tga, Format::Tga, raster::kBadCompression, [](ByteVector& b) { b[2] = 32; });
    // Turns the true-colour file into a colour-mapped one that claims 60,000 entries of 24 bits.
    // These would take 180,000 bytes, more than the file has.
    edit("tga colour map past the end", tga, Format::Tga, raster::kDamaged,
         [](ByteVector& b) { b[1] = 1, b[2] = 1, b[16] = 8, PutLe16(b, 5, 60000), b[7] = 24; });
    edit("tga colour-mapped without a map", tga, Format::Tga, raster::kBadTga, [](ByteVector& b) { b[2] = 1, b[16] = 8; });
    edit("pcx 65535 x 65535", pcx, Format::Pcx, raster::kBadSize, [](ByteVector& b) { PutLe16(b, 8, 65535), PutLe16(b, 10, 65535); });
    // PCX stores the last column and row, not the size, so 2999 means 3000. The bytes per line at
    // 66 are raised as well, or the case would fail for a line shorter than the width.
    edit("pcx 3000 x 3000 in a small file", pcx, Format::Pcx, raster::kBadSize,
         [](ByteVector& b) { PutLe16(b, 8, 2999), PutLe16(b, 10, 2999), PutLe16(b, 66, 3000); });
    // Moves the left edge to 50 while the right edge of the 37-pixel picture stays at 36, which
    // gives a width of 36 - 50 + 1 = -13.
    edit("pcx reversed", pcx, Format::Pcx, raster::kBadSize, [](ByteVector& b) { PutLe16(b, 4, 50); });
    edit("pcx 3 bits", pcx, Format::Pcx, raster::kBadDepth, [](ByteVector& b) { b[3] = 3; });
    edit("pcx line shorter than the width", pcx, Format::Pcx, raster::kBadPcx, [](ByteVector& b) { PutLe16(b, 66, 1); });
    edit("pcx uncoded", pcx, Format::Pcx, raster::kBadCompression, [](ByteVector& b) { b[2] = 0; });
    // 0xEA60 is 60000 for both sides; the next case writes 0x1388, which is 5000. The first is
    // refused for its size alone, the second claims 25,000,000 pixels from a file of a small
    // picture.
    edit("jpeg 60000 x 60000", jpg, Format::Jpg, raster::kBadSize, [&](ByteVector& b) {
        b[sof + 5] = 0xEA, b[sof + 6] = 0x60, b[sof + 7] = 0xEA, b[sof + 8] = 0x60;
    });
    edit("jpeg 5000 x 5000", jpg, Format::Jpg, raster::kBadSize, [&](ByteVector& b) {
        b[sof + 5] = 0x13, b[sof + 6] = 0x88, b[sof + 7] = 0x13, b[sof + 8] = 0x88;
    });
    edit("jpeg height 0", jpg, Format::Jpg, raster::kBadSize, [&](ByteVector& b) { b[sof + 5] = 0, b[sof + 6] = 0; });
    edit("jpeg 2 components", jpg, Format::Jpg, raster::kBadDepth, [&](ByteVector& b) { b[sof + 9] = 2; });
    edit("jpeg lossless", jpg, Format::Jpg, raster::kBadCompression, [&](ByteVector& b) { b[sof + 1] = 0xC3; });
    edit("jpeg arithmetic-coded", jpg, Format::Jpg, raster::kBadCompression, [&](ByteVector& b) { b[sof + 1] = 0xC9; });
    // The byte holds the horizontal factor in its high half and the vertical one in its low half,
    // so 0x10 is 1 by 0. Sizes are divided by these factors, so a zero has to be caught first.
    edit("jpeg sampling factor 0", jpg, Format::Jpg, raster::kBadSize, [&](ByteVector& b) { b[sof + 11] = 0x10; });
    // Bytes 4 to 7 give the place of the first directory. With 0xFFFFFFF0, a 32-bit sum of offset
    // and directory length could wrap round and seem to lie inside the file.
    edit("tiff directory past the end", tif, Format::Tif, raster::kDamaged, [](ByteVector& b) { PutLe32(b, 4, 0xFFFFFFF0u); });
    edit("tiff directory at 0", tif, Format::Tif, raster::kDamaged, [](ByteVector& b) { PutLe32(b, 4, 0); });
    for (const Case& c : cases) {
        const std::string path = dir.File("claimed");
        WriteFileBytes(path, c.bytes);
        EXPECT_EQ(Load(path, c.format).code, c.code) << c.name;
    }
}

TEST(RasterFile, TruncatedFilesFail)
{
    TempDir dir;
    struct Case {
        const char* file;
        const char* magick;
        Format format;
        Pattern pattern;
    } cases[] = {
        {"a.bmp", "BMP", Format::Bmp, Pattern::TrueColor}, {"a.gif", "GIF", Format::Gif, Pattern::Colors200},
        {"a.jpg", "JPEG", Format::Jpg, Pattern::TrueColor}, {"a.pcx", "PCX", Format::Pcx, Pattern::TrueColor},
        {"a.tga", "TGA", Format::Tga, Pattern::TrueColor}, {"a.tif", "TIFF", Format::Tif, Pattern::TrueColor},
    };
    for (const Case& c : cases) {
        const ByteVector whole = ReadAll(WriteFixture(dir, c.file, c.magick, c.pattern, 64, 48));
        // The cuts run from an empty file through 3 bytes and 17, one less than a TGA header, to
        // points inside the picture data.
        std::vector<size_t> cuts{0, 3, 17, whole.size() / 3, whole.size() / 2};
        // The writer closes a true-colour PCX with a palette nobody needs: its end is not data.
        if (c.format != Format::Pcx)
            cuts.push_back(whole.size() - 40);
        for (size_t keep : cuts) {
            const std::string path = dir.File("cut");
            WriteFileBytes(path, ByteVector(whole.begin(), whole.begin() + ptrdiff_t(keep)));
            // Just a failure is asked for, not a certain code, since the code depends on which
            // part the cut falls in.
            EXPECT_NE(Load(path, c.format).code, 0) << c.file << " cut to " << keep;
        }
    }
}

TEST(RasterFile, PaletteLessAndCyclicFilesEndWithoutHarm)
{
    TempDir dir;
    std::vector<std::pair<ByteVector, Format>> corpus;
    // An 8-bit bitmap whose bits start right after the header: no palette.
    {
        ByteVector b = ReadAll(WriteFixture(dir, "p.bmp", "BMP", Pattern::Colors200));
        // The offset of the bits becomes 54, right behind the 14-byte file header and the 40-byte
        // info header, so the old palette bytes are now claimed as pixels. Byte 46 is the
        // used-colour count; 0 means the full 256 entries.
        PutLe32(b, 10, 14 + 40);
        PutLe32(b, 46, 0);
        corpus.push_back({b, Format::Bmp});
        PutLe32(b, 46, 0x7FFFFFFF);  // a used-colour count far past the file
        corpus.push_back({b, Format::Bmp});
    }
    // An 8-bit PCX without its closing palette.
    {
        ByteVector b = ReadAll(WriteFixture(dir, "p.pcx", "PCX", Pattern::Colors16));
        // The closing palette is one marker byte and 256 entries of 3 bytes, 769 bytes in all.
        corpus.push_back({ByteVector(b.begin(), b.end() - 769), Format::Pcx});
    }
    // A GIF with neither a global nor a local colour table.
    {
        ByteVector b = ReadAll(WriteFixture(dir, "p.gif", "GIF", Pattern::Colors16));
        const size_t table = size_t(3) << ((b[10] & 7) + 1);
        // Clearing the top bit says that there is no global table. Its bytes must go too, so that
        // the blocks which follow start at 13, where a reader now looks for them.
        b[10] &= 0x7F;
        b.erase(b.begin() + 13, b.begin() + 13 + ptrdiff_t(table));
        corpus.push_back({b, Format::Gif});
    }
    // A colour-mapped TGA whose map is cut short.
    {
        ByteVector b = ReadAll(WriteFixture(dir, "p.tga", "TGA", Pattern::Colors16));
        // Keeps the 18-byte header and 10 bytes of the map, so the file ends within the map and
        // has no pixels at all.
        corpus.push_back({ByteVector(b.begin(), b.begin() + 18 + 10), Format::Tga});
    }
    // A TIFF whose next directory is itself, and one whose entries count runs past the file.
    {
        ByteVector b = ReadAll(WriteFixture(dir, "p.tif", "TIFF", Pattern::Colors16));
        // A directory is a 2-byte count, entries of 12 bytes and a 4-byte link to the next
        // directory. The offset and count are read low byte first, as the fixture stores them.
        const uint32_t ifd = uint32_t(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24);
        const uint16_t entries = uint16_t(b[ifd] | b[ifd + 1] << 8);
        ByteVector loop = b;
        // The link lies behind the last entry, at ifd + 2 + entries * 12. Pointing it back at the
        // same directory makes a chain without end for a reader that follows links and does not
        // look for repeats.
        PutLe32(loop, ifd + 2 + size_t(entries) * 12, ifd);
        corpus.push_back({loop, Format::Tif});
        ByteVector many = b;
        // 65,535 entries would take 786,420 bytes, so the count alone sends a reader past the end
        // of the file.
        PutLe16(many, ifd, 0xFFFF);
        corpus.push_back({many, Format::Tif});
        // Strip offsets and counts of a type that holds no number, claiming 2^32 - 1 strips.
        ByteVector strips = b;
        // Tags 273 and 279 are the strip offsets and strip byte counts. Within an entry the type
        // lies at +2 and the count at +4, and the value 0 is no defined type, so no element size
        // can be derived from it.
        for (uint16_t i = 0; i < entries; ++i) {
            const size_t entry = ifd + 2 + size_t(i) * 12;
            const uint16_t tag = uint16_t(strips[entry] | strips[entry + 1] << 8);
            if (tag == 273 || tag == 279) {
                PutLe16(strips, entry + 2, 0);
                PutLe32(strips, entry + 4, 0xFFFFFFFFu);
            }
        }
        corpus.push_back({strips, Format::Tif});
    }
    // A GIF of many frames: only the first is read.
    {
        Magick::Image first = MakeImage(Pattern::Colors16, 8, 8);
        std::vector<Magick::Image> frames(200, first);
        Magick::writeImages(frames.begin(), frames.end(), dir.File("frames.gif"));
        corpus.push_back({ReadAll(dir.File("frames.gif")), Format::Gif});
    }
    // A JPEG whose segments chain to the end without a frame.
    corpus.push_back({ByteVector{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x02, 0xFF, 0xE1, 0x00, 0x02, 0xFF, 0xFE, 0x00, 0x02},
                      Format::Jpg});
    for (size_t i = 0; i < corpus.size(); ++i) {
        const std::string path = dir.File("broken" + std::to_string(i));
        WriteFileBytes(path, corpus[i].first);
        const Loaded loaded = Load(path, corpus[i].second);
        // Either outcome is accepted, because some of these files can still be shown in part. What
        // is asked for is that the load comes back and that a DIB it reports as good passes the
        // parser's checks.
        if (loaded.code == 0) {
            DibView v;
            EXPECT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size())) << i;
        }
    }
    // The GIF of many frames has to load. It is found as the last entry but one, so an entry added
    // behind it or after the JPEG would make this line test another file.
    EXPECT_EQ(Load(dir.File("broken" + std::to_string(corpus.size() - 2)), Format::Gif).code, 0);
}

TEST(RasterFile, RandomDamageToHeadersEndsWithoutHarm)
{
    TempDir dir;
    struct Case {
        const char* file;
        const char* magick;
        Format format;
        Pattern pattern;
    } cases[] = {
        {"a.bmp", "BMP", Format::Bmp, Pattern::Colors16}, {"a.gif", "GIF", Format::Gif, Pattern::Colors16},
        {"a.jpg", "JPEG", Format::Jpg, Pattern::TrueColor}, {"a.pcx", "PCX", Format::Pcx, Pattern::Colors16},
        {"a.tga", "TGA", Format::Tga, Pattern::Colors16}, {"a.tif", "TIFF", Format::Tif, Pattern::Colors16},
    };
    // The seed is fixed, so every run damages the same bytes and a failing round can be repeated.
    // All formats draw from one sequence: a change to the cases or rounds also changes the damage
    // that later files get.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        const ByteVector whole = ReadAll(WriteFixture(dir, c.file, c.magick, c.pattern, 16, 12));
        for (int round = 0; round < 40; ++round) {
            ByteVector b = whole;
            // Damage stays within the first 160 bytes, where the headers and tables mostly are, or
            // within the whole file if it is shorter.
            const size_t span = std::min<size_t>(b.size(), 160);
            // One to four bytes are overwritten. A position may come up twice or get the value it
            // already had, so a round can leave the file unharmed and the load may rightly
            // succeed.
            for (int i = 0, n = 1 + int(random() % 4); i < n; ++i)
                b[random() % span] = uint8_t(random());
            const std::string path = dir.File("damaged");
            WriteFileBytes(path, b);
            const Loaded loaded = Load(path, c.format);
            // There is no expected code for random damage; a load that reports success must still
            // deliver a DIB that can be parsed.
            if (loaded.code == 0) {
                DibView v;
                EXPECT_TRUE(v.Parse(loaded.dib.data(), loaded.dib.size())) << c.file << " round " << round;
            }
        }
    }
}
