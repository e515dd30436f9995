/*
 * Carries a data type's properties from load to save as stored bytes, without interpreting them.
 * LoadProperties captures the record, SaveProperties writes it back, and Clone copies it along
 * with the type id.
 */
#include "fields/keptdatatype.h"

#include <new>

#include "document/core/recordarchive.h"
#include "fields/valueclass.h"

uint16_t KEPTDATATYPE::GetValueClass() const
{
    switch (m_typeId) {
    case typeid_::Number: return valueclass::Number;
    case typeid_::Date: return valueclass::DateTime;
    case typeid_::Barcode: return valueclass::ShortText;
    case typeid_::CheckBox: return valueclass::Boolean;
    default: return valueclass::None;
    }
}

DATATYPE* KEPTDATATYPE::Clone() const
{
    try {
        auto* copy = new KEPTDATATYPE(m_typeId);
        copy->m_stored = m_stored;
        return copy;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void KEPTDATATYPE::SaveProperties(RECORDARCHIVE& ra) const
{
    // With no bytes captured, an empty group still records the type id.
    if (m_stored.empty()) {
        ra.BeginGroup(m_typeId);
        ra.EndGroup();
        return;
    }
    ra.WriteRaw(m_stored.data(), m_stored.size());
}

bool KEPTDATATYPE::LoadProperties(RECORDARCHIVE& ra)
{
    m_stored = CaptureRecord(ra, m_typeId);
    return true;
}
