#include "document/fpage.h"

#include <new>
#include <utility>

#include "document/core/cintexception.h"
#include "document/core/recordarchive.h"

// ---- FPAGE ----

bool FPAGE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU16(m_number);
    ra.PutU16(m_layout);
    ra.WriteLeaf(kPageLeaf);
    ra.EndGroup();
    return true;
}

bool FPAGE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kPageLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            uint16_t number = leaf.GetU16();
            uint16_t layout = leaf.GetU16();
            m_number = number;
            m_layout = layout;
        } else {
            SkipRecord(ra, t);
        }
    }
    return true;
}

// ---- FPAGELIST ----

FPAGELIST::FPAGELIST()
{
    AppendPage(std::make_unique<FPAGE>());
}

FPAGELIST::~FPAGELIST()
{
    RemoveAll();
}

void FPAGELIST::RemoveAll()
{
    FPAGE* page = m_head;
    while (page) {
        FPAGE* next = page->m_next;
        delete page;
        page = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

void FPAGELIST::Swap(FPAGELIST& other)
{
    std::swap(m_head, other.m_head);
    std::swap(m_tail, other.m_tail);
    std::swap(m_count, other.m_count);
}

uint16_t FPAGELIST::GetPageLayout(int16_t page) const
{
    if (page < 1 || page > int16_t(m_count))
        return 0;
    const FPAGE* p = m_head;
    for (int16_t place = 1; p && place < page; ++place)
        p = p->m_next;
    return p ? p->m_layout : 1;
}

bool FPAGELIST::SetPageLayout(uint16_t page, uint16_t layout)
{
    if (page < 1 || page > m_count)
        return false;
    FPAGE* p = m_head;
    for (uint16_t place = 1; p && place < page; ++place)
        p = p->m_next;
    if (!p)
        return false;
    p->m_layout = layout;
    return true;
}

FPAGE* FPAGELIST::AppendPage(std::unique_ptr<FPAGE> page)
{
    if (!page || m_count >= kMaxCount)
        return nullptr;
    FPAGE* p = page.release();
    p->m_number = m_tail ? uint16_t(m_tail->m_number + 1) : 1;
    p->m_prev = m_tail;
    p->m_next = nullptr;
    if (m_tail)
        m_tail->m_next = p;
    else
        m_head = p;
    m_tail = p;
    ++m_count;
    return p;
}

bool FPAGELIST::RemovePage(FPAGE* page)
{
    FPAGE* found = m_head;
    while (found && found != page)
        found = found->m_next;
    if (!found)
        return false;
    (page->m_prev ? page->m_prev->m_next : m_head) = page->m_next;
    (page->m_next ? page->m_next->m_prev : m_tail) = page->m_prev;
    --m_count;
    int16_t number = int16_t(page->m_number);
    delete page;
    Renumber(number, -1);
    return true;
}

void FPAGELIST::Renumber(int16_t after, int16_t change)
{
    for (FPAGE* p = m_head; p; p = p->m_next)
        if (int(p->m_number) > int(after))
            p->m_number = uint16_t(p->m_number + change);
}

bool FPAGELIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    for (const FPAGE* p = m_head; p; p = p->m_next)
        p->Save(ra, kPageGroup);
    ra.EndGroup();
    return true;
}

bool FPAGELIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    // Read aside, so that a damaged group leaves the old pages in place.
    FPAGELIST read{Empty{}};
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kPageGroup) {
            std::unique_ptr<FPAGE> page;
            try {
                page = std::make_unique<FPAGE>();
            } catch (const std::bad_alloc&) {
                ThrowOutOfMemory();
            }
            page->Load(ra);
            // Appending renumbers; a full list drops the rest and reads on.
            read.AppendPage(std::move(page));
        } else {
            SkipRecord(ra, t);
        }
    }
    Swap(read);
    return true;
}
