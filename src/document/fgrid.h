// The design grid of a page layout: flags, the spacing of the grid points in twips, and two
// values kept for the file. Written as a group holding leaf 150; the older leaf 149 (flags
// and spacings only) is still read.
#pragma once

#include <cstdint>

class RECORDARCHIVE;

class FGRID {
public:
    static constexpr uint8_t kGridLeaf = 150;
    static constexpr uint8_t kOldGridLeaf = 149;

    bool Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group after its tag.
    bool Load(RECORDARCHIVE& ra);

    bool operator==(const FGRID&) const = default;

    uint16_t m_flags = 1;
    uint16_t m_xSpacing = 72;  // 0.05 inch
    uint16_t m_ySpacing = 72;
    uint32_t m_value1 = 0;
    uint32_t m_value2 = 0;
};
