#include "fields/ccinterface.h"

#include "document/core/recordarchive.h"

void CCINTERFACE::SaveSet(uint8_t tag, RECORDARCHIVE& ra)
{
    if (m_stored.empty())
        return;
    // The stored group keeps its own tag byte; write the caller's in its place.
    ra.WriteRawU8(tag);
    ra.WriteRaw(m_stored.data() + 1, m_stored.size() - 1);
}

void CCINTERFACE::Load(RECORDARCHIVE& ra)
{
    m_stored = CaptureRecord(ra, 71);
}
