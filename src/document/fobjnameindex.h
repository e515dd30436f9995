// Finds the objects of a list by type tag and name (any case) without walking the list for
// every lookup, answering as FOBJLIST::FindByTagAndName does: the first object of the list's
// depth-first walk wins. It follows a list that only grows at its tail, as a list does while
// it is read: objects appended since the last lookup are taken in at the next one. Any other
// change to the list or to a name leaves it stale, so one is kept only while a list is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

class FOBJLIST;
class FORMOBJ;

class FOBJNAMEINDEX {
public:
    explicit FOBJNAMEINDEX(const FOBJLIST& list) : m_list(list) {}
    FOBJNAMEINDEX(const FOBJNAMEINDEX&) = delete;
    FOBJNAMEINDEX& operator=(const FOBJNAMEINDEX&) = delete;

    FORMOBJ* Find(uint8_t tag, std::string_view name);

private:
    void CatchUp();
    // The object and, for a group, its members at any depth, in the walk's order.
    void Add(FORMOBJ* object);
    static std::string Key(uint8_t tag, std::string_view name);

    const FOBJLIST& m_list;
    FORMOBJ* m_last = nullptr;  // the last object of the list taken in
    std::unordered_map<std::string, FORMOBJ*> m_first;
};
