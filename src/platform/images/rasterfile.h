// Picture files decoded into packed DIBs, for the raster image: BIF through the project's own
// reader, JPEG through libjpeg, BMP, GIF, PCX, TGA and TIFF through GraphicsMagick. A load runs in four steps: the
// size query reads the file's header (width, height, bits per pixel), an image is made for that
// size, the file is decoded into it, and the picture is handed over as one packed DIB of 1, 4, 8
// or 24 bits. Failures are the load codes below.
//
// Files are outside input: the format's signature is checked before the decoder sees the file
// (so a mislabelled file fails as the format it claims to be), the header's sizes are checked
// against the least number of bytes the format needs for that many pixels before anything is
// decoded, and only the first picture of a file is read. JPEG files are decoded straight into the
// DIB and an uncompressed bitmap laid out as one becomes it in place; the rest go through
// GraphicsMagick on one thread, whose pixel cache beyond half the DIB's size (32 MB for small
// pictures) lives in a temporary file that the conversion reads a row at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace raster {

// Load codes (the raster image shows a message for most of them).
enum : int32_t {
    kOk = 0,
    kBadSize = -1,          // width or height 0, a picture beyond the limits, or more pixels than the file holds
    kNotDecoded = -2,       // no decoded picture to convert
    kCannotOpen = -4,       // the file does not exist or cannot be read
    kBadTiff = -6,          // not a TIFF file the decoder reads
    kBadCompression = -9,   // a compression scheme the decoder does not have
    kBadBmp = -12,          // not a Windows bitmap file
    kNoMemory = -14,        // not enough memory for the picture
    kBadPcx = -16,          // not a PCX file
    kBadTga = -25,          // not a TGA file
    kBadDepth = -26,        // a number of bits per pixel the decoder does not have
    kBadJpeg = -40,         // not a JPEG file
    kBadGif = -42,          // not a GIF file
    kDamaged = -43,         // the file is shorter than its picture, or its data is damaged
};

enum class Format : uint8_t { None = 0, Bif = 1, Bmp = 2, Gif = 3, Jpg = 4, Pcx = 5, Tga = 6, Tif = 7 };

// Pictures wider or higher than kMaxSide or of more pixels than kMaxPixels are refused.
constexpr int32_t kMaxSide = 1 << 15;
constexpr int64_t kMaxPixels = 100'000'000;
// Capacity a decoded DIB has beyond its size, so that its owner can frame it (a stream body's
// size word) without moving it.
constexpr size_t kSpareBytes = 16;

// What a decoder may hold beside the DIB it fills: half the DIB's size, 32 MB for small pictures,
// so that a load never takes much more than the picture.
constexpr uint64_t WorkingMemory(uint64_t dibBytes)
{
    return dibBytes / 2 > (uint64_t(32) << 20) ? dibBytes / 2 : uint64_t(32) << 20;
}

// Starts GraphicsMagick once for the process, with its pixel limits set to the ones above and one
// worker thread, so that a load runs on the caller's thread alone. Call
// it before using Magick++ directly (tests, benchmarks); the loads call it themselves.
void InitializeMagick();

}  // namespace raster

struct RasterInfo {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;  // as the file's header gives it
};

// The image of one load: its size and depth, then the decoded picture as a packed DIB.
class RasterDescriptor {
public:
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // 1, 4, 8 or 24: the depth the image was made with; a picture with more colours than that
    // depth holds is decoded as 24 bits.
    uint16_t BitsPerPixel() const { return m_bits; }
    bool IsAllocated() const { return m_width > 0; }
    bool IsDecoded() const { return !m_dib.empty(); }
    const std::vector<uint8_t>& Dib() const { return m_dib; }

private:
    friend class RasterFile;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint16_t m_bits = 0;
    std::vector<uint8_t> m_dib;
};

class RasterFile {
public:
    RasterFile(std::string path, raster::Format format);

    // The size query: reads the file and its header.
    int32_t QueryInfo(RasterInfo* info);
    // Makes the image: width x height, the depth rounded up to 1, 4, 8 or 24.
    static int32_t Allocate(RasterDescriptor* picture, int32_t width, int32_t height, uint16_t bitsPerPixel);
    // Decodes the file into the picture, which must have been made for the size the query gave.
    int32_t Decode(RasterDescriptor* picture);
    // Hands the decoded picture over as a packed DIB; the picture is empty afterwards.
    static int32_t TakeDib(RasterDescriptor* picture, std::vector<uint8_t>* out);
    static void Free(RasterDescriptor* picture);

    // The format's "not a file of this format" code.
    static int32_t FormatError(raster::Format format);

private:
    int32_t ReadFile();
    int32_t Probe(RasterInfo* info) const;
    int32_t DecodeBif(RasterDescriptor* picture) const;
    int32_t DecodeJpeg(RasterDescriptor* picture) const;
    // An uncompressed bitmap of the picture's depth laid out as a packed DIB: the file's bytes
    // become the picture's. False, nothing taken, for any other bitmap.
    bool TakeBmpBits(RasterDescriptor* picture);
    int32_t DecodeMagick(RasterDescriptor* picture) const;

    std::string m_path;
    raster::Format m_format;
    std::vector<uint8_t> m_bytes;
    bool m_read = false;
    RasterInfo m_info;
    bool m_probed = false;
};
