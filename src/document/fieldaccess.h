// What the document's field directory, its fill data and its bindings reach of a field (a
// field object or a table cell), so that they need no concrete class: FORMOBJ::AsField
// answers it for the objects that are fields.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

class DATATYPE;
class FBASEVIEW;
class FORMOBJ;
namespace stg {
class CArchive;
}

class FieldAccess {
public:
    virtual FORMOBJ* AsObject() = 0;
    const FORMOBJ* AsObject() const { return const_cast<FieldAccess*>(this)->AsObject(); }

    // The id, unique in the document; -1 none yet, -2 to -5 the system fields.
    virtual int16_t GetFieldId() const = 0;
    virtual void SetFieldId(int16_t id) = 0;
    // The data type; every field made through its attributes has one.
    virtual DATATYPE* GetDataType() const = 0;
    // Whether the field holds a value for formulas and the database binding.
    virtual uint32_t GetValueSet() const = 0;
    virtual void SetValueSet(uint32_t set) = 0;
    // Whether the field has a column in the form's database table.
    virtual uint32_t GetDbFlag() const = 0;

    // The value becomes the default (with the document's auto-increment counter); false
    // when the type refuses.
    virtual bool ApplyDefault(uint32_t counter) = 0;
    // Empties the value, then applies the default.
    virtual void ResetValue(uint32_t counter) = 0;
    // Checks the value; on failure the field has shown its message.
    virtual bool Validate(FBASEVIEW* view) = 0;

    // Fill data: the key (the id, or by name) and the value record; and the value after its
    // key, false on a short read (with markChange the value counts as changed and set).
    virtual void SaveFillValue(stg::CArchive& ar, bool byName) = 0;
    virtual bool LoadFillValue(stg::CArchive& ar, bool markChange) = 0;
    // The lock the database binding sets at run time, and the stored read-only flag.
    virtual uint32_t IsLocked() const = 0;
    virtual void SetLocked(uint32_t locked) = 0;
    virtual uint32_t IsReadOnly() const = 0;

    // A table cell places itself in reading order by its table's first cell: true with that
    // rectangle and the table; false for a field.
    virtual bool GetTableOrigin(RECT* out, const FORMOBJ** table) const
    {
        (void)out, (void)table;
        return false;
    }
    // A table cell's table, column and row: cell ranges run down one column of one table.
    // False for a field.
    virtual bool GetCellPlace(FORMOBJ** table, uint16_t* column, uint16_t* row) const
    {
        (void)table, (void)column, (void)row;
        return false;
    }

protected:
    ~FieldAccess() = default;
};
