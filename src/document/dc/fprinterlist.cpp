/*
 * Answers printer resolutions and names by id. GetLogPixels looks up the record, lets Measure ask
 * the reference device when the orientation's slot is still 0, and packs the kept pair. Records
 * exist only after Reset or AddDefaultRecord, which PrinterList takes care of on first use.
 * SetReferenceDevice zeroes the slots, so the next request measures on the new device.
 */
#include "document/dc/fprinterlist.h"

#include <algorithm>

#include "document/core/recordarchive.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/referencedevice.h"

// The device is non-null from here on; Measure and GetReferenceDevice use it unchecked.
FPRINTERLIST::FPRINTERLIST() : m_device(std::make_unique<VirtualReferenceDevice>()) {}

FPRINTERLIST::~FPRINTERLIST() = default;

void FPRINTERLIST::Reset()
{
    m_records.clear();
    AddDefaultRecord();
    m_releaseFlag = true;
    m_cachedId = 0;
    m_inUse = false;
    m_current = 0;
}

void FPRINTERLIST::AddDefaultRecord()
{
    auto record = std::make_unique<FPRINTERREC>();
    record->id = m_nextId++;
    m_records.push_back(std::move(record));
}

// The list owns the record. Adding records does not move it, but Reset destroys it and leaves the
// pointer dangling.
FPRINTERREC* FPRINTERLIST::FindRecord(uint16_t id) const
{
    if (m_records.empty())
        return nullptr;
    if (id == kAnyId)
        return m_records.front().get();
    for (const auto& record : m_records)
        if (record->id == id)
            return record.get();
    return nullptr;
}

FPRINTERREC* FPRINTERLIST::FindRecordOrDefault(uint16_t id) const
{
    if (FPRINTERREC* record = FindRecord(id))
        return record;
    return m_records.empty() ? nullptr : m_records.front().get();
}

void FPRINTERLIST::GetCurrentPrinterSpec(PRINTERBLOCK* block) const
{
    if (!block)
        return;
    *block = PRINTERBLOCK{};
    if (m_current < m_records.size()) {
        block->names = m_records[m_current]->names;
        block->otherNames = block->names;
    }
}

int16_t FPRINTERLIST::BestMatch(const PRINTERNAMES* names, int16_t* index) const
{
    int16_t best = 0;
    int16_t bestIndex = int16_t(m_current);
    if (names) {
        for (size_t i = 0; i < m_records.size() && i <= size_t(INT16_MAX); ++i) {
            const PRINTERNAMES& n = m_records[i]->names;
            // Device outranks driver and port together (90 against 10), and the full 100 ends the
            // search. A later record has to score more, so the first wins a tie.
            int16_t score = 0;
            if (cp1252::EqualsNoCase(n.device, names->device))
                score += 90;
            if (cp1252::EqualsNoCase(n.driver, names->driver))
                score += 9;
            if (cp1252::EqualsNoCase(n.port, names->port))
                score += 1;
            if (score > best) {
                best = score;
                bestIndex = int16_t(i);
            }
            if (score == 100)
                break;
        }
    }
    // A port match alone scores 1, too little to choose a record: the current index is given back,
    // yet the score answered is still 1.
    if (best < 9)
        bestIndex = int16_t(m_current);
    if (index)
        *index = bestIndex;
    return best;
}

uint16_t FPRINTERLIST::FindPrinterId(const PRINTERNAMES* names) const
{
    int16_t index = 0;
    BestMatch(names, &index);
    if (index < 0 || size_t(index) >= m_records.size())
        return m_records.empty() ? kFirstId : m_records.front()->id;
    return m_records[size_t(index)]->id;
}

void FPRINTERLIST::Measure(FPRINTERREC& record, bool orientation)
{
    // Taking the device: a printer stays cached for its id, a virtual device is given back
    // right after use.
    if (m_cachedId != record.id) {
        m_releaseFlag = !m_device->IsPrinter();
        m_cachedId = record.id;
        m_cachedOrientation = orientation;
    }
    m_inUse = true;

    // A resolution of 0 or less becomes the virtual one, since a stored 0 means not yet measured
    // and would be measured again on each request; 70000 is held at 65535 to fit its 16 bits.
    auto clamp = [](int dpi) {
        return uint16_t(dpi <= 0 ? VirtualReferenceDevice::kVirtualDpi : std::min(dpi, 0xFFFF));
    };
    record.logPixelsX[orientation] = clamp(m_device->LogPixelsX(orientation));
    record.logPixelsY[orientation] = clamp(m_device->LogPixelsY(orientation));

    if (m_releaseFlag) {
        m_cachedId = 0;
        m_inUse = false;
    }
}

void FPRINTERLIST::GetLogPixels(uint16_t id, bool orientation, uint32_t* out)
{
    uint32_t value = 0;
    if (FPRINTERREC* record = FindRecordOrDefault(id)) {
        // Measure fills both axes together, so testing X is enough. 96 by 96 dpi then packs as
        // 0x00600060.
        if (record->logPixelsX[orientation] == 0)
            Measure(*record, orientation);
        value = uint32_t(record->logPixelsX[orientation]) | uint32_t(record->logPixelsY[orientation]) << 16;
    } else {
        // No record to keep the measurement in (the list was never reset).
        FPRINTERREC scratch;
        Measure(scratch, orientation);
        value = uint32_t(scratch.logPixelsX[orientation]) | uint32_t(scratch.logPixelsY[orientation]) << 16;
    }
    if (out)
        *out = value;
}

void FPRINTERLIST::SavePrinter(RECORDARCHIVE& ra, uint8_t tag, uint16_t id) const
{
    static const PRINTERNAMES kNoNames;
    const FPRINTERREC* record = FindRecordOrDefault(id);
    const PRINTERNAMES& names = record ? record->names : kNoNames;
    ra.BeginGroup(tag);
    // Clears what an earlier leaf staged. Three fields of 34 bytes make 102, well within the
    // 512-byte staging area; a name over 33 bytes is cut.
    ra.StartLeaf();
    ra.PutFixedText(names.device, PRINTERNAMES::kNameWidth);
    ra.PutFixedText(names.driver, PRINTERNAMES::kNameWidth);
    ra.PutFixedText(names.port, PRINTERNAMES::kNameWidth);
    ra.WriteLeaf(kNamesLeaf);
    ra.EndGroup();
}

void FPRINTERLIST::LoadPrinter(RECORDARCHIVE& ra, uint16_t*) const
{
    // Counts one level of nesting and gives it back on leaving, also when a damaged record throws.
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kNamesLeaf) {
            // Read to check the record; the names do not choose a printer.
            RECORDLEAF leaf = ra.ReadLeaf();
            // A leaf shorter than 102 bytes raises CIntException while these fields are taken.
            PRINTERNAMES stored;
            stored.device = leaf.GetFixedText(PRINTERNAMES::kNameWidth);
            stored.driver = leaf.GetFixedText(PRINTERNAMES::kNameWidth);
            stored.port = leaf.GetFixedText(PRINTERNAMES::kNameWidth);
        } else {
            // Skipping a nested group whole keeps its closing 0xFF from being taken for the end of
            // this one.
            SkipRecord(ra, t);
        }
    }
}

void FPRINTERLIST::SetReferenceDevice(std::unique_ptr<ReferenceDevice> device)
{
    m_device = device ? std::move(device) : std::make_unique<VirtualReferenceDevice>();
    // Ids and names stay, so an id handed out earlier still finds its record; the zeros make
    // GetLogPixels measure again.
    for (auto& record : m_records) {
        record->logPixelsX[0] = record->logPixelsX[1] = 0;
        record->logPixelsY[0] = record->logPixelsY[1] = 0;
    }
    m_cachedId = 0;
    m_inUse = false;
    m_releaseFlag = true;
}

// ---- the process-wide list ----

namespace {

std::unique_ptr<FPRINTERLIST>& ProcessList()
{
    static std::unique_ptr<FPRINTERLIST> list;
    return list;
}

}  // namespace

FPRINTERLIST& PrinterList()
{
    std::unique_ptr<FPRINTERLIST>& list = ProcessList();
    if (!list) {
        list = std::make_unique<FPRINTERLIST>();
        list->Reset();
    }
    return *list;
}

void ResetPrinterList()
{
    // References taken from PrinterList() earlier dangle after this.
    ProcessList().reset();
}
