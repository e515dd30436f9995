/*
 * Keeps an ordered row of borrowed field pointers and stores it as 16-bit ids. Save asks the
 * owning document for each field's id, and Load asks it to turn the ids back into pointers, so the
 * fields must be in the document before their order is read. Without an owner, ids become the
 * empty entry and loaded entries become null.
 */
#include "document/fobjrefarray.h"

#include <algorithm>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"

namespace {

constexpr uint8_t kArrayGroup = 0x31;
constexpr uint8_t kArrayRecord = 0xFE;
constexpr uint16_t kEntrySize = 2;

}  // namespace

// A negative count is taken as 0; the slots start out null.
FOBJREFARRAY::FOBJREFARRAY(int16_t count, FDOCUMENT* owner) : m_items(size_t(std::max<int16_t>(count, 0))), m_owner(owner)
{
}

void FOBJREFARRAY::CopyItems(const FOBJREFARRAY& other)
{
    // Copies the common length and never resizes: 5 entries copied into an array of 3 fill those
    // 3, and the reverse leaves the last 2 as they were.
    size_t n = std::min(m_items.size(), other.m_items.size());
    std::copy_n(other.m_items.begin(), n, m_items.begin());
}

FORMOBJ* FOBJREFARRAY::GetAt(int16_t index) const
{
    if (index < 0 || size_t(index) >= m_items.size())
        return nullptr;
    return m_items[size_t(index)];
}

// Searching for null finds the first empty entry.
int16_t FOBJREFARRAY::IndexOf(const FORMOBJ* field) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i] == field)
            return int16_t(i);
    return -1;
}

void FOBJREFARRAY::SetAt(int16_t index, FORMOBJ* field)
{
    if (index >= 0 && size_t(index) < m_items.size())
        m_items[size_t(index)] = field;
}

bool FOBJREFARRAY::Add(FORMOBJ* field)
{
    // The stored count is 16-bit and signed.
    if (m_items.size() >= size_t(kMaxEntries))
        return false;
    m_items.push_back(field);
    return true;
}

void FOBJREFARRAY::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    // Two entries are written as 0x31, 0xFE, count 2, size 2, the two ids and the group end.
    ra.BeginGroup(tag);
    ra.WriteRawU8(kArrayGroup);
    ra.WriteRawU8(kArrayRecord);
    ra.WriteRawU16(uint16_t(m_items.size()));
    ra.WriteRawU16(kEntrySize);
    for (const FORMOBJ* field : m_items)
        ra.WriteRawU16(field ? GetFieldId(field) : kEmptyEntry);
    ra.WriteRawU8(kGroupEnd);
    ra.EndGroup();
}

void FOBJREFARRAY::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag != kArrayGroup) {
            SkipRecord(ra, tag);
            continue;
        }
        ra.ReadRawU8();  // 0xFE
        uint16_t count = ra.ReadRawU16();
        uint16_t size = ra.ReadRawU16();
        // An entry holds at least its id; wider entries of some other writer keep their id first.
        if (size < kEntrySize || count > uint16_t(kMaxEntries))
            throw CIntException(ids::DamagedRecord);
        m_items.clear();
        std::vector<uint16_t> ids;
        for (uint16_t i = 0; i < count; ++i) {
            ids.push_back(ra.ReadRawU16());
            // Skips what a wider entry holds after its id: a size of 6 skips 4 bytes, the usual 2
            // skips none.
            ra.GetArchive().Skip(size - kEntrySize);
        }
        // One index answers every entry, so a long order costs no walk of the form per entry.
        if (m_owner)
            m_owner->FindFieldsById(ids, m_items);
        else
            m_items.assign(ids.size(), nullptr);
        ra.ReadRawU8();  // the sub-group's end
    }
}

FORMOBJ* FOBJREFARRAY::FindField(uint16_t id) const
{
    if (!m_owner || id == kEmptyEntry)
        return nullptr;
    FieldAccess* field = m_owner->FindFieldById(id);
    return field ? field->AsObject() : nullptr;
}

uint16_t FOBJREFARRAY::GetFieldId(const FORMOBJ* field) const
{
    return m_owner ? m_owner->GetFieldIdOf(field) : kEmptyEntry;
}
