/*
 * Builds packed DIBs from sizes or Qt images, and reads the pixels of existing ones in place. On
 * the building side FromImage picks a depth and a colour table, has Create lay out header, table
 * and zeroed rows, and then fills the rows bottom-up. On the reading side DibView::Parse runs the
 * size helpers over the header and keeps pointers into the caller's block only when everything
 * fits. Row then hides the stored row order, and ConvertRow turns each depth into opaque RGB for
 * PixelAt, ToImage and Sampled. A view must be parsed before its pixels are read, and until then
 * it yields null rows, null images or black.
 */
#include "platform/images/packeddib.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace {

// Numbers are put together byte by byte, so fields may lie at odd addresses and the result does
// not depend on the machine's byte order.
uint16_t U16(const uint8_t* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t U32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Combined into every converted colour; taken alone it is opaque black, the answer for pixels and
// indices that do not exist.
constexpr QRgb kOpaque = 0xFF000000u;

QRgb ToRgb(const RGBQUAD& q)
{
    return kOpaque | uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

}  // namespace

namespace dib {

// Leaves out untouched on failure. Success says only that the header itself lies inside the block:
// sizes, depth and compression are still unchecked, and Parse tests them.
bool ReadHeader(const uint8_t* data, size_t size, BITMAPINFOHEADER* out)
{
    if (!data || size < 4)
        return false;
    BITMAPINFOHEADER h;
    h.biSize = U32(data);
    if (h.biSize == kCoreHeaderSize) {
        if (size < kCoreHeaderSize)
            return false;
        // The short header's sizes are unsigned 16-bit numbers, so such a DIB never has a negative
        // height and is never top-down. The fields it lacks keep their defaults: uncompressed, no
        // image size, no used-colour count.
        h.biWidth = U16(data + 4);
        h.biHeight = U16(data + 6);
        h.biPlanes = U16(data + 8);
        h.biBitCount = U16(data + 10);
    } else {
        // Lengths other than 12 that are below 40 are refused. The last test matters for longer
        // headers, because Parse subtracts biSize from the block size and that must not wrap.
        if (h.biSize < kInfoHeaderSize || size < kInfoHeaderSize || h.biSize > size)
            return false;
        h.biWidth = int32_t(U32(data + 4));
        h.biHeight = int32_t(U32(data + 8));
        h.biPlanes = U16(data + 12);
        h.biBitCount = U16(data + 14);
        h.biCompression = U32(data + 16);
        h.biSizeImage = U32(data + 20);
        h.biXPelsPerMeter = int32_t(U32(data + 24));
        h.biYPelsPerMeter = int32_t(U32(data + 28));
        h.biClrUsed = U32(data + 32);
        h.biClrImportant = U32(data + 36);
    }
    *out = h;
    return true;
}

// Writes exactly 40 bytes whatever biSize says, so the caller provides that room; Create relies on
// the default biSize of 40.
void WriteHeader(const BITMAPINFOHEADER& h, uint8_t* out)
{
    Put32(out, h.biSize);
    Put32(out + 4, uint32_t(h.biWidth));
    Put32(out + 8, uint32_t(h.biHeight));
    Put16(out + 12, h.biPlanes);
    Put16(out + 14, h.biBitCount);
    Put32(out + 16, h.biCompression);
    Put32(out + 20, h.biSizeImage);
    Put32(out + 24, uint32_t(h.biXPelsPerMeter));
    Put32(out + 28, uint32_t(h.biYPelsPerMeter));
    Put32(out + 32, h.biClrUsed);
    Put32(out + 36, h.biClrImportant);
}

uint32_t ColorCount(const BITMAPINFOHEADER& h)
{
    if (h.biSize == kCoreHeaderSize)
        return h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
    // Returned as stored, without a limit from the bit depth: a block may declare more colours
    // than its indices reach, or a table with 24-bit pixels, and the bits start after all of them.
    if (h.biClrUsed != 0)
        return h.biClrUsed;
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

uint64_t ColorTableSize(const BITMAPINFOHEADER& h)
{
    // Counted in 64 bits, since a used-colour count near 2^32 times 4 would wrap in 32 bits and
    // pass the size check in Parse.
    const uint64_t entry = h.biSize == kCoreHeaderSize ? 3 : 4;
    uint64_t size = uint64_t(ColorCount(h)) * entry;
    // Only with the 40-byte header do the three masks follow the header; longer headers carry them
    // inside, at byte 40, where Parse reads them.
    if (h.biSize == kInfoHeaderSize && h.biCompression == BI_BITFIELDS)
        size += 12;
    return size;
}

uint64_t RowBytes(uint32_t bitsPerPixel, int64_t width)
{
    if (width < 0)
        width = -width;
    // Rounds the bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, so 16 bytes of which the last is padding.
    return (uint64_t(bitsPerPixel) * uint64_t(width) + 31) / 32 * 4;
}

uint64_t BitsSize(const BITMAPINFOHEADER& h)
{
    if (h.biSizeImage != 0)
        return h.biSizeImage;
    // Widened before the sign is turned, because the lowest 32-bit height has no positive 32-bit
    // counterpart.
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    return RowBytes(h.biBitCount, h.biWidth) * uint64_t(height);
}

uint64_t PackedSize(const BITMAPINFOHEADER& h)
{
    return uint64_t(h.biSize) + ColorTableSize(h) + BitsSize(h);
}

std::vector<uint8_t> Create(int32_t width, int32_t height, uint16_t bitsPerPixel, const std::vector<RGBQUAD>& palette,
                            size_t spareBytes)
{
    // Checking each side and then the product keeps the image size within the 32 bits of
    // biSizeImage: 2^28 pixels of 24 bits come to about 805 million bytes.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || int64_t(width) * height > kMaxPixels)
        return {};
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24)
        return {};
    std::vector<RGBQUAD> table = palette;
    if (bitsPerPixel == 24) {
        table.clear();
    } else {
        const size_t most = size_t(1) << bitsPerPixel;
        if (table.size() > most)
            return {};
        // An empty palette becomes an even grey ramp from black to white: for 4 bits the step is
        // 255 / 15 = 17, giving 0, 17, 34 up to 255.
        if (table.empty()) {
            for (size_t i = 0; i < most; ++i) {
                const uint8_t v = uint8_t(i * 255 / (most - 1));
                table.push_back(RGBQUAD{v, v, v, 0});
            }
        }
    }
    BITMAPINFOHEADER h;
    h.biWidth = width;
    h.biHeight = height;
    h.biBitCount = bitsPerPixel;
    h.biClrUsed = uint32_t(table.size());
    h.biSizeImage = uint32_t(RowBytes(bitsPerPixel, width) * uint64_t(height));
    std::vector<uint8_t> out;
    // Reserving before the resize is what lets a caller append spareBytes without the block
    // moving. The resize also zeroes the bits, which FromImage needs when it ORs pixels into
    // shared bytes.
    out.reserve(size_t(PackedSize(h)) + spareBytes);
    out.resize(size_t(PackedSize(h)));
    WriteHeader(h, out.data());
    uint8_t* p = out.data() + kInfoHeaderSize;
    for (const RGBQUAD& q : table) {
        p[0] = q.rgbBlue;
        p[1] = q.rgbGreen;
        p[2] = q.rgbRed;
        p[3] = 0;
        p += 4;
    }
    return out;
}

std::vector<uint8_t> FromImage(const QImage& source)
{
    if (source.isNull())
        return {};
    const int w = source.width(), h = source.height();
    // The conversion works on its own QImage, so the caller's image keeps its format.
    QImage image = source;
    // A DIB keeps the leftmost pixel in the highest bit of a byte, as Format_Mono does; with the
    // least significant bit first, each group of eight pixels would come out mirrored.
    if (image.format() == QImage::Format_MonoLSB)
        image = image.convertToFormat(QImage::Format_Mono);
    if (image.format() == QImage::Format_Grayscale8) {
        std::vector<RGBQUAD> gray;
        for (int i = 0; i < 256; ++i)
            gray.push_back(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
        std::vector<uint8_t> out = Create(w, h, 8, gray);
        if (out.empty())
            return out;
        const uint64_t row = RowBytes(8, w);
        // The bits start after the header and 256 entries of 4 bytes. Grey level i is palette
        // entry i, so the scan lines can be copied as they are, the top one going to the last
        // stored row.
        uint8_t* bits = out.data() + kInfoHeaderSize + 1024;
        for (int y = 0; y < h; ++y)
            std::memcpy(bits + uint64_t(h - 1 - y) * row, image.constScanLine(y), size_t(w));
        return out;
    }
    if ((image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8) &&
        image.colorCount() > 0 && image.colorCount() <= 256) {
        const int colors = image.colorCount();
        // Picks the smallest depth that holds the table: an 8-bit image with 2 colours gets 1 bit,
        // with 3 to 16 colours 4 bits, with 17 or more 8 bits. An indexed image without a colour
        // table does not come here and is stored as 24 bits.
        const uint16_t bits = image.format() == QImage::Format_Mono ? 1 : colors <= 2 ? 1 : colors <= 16 ? 4 : 8;
        std::vector<RGBQUAD> table;
        for (QRgb c : image.colorTable())
            table.push_back(RGBQUAD{uint8_t(qBlue(c)), uint8_t(qGreen(c)), uint8_t(qRed(c)), 0});
        std::vector<uint8_t> out = Create(w, h, bits, table);
        if (out.empty())
            return out;
        const uint64_t row = RowBytes(bits, w);
        uint8_t* base = out.data() + kInfoHeaderSize + table.size() * 4;
        for (int y = 0; y < h; ++y) {
            uint8_t* dst = base + uint64_t(h - 1 - y) * row;
            if (image.format() == QImage::Format_Mono) {
                // Both sides pack eight pixels to a byte in the same order, so whole bytes are
                // copied: 10 pixels take (10 + 7) / 8 = 2 bytes.
                std::memcpy(dst, image.constScanLine(y), size_t((w + 7) / 8));
                continue;
            }
            const uint8_t* src = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                // An index beyond the table is pulled to the last colour. This also keeps the
                // value within the chosen depth, so a stray index cannot spill into the
                // neighbouring pixel's bits.
                const uint8_t v = std::min<uint8_t>(src[x], uint8_t(colors - 1));
                // The left pixel goes to the high half or the highest bit. With 4 bits, indices 3
                // and 10 side by side make the byte 0x3A.
                if (bits == 8)
                    dst[x] = v;
                else if (bits == 4)
                    dst[x / 2] |= uint8_t(x % 2 ? v : v << 4);
                else if (v)
                    dst[x / 8] |= uint8_t(0x80 >> (x % 8));
            }
        }
        return out;
    }
    // Every other format goes through RGB32, so the loop below knows one pixel layout; it stores
    // blue, green, red, the order of 24-bit DIBs.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> out = Create(w, h, 24, {});
    if (out.empty())
        return out;
    const uint64_t row = RowBytes(24, w);
    uint8_t* base = out.data() + kInfoHeaderSize;
    for (int y = 0; y < h; ++y) {
        const QRgb* src = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* dst = base + uint64_t(h - 1 - y) * row;
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = uint8_t(qBlue(src[x]));
            dst[3 * x + 1] = uint8_t(qGreen(src[x]));
            dst[3 * x + 2] = uint8_t(qRed(src[x]));
        }
    }
    return out;
}

}  // namespace dib

// Starts by resetting the view, so a failed parse also forgets the block read before. The members
// are filled only after the size checks, which lets a non-null m_bits stand for a valid view.
bool DibView::Parse(const uint8_t* data, size_t size)
{
    *this = DibView();
    BITMAPINFOHEADER h;
    if (!dib::ReadHeader(data, size, &h))
        return false;
    const int64_t height = h.biHeight < 0 ? -int64_t(h.biHeight) : int64_t(h.biHeight);
    if (h.biWidth <= 0 || h.biWidth > dib::kMaxSide || height == 0 || height > dib::kMaxSide ||
        int64_t(h.biWidth) * height > dib::kMaxPixels)
        return false;
    if (h.biPlanes != 1)
        return false;
    const uint16_t bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    const bool fields = h.biCompression == dib::BI_BITFIELDS;
    // Bit fields make sense only where a pixel holds its colour directly in 16 or 32 bits;
    // run-length and other compressed forms are refused.
    if (h.biCompression != dib::BI_RGB && !(fields && (bpp == 16 || bpp == 32)))
        return false;
    if (h.biSize == dib::kCoreHeaderSize && h.biBitCount > 24)
        return false;

    const uint64_t tableBytes = dib::ColorTableSize(h);
    const uint64_t headerEnd = h.biSize;
    // Comparing with what is left of the block, not adding up offsets, avoids overflow. ReadHeader
    // has ensured that the header fits, so the subtraction cannot go below zero.
    if (tableBytes > size - headerEnd)
        return false;
    const uint64_t rowBytes = dib::RowBytes(bpp, h.biWidth);
    const uint64_t bitsOffset = headerEnd + tableBytes;
    // The needed bytes are worked out from width, height and depth; biSizeImage plays no part, so
    // a wrong value there cannot let rows run past the block.
    if (rowBytes * uint64_t(height) > size - bitsOffset)
        return false;

    m_header = h;
    m_table = data + headerEnd;
    m_tableBytes = size_t(tableBytes);
    m_bits = data + bitsOffset;
    m_rowBytes = rowBytes;
    m_width = h.biWidth;
    m_height = int32_t(height);
    m_topDown = h.biHeight < 0;

    if (bpp <= 8) {
        const uint32_t count = dib::ColorCount(h);
        // Entries beyond 2^bpp cannot be reached by an index and are left out of the palette,
        // though m_tableBytes still counts them. A shorter table stays short, and ConvertRow gives
        // black for the missing indices.
        const uint32_t used = std::min<uint32_t>(count, 1u << bpp);
        const size_t entry = h.biSize == dib::kCoreHeaderSize ? 3 : 4;
        m_palette.resize(used);
        for (uint32_t i = 0; i < used; ++i) {
            const uint8_t* e = m_table + i * entry;
            m_palette[i] = RGBQUAD{e[0], e[1], e[2], 0};
        }
    } else if (bpp == 16 || bpp == 32) {
        if (fields) {
            // After a 40-byte header the masks are the first 12 bytes of the table area; in a
            // longer header they occupy bytes 40 to 51, hence the least length of 52. The members
            // are already set here, so a refusal has to reset the view again.
            const uint8_t* m = h.biSize == dib::kInfoHeaderSize ? m_table : data + 40;
            if (h.biSize != dib::kInfoHeaderSize && h.biSize < 52)
                return (*this = DibView(), false);
            for (int i = 0; i < 3; ++i)
                m_masks[i] = U32(m + 4 * i);
        } else if (bpp == 16) {
            // Without masks 16-bit pixels are 5 bits each of red, green and blue with the top bit
            // unused, and 32-bit ones are 8 bits each with the top byte unused.
            m_masks[0] = 0x7C00;
            m_masks[1] = 0x03E0;
            m_masks[2] = 0x001F;
        } else {
            m_masks[0] = 0x00FF0000;
            m_masks[1] = 0x0000FF00;
            m_masks[2] = 0x000000FF;
        }
        // Turns each mask into a shift and a width for ConvertRow: 0x03E0 has five zeros below its
        // lowest set bit and then five ones, so shift 5 and 5 bits. An empty mask gets 0 bits, and
        // its channel reads as 0.
        for (int i = 0; i < 3; ++i) {
            const uint32_t mask = m_masks[i];
            m_shift[i] = mask ? std::countr_zero(mask) : 0;
            m_maskBits[i] = mask ? std::countr_one(mask >> m_shift[i]) : 0;
        }
    }
    return true;
}

const uint8_t* DibView::Row(int32_t y) const
{
    if (!m_bits || y < 0 || y >= m_height)
        return nullptr;
    // In a bottom-up DIB of 10 rows, picture row 0 is stored row 9; a top-down one needs no
    // turning.
    const uint64_t stored = m_topDown ? uint64_t(y) : uint64_t(m_height - 1 - y);
    return m_bits + stored * m_rowBytes;
}

// The index comes back as stored and may lie beyond Palette(), so compare it with Colors() before
// looking it up.
uint32_t DibView::IndexAt(int32_t x, int32_t y) const
{
    const uint8_t* row = Row(y);
    if (!row || x < 0 || x >= m_width)
        return 0;
    switch (m_header.biBitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F;
    case 8: return row[x];
    default: return 0;
    }
}

QRgb DibView::PixelAt(int32_t x, int32_t y) const
{
    QRgb out = kOpaque;
    if (Row(y) && x >= 0 && x < m_width)
        ConvertRow(y, x, 1, &out);
    return out;
}

// Checks no bounds, to stay cheap in loops: y must be a row of the picture and x0 to x0 + count -
// 1 must lie within its width. PixelAt, ToImage and Sampled see to that before calling.
void DibView::ConvertRow(int32_t y, int32_t x0, int32_t count, QRgb* out) const
{
    const uint8_t* row = Row(y);
    const uint16_t bpp = m_header.biBitCount;
    const size_t colors = m_palette.size();
    auto indexed = [&](uint32_t index) { return index < colors ? ToRgb(m_palette[index]) : kOpaque; };
    auto field = [&](uint32_t v, int i) -> uint32_t {
        if (!m_maskBits[i])
            return 0;
        const uint32_t part = (v & m_masks[i]) >> m_shift[i];
        const uint32_t top = m_maskBits[i] >= 32 ? 0xFFFFFFFFu : (1u << m_maskBits[i]) - 1;
        // Scales a channel of any width to 0..255: a 5-bit 31 gives 31 * 255 / 31 = 255, and 16
        // gives 131. The product needs 64 bits for wide masks, and the full 32-bit width is
        // treated apart above because shifting by 32 is undefined.
        return uint32_t(uint64_t(part) * 255 / top);
    };
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = x0 + i;
        switch (bpp) {
        case 1: out[i] = indexed((row[x >> 3] >> (7 - (x & 7))) & 1); break;
        case 4: out[i] = indexed((row[x >> 1] >> (x & 1 ? 0 : 4)) & 0x0F); break;
        case 8: out[i] = indexed(row[x]); break;
        case 24: {
            const uint8_t* p = row + 3 * size_t(x);
            out[i] = kOpaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            break;
        }
        case 16:
        case 32: {
            const uint32_t v = bpp == 16 ? U16(row + 2 * size_t(x)) : U32(row + 4 * size_t(x));
            out[i] = kOpaque | field(v, 0) << 16 | field(v, 1) << 8 | field(v, 2);
            break;
        }
        default: out[i] = kOpaque; break;
        }
    }
}

QImage DibView::ToImage(int32_t top, int32_t rows) const
{
    if (!m_bits)
        return {};
    // A negative count means all rows from top to the end. If top lies at or past the end, the
    // result is 0 or less and the next test answers a null image.
    if (rows < 0)
        rows = m_height - top;
    if (top < 0 || rows <= 0 || int64_t(top) + rows > m_height)
        return {};
    QImage image(m_width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int32_t y = 0; y < rows; ++y)
        ConvertRow(top + y, 0, m_width, reinterpret_cast<QRgb*>(image.scanLine(y)));
    return image;
}

QImage DibView::Sampled(int32_t sx, int32_t sy, int32_t sw, int32_t sh, int32_t width, int32_t height) const
{
    if (!m_bits || sw <= 0 || sh <= 0 || width <= 0 || height <= 0)
        return {};
    if (int64_t(width) * height > dib::kMaxPixels)
        return {};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // The source column of each target column is the same for all rows, so it is worked out once.
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        // Takes the source pixel under the target pixel's centre, (x + 1/2) * sw / width, doubled
        // to stay in whole numbers. Shrinking 100 pixels to 10, x = 0 gives 100 / 20 = 5 and x = 9
        // gives 1900 / 20 = 95.
        const int64_t s = sx + (int64_t(2 * int64_t(x) + 1) * sw) / (2 * int64_t(width));
        // Where the source rectangle reaches outside the picture, the nearest edge pixel is
        // repeated. The clamp also provides the bounds that ConvertRow and the direct read below
        // depend on.
        columns[size_t(x)] = int32_t(std::clamp<int64_t>(s, 0, m_width - 1));
    }
    const uint16_t bpp = m_header.biBitCount;
    for (int32_t y = 0; y < height; ++y) {
        const int64_t s = sy + (int64_t(2 * int64_t(y) + 1) * sh) / (2 * int64_t(height));
        const int32_t srcY = int32_t(std::clamp<int64_t>(s, 0, m_height - 1));
        QRgb* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Reads 24-bit pixels directly, which spares a ConvertRow call and a row lookup per pixel;
        // the colours are the same either way.
        if (bpp == 24) {
            const uint8_t* row = Row(srcY);
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = row + 3 * size_t(columns[size_t(x)]);
                out[x] = kOpaque | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
            }
        } else {
            for (int32_t x = 0; x < width; ++x)
                ConvertRow(srcY, columns[size_t(x)], 1, out + x);
        }
    }
    return image;
}
