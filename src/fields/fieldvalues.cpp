/*
 * Stores, loads and edits a field's list of permitted strings. SaveGroup wraps what the list's
 * Save writes: the type code, a head leaf with the flag and the count, then a group of string
 * leaves. LoadGroup picks the class by the type code and lets Load read the rest. The head has to
 * come before the strings, because its count is checked against the leaves that follow. A count
 * that does not match throws, while the editing methods ignore an index they cannot use.
 */
#include "fields/fieldvalues.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "fields/leafbytes.h"

namespace {

constexpr uint8_t kHeadLeaf = 0x81;
constexpr uint8_t kStringsGroup = 1;
constexpr uint8_t kStringLeaf = 0x82;

// Passes over the records left in a group up to and including its end byte.
void SkipToGroupEnd(RECORDARCHIVE& ra)
{
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag())
        SkipRecord(ra, tag);
}

}  // namespace

void FIELDVALUES::SaveGroup(RECORDARCHIVE& ra, uint8_t tag) const
{
    // Two groups are nested here: this one under the caller's tag, and the list's own, which Save
    // opens with the type code and closes itself.
    ra.BeginGroup(tag);
    Save(ra, GetTypeCode());
    ra.EndGroup();
}

FIELDVALUES* FIELDVALUES::LoadGroup(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    const uint8_t code = ra.ReadTag();
    // An empty group means no list. Its end byte is already consumed, so going on to
    // SkipToGroupEnd would eat the records after it.
    if (code == kGroupEnd)
        return nullptr;
    // Held by a smart pointer because the reads below can throw; the caller owns the list only
    // after release.
    std::unique_ptr<FIELDVALUES> list;
    if (code == LISTBOXVALUES::kTypeCode) {
        list.reset(new (std::nothrow) LISTBOXVALUES);
        if (list && !list->Load(ra))
            list.reset();
        if (!list)
            throw CIntException(int32_t(ids::OutOfMemory));
    } else {
        // A kind of list this engine does not know: its record is passed over whole, so
        // that the field's records after it are read in step.
        SkipRecord(ra, code);
    }
    // Load stops at the end byte of the list's own group. The outer group is still open and is
    // read to its end here, which leaves the archive at the field's next record.
    SkipToGroupEnd(ra);
    return list.release();
}

LISTBOXVALUES::LISTBOXVALUES(int16_t count)
{
    // A count of zero or less makes an empty list, as does a failed allocation below, so GetCount
    // tells whether the strings are there.
    if (count < 1)
        return;
    try {
        m_strings.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        m_strings.clear();
    }
}

FIELDVALUES* LISTBOXVALUES::Clone() const
{
    // A failed allocation gives null, and the half-made copy is freed on the way out.
    try {
        auto copy = std::make_unique<LISTBOXVALUES>();
        copy->CopyFrom(*this);
        return copy.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void LISTBOXVALUES::CopyFrom(const LISTBOXVALUES& source)
{
    if (&source == this)
        return;
    // The step that can throw comes first, so a failed copy leaves the flag as it was.
    m_strings = source.m_strings;
    m_listOnly = source.m_listOnly;
}

void LISTBOXVALUES::Save(RECORDARCHIVE& ra, uint8_t typeCode) const
{
    ra.WriteRawU8(typeCode);
    ra.StartLeaf();
    // Load takes the flag and the count in this same order.
    ra.PutU16(m_listOnly ? 1 : 0);
    ra.PutI16(GetCount());
    ra.WriteLeaf(kHeadLeaf);
    ra.BeginGroup(kStringsGroup);
    for (const std::string& s : m_strings) {
        RECORDWIDELEAF leaf;
        PutCountedBytes(leaf, s);
        ra.WriteLeaf(kStringLeaf, leaf);
    }
    ra.EndGroup();
    // Closes the group that the raw type code opened; the call before it closed the strings.
    ra.EndGroup();
}

bool LISTBOXVALUES::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting level(ra);
    // Stays 0 when no head leaf comes before the strings; a string leaf then makes LoadStrings
    // throw.
    int16_t count = 0;
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag == kHeadLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            const uint16_t flag = leaf.GetU16();
            count = leaf.GetI16();
            // Just the value 1 sets the flag; a stored 2 loads as 0.
            m_listOnly = flag == 1 ? 1 : 0;
        } else if (tag == kStringsGroup) {
            m_strings.clear();
            if (!LoadStrings(ra, count))
                return false;
        } else {
            SkipRecord(ra, tag);
        }
    }
    return true;
}

bool LISTBOXVALUES::LoadStrings(RECORDARCHIVE& ra, int16_t count)
{
    RECORDARCHIVE::Nesting level(ra);
    if (count < 0)
        throw CIntException(int32_t(ids::DamagedRecord));
    // The strings are taken as their leaves arrive: a stored count reserves nothing.
    std::vector<std::string> strings;
    // Counts the leaves beyond the stored count too, so that both a surplus and a shortage show up
    // after the loop.
    size_t leaves = 0;
    for (uint8_t tag = ra.ReadTag(); tag != kGroupEnd; tag = ra.ReadTag()) {
        if (tag != kStringLeaf) {
            SkipRecord(ra, tag);
            continue;
        }
        RECORDLEAF leaf = ra.ReadLeaf();
        std::string text = GetCountedBytes(leaf);
        // With a count of 2 and three leaves, the third is read but not kept, leaves ends at 3 and
        // the record is refused as damaged.
        if (leaves < size_t(count))
            strings.push_back(std::move(text));
        ++leaves;
    }
    if (leaves != size_t(count))
        throw CIntException(int32_t(ids::DamagedRecord));
    m_strings = std::move(strings);
    return true;
}

void LISTBOXVALUES::FillListBox(const std::function<void()>& reset,
                                const std::function<void(const std::string&)>& add) const
{
    // Runs before the adder is checked and for an empty list too, so entries from an earlier
    // filling go away.
    if (reset)
        reset();
    if (!add)
        return;
    for (const std::string& s : m_strings)
        add(s);
}

void LISTBOXVALUES::InsertAt(std::string_view text, int16_t index)
{
    // One string more would make GetCount's 16-bit result negative.
    if (GetCount() >= kMaxStrings)
        return;
    // In a list of three, index -1 inserts at the front and index 9 at the end.
    const size_t at = index < 0 ? 0 : std::min(size_t(index), m_strings.size());
    try {
        m_strings.insert(m_strings.begin() + ptrdiff_t(at), std::string(text));
    } catch (const std::bad_alloc&) {
    }
}

void LISTBOXVALUES::SetAt(std::string_view text, int16_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    // When memory runs out the string keeps its old text.
    try {
        m_strings[size_t(index)] = text;
    } catch (const std::bad_alloc&) {
    }
}

void LISTBOXVALUES::RemoveAt(int16_t index)
{
    if (index < 0 || index >= GetCount())
        return;
    m_strings.erase(m_strings.begin() + index);
}

void LISTBOXVALUES::Swap(int16_t a, int16_t b)
{
    if (a == b || a < 0 || b < 0 || a >= GetCount() || b >= GetCount())
        return;
    std::swap(m_strings[size_t(a)], m_strings[size_t(b)]);
}
