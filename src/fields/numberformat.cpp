/*
 * Copies, saves and loads one number format, kept as a single leaf inside a group whose tag the
 * caller chooses. Save and Load must agree on the field order: power, thousands flag, colour,
 * picture.
 */
#include "fields/numberformat.h"

#include <new>

#include "document/core/recordarchive.h"
#include "fields/leafbytes.h"

namespace {
constexpr uint8_t kFormatLeaf = 0x81;
}

void NUMBERFORMAT::CopyTo(NUMBERFORMAT& other) const
{
    other.m_picture = m_picture;
    other.m_power = m_power;
    other.m_thousands = m_thousands;
    other.m_color = m_color;
}

void NUMBERFORMAT::Save(RECORDARCHIVE& ra, uint8_t groupTag) const
{
    RECORDWIDELEAF leaf;
    leaf.PutU16(m_power);
    leaf.PutU16(m_thousands ? 1 : 0);
    // The colour is written as two 16-bit halves, low half first, and read back as one signed
    // 32-bit number; -1 goes out as 0xFFFF twice.
    const uint32_t color = uint32_t(m_color);
    leaf.PutU16(uint16_t(color));
    leaf.PutU16(uint16_t(color >> 16));
    PutCountedBytes(leaf, m_picture);
    ra.BeginGroup(groupTag);
    ra.WriteLeaf(kFormatLeaf, leaf);
    ra.EndGroup();
}

bool NUMBERFORMAT::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    try {
        for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
            if (tag != kFormatLeaf) {
                SkipRecord(ra, tag);
                continue;
            }
            RECORDLEAF leaf = ra.ReadLeaf();
            const uint16_t power = leaf.GetU16();
            const uint16_t thousands = leaf.GetU16();
            const int32_t color = leaf.GetI32();
            std::string picture = GetCountedBytes(leaf);
            // The members change after the full leaf is read, so an exception leaves the earlier
            // format intact.
            m_power = power;
            m_thousands = thousands == 1 ? 1 : 0;
            m_color = color;
            m_picture = std::move(picture);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

double NUMBERFORMAT::PowerOfTen(uint16_t power)
{
    static constexpr double kPowers[kMaxPower + 1] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // A larger stored power uses the last entry, which keeps the index inside the table.
    return kPowers[power > kMaxPower ? kMaxPower : power];
}
