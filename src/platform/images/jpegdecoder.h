// JPEG files decoded through libjpeg straight into a packed DIB: each scanline is written into
// its row of the DIB, so the picture is in memory once, at its own depth (GraphicsMagick would
// hold it at eight bytes a pixel first). Gray pictures become 8 bits with a gray ramp, colour
// and CMYK ones 24 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpeg {

// Decodes the file's bytes, whose frame header gave width x height, into out. Answers a raster
// load code: kOk, kDamaged for data libjpeg finds corrupt or short (warnings included) or a size
// that differs from the one given, kNoMemory when the picture or libjpeg's working memory cannot
// be had. The DIB has spareBytes of capacity beyond its size.
int32_t DecodeToDib(const uint8_t* data, size_t size, int32_t width, int32_t height, size_t spareBytes,
                    std::vector<uint8_t>* out);

}  // namespace jpeg
