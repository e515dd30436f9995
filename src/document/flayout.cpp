/*
 * Keeps page layouts in a list that owns them and stores them as nested tagged records. A list
 * group holds one group per layout, and that holds the printer, the grid, a leaf of page measures
 * and a leaf with a flag. Both loaders read tags until the group end and skip those they don't
 * know, so the order of the records is free, but the order of values inside a leaf must be the
 * same in Save and Load. A new list starts with one layout for the current printer.
 */
#include "document/flayout.h"

#include <new>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/dc/fprinterlist.h"

// ---- FLAYOUT ----

FLAYOUT::FLAYOUT() : m_printerId(FPRINTERLIST::kFirstId) {}

// The printer is kept as an id, found by looking up the current printer's names in the same list.
// Ids therefore have to be read against the list they came from.
FLAYOUT::FLAYOUT(const FPRINTERLIST& printers) : FLAYOUT()
{
    PRINTERBLOCK block;
    printers.GetCurrentPrinterSpec(&block);
    m_printerId = printers.FindPrinterId(&block.names);
}

bool FLAYOUT::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    return Save(ra, tag, PrinterList());
}

bool FLAYOUT::Save(RECORDARCHIVE& ra, uint8_t tag, const FPRINTERLIST& printers) const
{
    ra.BeginGroup(tag);
    printers.SavePrinter(ra, kPrinterGroup, m_printerId);
    m_grid.Save(ra, kGridGroup);
    // The page leaf is two bytes and seven 16-bit words, 16 bytes of values in all. They carry no
    // names, so Load must take them in exactly this order.
    ra.StartLeaf();
    ra.PutU8(m_firstByte);
    ra.PutU8(m_orientation);
    ra.PutU16(m_paperHeight);
    ra.PutU16(m_paperWidth);
    ra.PutU16(m_printLeft);
    ra.PutU16(m_printTop);
    ra.PutU16(m_printRight);
    ra.PutU16(m_printBottom);
    ra.PutU16(m_layoutWord);
    ra.WriteLeaf(kPageLeaf);
    ra.StartLeaf();
    ra.PutU8(uint8_t(m_layoutFlag));
    ra.WriteLeaf(kFlagLeaf);
    ra.EndGroup();
    return true;
}

bool FLAYOUT::Load(RECORDARCHIVE& ra)
{
    return Load(ra, PrinterList());
}

bool FLAYOUT::Load(RECORDARCHIVE& ra, const FPRINTERLIST& printers)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        switch (t) {
        case kPrinterGroup:
            printers.LoadPrinter(ra, &m_printerId);
            break;
        case kGridGroup:
            m_grid.Load(ra);
            break;
        case kPageLeaf: {
            // All fields first, so that a short leaf changes nothing.
            RECORDLEAF leaf = ra.ReadLeaf();
            uint8_t first = leaf.GetU8();
            uint8_t orientation = leaf.GetU8();
            uint16_t height = leaf.GetU16();
            uint16_t width = leaf.GetU16();
            uint16_t left = leaf.GetU16();
            uint16_t top = leaf.GetU16();
            uint16_t right = leaf.GetU16();
            uint16_t bottom = leaf.GetU16();
            uint16_t word = leaf.GetU16();
            m_firstByte = first;
            m_orientation = orientation;
            m_paperHeight = height;
            m_paperWidth = width;
            m_printLeft = left;
            m_printTop = top;
            m_printRight = right;
            m_printBottom = bottom;
            m_layoutWord = word;
            break;
        }
        case kFlagLeaf:
            m_layoutFlag = ra.ReadLeaf().GetU8();
            break;
        default:
            // An unknown record is passed over whole, which leaves the archive at the next tag.
            SkipRecord(ra, t);
            break;
        }
    }
    return true;
}

// ---- FLAYLIST ----

FLAYLIST::FLAYLIST()
{
    AppendLayout(std::make_unique<FLAYOUT>(Printers()));
}

// Just the address is kept, so the printer list must outlive this object.
FLAYLIST::FLAYLIST(const FPRINTERLIST& printers) : m_printers(&printers)
{
    AppendLayout(std::make_unique<FLAYOUT>(printers));
}

const FPRINTERLIST& FLAYLIST::Printers() const
{
    // A null pointer stands for the shared printer list, which is fetched at each call and not
    // stored.
    return m_printers ? *m_printers : PrinterList();
}

FLAYLIST::~FLAYLIST()
{
    RemoveAll();
}

void FLAYLIST::RemoveAll()
{
    m_layouts.DeleteAll();
}

// Layouts are numbered from 1, and numbers below that mean the first. In a list of three, 0 and 1
// give the first, 3 gives the last and 4 gives null.
FLAYOUT* FLAYLIST::GetLayout(int16_t number) const
{
    if (number > int16_t(GetCount()))
        return nullptr;
    return m_layouts.At(number < 1 ? 0 : size_t(number - 1));
}

FLAYOUT* FLAYLIST::AppendLayout(std::unique_ptr<FLAYOUT> layout)
{
    // The list takes ownership only on success. A layout refused because the list is full is freed
    // with the argument, so the caller must not go on using a pointer to it.
    if (!layout || GetCount() >= kMaxCount)
        return nullptr;
    FLAYOUT* l = layout.release();
    m_layouts.LinkTail(l);
    return l;
}

bool FLAYLIST::RemoveLayout(FLAYOUT* layout)
{
    // A layout from another list is refused here, since unlinking and deleting it would damage its
    // real owner.
    if (!layout || !m_layouts.Contains(layout))
        return false;
    m_layouts.Unlink(layout);
    delete layout;
    return true;
}

bool FLAYLIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    // Written in list order, which is what keeps a layout's number the same after loading.
    for (const FLAYOUT* layout = GetFirstLayout(); layout; layout = layout->GetNext())
        layout->Save(ra, kLayoutGroup, Printers());
    ra.EndGroup();
    return true;
}

bool FLAYLIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    // Read aside, so that a damaged group leaves the old layouts in place.
    FLAYLIST read{Empty{}, m_printers};
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kLayoutGroup) {
            // Held by the pointer until it is appended, so an exception while its records are read
            // frees the half-filled layout.
            std::unique_ptr<FLAYOUT> layout;
            try {
                // Built without looking at the current printer: the printer group sets the id, and
                // a record without that group keeps the first id.
                layout = std::make_unique<FLAYOUT>();
            } catch (const std::bad_alloc&) {
                ThrowOutOfMemory();
            }
            layout->Load(ra, Printers());
            // Layouts past what the count can hold would be lost on the next save.
            if (!read.AppendLayout(std::move(layout)))
                throw CIntException(ids::DamagedRecord);
        } else {
            SkipRecord(ra, t);
        }
    }
    // Reached only when the whole group has been read. The old layouts pass to the temporary list,
    // which deletes them as it goes out of scope.
    m_layouts.Swap(read.m_layouts);
    return true;
}
