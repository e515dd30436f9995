// The streams OLE keeps in an embedded item's storage that this layer reads: "\1CompObj",
// whose ANSI user type names the kind of object, and the cached pictures "\2OlePresNNN".
// Readers check every stored length against the bytes there are; writers make the same
// layouts for the project's own fixtures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/compoundstorage.h"

namespace ole {

// Aspects of an item's picture.
constexpr uint32_t DVASPECT_CONTENT = 1;
constexpr uint32_t DVASPECT_THUMBNAIL = 2;
constexpr uint32_t DVASPECT_ICON = 4;
constexpr uint32_t DVASPECT_DOCPRINT = 8;

// Standard clipboard formats of the pictures that are drawn.
constexpr uint32_t CF_METAFILEPICT = 3;
constexpr uint32_t CF_DIB = 8;

// The longest format name a picture may carry, its terminating zero included.
constexpr uint32_t kMaxFormatName = 0x201;

extern const char kCompObjStream[];       // "\1CompObj"
extern const char kPresentationPrefix[];  // "\2OlePres"

// One cached picture: a standard format (or a registered one by name), the target device it
// was made for, its aspect, its size in HIMETRIC and its data.
struct Presentation {
    uint32_t format = 0;         // 0 when none or when named
    std::string formatName;      // a registered format's name, without its zero
    std::vector<uint8_t> targetDevice;  // the device description after its size word
    uint32_t aspect = DVASPECT_CONTENT;
    uint32_t lindex = 0xFFFFFFFF;
    uint32_t advf = 0;
    uint32_t reserved = 0;
    int32_t width = 0;   // HIMETRIC
    int32_t height = 0;
    std::vector<uint8_t> data;
};

// False, with out untouched, when a length runs past the bytes, the target-device size is
// below 4 or the format name is longer than kMaxFormatName.
bool ReadPresentation(const uint8_t* bytes, size_t size, Presentation* out);
// The same over a whole stream's bytes, which become the picture's data without a copy.
bool ReadPresentation(std::vector<uint8_t>&& bytes, Presentation* out);
std::vector<uint8_t> WritePresentation(const Presentation& picture);
// "\2OlePres000" and on; empty beyond 999.
std::string PresentationStreamName(unsigned index);

// The ANSI user type of a CompObj stream, without its zero; false when the stream is too
// short for its header or the user type's length runs past it.
bool ReadCompObjUserType(const uint8_t* bytes, size_t size, std::string* out);
// A CompObj stream with the class id, the user type, no clipboard format and the program id.
std::vector<uint8_t> WriteCompObj(const stg::ClassId& clsid, const std::string& userType,
                                  const std::string& progId);

}  // namespace ole
