/*
 * Passes the database binding's questions about a form's fields on to the document, and derives
 * column names and descriptors from the answers. The descriptor list comes from one walk over the
 * field order that uses these same getters. The document pointer is neither checked nor owned, so
 * it must be set and outlive the object.
 */
#include "database/docfieldsource.h"

#include "database/coldesc.h"
#include "database/formfields.h"
#include "fields/valueclass.h"

int16_t DOCFIELDSOURCE::GetFieldCount() const
{
    return m_document->GetFieldCount();
}

uint16_t DOCFIELDSOURCE::GetFieldIdAt(int16_t index) const
{
    return m_document->GetFieldIdAt(index);
}

bool DOCFIELDSOURCE::GetFieldValueClass(uint16_t id, uint16_t* valueClass) const
{
    return m_document->GetFieldValueClass(id, valueClass);
}

// A field "Items[2].Price" gives "Items_2_T_Price".
std::string DOCFIELDSOURCE::ColumnNameOf(const std::string& fieldName)
{
    std::string name;
    name.reserve(fieldName.size());
    for (char c : fieldName) {
        if (c == '.')
            name += "_T_";
        else if (c == '[')
            name += '_';
        else if (c != ']')
            name += c;
    }
    return name;
}

// For an unknown id the caller still gets the document's text, unconverted, along with false.
bool DOCFIELDSOURCE::GetColumnName(int16_t id, std::string& name) const
{
    std::string fieldName;
    if (!m_document->GetFieldName(id, fieldName)) {
        name = fieldName;
        return false;
    }
    name = ColumnNameOf(fieldName);
    return true;
}

bool DOCFIELDSOURCE::IsFieldModified(uint16_t id) const
{
    return m_document->IsFieldModified(id);
}

bool DOCFIELDSOURCE::BuildColumnList(COLDESCLIST& out) const
{
    out.RemoveAll();
    int count = 0;
    const int16_t fields = GetFieldCount();
    for (int16_t i = 0; i < fields; ++i) {
        const uint16_t id = GetFieldIdAt(i);
        if (id == 0xFFFF || !m_document->GetFieldDbFlag(id))
            continue;
        // Only database fields are counted, so the 255th ends the walk with 254 descriptors in the
        // list.
        if (++count > kMaxColumns)
            return false;
        COLDESC column;
        column.SetFieldTag(int16_t(id));
        std::string name;
        GetColumnName(int16_t(id), name);
        // Cut here so that the descriptor gets no more than kNameChars characters.
        if (name.size() > COLDESC::kNameChars)
            name.resize(COLDESC::kNameChars);
        column.SetName(name);
        uint16_t valueClass = 0;
        GetFieldValueClass(id, &valueClass);
        column.SetSqlType(ValueClassToSqlType(int16_t(valueClass)));
        column.SetDefaultSizes(int16_t(valueClass));
        out.Append(column);
    }
    return true;
}
