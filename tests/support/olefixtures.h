// Embedded items for tests: a metafile picture (a red square filling its window, a blue bar
// across its top quarter), a DIB picture (green, its top row black) and item storages
// written with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ole/oleitemwriter.h"

namespace olefix {

constexpr uint32_t kMetafileRed = 0x0000FF;   // COLORREF
constexpr uint32_t kMetafileBlue = 0xFF0000;
constexpr uint32_t kDibGreen = 0x00FF00;

// A metafile on a 1000 x 1000 window.
std::vector<uint8_t> MetafileBits();
// A 24-bit packed DIB of 8 x 8 pixels.
std::vector<uint8_t> DibBits();
stg::ClassId ClassIdOf(uint8_t seed);
// An item with a content picture of the kind ("metafile" or "dib") and the user type.
OLEITEMWRITER Item(const std::string& kind, const std::string& userType, int32_t width = 1000,
                   int32_t height = 1000);

}  // namespace olefix
