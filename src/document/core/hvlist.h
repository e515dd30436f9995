// The element lists of the formula library's list classes: HVLIST, a doubly linked list with a
// 16-bit count, and HVELEMENT, its element. Button action chains and the fill document's
// element list are built on them. The list only links; the owners delete their elements.
#pragma once

#include <cstdint>

#include "document/core/intrusivelist.h"

class HVELEMENT : public IntrusiveLink<HVELEMENT> {
public:
    HVELEMENT() = default;
    virtual ~HVELEMENT() = default;
};

class HVLIST {
public:
    // The count is 16 bits and signed.
    static constexpr int16_t kMaxCount = 0x7FFF;

    HVLIST() = default;
    HVLIST(const HVLIST&) = delete;
    HVLIST& operator=(const HVLIST&) = delete;

    int16_t GetCount() const { return int16_t(m_list.Count()); }
    HVELEMENT* GetFirst() const { return m_list.Head(); }
    HVELEMENT* GetLast() const { return m_list.Tail(); }

    // The element, in no list, becomes the last; false (and nothing linked) when the list is full.
    bool Append(HVELEMENT* element);
    // The element, in no list, goes right before one of the list (at the end for none); false
    // when the list is full.
    bool Insert(HVELEMENT* element, HVELEMENT* before);
    // Unlinks an element of the list; it is not deleted.
    void Remove(HVELEMENT* element);

private:
    IntrusiveList<HVELEMENT> m_list;
};
