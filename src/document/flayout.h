// Page layouts: how a page lies on paper (size, orientation, printable rectangle), the
// reference printer it is measured against, and its design grid. The document keeps them
// in a layout list (document group 67); pages name their layout by number, from 1.
#pragma once

#include <cstdint>
#include <memory>

#include "document/core/intrusivelist.h"
#include "document/fgrid.h"

class FPRINTERLIST;
class RECORDARCHIVE;

class FLAYOUT : public IntrusiveLink<FLAYOUT> {
public:
    static constexpr uint8_t kPrinterGroup = 65;
    static constexpr uint8_t kGridGroup = 66;
    static constexpr uint8_t kPageLeaf = 0x81;
    static constexpr uint8_t kFlagLeaf = 0x82;
    static constexpr uint16_t kMargin = 720;  // half an inch, in twips

    // A4 portrait with half-inch margins, printer 991.
    FLAYOUT();
    // As above, with the printer list's record that matches its current printer.
    explicit FLAYOUT(const FPRINTERLIST& printers);
    FLAYOUT(const FLAYOUT&) = delete;
    FLAYOUT& operator=(const FLAYOUT&) = delete;

    // The layout group: printer sub-group, grid group, leaves 0x81 and 0x82. The printer's
    // names come from the list given (the process-wide one by default).
    bool Save(RECORDARCHIVE& ra, uint8_t tag) const;
    bool Save(RECORDARCHIVE& ra, uint8_t tag, const FPRINTERLIST& printers) const;
    // Reads the group after its tag.
    bool Load(RECORDARCHIVE& ra);
    bool Load(RECORDARCHIVE& ra, const FPRINTERLIST& printers);

    FGRID& GetGrid() { return m_grid; }
    const FGRID& GetGrid() const { return m_grid; }

    uint8_t m_firstByte = 0;
    uint8_t m_orientation = 0;  // 1: landscape
    uint16_t m_paperHeight = 16838;
    uint16_t m_paperWidth = 11906;
    uint16_t m_printLeft = kMargin;
    uint16_t m_printTop = kMargin;
    uint16_t m_printRight = 11906 - kMargin;
    uint16_t m_printBottom = 16838 - kMargin;
    uint16_t m_printerId;
    uint16_t m_layoutWord = 1;
    uint32_t m_layoutFlag = 0;  // stored as one byte

private:
    FGRID m_grid;
};

class FLAYLIST {
public:
    static constexpr uint8_t kLayoutGroup = FLAYOUT::kPrinterGroup;  // 65 as well
    static constexpr uint16_t kMaxCount = 32767;

    // One layout for the printer list's current printer (the process-wide list by default).
    FLAYLIST();
    explicit FLAYLIST(const FPRINTERLIST& printers);
    ~FLAYLIST();
    FLAYLIST(const FLAYLIST&) = delete;
    FLAYLIST& operator=(const FLAYLIST&) = delete;

    bool Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Replaces the layouts by the group's (after its tag); loaded layouts keep printer 991.
    // When reading fails the list keeps what it held; more layouts than the count can hold
    // fail it (CIntException, ids::DamagedRecord).
    bool Load(RECORDARCHIVE& ra);

    FLAYOUT* GetFirstLayout() const { return m_layouts.Head(); }
    // Null above the count; the first layout for numbers below 2; else the layout at that
    // place, counted from 1.
    FLAYOUT* GetLayout(int16_t number) const;
    // Takes the layout at the end; null (and the layout deleted) when the list is full.
    FLAYOUT* AppendLayout(std::unique_ptr<FLAYOUT> layout);
    // Unlinks and deletes a layout of this list; false for one that is not in it.
    bool RemoveLayout(FLAYOUT* layout);
    void RemoveAll();
    uint16_t GetCount() const { return uint16_t(m_layouts.Count()); }

private:
    const FPRINTERLIST& Printers() const;
    struct Empty {};
    FLAYLIST(Empty, const FPRINTERLIST* printers) : m_printers(printers) {}

    // Null for the process-wide list, looked up when used so that it may be replaced.
    const FPRINTERLIST* m_printers = nullptr;
    IntrusiveList<FLAYOUT> m_layouts;
};
