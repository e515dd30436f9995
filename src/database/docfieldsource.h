// The form as the database binding sees it: the fields' ids, column names and value classes
// in the form's field order, and the list of columns the form needs. Made on the stack over
// the document the database control serves.
#pragma once

#include <cstdint>
#include <string>

class COLDESCLIST;
class FORMFIELDS;

class DOCFIELDSOURCE {
public:
    // More database fields than this get no column.
    static constexpr int kMaxColumns = 254;

    explicit DOCFIELDSOURCE(FORMFIELDS* document) : m_document(document) {}

    int16_t GetFieldCount() const;
    uint16_t GetFieldIdAt(int16_t index) const;
    bool GetFieldValueClass(uint16_t id, uint16_t* valueClass) const;
    // The field's name as a column name ("." becomes "_T_", "[" becomes "_", "]" goes).
    bool GetColumnName(int16_t id, std::string& name) const;
    bool IsFieldModified(uint16_t id) const;
    // One descriptor per field with the database flag, in field order (name without the value
    // class's code, SQL type and default sizes of the class). False when more than
    // kMaxColumns fields have it; the list then holds the first kMaxColumns.
    bool BuildColumnList(COLDESCLIST& out) const;

    // The column name made from a field name.
    static std::string ColumnNameOf(const std::string& fieldName);

private:
    FORMFIELDS* m_document;
};
