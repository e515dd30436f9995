// Doubly linked lists whose elements carry their own links: an element class derives from
// IntrusiveLink<T> (which gives it GetNext and GetPrev), and its list class keeps an
// IntrusiveList<T> for head, tail and count. The list does the linking; what a list may
// hold, how many, and who owns the elements stay with the list class that uses it.
#pragma once

#include <cstddef>
#include <utility>

template <class T>
class IntrusiveList;

template <class T>
class IntrusiveLink {
public:
    T* GetNext() const { return m_next; }
    T* GetPrev() const { return m_prev; }

protected:
    IntrusiveLink() = default;
    ~IntrusiveLink() = default;
    IntrusiveLink(const IntrusiveLink&) = delete;
    IntrusiveLink& operator=(const IntrusiveLink&) = delete;

    // For the element classes whose copies are placed by hand; a list sets its links itself.
    void SetNext(T* next) { m_next = next; }
    void SetPrev(T* prev) { m_prev = prev; }

private:
    friend class IntrusiveList<T>;

    T* m_next = nullptr;
    T* m_prev = nullptr;
};

template <class T>
class IntrusiveList {
public:
    IntrusiveList() = default;
    IntrusiveList(const IntrusiveList&) = delete;
    IntrusiveList& operator=(const IntrusiveList&) = delete;

    T* Head() const { return m_head; }
    T* Tail() const { return m_tail; }
    size_t Count() const { return m_count; }
    bool IsEmpty() const { return m_head == nullptr; }

    void LinkHead(T* element) { LinkAfter(nullptr, element); }
    void LinkTail(T* element) { LinkBefore(nullptr, element); }

    // Links the element, which is in no list, right before another (at the tail for none).
    void LinkBefore(T* before, T* element)
    {
        T* prev = before ? before->m_prev : m_tail;
        element->m_prev = prev;
        element->m_next = before;
        (prev ? prev->m_next : m_head) = element;
        (before ? before->m_prev : m_tail) = element;
        ++m_count;
    }

    // Links the element, which is in no list, right after another (at the head for none).
    void LinkAfter(T* after, T* element)
    {
        LinkBefore(after ? after->m_next : m_head, element);
    }

    // Takes an element of this list out and clears its links; it is not deleted.
    void Unlink(T* element)
    {
        (element->m_prev ? element->m_prev->m_next : m_head) = element->m_next;
        (element->m_next ? element->m_next->m_prev : m_tail) = element->m_prev;
        element->m_next = element->m_prev = nullptr;
        --m_count;
    }

    bool Contains(const T* element) const
    {
        for (const T* e = m_head; e; e = e->m_next)
            if (e == element)
                return true;
        return false;
    }

    // The element at that place from 0, or null past the end.
    T* At(size_t index) const
    {
        T* e = m_head;
        for (; e && index > 0; --index)
            e = e->m_next;
        return e;
    }

    // Exchanges the whole contents of two lists; the elements stay where they are.
    void Swap(IntrusiveList& other)
    {
        std::swap(m_head, other.m_head);
        std::swap(m_tail, other.m_tail);
        std::swap(m_count, other.m_count);
    }

    // Unlinks and deletes every element, head first; each is out of the list before its
    // destructor runs.
    void DeleteAll()
    {
        while (T* e = m_head) {
            Unlink(e);
            delete e;
        }
    }

    // Empties the list without deleting: the elements are left unlinked, for their owner.
    void UnlinkAll()
    {
        while (m_head)
            Unlink(m_head);
    }

    // The links agree both ways, the ends are open and the count matches.
    bool LinksAgree() const
    {
        if ((m_head && m_head->m_prev) || (m_tail && m_tail->m_next))
            return false;
        const T* prev = nullptr;
        size_t count = 0;
        for (const T* e = m_head; e; prev = e, e = e->m_next, ++count)
            if (e->m_prev != prev)
                return false;
        return prev == m_tail && count == m_count;
    }

private:
    T* m_head = nullptr;
    T* m_tail = nullptr;
    size_t m_count = 0;
};
