#include "document/shadow.h"

#include "document/recordarchive.h"

void SHADOW::CopyFrom(const SHADOW& other)
{
    m_color = other.m_color;
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
}

void SHADOW::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU32(m_color);
    ra.PutI16(m_offsetY);  // y before x, as the record has always been
    ra.PutI16(m_offsetX);
    ra.WriteLeaf(kLeaf);
    ra.EndGroup();
}

void SHADOW::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (uint8_t t = ra.ReadTag(); t != kGroupEnd; t = ra.ReadTag()) {
        if (t != kLeaf) {
            SkipRecord(ra, t);
            continue;
        }
        RECORDLEAF leaf = ra.ReadLeaf();
        uint32_t color = leaf.GetU32();
        int16_t y = leaf.GetI16();
        int16_t x = leaf.GetI16();
        m_color = color;
        m_offsetY = y;
        m_offsetX = x;
    }
}

void SHADOW::DrawRect(VIEWDC*, int32_t, int32_t, int32_t, int32_t, int16_t) const {}
void SHADOW::DrawEllipse(VIEWDC*, int32_t, int32_t, int32_t, int32_t) const {}
void SHADOW::DrawNotchedRect(VIEWDC*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) const {}
