/*
 * Connects a document's formulas to the formula library: calls on CCINTERFACE go down to the
 * library's set, and the set's own questions come back up through Host to the document. Host also
 * gives the set access to an archive, which SaveSet and Load lend it for the length of one call. A
 * formula group the library does not recognise is kept as raw bytes in m_foreign and written back
 * on saving, until a formula is added, another group is loaded or Clear is called.
 */
#include "fields/ccinterface.h"

#include <ctime>
#include <exception>

#include "document/core/recordarchive.h"
#include "fields/dateengine.h"
#include "platform/formula/formulahost.h"
#include "platform/formula/formulaset.h"
#include "platform/storage/bytearchive.h"
#include "platform/uiservices/uiservices.h"

// The set's requests: fields and ranges go to the document, the archive requests to the
// archive lent for one save or load.
class CCINTERFACE::Host : public formula::FormulaHost {
public:
    explicit Host(FORMULAFIELDS* owner) : m_owner(owner) {}

    // Null except during SaveSet and Load. Without it the reads answer false and the writes do
    // nothing.
    RECORDARCHIVE* archive = nullptr;

    bool FindFieldIdByName(std::string_view name, uint16_t& id) override
    {
        return m_owner && m_owner->FindFieldIdByName(std::string(name), &id);
    }
    bool FieldExists(uint16_t id) override { return m_owner && m_owner->FieldExists(id); }
    // Without an owner a value counts as set, here and in IsRangeValueSet, while the other
    // yes-or-no questions about fields and ranges answer no.
    bool IsFieldValueSet(uint16_t id) override { return !m_owner || m_owner->IsFieldValueSet(id); }
    bool SetFieldValueSet(uint16_t id, bool set) override { return m_owner && m_owner->SetFieldValueSet(id, set); }
    bool CopyFieldName(uint16_t id, std::string& name) override { return m_owner && m_owner->CopyFieldName(id, name); }
    uint16_t GetNextRangeCellId(uint32_t range, uint16_t cell) override
    {
        return m_owner ? m_owner->GetNextRangeCellId(range, cell) : 0;
    }
    uint8_t GetFieldFormulaKind(uint16_t id) override { return m_owner ? m_owner->GetFieldFormulaKind(id) : 0; }
    void GetFieldValue(uint16_t id, CALCVALUE& out) override
    {
        if (m_owner)
            m_owner->GetFieldValue(id, &out);
        else
            out = CALCVALUE::NoValue(0);
    }
    bool ParseRangeRef(std::string_view text, uint32_t& range) override
    {
        return m_owner && m_owner->ParseRangeRef(text, &range);
    }
    bool IsValidRange(uint32_t range) override { return m_owner && m_owner->IsValidRange(range); }
    bool GetRangeText(uint32_t range, std::string& text) override
    {
        return m_owner && m_owner->GetRangeText(range, text);
    }
    bool IsRangeValueSet(uint32_t range) override { return !m_owner || m_owner->IsRangeValueSet(range); }
    void SetFieldValue(uint16_t id, const CALCVALUE& value) override
    {
        if (m_owner)
            m_owner->SetFieldValue(id, &value);
    }

    // The archive's bytes straight, little-endian, so that the set's bytes lie in the record
    // in the order of the calls.
    bool ReadWord(int16_t& out) override
    {
        // The stored word is taken as signed, so 0xFFFF reads as -1.
        return Reading([&] { out = int16_t(archive->ReadRawU16()); });
    }
    bool ReadByte(uint8_t& out) override
    {
        return Reading([&] { out = archive->ReadRawU8(); });
    }
    bool ReadBytesReversed(uint8_t* buffer, int16_t count) override
    {
        return Reading([&] {
            // A count of 4 fills buffer[3] first and buffer[0] last, the order in which
            // WriteBytesReversed puts them out, so the two must change together. If the archive
            // ends midway the answer is false and the buffer is partly filled.
            for (int16_t i = count; i-- > 0;)
                buffer[i] = archive->ReadRawU8();
        });
    }
    void WriteWord(uint16_t value) override
    {
        if (archive)
            archive->WriteRawU16(value);
    }
    void WriteByte(uint8_t value) override
    {
        if (archive)
            archive->WriteRawU8(value);
    }
    void WriteBytesReversed(const uint8_t* buffer, int16_t count) override
    {
        for (int16_t i = count; archive && i-- > 0;)
            archive->WriteRawU8(buffer[i]);
    }
    void SkipRecord(uint8_t tag) override
    {
        // The leading :: reaches the free function; without it the name would find this method.
        if (archive)
            ::SkipRecord(*archive, tag);
    }

    double Today() override
    {
        const std::time_t now = std::time_t(ui::Services().NowSeconds());
        std::tm local{};
        if (!localtime_r(&now, &local))
            return 0.0;
        double serial = 0.0;
        // The tm fields count months from 0 and years from 1900, so month 0 of year 124 is January
        // 2024. The day is the local one, and 0.0 stands for a date that cannot be had.
        return DatePartsToSerial(local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, &serial) ? serial : 0.0;
    }

private:
    // An archive that ends answers false instead of throwing through the library.
    template <class Read>
    bool Reading(Read read)
    {
        if (!archive)
            return false;
        try {
            read();
            return true;
        } catch (const stg::CArchiveException&) {
            return false;
        }
    }

    FORMULAFIELDS* m_owner;
};

// The set is built on a reference to the host, so m_host must be initialised before m_set and
// outlive it.
CCINTERFACE::CCINTERFACE(FORMULAFIELDS* owner)
    : m_owner(owner), m_host(std::make_unique<Host>(owner)), m_set(std::make_unique<formula::FORMULA_SET>(*m_host))
{
}

// Defined here because Host is complete only in this place, and unique_ptr needs the full type to
// delete it.
CCINTERFACE::~CCINTERFACE() = default;

bool CCINTERFACE::HasFormulas() const
{
    // A kept foreign group counts as formulas too, although the set itself is then empty.
    return m_set->GetFormulaCount() != 0 || !m_foreign.empty();
}

bool CCINTERFACE::AddFormula(uint16_t fieldId, std::string_view text, std::string* error)
{
    formula::FormulaError why;
    const bool added = m_set->AddFormula(fieldId, text, &why);
    // The reason is copied out just on failure; a successful call leaves the caller's text
    // untouched. A refused formula also keeps the foreign group.
    if (!added && error)
        *error = why.text;
    if (added)
        m_foreign.clear();  // the document's formulas are now the library's own
    return added;
}

bool CCINTERFACE::GetFormulaString(uint16_t fieldId, std::string& out) const
{
    return m_set->GetFormulaString(fieldId, out);
}

bool CCINTERFACE::Calculate(uint16_t fieldId)
{
    return m_set->Calculate(fieldId);
}

void CCINTERFACE::SetAllOutOfDate()
{
    m_set->SetAllOutOfDate();
}

void CCINTERFACE::SetFieldDependantsOOD(uint16_t fieldId)
{
    m_set->SetFieldDependantsOOD(fieldId);
}

short CCINTERFACE::GetIndex(std::string_view name) const
{
    return formula::FORMULA_SET::GetIndex(name);
}

short CCINTERFACE::GetParameters(short index) const
{
    return formula::FORMULA_SET::GetParameters(index);
}

std::vector<std::string> CCINTERFACE::GetFunctionList() const
{
    std::vector<std::string> names;
    // Functions are numbered from 1 and listed from the last to the first; numbers without a name
    // are passed over.
    for (short i = formula::FORMULA_SET::GetNumFunctions(); i >= 1; --i) {
        const char* function = formula::FORMULA_SET::GetFunction(i);
        if (!function)
            continue;
        std::string name(function);
        if (name.size() > 199)
            name.resize(199);
        // Drops one opening bracket, so "SUM(" is listed as "SUM". This comes after the cut to 199
        // characters, so it looks at the shortened name's end.
        if (!name.empty() && name.back() == '(')
            name.pop_back();
        names.push_back(std::move(name));
    }
    return names;
}

void CCINTERFACE::SetDocumentModified()
{
    if (m_owner)
        m_owner->SetModifiedFlag(true);
}

bool CCINTERFACE::SaveSet(uint8_t tag, RECORDARCHIVE& ra)
{
    // With neither own formulas nor a foreign group nothing is written, not even the tag, and the
    // save still succeeds.
    if (m_set->GetFormulaCount() == 0) {
        if (!m_foreign.empty()) {
            // Another library's group goes back as it came, under the caller's tag.
            ra.WriteRawU8(tag);
            // The first byte is the tag Load put in front; the caller's tag has just taken its
            // place, so it is left out.
            ra.WriteRaw(m_foreign.data() + 1, m_foreign.size() - 1);
        }
        return true;
    }
    m_host->archive = &ra;
    bool saved = false;
    try {
        saved = m_set->SaveSet(tag);
    } catch (...) {
        // The loan ends on a throw as well, or the host would keep a pointer to an archive that
        // may be gone by the next call.
        m_host->archive = nullptr;
        throw;
    }
    m_host->archive = nullptr;
    return saved;
}

bool CCINTERFACE::Load(RECORDARCHIVE& ra)
{
    // Dropped before reading, so a failed load does not leave the previous document's group to be
    // saved again.
    m_foreign.clear();
    m_host->archive = &ra;
    formula::FORMULA_SET::LoadResult result;
    try {
        result = m_set->Load();
    } catch (...) {
        m_host->archive = nullptr;
        throw;
    }
    m_host->archive = nullptr;
    switch (result) {
    case formula::FORMULA_SET::LoadResult::loaded:
        return true;
    case formula::FORMULA_SET::LoadResult::notMine:
        // The group is stored behind a tag byte, which SaveSet replaces. With that byte m_foreign
        // is never empty here, so HasFormulas answers true even for a group without contents.
        m_foreign = char(71) + m_set->GetForeignGroup();
        return true;
    default:
        return false;
    }
}

void CCINTERFACE::Clear()
{
    m_foreign.clear();
    // A fresh set on the same host takes the old one's place, so the link to the document stays.
    m_set = std::make_unique<formula::FORMULA_SET>(*m_host);
}
