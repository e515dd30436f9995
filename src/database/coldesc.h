// Column descriptors: what a data link knows of one column of its table (the form field it
// serves, name, SQL type and sizes, the key flag) and, while a record set is open, the
// value holder ODBC fetches into. COLDESCLIST keeps them in result-set order, so an
// entry's 1-based position is its column number. Used by the data links, the schema code
// and the database control.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "document/core/intrusivelist.h"

class CATCOLUMN;
class CATCOLUMNLIST;
class RECORDARCHIVE;
class SQLVALUE;

// ODBC SQL type codes the descriptors themselves look at.
namespace sqltype {
constexpr int16_t Char = 1;
constexpr int16_t VarChar = 12;
constexpr int16_t LongVarChar = -1;
constexpr int16_t LongVarBinary = -4;
constexpr int16_t Binary = -2;
constexpr int16_t VarBinary = -3;
}  // namespace sqltype

class COLDESC : public IntrusiveLink<COLDESC> {
public:
    static constexpr size_t kNameChars = 128;

    COLDESC();
    ~COLDESC();
    COLDESC(const COLDESC&) = delete;
    COLDESC& operator=(const COLDESC&) = delete;

    // Everything but the value holder: the destination ends without one.
    void CopyFrom(const COLDESC& other);

    int16_t GetFieldTag() const { return m_fieldTag; }
    void SetFieldTag(int16_t tag) { m_fieldTag = tag; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name);
    int16_t GetSqlType() const { return m_sqlType; }
    void SetSqlType(int16_t type) { m_sqlType = type; }
    int32_t GetCharLength() const { return m_charLength; }
    void SetCharLength(int32_t length) { m_charLength = length; }
    bool IsKey() const { return m_key != 0; }
    void SetKey(bool key) { m_key = key ? 1 : 0; }
    uint32_t GetPrecision() const { return m_precision; }
    void SetPrecision(uint32_t precision) { m_precision = precision; }
    int32_t GetScale() const { return m_scale; }
    void SetScale(int32_t scale) { m_scale = scale; }

    // The value holder exists only while the database control has the column bound.
    SQLVALUE* GetValue() const { return m_value.get(); }
    void SetValue(std::unique_ptr<SQLVALUE> value);
    void DeleteValue();

    // Long columns are read and written in parts; all others are bound for fetching. A text
    // or binary column wider than a bound buffer counts as long.
    bool IsShortColumn() const;
    // Name, type and sizes from the catalog (the character length only for CHAR and VARCHAR);
    // the field tag and the key flag stay.
    void SetFromCatalog(const CATCOLUMN& column);
    // Character length, precision and scale of a new column of the value class.
    void SetDefaultSizes(int16_t valueClass);

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group's content after its tag; the key flag and the value holder stay.
    bool Load(RECORDARCHIVE& ra);

private:
    friend class COLDESCLIST;

    int16_t m_fieldTag = -1;
    std::string m_name;
    int16_t m_sqlType = 0;
    int32_t m_charLength = -1;
    uint32_t m_key = 0;
    uint32_t m_precision = 0;
    int32_t m_scale = 0;
    std::unique_ptr<SQLVALUE> m_value;
};

class COLDESCLIST {
public:
    // Positions are i16 result-set numbers, so a list holds at most this many entries.
    static constexpr uint16_t kMaxCount = 0x7FFF;

    COLDESCLIST() = default;
    ~COLDESCLIST();
    COLDESCLIST(const COLDESCLIST&) = delete;
    COLDESCLIST& operator=(const COLDESCLIST&) = delete;

    COLDESC* GetFirst() const { return m_columns.Head(); }
    COLDESC* GetLast() const { return m_columns.Tail(); }
    uint16_t GetCount() const { return uint16_t(m_columns.Count()); }

    void RemoveAll();
    // A copy at the tail; false when memory runs out or the list is full.
    bool Append(const COLDESC& column);
    // Unlinks and deletes an entry of this list; other pointers are ignored.
    void Remove(COLDESC* column);
    // This list becomes a copy of other, entry by entry, without value holders.
    void Assign(const COLDESCLIST& other);
    // Key entries first, then short ones, then long ones, each group in list order. The
    // value holders are dropped, so this is done only while nothing is bound.
    void Reorder();
    // Empties the list and makes one descriptor of each catalog entry (no field, no key).
    void SetFromCatalog(const CATCOLUMNLIST& columns);

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Empties the list and reads the group's content after its tag; more columns than the
    // count can hold fail it (CIntException, ids::DamagedRecord).
    bool Load(RECORDARCHIVE& ra);

    // Case does not count (ASCII letters).
    COLDESC* FindByName(std::string_view name) const;
    COLDESC* FindByTag(uint16_t tag) const;
    COLDESC* FindFirstKey() const;
    // The index-th short entry from 0; null for a negative index.
    COLDESC* FindShortAt(int16_t index) const;
    bool HasShortColumn() const;
    // 1-based position, 0 when the entry is not in the list.
    int16_t GetPosition(const COLDESC* column) const;

private:
    IntrusiveList<COLDESC> m_columns;
};
