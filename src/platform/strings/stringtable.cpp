/*
 * Keeps a private copy of the entries sorted by id and answers lookups by binary search. Load,
 * View and Has all go through Find. The texts themselves are not copied, so a view points into the
 * caller's storage.
 */
#include "platform/strings/stringtable.h"

#include <algorithm>

StringTable::StringTable(const StringEntry* entries, size_t count)
{
    if (entries)
        m_entries.assign(entries, entries + count);
    // The sort must be stable: std::unique keeps the first of equal ids, which is then the first
    // one given.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; });
    auto last = std::unique(m_entries.begin(), m_entries.end(),
                            [](const StringEntry& a, const StringEntry& b) { return a.id == b.id; });
    m_entries.erase(last, m_entries.end());
}

const StringEntry* StringTable::Find(unsigned id) const
{
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), id,
                               [](const StringEntry& e, unsigned key) { return e.id < key; });
    if (it == m_entries.end() || it->id != id)
        return nullptr;
    return &*it;
}

std::string_view StringTable::View(unsigned id) const
{
    const StringEntry* entry = Find(id);
    // A null text reads as empty, like a missing id; only Has tells them apart.
    if (!entry || !entry->text)
        return {};
    return std::string_view(entry->text, entry->length);
}

std::string StringTable::Load(unsigned id) const
{
    return std::string(View(id));
}

bool StringTable::Has(unsigned id) const
{
    return Find(id) != nullptr;
}
