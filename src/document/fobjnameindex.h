// Finds the objects of a list by type tag and name (any case) without walking the list for
// every lookup, answering as FOBJLIST::FindByTagAndName does: the first object of the list's
// depth-first walk wins. It follows a list that only grows at its tail, as a list does while
// it is read: objects appended since the last lookup are taken in at the next one. Any other
// change to the list or to a name leaves it stale, so one is kept only while a list is read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class FOBJLIST;
class FORMOBJ;

class FOBJNAMEINDEX {
public:
    explicit FOBJNAMEINDEX(const FOBJLIST& list) : m_list(list) {}
    FOBJNAMEINDEX(const FOBJNAMEINDEX&) = delete;
    FOBJNAMEINDEX& operator=(const FOBJNAMEINDEX&) = delete;

    FORMOBJ* Find(uint8_t tag, std::string_view name);

private:
    // The object's tag and the full hash of its upper-cased name are kept in its slot, so that
    // a lookup reads no object but the ones whose hash it matches; small slots keep a large
    // list's table in the cache.
    struct Slot {
        uint64_t hash = 0;
        FORMOBJ* object = nullptr;  // none: the slot is free
        uint8_t tag = 0;
    };

    void CatchUp();
    // The object and, for a group, its members at any depth, in the walk's order.
    void Add(FORMOBJ* object);
    // Over the tag and the name as upper case, so that names differing in case hash alike.
    static uint64_t Hash(uint8_t tag, std::string_view name);
    // The slot of the first object taken in with that tag and name (any case), or the free
    // slot where it would go.
    Slot& Place(uint64_t hash, uint8_t tag, std::string_view name);
    // Doubles the slots when they are half taken.
    void Grow();

    const FOBJLIST& m_list;
    FORMOBJ* m_last = nullptr;  // the last object of the list taken in
    // Open addressing, at most half the slots taken: lookups cost neither a walk nor an
    // allocation.
    std::vector<Slot> m_slots;
    size_t m_taken = 0;
};
