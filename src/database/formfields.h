// What the database binding asks of a form's fields, answered by the form document: the
// binding sits below the document and never walks the form's objects itself.
#pragma once

#include <cstdint>
#include <string>

class FORMFIELDS {
public:
    // The fields in the form's field order.
    virtual int16_t GetFieldCount() const = 0;
    // 0xFFFF outside the order or for an empty entry.
    virtual uint16_t GetFieldIdAt(int16_t index) const = 0;
    // False when no field has the id; out is then empty, or the system field's name for a
    // negative id.
    virtual bool GetFieldName(int16_t id, std::string& out) const = 0;
    // The value class of the field's data type; false and 0 without one.
    virtual bool GetFieldValueClass(uint16_t id, uint16_t* out) const = 0;
    // Non-zero when the field keeps its value in a database column.
    virtual uint32_t GetFieldDbFlag(uint16_t id) const = 0;
    // Whether the field's value changed since the record was loaded.
    virtual bool IsFieldModified(uint16_t id) = 0;

protected:
    ~FORMFIELDS() = default;
};
