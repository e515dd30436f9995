/*
 * Keeps a form's pages in order, numbered from 1, and stores them as nested record groups: the
 * list's group holds one group per page, which holds a leaf with number and layout. Appending
 * assigns the numbers and removal closes the gap they leave. Loading fills a second list and swaps
 * it in at the end, so an exception on the way cannot disturb the current pages.
 */
#include "document/fpage.h"

#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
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
            // Both values are read before either member changes, so an exception from the second
            // read leaves the page as it was.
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
    m_pages.DeleteAll();
}

uint16_t FPAGELIST::GetPageLayout(int16_t page) const
{
    if (page < 1 || page > GetCount())
        return 0;
    // Page numbers start at 1 and list positions at 0, so page 3 is at position 2.
    const FPAGE* p = m_pages.At(size_t(page - 1));
    return p ? p->m_layout : 1;
}

bool FPAGELIST::SetPageLayout(uint16_t page, uint16_t layout)
{
    if (page < 1 || page > m_pages.Count())
        return false;
    FPAGE* p = m_pages.At(size_t(page - 1));
    if (!p)
        return false;
    p->m_layout = layout;
    return true;
}

FPAGE* FPAGELIST::AppendPage(std::unique_ptr<FPAGE> page)
{
    if (!page || m_pages.Count() >= kMaxCount)
        return nullptr;
    FPAGE* p = page.release();
    // The number must be set before linking, while the tail is still the previous page: after a
    // tail numbered 4 the new page gets 5, and in an empty list 1.
    p->m_number = GetTail() ? uint16_t(GetTail()->m_number + 1) : 1;
    m_pages.LinkTail(p);
    return p;
}

bool FPAGELIST::RemovePage(FPAGE* page)
{
    if (!page || !m_pages.Contains(page))
        return false;
    m_pages.Unlink(page);
    // The number is copied out because the page is gone when Renumber needs it. Removing page 2 of
    // 4 turns 3 and 4 into 2 and 3.
    int16_t number = int16_t(page->m_number);
    delete page;
    Renumber(number, -1);
    return true;
}

void FPAGELIST::Renumber(int16_t after, int16_t change)
{
    for (FPAGE* p = GetHead(); p; p = p->GetNext())
        if (int(p->m_number) > int(after))
            p->m_number = uint16_t(p->m_number + change);
}

bool FPAGELIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    for (const FPAGE* p = GetHead(); p; p = p->GetNext())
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
            // Appending renumbers. Pages past what the count can hold would be lost on the
            // next save.
            if (!read.AppendPage(std::move(page)))
                throw CIntException(ids::DamagedRecord);
        } else {
            SkipRecord(ra, t);
        }
    }
    // The old pages end up in the local list, whose destructor deletes them on return.
    m_pages.Swap(read.m_pages);
    return true;
}
