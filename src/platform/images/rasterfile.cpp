/*
 * Turns a picture file into a packed DIB in steps that share one RasterFile and one
 * RasterDescriptor. QueryInfo loads the bytes and runs the format's probe, which reads size and
 * depth straight from the header and refuses sizes the data cannot back; the result stays in
 * m_info. Allocate then prepares the descriptor, Decode fills it through the BIF reader, the JPEG
 * decoder, the bitmap's own bytes or GraphicsMagick, and TakeDib moves the result out. Decode
 * needs an allocated descriptor of exactly the probed size, and runs the query itself if nobody
 * has. Failures travel as load codes, with kOk as zero so that a nonzero code can be returned at
 * once.
 */
#include "platform/images/rasterfile.h"

#include <Magick++.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <system_error>

#include "platform/images/bifreader.h"
#include "platform/images/jpegdecoder.h"
#include "platform/images/packeddib.h"

using namespace raster;

namespace {

// Files larger than this are not read at all.
constexpr uint64_t kMaxFileBytes = uint64_t(1) << 30;
// The most pixels a byte of compressed data can stand for in a sound file, generously: a picture
// claiming more than that from the file it is in is damaged. Bilevel fax-coded TIFF compresses
// far better than the rest.
constexpr int64_t kPixelsPerByte = 4096;
constexpr int64_t kBilevelPixelsPerByte = 65536;

// The four readers build numbers byte by byte, so they work at unaligned offsets and on a host of
// either byte order. They check no bounds: the caller must know that two or four bytes are there.
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more shifted left by 24 as a
    // signed int would run into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The limits work together: 20000 x 6000 passes the side limit but is refused for its 120 million
// pixels. Sides are tested first, so the product is formed only from small numbers.
int32_t CheckSize(int64_t width, int64_t height)
{
    if (width <= 0 || height <= 0)
        return kBadSize;
    if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
        return kBadSize;
    return kOk;
}

// A compressed picture may not claim more pixels than its data can hold.
bool Plausible(int64_t pixels, uint64_t dataBytes, int64_t perByte = kPixelsPerByte)
{
    // The 64 extra bytes leave room for tiny files: even with no data at all, 64 * 4096 = 262144
    // pixels still pass. A negative pixel count would turn huge in the cast, so CheckSize has to
    // come first.
    return uint64_t(pixels) <= (dataBytes + 64) * uint64_t(perByte);
}

// Rounds up to a depth the DIBs here use: 2 becomes 4, 5 becomes 8, and 15, 16 and 32 become 24.
uint16_t Depth(uint32_t bits)
{
    return bits <= 1 ? 1 : bits <= 4 ? 4 : bits <= 8 ? 8 : 24;
}

int32_t ProbeBmp(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const uint64_t size = b.size();
    // 26 bytes are the 14-byte file header and the shortest, 12-byte, bitmap header, so every read
    // in the branch for that header is inside the file.
    if (size < 26 || b[0] != 'B' || b[1] != 'M')
        return kBadBmp;
    const uint32_t bitsOffset = Le32(&b[10]);
    const uint32_t headerSize = Le32(&b[14]);
    int64_t width, height;
    uint16_t planes, bits;
    uint32_t compression = 0;
    // The 12-byte header has unsigned 16-bit sizes and no compression field, so compression keeps
    // its initial 0 and the height cannot be negative.
    if (headerSize == 12) {
        width = Le16(&b[18]);
        height = Le16(&b[20]);
        planes = Le16(&b[22]);
        bits = Le16(&b[24]);
    } else if (headerSize >= 40 && headerSize <= size - 14) {
        // The sizes are signed here: a negative height marks rows stored from the top down. The
        // branch condition guarantees at least 54 bytes, enough for the fields read below.
        width = int32_t(Le32(&b[18]));
        height = int32_t(Le32(&b[22]));
        planes = Le16(&b[26]);
        bits = Le16(&b[28]);
        compression = Le32(&b[30]);
    } else {
        return kBadBmp;
    }
    // height is a 64-bit value, so even -2147483648 can be negated without overflow.
    if (height < 0)
        height = -height;  // top-down
    if (planes != 1)
        return kBadBmp;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return kBadDepth;
    const bool rle = compression == 1 || compression == 2;
    // Each scheme goes with certain depths: 1 is run-length coding of 8-bit pixels, 2 of 4-bit
    // pixels, and 3 gives colour masks for 16 or 32 bits.
    if (compression > 3 || (compression == 1 && bits != 8) || (compression == 2 && bits != 4) ||
        (compression == 3 && bits != 16 && bits != 32))
        return kBadCompression;
    if (int32_t code = CheckSize(width, height))
        return code;
    // Must precede the subtraction below, which would otherwise wrap to a huge amount of data.
    if (bitsOffset > size)
        return kDamaged;
    const uint64_t data = size - bitsOffset;
    // Run-length data can only be held to a ratio. For the other schemes the length is known
    // exactly, so all rows must be present after bitsOffset.
    if (rle ? !Plausible(width * height, data) : dib::RowBytes(bits, width) * uint64_t(height) > data)
        return kBadSize;
    *info = RasterInfo{int32_t(width), int32_t(height), bits};
    return kOk;
}

int32_t ProbeGif(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const size_t size = b.size();
    // 13 bytes cover the six-byte signature and the seven-byte screen descriptor, so b[10] can be
    // read below.
    if (size < 13 || std::memcmp(b.data(), "GIF8", 4) != 0 || (b[4] != '7' && b[4] != '9') || b[5] != 'a')
        return kBadGif;
    const uint8_t packed = b[10];
    uint16_t globalBits = 8;
    size_t at = 13;
    // The low three bits n of the packed byte give a table of 2^(n+1) colours, three bytes each.
    // With 0x87, globalBits is 8 and the table takes 3 << 8 = 768 bytes, so the blocks start at
    // 781.
    if (packed & 0x80) {
        globalBits = uint16_t((packed & 7) + 1);
        at += size_t(3) << globalBits;
    }
    // The first image descriptor, past any extensions: its size is the picture's.
    while (at < size) {
        const uint8_t introducer = b[at];
        // An extension is an introducer and a label, then sub-blocks that each start with their
        // length; a length of 0 ends the chain. A length pointing past the end of the file just
        // ends both loops, and the picture is reported as damaged.
        if (introducer == 0x21) {
            at += 2;
            while (at < size) {
                const uint8_t n = b[at++];
                if (n == 0)
                    break;
                at += n;
            }
            continue;
        }
        if (introducer != 0x2C)
            return kBadGif;  // the trailer or garbage before any picture
        // The descriptor is ten bytes with its introducer, and the last of them, b[at + 9], is
        // read below.
        if (size - at < 10)
            return kDamaged;
        const int64_t width = Le16(&b[at + 5]);
        const int64_t height = Le16(&b[at + 7]);
        const uint8_t local = b[at + 9];
        // A local colour table replaces the global one for this image, so its size decides the
        // depth.
        const uint16_t bits = (local & 0x80) ? uint16_t((local & 7) + 1) : globalBits;
        if (int32_t code = CheckSize(width, height))
            return code;
        if (!Plausible(width * height, size - at))
            return kBadSize;
        *info = RasterInfo{int32_t(width), int32_t(height), bits};
        return kOk;
    }
    return kDamaged;
}

// Every 8 x 8 block of every component costs at least one bit of Huffman-coded data in a
// progressive file (its DC coefficient) and two in a sequential one (its DC coefficient and the
// end of its block): the file must be that long at least. components points at the frame
// header's component list (id, sampling factors, table, three bytes each).
bool JpegDataFits(const uint8_t* components, unsigned count, int64_t width, int64_t height, bool progressive,
                  uint64_t fileBytes)
{
    // Starting at 1 keeps the divisions below from dividing by zero, even when a component has a
    // zero factor that the second loop has yet to refuse.
    unsigned hMax = 1, vMax = 1;
    for (unsigned i = 0; i < count; ++i) {
        hMax = std::max(hMax, unsigned(components[3 * i + 1] >> 4));
        vMax = std::max(vMax, unsigned(components[3 * i + 1] & 15));
    }
    uint64_t blocks = 0;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned h = components[3 * i + 1] >> 4, v = components[3 * i + 1] & 15;
        if (h == 0 || v == 0 || h > 4 || v > 4)
            return false;
        // A component's size is the picture's scaled by its factor over the largest, rounded up.
        // For 100 x 100 with factors 2x2, 1x1 and 1x1, the first component has 13 * 13 = 169
        // blocks and the others, at 50 x 50, 49 each: 267 blocks, so a sequential file needs at
        // least 534 bits, or 67 bytes.
        const uint64_t w = (uint64_t(width) * h + hMax - 1) / hMax, ht = (uint64_t(height) * v + vMax - 1) / vMax;
        blocks += ((w + 7) / 8) * ((ht + 7) / 8);
    }
    return blocks * (progressive ? 1 : 2) <= fileBytes * 8;
}

// Walks the marker segments up to the first frame header, which holds the size. At the top of the
// loop, at stands where a 0xFF must be; anything else there means the segment chain is broken.
int32_t ProbeJpeg(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const size_t size = b.size();
    if (size < 4 || b[0] != 0xFF || b[1] != 0xD8)
        return kBadJpeg;
    size_t at = 2;
    while (at < size) {
        if (b[at] != 0xFF)
            return kBadJpeg;
        while (at < size && b[at] == 0xFF)
            ++at;  // fill bytes
        if (at >= size)
            break;
        const uint8_t marker = b[at];
        // These markers stand alone, with no length after them, so only the marker byte is stepped
        // over.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            ++at;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return kBadJpeg;  // the image data or its end before any frame header
        if (size - at < 3)
            break;
        // The length counts its own two bytes but not the marker, so less than 2 is impossible,
        // and the step at the loop's end adds 1 for the marker byte. A length of 16 moves at by
        // 17.
        const uint16_t length = Be16(&b[at + 1]);
        if (length < 2)
            return kBadJpeg;
        // C0 to CF are frame headers except for C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions), which share the range.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Guarantees the fixed part of the frame header up to the component count at b[at +
            // 8]; the component list has its own check once the count is known.
            if (length < 8 || size - at < 9)
                return kDamaged;
            // Lossless and hierarchical coding; arithmetic coding too, whose data has no least
            // size per block to check the frame's size against.
            if (marker == 0xC3 || marker >= 0xC5)
                return kBadCompression;
            const int64_t height = Be16(&b[at + 4]);
            const int64_t width = Be16(&b[at + 6]);
            const uint8_t components = b[at + 8];
            if (components != 1 && components != 3 && components != 4)
                return kBadDepth;
            if (int32_t code = CheckSize(width, height))
                return code;
            // JpegDataFits reads three bytes for each component without checking bounds, so the
            // list must lie in both the segment and the file. Three components need a length of at
            // least 17.
            if (length < 8 + 3 * components || size - at < 9 + 3 * size_t(components))
                return kDamaged;
            // The whole file's size stands in for the coded data, which errs towards accepting:
            // headers count as data too.
            if (!JpegDataFits(&b[at + 9], components, width, height, marker == 0xC2, size))
                return kBadSize;
            *info = RasterInfo{int32_t(width), int32_t(height), uint16_t(components == 1 ? 8 : 24)};
            return kOk;
        }
        at += 1 + size_t(length);
    }
    return kDamaged;
}

int32_t ProbePcx(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const size_t size = b.size();
    if (size < 128 || b[0] != 0x0A || (b[1] != 0 && (b[1] < 2 || b[1] > 5)))
        return kBadPcx;
    if (b[2] != 1)
        return kBadCompression;
    const unsigned bits = b[3], planes = b[65];
    const int64_t xmin = Le16(&b[4]), ymin = Le16(&b[6]), xmax = Le16(&b[8]), ymax = Le16(&b[10]);
    const uint16_t bytesPerLine = Le16(&b[66]);
    // The corners are inclusive, so 0 to 639 is 640 pixels wide. Equal corners make a side of 1,
    // and only reversed ones are refused.
    if (xmax < xmin || ymax < ymin)
        return kBadSize;
    const int64_t width = xmax - xmin + 1, height = ymax - ymin + 1;
    const unsigned depth = bits * planes;
    // Depth is bits per plane times planes, and only these pairs are taken: four planes of 1 bit
    // give 4, three planes of 8 bits give 24, four give 32, which Allocate later makes 24.
    const bool known = (bits == 1 && planes >= 1 && planes <= 4) || (bits == 2 && planes == 1) ||
                       (bits == 4 && planes == 1) || (bits == 8 && (planes == 1 || planes == 3 || planes == 4));
    if (!known)
        return kBadDepth;
    if (int32_t code = CheckSize(width, height))
        return code;
    // bytesPerLine belongs to one plane, so it is held against the bits of a single plane: 640
    // pixels at 1 bit need 80 bytes.
    if (uint64_t(bytesPerLine) * 8 < uint64_t(width) * bits)
        return kBadPcx;
    // Run-length coding packs at most 63 bytes into two; then the runs must give every line.
    const uint64_t raw = uint64_t(bytesPerLine) * planes * uint64_t(height);
    // 63 bytes from two is 31.5 for one, rounded up to 32. This cheap test refuses hopeless files
    // before the runs are walked.
    if (raw > (size - 128) * 32)
        return kBadSize;
    uint64_t produced = 0;
    // Counts what the runs would give without storing anything. A byte with its top two bits set
    // holds a count in the low six and is followed by the value: C5 41 stands for five bytes. Any
    // other byte stands for itself. A run of zero adds nothing but still moves at forward, so the
    // loop ends.
    for (size_t at = 128; produced < raw;) {
        if (at >= size)
            return kDamaged;
        const uint8_t c = b[at++];
        if ((c & 0xC0) == 0xC0) {
            if (at >= size)
                return kDamaged;
            ++at;
            produced += c & 0x3F;
        } else {
            ++produced;
        }
    }
    *info = RasterInfo{int32_t(width), int32_t(height), uint16_t(depth)};
    return kOk;
}

// The header has no signature at its start, so the combination of map type, picture type and depth
// has to serve as the check that this is the claimed format.
int32_t ProbeTga(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const size_t size = b.size();
    if (size < 18)
        return kBadTga;
    const uint8_t idLength = b[0], mapType = b[1], type = b[2];
    const uint16_t mapLength = Le16(&b[5]);
    const uint8_t mapEntry = b[7];
    const int64_t width = Le16(&b[12]), height = Le16(&b[14]);
    const uint8_t depth = b[16];
    if (mapType > 1)
        return kBadTga;
    // Tested before the general type check, which would refuse these two types as well but with
    // kBadTga instead of the compression code.
    if (type == 32 || type == 33)
        return kBadCompression;
    // The low three bits give the kind of picture (1 colour-mapped, 2 true-colour, 3 gray) and bit
    // 3 marks run-length coding, so the types let through are 1, 2, 3, 9, 10 and 11.
    const uint8_t base = type & 7;
    if ((type & ~8) == 0 || base > 3 || (type & 0xF0))
        return kBadTga;
    uint16_t bits;
    if (base == 1) {
        if (mapType != 1 || mapLength == 0 || (mapEntry != 15 && mapEntry != 16 && mapEntry != 24 && mapEntry != 32))
            return kBadTga;
        if (depth != 8)
            return kBadDepth;
        bits = 8;
    } else if (base == 2) {
        if (depth != 15 && depth != 16 && depth != 24 && depth != 32)
            return kBadDepth;
        bits = 24;
    } else {
        if (depth != 1 && depth != 8)
            return kBadDepth;
        bits = depth;
    }
    if (int32_t code = CheckSize(width, height))
        return code;
    // The pixels follow the header, the ID field and any colour map, which is skipped even when
    // the pixels do not use it. Entries are rounded up to whole bytes, so 15 bits take two; with
    // no ID and 256 entries of 24 bits the pixels start at 18 + 768 = 786.
    const uint64_t offset = 18 + uint64_t(idLength) + (mapType ? uint64_t(mapLength) * ((mapEntry + 7) / 8) : 0);
    if (offset > size)
        return kDamaged;
    const uint64_t data = size - offset;
    if (type & 8) {
        // A packet covers at most 128 pixels and has a header byte of its own, so a complete file
        // cannot exceed this ratio.
        if (!Plausible(width * height, data, 128))
            return kBadSize;
    } else {
        const uint64_t row = depth == 1 ? uint64_t(width + 7) / 8 : uint64_t(width) * ((depth + 7) / 8);
        if (row * uint64_t(height) > data)
            return kBadSize;
    }
    *info = RasterInfo{int32_t(width), int32_t(height), bits};
    return kOk;
}

int32_t ProbeTiff(const std::vector<uint8_t>& b, RasterInfo* info)
{
    const size_t size = b.size();
    if (size < 8)
        return kBadTiff;
    // II means little-endian and MM big-endian, with 42 stored in that same order. The choice made
    // here governs every later read through u16 and u32.
    const bool little = b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0;
    const bool big = b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42;
    if (!little && !big)
        return kBadTiff;
    auto u16 = [&](size_t at) { return little ? Le16(&b[at]) : Be16(&b[at]); };
    auto u32 = [&](size_t at) { return little ? Le32(&b[at]) : Be32(&b[at]); };
    const uint32_t ifd = u32(4);
    // The directory cannot start inside the eight-byte header, and its two-byte entry count must
    // fit in the file. The next check does the same for the entries, twelve bytes each.
    if (ifd < 8 || ifd > size - 2)
        return kDamaged;
    const uint16_t entries = u16(ifd);
    if (uint64_t(entries) * 12 > size - ifd - 2)
        return kDamaged;
    // An unknown type has size 0, so its field counts as stored inline and never makes the file
    // damaged; value gives the fallback for it.
    auto typeSize = [](uint16_t type) -> uint64_t {
        switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: case 13: return 4;
        case 5: case 10: case 12: case 16: case 17: case 18: return 8;
        default: return 0;
        }
    };
    // Where a field's values are: inline in the entry or at its offset. Values stored beyond
    // the file make it damaged (the decoder would quietly do without them).
    auto valuesAt = [&](size_t entry, uint64_t* at, bool* inside) {
        // Up to four bytes sit in the entry itself, more at an offset: two SHORTs are inline,
        // three take six bytes and are elsewhere. The product is 64-bit, so a count near 2^32
        // cannot wrap to something small.
        const uint64_t bytes = uint64_t(u32(entry + 4)) * typeSize(u16(entry + 2));
        *at = entry + 8;
        *inside = true;
        if (bytes > 4) {
            *at = u32(entry + 8);
            *inside = *at <= size && bytes <= size - *at;
        }
    };
    // Value i of a SHORT or LONG field; fallback otherwise.
    auto value = [&](size_t entry, uint32_t i, uint32_t fallback) -> uint32_t {
        const uint16_t type = u16(entry + 2);
        if ((type != 3 && type != 4) || i >= u32(entry + 4))
            return fallback;
        uint64_t at;
        bool inside;
        valuesAt(entry, &at, &inside);
        at += uint64_t(i) * (type == 3 ? 2 : 4);
        if (!inside || at + (type == 3 ? 2 : 4) > size)
            return fallback;
        return type == 3 ? u16(size_t(at)) : u32(size_t(at));
    };
    auto first = [&](size_t entry, uint32_t fallback) { return value(entry, 0, fallback); };
    // -1 means that the tag was not seen, which ends in kBadTiff. A tag that is present but holds
    // 0 goes on to CheckSize and ends in kBadSize.
    int64_t width = -1, height = -1;
    // These values stand for absent tags: one sample of one bit, uncompressed.
    uint32_t bits = 1, compression = 1, photometric = 1, samples = 1;
    // 0 means not seen; no entry can be there, as the directory starts at 8 or later.
    size_t offsets = 0, counts = 0;
    for (uint16_t i = 0; i < entries; ++i) {
        const size_t entry = ifd + 2 + size_t(i) * 12;
        uint64_t at;
        bool inside;
        valuesAt(entry, &at, &inside);
        if (!inside)
            return kDamaged;
        // 256 and 257 are the sides, 258 the bits per sample, 259 the compression, 262 the colour
        // interpretation and 277 the samples per pixel. 273 and 279 locate strips, 324 and 325
        // tiles; both kinds are checked alike. For 258 only the first sample's bits are taken.
        switch (u16(entry)) {
        case 256: width = first(entry, 0); break;
        case 257: height = first(entry, 0); break;
        case 258: bits = first(entry, 0); break;
        case 259: compression = first(entry, 0); break;
        case 262: photometric = first(entry, 1); break;
        case 273: case 324: offsets = entry; break;
        case 277: samples = first(entry, 0); break;
        case 279: case 325: counts = entry; break;
        default: break;
        }
    }
    // Every strip (or tile) of data lies in the file. Offsets and counts are SHORT or LONG
    // values, which the walk above found inside the file, so there are no more strips than
    // bytes; of another type they name no strip, whatever count they claim.
    auto isNumber = [&](size_t entry) { return u16(entry + 2) == 3 || u16(entry + 2) == 4; };
    if (offsets && counts && isNumber(offsets) && isNumber(counts)) {
        // A strip needs both an offset and a length, so the shorter list sets the number checked.
        const uint32_t strips = std::min(u32(offsets + 4), u32(counts + 4));
        for (uint32_t i = 0; i < strips; ++i) {
            const uint64_t start = value(offsets, i, 0), length = value(counts, i, 0);
            if (start > size || length > size - start)
                return kDamaged;
        }
    }
    if (width < 0 || height < 0)
        return kBadTiff;
    if (bits == 0 || bits > 32 || samples == 0 || samples > 8)
        return kBadDepth;
    // Accepted are no compression (1), the fax codings (2 to 4), LZW (5), JPEG (7), Deflate (8 and
    // 32946) and PackBits (32773).
    switch (compression) {
    case 1: case 2: case 3: case 4: case 5: case 7: case 8: case 32773: case 32946: break;
    default: return kBadCompression;
    }
    if (int32_t code = CheckSize(width, height))
        return code;
    const int64_t pixels = width * height;
    if (compression == 1) {
        // Rows are packed to whole bytes: 100 pixels of one bit take 13. The total is compared
        // with the whole file, headers included, so it is a lower bound, not an exact test.
        if ((uint64_t(bits) * samples * uint64_t(width) + 7) / 8 * uint64_t(height) > size)
            return kBadSize;
    } else if (!Plausible(pixels, size, bits == 1 ? kBilevelPixelsPerByte : kPixelsPerByte)) {
        return kBadSize;
    }
    // Gray and palette pictures of one sample keep their own depth; the rest are reported as 24
    // bits. An 8-bit palette picture gives 8, while three samples of 8 bits give 24.
    const bool colour = photometric == 2 || photometric >= 5 || samples > 1;
    *info = RasterInfo{int32_t(width), int32_t(height), uint16_t(colour ? 24 : bits)};
    return kOk;
}

// The name picks the decoder for the format the caller claimed, the same one whose probe has
// passed, instead of leaving the choice to detection.
const char* MagickName(Format format)
{
    switch (format) {
    case Format::Bmp: return "BMP";
    case Format::Gif: return "GIF";
    case Format::Jpg: return "JPEG";
    case Format::Pcx: return "PCX";
    case Format::Tga: return "TGA";
    case Format::Tif: return "TIFF";
    default: return "";
    }
}

// A Quantum may be wider than eight bits, depending on how the library was built, so it is scaled,
// not cut off.
uint8_t ToByte(Magick::Quantum q)
{
    return uint8_t(ScaleQuantumToChar(q));
}

RGBQUAD ToQuad(const Magick::PixelPacket& p)
{
    return RGBQUAD{ToByte(p.blue), ToByte(p.green), ToByte(p.red), 0};
}

// Packs a colour into 24 bits for comparison, leaving out the reserved byte. The top byte is
// always 0, so PaletteOf can use 0xFFFFFFFF as a key no pixel has.
uint32_t Key(const RGBQUAD& q)
{
    return uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
}

// The 4-bit and 1-bit cases only set bits, so the row must be zero beforehand and each pixel
// written once. The leftmost pixel takes the highest bits: at 4 bits x = 5 goes to the low half of
// row[2], at 1 bit x = 10 sets 0x20 in row[1].
void PutIndex(uint8_t* row, int32_t x, uint16_t bits, uint32_t index)
{
    if (bits == 8)
        row[x] = uint8_t(index);
    else if (bits == 4)
        row[x >> 1] |= uint8_t(x & 1 ? index & 0x0F : (index & 0x0F) << 4);
    else if (index & 1)
        row[x >> 3] |= uint8_t(0x80 >> (x & 7));
}

// The decoder's row y, read from its pixel cache one row at a time, so that the conversion never
// asks the cache for the whole picture at once.
const Magick::PixelPacket* RowOf(const Magick::Image& image, int32_t y)
{
    return image.getConstPixels(0, y, unsigned(image.columns()), 1);
}

// The picture's palette when its colours fit in 2^bits; gray pictures at 8 bits keep their
// levels as indices.
bool PaletteOf(const Magick::Image& image, uint16_t bits, std::vector<RGBQUAD>* palette, bool* grayRamp)
{
    const MagickLib::Image* raw = image.constImage();
    const size_t most = size_t(1) << bits;
    *grayRamp = false;
    // A colour map that fits is taken whole and in order, unused or repeated entries included, so
    // that the decoder's own indices stay valid for it.
    if (raw->storage_class == MagickLib::PseudoClass && raw->colormap && raw->colors > 0 && raw->colors <= most) {
        palette->clear();
        for (unsigned i = 0; i < raw->colors; ++i)
            palette->push_back(ToQuad(raw->colormap[i]));
        return true;
    }
    // Count the colours; too many end it unless the picture may still turn out gray.
    std::vector<RGBQUAD> found;
    bool gray = true, overflow = false;
    const int32_t w = int32_t(image.columns()), h = int32_t(image.rows());
    uint32_t lastKey = 0xFFFFFFFF;
    for (int32_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* px = RowOf(image, y);
        // A failed read gives the same answer as too many colours. ToDib then tries the picture at
        // 24 bits and returns an empty result if the row fails there too.
        if (!px)
            return false;
        for (int32_t x = 0; x < w; ++x) {
            const RGBQUAD q = ToQuad(px[x]);
            gray = gray && q.rgbRed == q.rgbGreen && q.rgbGreen == q.rgbBlue;
            const uint32_t key = Key(q);
            // Neighbouring pixels often match, and this skips the search through found for a
            // repeat of the last colour.
            if (key == lastKey || overflow)
                continue;
            lastKey = key;
            if (std::none_of(found.begin(), found.end(), [&](const RGBQUAD& f) { return Key(f) == key; })) {
                if (found.size() == most)
                    overflow = true;
                else
                    found.push_back(q);
            }
        }
        if (overflow && !(gray && bits == 8))
            return false;
    }
    // The full ramp makes a pixel's level its index, so level 200 is stored as 200 with no lookup.
    // At 1 or 4 bits a gray picture keeps the palette of the colours found.
    if (gray && bits == 8) {
        *grayRamp = true;
        palette->clear();
        for (int i = 0; i < 256; ++i)
            palette->push_back(RGBQUAD{uint8_t(i), uint8_t(i), uint8_t(i), 0});
        return true;
    }
    if (overflow)
        return false;
    *palette = std::move(found);
    return true;
}

// The decoded picture as a packed DIB of the depth (24 when its colours do not fit).
std::vector<uint8_t> ToDib(const Magick::Image& image, uint16_t bits)
{
    const int32_t w = int32_t(image.columns()), h = int32_t(image.rows());
    const MagickLib::Image* raw = image.constImage();
    std::vector<RGBQUAD> palette;
    bool grayRamp = false;
    const bool indexed = bits <= 8 && PaletteOf(image, bits, &palette, &grayRamp);
    // bits is this function's own copy, so the descriptor's m_bits stays as allocated while the
    // DIB has 24 bits.
    if (!indexed)
        bits = 24;
    std::vector<uint8_t> out = dib::Create(w, h, bits, palette, kSpareBytes);
    if (out.empty())
        return out;
    const uint64_t rowBytes = dib::RowBytes(bits, w);
    // The rows start after the header and the four-byte palette entries. PaletteOf fills palette
    // only when it returns true, so at 24 bits its size is 0 and the rows follow the header
    // directly.
    uint8_t* base = out.data() + dib::kInfoHeaderSize + palette.size() * 4;
    // The decoder's indices fit only a palette copied from its colour map. A palette counted from
    // the pixels belongs to a map with more than 2^bits colours, so the sizes differ and the
    // lookup below is used.
    const bool useIndexes = indexed && !grayRamp && raw->storage_class == MagickLib::PseudoClass &&
                            raw->colors == palette.size();
    for (int32_t y = 0; y < h; ++y) {
        const Magick::PixelPacket* px = RowOf(image, y);
        // The indices belong to the row fetched last, so this call has to follow RowOf for the
        // same y.
        const Magick::IndexPacket* ix = useIndexes && px ? image.getConstIndexes() : nullptr;
        if (!px || (useIndexes && !ix))
            return {};
        // DIB rows run from the bottom up: with h = 3, the picture's row 0 goes to stored row 2.
        uint8_t* row = base + uint64_t(h - 1 - y) * rowBytes;
        if (bits == 24) {
            for (int32_t x = 0; x < w; ++x) {
                row[3 * x] = ToByte(px[x].blue);
                row[3 * x + 1] = ToByte(px[x].green);
                row[3 * x + 2] = ToByte(px[x].red);
            }
        } else if (useIndexes) {
            // An index beyond the palette is pulled back to its last entry, so 20 with 16 colours
            // becomes 15 instead of spilling into other bits or naming no colour.
            for (int32_t x = 0; x < w; ++x)
                PutIndex(row, x, bits, std::min<uint32_t>(ix[x], uint32_t(palette.size() - 1)));
        } else {
            for (int32_t x = 0; x < w; ++x) {
                const RGBQUAD q = ToQuad(px[x]);
                uint32_t index = q.rgbRed;
                if (!grayRamp) {
                    const uint32_t key = Key(q);
                    // The search finds a match, because PaletteOf built this palette from the same
                    // pixels through the same ToQuad.
                    index = uint32_t(std::find_if(palette.begin(), palette.end(),
                                                  [&](const RGBQUAD& p) { return Key(p) == key; }) -
                                     palette.begin());
                }
                PutIndex(row, x, bits, index);
            }
        }
    }
    return out;
}

}  // namespace

namespace raster {

void InitializeMagick()
{
    static std::once_flag once;
    // call_once also makes threads that arrive together wait until the limits are set. The memory
    // limits are not among them, as DecodeMagick sets those for each picture.
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        MagickLib::SetMagickResourceLimit(MagickLib::PixelsResource, kMaxPixels);
        MagickLib::SetMagickResourceLimit(MagickLib::WidthResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::HeightResource, kMaxSide);
        MagickLib::SetMagickResourceLimit(MagickLib::ThreadsResource, 1);
    });
}

}  // namespace raster

RasterFile::RasterFile(std::string path, Format format) : m_path(std::move(path)), m_format(format) {}

// Also the answer when the decoder fails for no more specific reason. None and BIF have no code of
// their own and get kCannotOpen.
int32_t RasterFile::FormatError(Format format)
{
    switch (format) {
    case Format::Bmp: return kBadBmp;
    case Format::Gif: return kBadGif;
    case Format::Jpg: return kBadJpeg;
    case Format::Pcx: return kBadPcx;
    case Format::Tga: return kBadTga;
    case Format::Tif: return kBadTiff;
    default: return kCannotOpen;
    }
}

int32_t RasterFile::ReadFile()
{
    // Makes repeated calls cheap. TakeBmpBits clears the flag when it takes the bytes, so a later
    // Decode loads the file again.
    if (m_read)
        return kOk;
    std::error_code error;
    // Directories and devices are turned away here, as they have no useful length. The error_code
    // overload reports trouble by returning false instead of throwing.
    if (!std::filesystem::is_regular_file(m_path, error))
        return kCannotOpen;
    std::ifstream file(m_path, std::ios::binary | std::ios::ate);
    if (!file)
        return kCannotOpen;
    // The file was opened at its end, so the position is its length. An empty file reads
    // successfully with length 0 and is refused by the size check at the start of each probe.
    const std::streamoff length = file.tellg();
    if (length < 0)
        return kCannotOpen;
    if (uint64_t(length) > kMaxFileBytes)
        return kNoMemory;
    file.seekg(0);
    try {
        m_bytes.resize(size_t(length));
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    }
    file.read(reinterpret_cast<char*>(m_bytes.data()), length);
    // After a short read m_read stays false, so the bytes are not taken for a whole file and the
    // next call reads again.
    if (file.gcount() != length)
        return kCannotOpen;
    m_read = true;
    return kOk;
}

int32_t RasterFile::Probe(RasterInfo* info) const
{
    switch (m_format) {
    case Format::Bmp: return ProbeBmp(m_bytes, info);
    case Format::Gif: return ProbeGif(m_bytes, info);
    case Format::Jpg: return ProbeJpeg(m_bytes, info);
    case Format::Pcx: return ProbePcx(m_bytes, info);
    case Format::Tga: return ProbeTga(m_bytes, info);
    case Format::Tif: return ProbeTiff(m_bytes, info);
    default: return kCannotOpen;
    }
}

int32_t RasterFile::QueryInfo(RasterInfo* info)
{
    if (m_format == Format::Bif) {
        // The frame is always the same; the file need only be there.
        if (!BifReader::Exists(m_path))
            return kCannotOpen;
        m_info = RasterInfo{BifReader::kWidth, BifReader::kHeight, 8};
    } else {
        if (int32_t code = ReadFile())
            return code;
        // The probe writes to a local, so a failed query leaves both m_info and the caller's info
        // as they were.
        RasterInfo found;
        if (int32_t code = Probe(&found))
            return code;
        m_info = found;
    }
    // Lets Decode skip the query. info may be null, which is how Decode calls this when it needs
    // only m_info.
    m_probed = true;
    if (info)
        *info = m_info;
    return kOk;
}

int32_t RasterFile::Allocate(RasterDescriptor* picture, int32_t width, int32_t height, uint16_t bitsPerPixel)
{
    if (!picture)
        return kNoMemory;
    if (int32_t code = CheckSize(width, height))
        return code;
    // Checked before rounding, because Depth would turn 0 into 1 and 48 into 24. Up to here
    // nothing has been written, so a refused call leaves the picture unchanged.
    if (bitsPerPixel == 0 || bitsPerPixel > 32)
        return kBadDepth;
    picture->m_width = width;
    picture->m_height = height;
    picture->m_bits = Depth(bitsPerPixel);
    picture->m_dib.clear();
    return kOk;
}

int32_t RasterFile::Decode(RasterDescriptor* picture)
{
    if (!picture || !picture->IsAllocated())
        return kNotDecoded;
    if (!m_probed) {
        if (int32_t code = QueryInfo(nullptr))
            return code;
    }
    // The decoders work from m_info while the descriptor reports its own size, so the two have to
    // agree before any pixels are stored.
    if (picture->m_width != m_info.width || picture->m_height != m_info.height)
        return kBadSize;
    // A bitmap decoded before took the file's bytes with it.
    if (m_format != Format::Bif) {
        if (int32_t code = ReadFile())
            return code;
    }
    switch (m_format) {
    case Format::Bif: return DecodeBif(picture);
    case Format::Jpg: return DecodeJpeg(picture);
    case Format::Bmp:
        // The cheap way is tried first. When it declines, m_bytes is untouched and GraphicsMagick
        // can still read it.
        if (TakeBmpBits(picture))
            return kOk;
        return DecodeMagick(picture);
    default: return DecodeMagick(picture);
    }
}

int32_t RasterFile::DecodeBif(RasterDescriptor* picture) const
{
    std::vector<uint8_t> levels;
    switch (BifReader::Read(m_path, &levels)) {
    case BifReader::Result::CannotOpen: return kCannotOpen;
    case BifReader::Result::TooShort: return kDamaged;
    case BifReader::Result::Ok: break;
    }
    picture->m_dib = BifReader::ToDib(levels);
    return picture->m_dib.empty() ? kNoMemory : kOk;
}

bool RasterFile::TakeBmpBits(RasterDescriptor* picture)
{
    // An uncompressed bottom-up bitmap of the picture's depth whose colour table and bits follow
    // its 40-byte header is a packed DIB already, 14 bytes into the file.
    constexpr size_t kFileHeader = 14;
    const std::vector<uint8_t>& b = m_bytes;
    if (b.size() < kFileHeader + dib::kInfoHeaderSize || Le32(&b[14]) != dib::kInfoHeaderSize)
        return false;
    BITMAPINFOHEADER h;
    if (!dib::ReadHeader(&b[kFileHeader], b.size() - kFileHeader, &h))
        return false;
    // Top-down bitmaps, 4-bit ones and those with a depth other than the descriptor's are left to
    // GraphicsMagick. A 32-bit file is among them, since its picture was allocated as 24.
    if (h.biCompression != dib::BI_RGB || h.biHeight <= 0 || h.biBitCount != picture->m_bits ||
        (h.biBitCount != 1 && h.biBitCount != 8 && h.biBitCount != 24))
        return false;
    const uint32_t most = h.biBitCount == 24 ? 0 : uint32_t(1) << h.biBitCount;
    if (h.biClrUsed > most || h.biWidth != m_info.width || h.biHeight != m_info.height)
        return false;
    // A count of 0 means a full table. At 8 bits that is 256 colours, so the pixels must start at
    // 14 + 40 + 1024 = 1078; at 24 bits there is no table and they start at 54. A gap or another
    // offset means that the layout is not packed.
    const uint32_t colors = h.biClrUsed ? h.biClrUsed : most;
    if (Le32(&b[10]) != kFileHeader + dib::kInfoHeaderSize + colors * 4)
        return false;
    // The header is rewritten with explicit values, as the file may leave the colour count and
    // image size at 0. PackedSize is asked after this, so it sees the final header.
    h.biClrUsed = colors;
    h.biSizeImage = uint32_t(dib::RowBytes(h.biBitCount, h.biWidth) * uint64_t(h.biHeight));
    h.biClrImportant = 0;
    const uint64_t packed = dib::PackedSize(h);
    // The last test before the bytes are moved, which keeps the promise that nothing is taken when
    // the result is false.
    if (packed > b.size() - kFileHeader)
        return false;
    // The file's bytes become the DIB in place.
    std::vector<uint8_t> bits = std::move(m_bytes);
    // A moved-from vector has no guaranteed content, so it is emptied, and m_read is cleared to
    // match.
    m_bytes = {};
    m_read = false;
    bits.erase(bits.begin(), bits.begin() + kFileHeader);
    // Cuts off whatever the file holds after the pixels. The check above ensures that this only
    // shrinks the vector.
    bits.resize(size_t(packed));
    dib::WriteHeader(h, bits.data());
    picture->m_dib = std::move(bits);
    return true;
}

int32_t RasterFile::DecodeJpeg(RasterDescriptor* picture) const
{
    // The probed size is passed along, but not the descriptor's depth: m_bits plays no part in
    // this call.
    return jpeg::DecodeToDib(m_bytes.data(), m_bytes.size(), m_info.width, m_info.height, kSpareBytes,
                             &picture->m_dib);
}

int32_t RasterFile::DecodeMagick(RasterDescriptor* picture) const
{
    raster::InitializeMagick();
    // GraphicsMagick holds a decoded picture at eight bytes a pixel. Above half the size of the
    // picture's DIB (32 MB for small pictures) its pixel cache goes to a temporary file instead,
    // which the conversion reads back a row at a time; the decoders' own buffers count against
    // the same limit. Loads run one at a time, so the limit is set for each.
    const uint64_t dibBytes = dib::RowBytes(picture->m_bits, m_info.width) * uint64_t(m_info.height);
    // Follows the DIB's size: a 30 MB DIB gets the 32 MB minimum, a 200 MB one gets 100 MB. These
    // limits hold for the whole process, so a second load running at the same time would change
    // them for the first.
    const auto memory = MagickLib::magick_int64_t(WorkingMemory(dibBytes));
    MagickLib::SetMagickResourceLimit(MagickLib::MemoryResource, memory);
    MagickLib::SetMagickResourceLimit(MagickLib::MapResource, memory);
    const int32_t formatError = FormatError(m_format);
    try {
        Magick::Image image;
        image.subImage(0);
        image.subRange(1);  // the first picture only: frame chains are not followed
        try {
            // The inner try separates warnings from errors. The corrupt-image warning is a kind of
            // Warning, so its handler must come first or damaged pictures would be accepted as
            // minor trouble.
            image.read(Magick::Blob(m_bytes.data(), m_bytes.size()), Magick::Geometry(), MagickName(m_format));
        } catch (const Magick::WarningCorruptImage&) {
            return kDamaged;
        } catch (const Magick::Warning&) {
            // Minor trouble (an unknown tag, say): the picture is there.
        }
        // ToDib works from the decoder's own size, so a difference from the probed header would
        // produce a DIB that disagrees with the descriptor.
        if (image.columns() != unsigned(m_info.width) || image.rows() != unsigned(m_info.height))
            return kDamaged;
        std::vector<uint8_t> out = ToDib(image, picture->m_bits);
        if (out.empty())
            return kNoMemory;
        // The descriptor is written only here, after everything has succeeded, so a failed decode
        // leaves its m_dib alone. The handlers below run from special to general: the Magick++
        // error classes derive from Magick::Exception, which itself derives from std::exception.
        picture->m_dib = std::move(out);
        return kOk;
    } catch (const Magick::ErrorResourceLimit&) {
        return kNoMemory;
    } catch (const Magick::ErrorCorruptImage&) {
        return kDamaged;
    } catch (const Magick::ErrorMissingDelegate&) {
        return kBadCompression;
    } catch (const Magick::Exception&) {
        return formatError;
    } catch (const std::bad_alloc&) {
        return kNoMemory;
    } catch (const std::exception&) {
        return formatError;
    }
}

int32_t RasterFile::TakeDib(RasterDescriptor* picture, std::vector<uint8_t>* out)
{
    if (!picture || !picture->IsDecoded() || !out)
        return kNotDecoded;
    *out = std::move(picture->m_dib);
    // Makes sure that IsDecoded turns false, so a second call gives kNotDecoded. The size and
    // depth stay, and the picture can be decoded into again without a new Allocate.
    picture->m_dib.clear();
    return kOk;
}

// Resets the descriptor to its unallocated state and releases its DIB, but does not delete the
// object, which remains the caller's. Null is accepted, and a second call does no harm.
void RasterFile::Free(RasterDescriptor* picture)
{
    if (picture)
        *picture = RasterDescriptor();
}
