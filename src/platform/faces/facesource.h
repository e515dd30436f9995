// Which font faces a device offers, answered the way EnumFontFamilies answers a Windows program:
// by family name or as one entry per family, each with its LOGFONT pitch-and-family byte and
// character set. Face names are Windows-1252 and keep their Windows spelling, so that form files
// written elsewhere name the same faces here. The text engine builds its face tables on this.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace faces {

// lfPitchAndFamily: pitch in the low bits, family in the high nibble.
constexpr uint8_t kDefaultPitch = 0x00;
constexpr uint8_t kFixedPitch = 0x01;
constexpr uint8_t kVariablePitch = 0x02;
constexpr uint8_t kFamilyDontCare = 0x00;
constexpr uint8_t kFamilyRoman = 0x10;
constexpr uint8_t kFamilySwiss = 0x20;
constexpr uint8_t kFamilyModern = 0x30;
constexpr uint8_t kFamilyScript = 0x40;
constexpr uint8_t kFamilyDecorative = 0x50;

// lfCharSet.
constexpr uint8_t kAnsiCharset = 0;
constexpr uint8_t kDefaultCharset = 1;

struct FaceInfo {
    std::string name;  // Windows-1252
    uint8_t pitchAndFamily = 0;
    uint8_t charset = 0;

    bool operator==(const FaceInfo&) const = default;
};

class FaceSource {
public:
    virtual ~FaceSource();
    // EnumFontFamilies with a family name: the first face of that family, or nothing.
    virtual std::optional<FaceInfo> FindFamily(const std::string& name) const = 0;
    // EnumFontFamilies with no name: one entry per family.
    virtual std::vector<FaceInfo> Families() const = 0;
};

// The screen's faces: a QtFaceSource unless replaced.
// The family installed here in place of a Windows face that forms name (Arial, Times New Roman,
// Courier New), or nothing for a name without a stand-in.
std::optional<std::string> StandInFamily(const std::string& windowsName);

const FaceSource& ScreenFaces();
// The reference printer's: the screen's for now (the replaced screen source included).
const FaceSource& PrinterFaces();
// For tests; the source must outlive its use, nullptr restores the default.
void SetScreenFaces(const FaceSource* source);
void SetPrinterFaces(const FaceSource* source);

}  // namespace faces
