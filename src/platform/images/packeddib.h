// Packed device-independent bitmaps: one block holding a bitmap information header (40 bytes, or
// the old 12-byte kind), the colour table and the pixel bits, rows bottom-up (top-down when the
// height is negative) and padded to 32 bits. Raster images keep their pictures in this form, the
// metafile player draws the DIBs of bitmap records, and the clipboard carries them. DibView
// checks a block once and then reads its pixels; the dib functions size, build and convert.
#pragma once

#include <QImage>
#include <cstddef>
#include <cstdint>
#include <vector>

struct BITMAPINFOHEADER {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 0;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
    bool operator==(const BITMAPINFOHEADER&) const = default;
};

struct RGBQUAD {
    uint8_t rgbBlue = 0;
    uint8_t rgbGreen = 0;
    uint8_t rgbRed = 0;
    uint8_t rgbReserved = 0;
    bool operator==(const RGBQUAD&) const = default;
};

namespace dib {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;
// DIBs wider or higher than this, or of more pixels than kMaxPixels, are refused.
constexpr int32_t kMaxSide = 1 << 16;
constexpr int64_t kMaxPixels = int64_t(1) << 28;

// Reads the header at the start of the block: a 12-byte one is widened (biSize stays 12), a
// longer one read as its first 40 bytes. False when the block is shorter than its header.
bool ReadHeader(const uint8_t* data, size_t size, BITMAPINFOHEADER* out);
// The 40 bytes of a header, little-endian.
void WriteHeader(const BITMAPINFOHEADER& header, uint8_t* out);

// The number of colour-table entries: the used-colour count when not 0, else 2, 16 or 256 for
// 1, 4 and 8 bits per pixel and 0 for others (12-byte headers: by the bit count alone).
uint32_t ColorCount(const BITMAPINFOHEADER& header);
// Bytes of the colour table (entries of 4 bytes, of 3 for the 12-byte header; 12 bytes of
// masks for BI_BITFIELDS).
uint64_t ColorTableSize(const BITMAPINFOHEADER& header);
// ((bits per pixel x width + 31) / 32) x 4.
uint64_t RowBytes(uint32_t bitsPerPixel, int64_t width);
// The image size when it is not 0, else the row bytes times the height.
uint64_t BitsSize(const BITMAPINFOHEADER& header);
// Header + colour table + bits.
uint64_t PackedSize(const BITMAPINFOHEADER& header);

// A new bottom-up DIB of 1, 4, 8 or 24 bits with a palette of 2^bits entries at most (the used-
// colour count is the palette's size; 0 for 24 bits); the bits zeroed. Empty when the size is
// refused. The block has room for spareBytes more without moving.
std::vector<uint8_t> Create(int32_t width, int32_t height, uint16_t bitsPerPixel, const std::vector<RGBQUAD>& palette,
                            size_t spareBytes = 0);

// An image as a DIB: indexed images of up to 256 colours as 1, 4 or 8 bits, monochrome ones as
// 1 bit, all others as 24 bits (alpha dropped).
std::vector<uint8_t> FromImage(const QImage& image);

}  // namespace dib

class DibView {
public:
    DibView() = default;
    // Whether the block holds a whole DIB that can be drawn: a 40-byte (or longer) or 12-byte
    // header, width and height within the limits, one plane, 1, 4, 8, 16, 24 or 32 bits
    // uncompressed (16 and 32 also with bit fields), and the colour table and every row inside
    // the block. The view reads the block in place; keep it alive.
    bool Parse(const uint8_t* data, size_t size);
    bool IsValid() const { return m_bits != nullptr; }

    const BITMAPINFOHEADER& Header() const { return m_header; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }  // rows, positive
    uint16_t BitsPerPixel() const { return m_header.biBitCount; }
    bool TopDown() const { return m_topDown; }
    uint32_t Colors() const { return uint32_t(m_palette.size()); }
    const std::vector<RGBQUAD>& Palette() const { return m_palette; }
    const uint8_t* ColorTable() const { return m_table; }
    size_t ColorTableBytes() const { return m_tableBytes; }
    uint64_t RowBytes() const { return m_rowBytes; }

    // Row y counted from the top of the picture.
    const uint8_t* Row(int32_t y) const;
    // The palette index of a pixel (1, 4 and 8 bits), else 0.
    uint32_t IndexAt(int32_t x, int32_t y) const;
    // The colour of a pixel as 0xFFRRGGBB; palette indices beyond the table are black.
    QRgb PixelAt(int32_t x, int32_t y) const;

    // Rows [top, top + rows) of the picture, top-down, as an RGB32 image; null on bad bounds or
    // when the image cannot be had.
    QImage ToImage(int32_t top = 0, int32_t rows = -1) const;
    // The source rectangle (from the top-left) sampled to width x height pixels, each taking the
    // source pixel under its centre: a stretch by nearest pixels done before drawing, so that a
    // large picture shown small costs only the pixels shown.
    QImage Sampled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t width, int32_t height) const;

private:
    void ConvertRow(int32_t y, int32_t x0, int32_t count, QRgb* out) const;

    BITMAPINFOHEADER m_header;
    std::vector<RGBQUAD> m_palette;
    const uint8_t* m_table = nullptr;
    size_t m_tableBytes = 0;
    const uint8_t* m_bits = nullptr;
    uint64_t m_rowBytes = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_topDown = false;
    uint32_t m_masks[3] = {0, 0, 0};
    int m_shift[3] = {0, 0, 0};
    int m_maskBits[3] = {0, 0, 0};
};
