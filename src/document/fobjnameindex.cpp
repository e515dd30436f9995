#include "document/fobjnameindex.h"

#include "document/fobjlist.h"
#include "document/formobj.h"
#include "platform/codepage/cp1252.h"

std::string FOBJNAMEINDEX::Key(uint8_t tag, std::string_view name)
{
    std::string key(1, char(tag));
    key += cp1252::Upper(name);
    return key;
}

FORMOBJ* FOBJNAMEINDEX::Find(uint8_t tag, std::string_view name)
{
    CatchUp();
    const auto found = m_first.find(Key(tag, name));
    return found == m_first.end() ? nullptr : found->second;
}

void FOBJNAMEINDEX::CatchUp()
{
    for (FORMOBJ* o = m_last ? m_last->GetNext() : m_list.GetHead(); o; o = o->GetNext()) {
        Add(o);
        m_last = o;
    }
}

void FOBJNAMEINDEX::Add(FORMOBJ* object)
{
    // Appended objects come after every object taken in, so a name held already keeps its
    // object.
    m_first.try_emplace(Key(object->GetTypeTag(), object->GetStoredName()), object);
    // Groups nest only as deep as their records could (the archive refuses deeper ones).
    if (object->GetTypeTag() != objtag::Group || !object->GetMembers())
        return;
    for (FORMOBJ* m = object->GetMembers()->GetHead(); m; m = m->GetNext())
        Add(m);
}
