// The pages of a form: each page has its number (its place in the list, from 1) and the
// number of the page layout it is drawn and printed with. The document keeps them in its
// page list (document group 66); the views read how many pages there are and their layouts.
#pragma once

#include <cstdint>
#include <memory>

#include "document/core/intrusivelist.h"

class RECORDARCHIVE;

class FPAGE : public IntrusiveLink<FPAGE> {
public:
    static constexpr uint8_t kPageLeaf = 0x81;

    FPAGE() = default;
    FPAGE(const FPAGE&) = delete;
    FPAGE& operator=(const FPAGE&) = delete;

    bool Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group after its tag.
    bool Load(RECORDARCHIVE& ra);

    uint16_t m_number = 1;
    uint16_t m_layout = 0;  // layout number, from 1; 0 for none yet
};

class FPAGELIST {
public:
    static constexpr uint8_t kPageGroup = 15;
    static constexpr uint16_t kMaxCount = 32767;

    // One page, number 1, layout 0.
    FPAGELIST();
    ~FPAGELIST();
    FPAGELIST(const FPAGELIST&) = delete;
    FPAGELIST& operator=(const FPAGELIST&) = delete;

    bool Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Replaces the pages by the group's (after its tag), numbered 1, 2, ... as read, whatever
    // numbers they hold; a group without pages leaves the list empty. When reading fails
    // the list keeps what it held; more pages than the count can hold fail it
    // (CIntException, ids::DamagedRecord).
    bool Load(RECORDARCHIVE& ra);

    // The page's layout number: 0 for a page number outside 1 to the count, 1 when the list
    // runs out before the page.
    uint16_t GetPageLayout(int16_t page) const;
    // False (and nothing changed) for a page number outside 1 to the count.
    bool SetPageLayout(uint16_t page, uint16_t layout);
    // Takes the page at the end, numbered after the last page; null (and the page deleted)
    // when the list is full.
    FPAGE* AppendPage(std::unique_ptr<FPAGE> page);
    // Unlinks and deletes a page of this list and renumbers those after it; false for a
    // page that is not in it.
    bool RemovePage(FPAGE* page);
    // Adds change to the number of every page numbered above after.
    void Renumber(int16_t after, int16_t change);
    void RemoveAll();

    FPAGE* GetHead() const { return m_pages.Head(); }
    FPAGE* GetTail() const { return m_pages.Tail(); }
    int16_t GetCount() const { return int16_t(m_pages.Count()); }

private:
    struct Empty {};
    explicit FPAGELIST(Empty) {}

    IntrusiveList<FPAGE> m_pages;
};
