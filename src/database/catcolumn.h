// A table's columns as the ODBC catalog reports them: name, SQL type and sizes. The catalog
// readers fill a CATCOLUMNLIST; descriptors are made from its entries when they are needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/core/intrusivelist.h"

class CATCOLUMN : public IntrusiveLink<CATCOLUMN> {
public:
    static constexpr size_t kNameChars = 128;

    CATCOLUMN() = default;
    CATCOLUMN(const CATCOLUMN&) = delete;
    CATCOLUMN& operator=(const CATCOLUMN&) = delete;

    // Everything but the links.
    void CopyFrom(const CATCOLUMN& other);

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name);
    int16_t GetSqlType() const { return m_sqlType; }
    void SetSqlType(int16_t type) { m_sqlType = type; }
    int32_t GetLength() const { return m_length; }  // -1 until read
    void SetLength(int32_t length) { m_length = length; }
    int32_t GetPrecision() const { return m_precision; }
    void SetPrecision(int32_t precision) { m_precision = precision; }
    int32_t GetScale() const { return m_scale; }
    void SetScale(int32_t scale) { m_scale = scale; }

private:
    std::string m_name;
    int16_t m_sqlType = 0;
    int32_t m_length = -1;
    int32_t m_precision = 0;
    int32_t m_scale = 0;
};

class CATCOLUMNLIST {
public:
    static constexpr uint16_t kMaxCount = 0xFFFF;

    CATCOLUMNLIST() = default;
    ~CATCOLUMNLIST();
    CATCOLUMNLIST(const CATCOLUMNLIST&) = delete;
    CATCOLUMNLIST& operator=(const CATCOLUMNLIST&) = delete;

    CATCOLUMN* GetFirst() const { return m_columns.Head(); }
    uint16_t GetCount() const { return uint16_t(m_columns.Count()); }

    void RemoveAll();
    // A copy at the tail; false when memory runs out or the list is full.
    bool Append(const CATCOLUMN& column);
    // Case does not count.
    CATCOLUMN* FindByName(std::string_view name) const;

private:
    IntrusiveList<CATCOLUMN> m_columns;
};
