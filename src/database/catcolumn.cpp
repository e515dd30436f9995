/*
 * Holds catalog columns in a list that owns its entries. Append links a copy, so a reader can
 * reuse or drop its own entry, and pointers from GetFirst or FindByName last only until RemoveAll
 * or the list's end.
 */
#include "database/catcolumn.h"

#include <memory>
#include <new>

#include "database/dsnrecord.h"
#include "platform/codepage/cp1252.h"

void CATCOLUMN::CopyFrom(const CATCOLUMN& other)
{
    m_name = other.m_name;
    m_sqlType = other.m_sqlType;
    m_length = other.m_length;
    m_precision = other.m_precision;
    m_scale = other.m_scale;
}

void CATCOLUMN::SetName(std::string_view name)
{
    m_name = CutToField(name, kNameChars);
}

CATCOLUMNLIST::~CATCOLUMNLIST()
{
    RemoveAll();
}

void CATCOLUMNLIST::RemoveAll()
{
    m_columns.DeleteAll();
}

bool CATCOLUMNLIST::Append(const CATCOLUMN& column)
{
    // The count is returned as 16 bits: a 65536th entry would make it read 0.
    if (GetCount() >= kMaxCount)
        return false;
    try {
        auto copy = std::make_unique<CATCOLUMN>();
        copy->CopyFrom(column);
        m_columns.LinkTail(copy.release());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

CATCOLUMN* CATCOLUMNLIST::FindByName(std::string_view name) const
{
    for (CATCOLUMN* c = GetFirst(); c; c = c->GetNext())
        if (cp1252::EqualsNoCase(c->GetName(), name))
            return c;
    return nullptr;
}
