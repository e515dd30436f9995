#include "document/fgrid.h"

#include "document/core/recordarchive.h"

bool FGRID::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU16(m_flags);
    ra.PutU16(m_xSpacing);
    ra.PutU16(m_ySpacing);
    ra.PutU32(m_value1);
    ra.PutU32(m_value2);
    ra.WriteLeaf(kGridLeaf);
    ra.EndGroup();
    return true;
}

bool FGRID::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kGridLeaf || t == kOldGridLeaf) {
            // All fields first, so that a short leaf changes nothing.
            RECORDLEAF leaf = ra.ReadLeaf();
            uint16_t flags = leaf.GetU16();
            uint16_t x = leaf.GetU16();
            uint16_t y = leaf.GetU16();
            if (t == kGridLeaf) {
                uint32_t v1 = leaf.GetU32();
                uint32_t v2 = leaf.GetU32();
                m_value1 = v1;
                m_value2 = v2;
            }
            m_flags = flags;
            m_xSpacing = x;
            m_ySpacing = y;
        } else {
            // Groups 70 and 71 (grid line lists) included: their content is not read here,
            // so they are passed over whole to keep the reader in step.
            SkipRecord(ra, t);
        }
    }
    return true;
}
