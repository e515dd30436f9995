// A data type whose class the engine does not build yet (check box, barcode):
// it keeps its stored properties group as the bytes it was read as and writes them back
// unchanged, so that a form saved again loses nothing. It holds no value.
#pragma once

#include "fields/datatype.h"

class KEPTDATATYPE : public DATATYPE {
public:
    explicit KEPTDATATYPE(uint8_t typeId) : m_typeId(typeId) {}

    uint8_t GetTypeId() const override { return m_typeId; }
    // The class of the type the id names, so that the database binding and the formulas
    // see the field as what it is.
    uint16_t GetValueClass() const override;
    bool IsEmpty() const override { return true; }

    DATATYPE* Clone() const override;
    void SaveProperties(RECORDARCHIVE& ra) const override;
    bool LoadProperties(RECORDARCHIVE& ra) override;

    // The whole group, the type id first; empty for a type made without a stored group.
    const std::string& StoredBytes() const { return m_stored; }

private:
    uint8_t m_typeId;
    std::string m_stored;
};
