// A fake screen and printer for text tests, and formats by the system table's face names: face sources that offer exactly the given faces,
// installed for the object's lifetime with the system face table made from the fake screen,
// so that tables do not depend on the fonts of the machine; the real ones come back after.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/fakefacesource.h"
#include "text/fcharfmt.h"

namespace faces {

// The three standard faces as the fakes offer them.
inline const FaceInfo kTimes{"Times New Roman", 0x12, 0};
inline const FaceInfo kArial{"Arial", 0x22, 0};
inline const FaceInfo kCourier{"Courier New", 0x31, 0};

class FakeFaces {
public:
    FakeFaces(std::vector<FaceInfo> screen, std::vector<FaceInfo> printer);
    ~FakeFaces();
    FakeFaces(const FakeFaces&) = delete;
    FakeFaces& operator=(const FakeFaces&) = delete;

    FakeFaceSource screen;
    FakeFaceSource printer;
};

}  // namespace faces

// The index of the face in the system face table, or -1 when it has none of that name.
int16_t SystemFaceIndex(const std::string& face);
// A format of the system table's face and the size (twips); a face the table does not have
// fails the test and gives face 0.
FCHARFMT SystemFormat(const std::string& face, uint16_t size = 240);
