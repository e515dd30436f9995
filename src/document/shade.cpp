#include "document/shade.h"

#include <typeinfo>

#include "document/recordarchive.h"

// ---- SHADE: the interface fills nothing ----

void SHADE::FillRect(VIEWDC*, const RECT&) {}
void SHADE::FillEllipse(VIEWDC*, const RECT&) {}
void SHADE::FillRoundRect(VIEWDC*, const RECT&, int16_t) {}
void SHADE::Save(RECORDARCHIVE&, uint8_t) const {}
void SHADE::Load(RECORDARCHIVE&) {}

// ---- BASICSHADE: data and records ----

BASICSHADE::BASICSHADE() = default;

bool BASICSHADE::operator==(const BASICSHADE& other) const
{
    return m_foreground == other.m_foreground && m_background == other.m_background &&
           m_pattern == other.m_pattern && m_transparent == other.m_transparent;
}

void BASICSHADE::CopyFrom(const SHADE& other)
{
    const auto* src = dynamic_cast<const BASICSHADE*>(&other);
    if (!src || src == this)
        return;
    m_foreground = src->m_foreground;
    m_background = src->m_background;
    m_pattern = src->m_pattern;
    m_transparent = src->m_transparent;
}

void BASICSHADE::Assign(const SHADE& other)
{
    CopyFrom(other);
}

void BASICSHADE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU32(m_foreground);
    ra.PutU32(m_background);
    ra.PutI16(m_pattern);
    ra.PutU16(m_transparent);
    ra.WriteLeaf(kLeaf);
    ra.EndGroup();
}

void BASICSHADE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (uint8_t t = ra.ReadTag(); t != kGroupEnd; t = ra.ReadTag()) {
        if (t != kLeaf && t != kOldLeaf) {
            SkipRecord(ra, t);
            continue;
        }
        // Fields go to locals first, so that a short leaf leaves the shade as it was.
        RECORDLEAF leaf = ra.ReadLeaf();
        uint32_t fg = leaf.GetU32();
        uint32_t bg = leaf.GetU32();
        int16_t pattern = leaf.GetI16();
        uint16_t transparent = t == kLeaf ? leaf.GetU16() : m_transparent;
        m_foreground = fg;
        m_background = bg;
        m_pattern = pattern;
        // The old leaf had no flag: plain white on pattern 0 was how "no fill" was stored.
        if (t == kOldLeaf && bg == 0xFFFFFF && pattern == 0)
            transparent = 1;
        m_transparent = transparent;
    }
}

void BASICSHADE::FillRect(VIEWDC*, const RECT&) {}
void BASICSHADE::FillEllipse(VIEWDC*, const RECT&) {}
void BASICSHADE::FillRoundRect(VIEWDC*, const RECT&, int16_t) {}
