#include "document/fobjnameindex.h"

#include <algorithm>

#include "document/fobjlist.h"
#include "document/formobj.h"
#include "platform/codepage/cp1252.h"

uint64_t FOBJNAMEINDEX::Hash(uint8_t tag, std::string_view name)
{
    uint64_t h = 14695981039346656037ull;
    auto mix = [&h](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
    mix(tag);
    for (char c : name)
        mix(cp1252::ToUpper(uint8_t(c)));
    // The slots are taken by the low bits, which FNV leaves poorly mixed for names that
    // differ only in their last characters: finish with a full mix.
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

FOBJNAMEINDEX::Slot& FOBJNAMEINDEX::Place(uint64_t hash, uint8_t tag, std::string_view name)
{
    const size_t mask = m_slots.size() - 1;
    for (size_t s = size_t(hash) & mask;; s = (s + 1) & mask) {
        Slot& slot = m_slots[s];
        if (!slot.object ||
            (slot.hash == hash && slot.tag == tag && cp1252::EqualsNoCase(slot.object->GetStoredName(), name)))
            return slot;
    }
}

FORMOBJ* FOBJNAMEINDEX::Find(uint8_t tag, std::string_view name)
{
    CatchUp();
    if (m_slots.empty())
        return nullptr;
    return Place(Hash(tag, name), tag, name).object;
}

void FOBJNAMEINDEX::CatchUp()
{
    for (FORMOBJ* o = m_last ? m_last->GetNext() : m_list.GetHead(); o; o = o->GetNext()) {
        Add(o);
        m_last = o;
    }
}

void FOBJNAMEINDEX::Grow()
{
    std::vector<Slot> old(std::max<size_t>(64, m_slots.size() * 2));
    old.swap(m_slots);
    // The objects taken in differ from each other: each goes to the first free slot.
    const size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
        if (!slot.object)
            continue;
        size_t s = size_t(slot.hash) & mask;
        while (m_slots[s].object)
            s = (s + 1) & mask;
        m_slots[s] = std::move(slot);
    }
}

void FOBJNAMEINDEX::Add(FORMOBJ* object)
{
    if ((m_taken + 1) * 2 > m_slots.size())
        Grow();
    const uint8_t tag = object->GetTypeTag();
    const std::string& name = object->GetStoredName();
    const uint64_t hash = Hash(tag, name);
    // Appended objects come after every object taken in, so a name held already keeps its
    // object.
    Slot& slot = Place(hash, tag, name);
    if (!slot.object) {
        slot = Slot{hash, object, tag};
        ++m_taken;
    }
    // Groups nest only as deep as their records could (the archive refuses deeper ones).
    if (tag != objtag::Group || !object->GetMembers())
        return;
    for (FORMOBJ* m = object->GetMembers()->GetHead(); m; m = m->GetNext())
        Add(m);
}
