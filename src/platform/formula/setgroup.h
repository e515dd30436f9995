// The stored form of a formula set, a group of tagged records written and read through the
// host's archive bytes: a header leaf (0x80: the bytes "PFML" and a u16 version), one leaf per
// formula (0x81: the u16 field id and the formula's tokens), and the closing 0xFF. A group is
// first read whole, so that one the library does not take can be given back to the host as read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

class FormulaHost;

constexpr uint8_t kHeaderLeaf = 0x80;
constexpr uint8_t kFormulaLeaf = 0x81;
constexpr uint16_t kSetVersion = 1;
// A leaf's payload is at most this long.
constexpr size_t kMaxLeafPayload = 0xFFFF;

struct StoredFormula {
    uint16_t fieldId;
    std::string tokens;  // EncodeTokens
};

void WriteSetGroup(FormulaHost& host, uint8_t tag, const std::vector<StoredFormula>& formulas);

// Reads the records of a group whose tag has been read, up to and including its closing 0xFF,
// as they lie. False when the archive ends first, or the group nests or runs beyond all reason.
bool CaptureGroup(FormulaHost& host, std::string& group);

enum class GroupContent { mine, notMine, damaged };
// The formulas of a captured group. Records of other tags are passed over.
GroupContent ReadSetGroup(std::string_view group, std::vector<StoredFormula>& formulas);

}  // namespace formula
