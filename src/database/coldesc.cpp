/*
 * Describes table columns and keeps them in ordered lists that own their entries. Descriptors come
 * from the catalog, from default sizes or from a record archive, and the lists copy them without
 * their value holders. IsShortColumn decides whether a column is bound or moved in parts, and
 * Reorder and FindShortAt build on it. Save and Load mirror each other through the tags below.
 */
#include "database/coldesc.h"

#include <algorithm>
#include <new>

#include "platform/codepage/cp1252.h"

#include "database/catcolumn.h"
#include "database/dsnrecord.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "fields/sqlvalue.h"

namespace {

// These tags are part of the saved records; changing one makes Load skip what was written under
// the old value.
constexpr uint8_t kColumnGroup = 3;
constexpr uint8_t kNameLeaf = 0x81;
constexpr uint8_t kSizesLeaf = 0x82;

// Value classes that get sizes of their own.
constexpr int16_t kShortText = 2;
constexpr int16_t kLongText = 3;
constexpr int16_t kNumber = 4;
constexpr int16_t kBoolean = 5;
constexpr int16_t kDate = 6;
constexpr int16_t kBinary = 7;

}  // namespace

// ---- COLDESC ----

COLDESC::COLDESC() = default;
// Defined here and not in the header, because the unique_ptr needs the complete SQLVALUE to delete
// it and the header only declares the class.
COLDESC::~COLDESC() = default;

void COLDESC::CopyFrom(const COLDESC& other)
{
    if (&other != this) {
        m_fieldTag = other.m_fieldTag;
        m_name = other.m_name;
        m_sqlType = other.m_sqlType;
        m_charLength = other.m_charLength;
        m_key = other.m_key;
        m_precision = other.m_precision;
        m_scale = other.m_scale;
    }
    // Outside the test on purpose of the rule that the destination ends without a value: copying a
    // descriptor onto itself drops its holder as well.
    m_value.reset();
}

void COLDESC::SetFromCatalog(const CATCOLUMN& column)
{
    SetName(column.GetName());
    m_sqlType = column.GetSqlType();
    // Other types get -1 as their character length, even if the catalog reports a buffer length
    // for them.
    bool character = m_sqlType == sqltype::Char || m_sqlType == sqltype::VarChar;
    m_charLength = character ? column.GetLength() : -1;
    // A catalog without a precision leaves it negative; a column size is never below 0.
    m_precision = column.GetPrecision() < 0 ? 0 : uint32_t(column.GetPrecision());
    m_scale = column.GetScale();
}

void COLDESC::SetName(std::string_view name)
{
    m_name = CutToField(name, kNameChars);
}

void COLDESC::SetValue(std::unique_ptr<SQLVALUE> value)
{
    m_value = std::move(value);
}

void COLDESC::DeleteValue()
{
    m_value.reset();
}

bool COLDESC::IsShortColumn() const
{
    if (m_sqlType == sqltype::LongVarChar || m_sqlType == sqltype::LongVarBinary)
        return false;
    // Bound into a 256-byte buffer, a wider value would be cut short when read and when
    // written; it goes in pieces instead.
    const bool text = m_sqlType == sqltype::Char || m_sqlType == sqltype::VarChar;
    // Types that are neither text nor binary are bound whatever their precision.
    if (!text && m_sqlType != sqltype::Binary && m_sqlType != sqltype::VarBinary)
        return true;
    // The larger of the two sizes counts for text, which also needs one byte for the terminator.
    // With the 256-byte buffer, a VARCHAR of 255 is short and one of 256 is long, while a BINARY
    // of 256 is still short. Unknown sizes, precision 0 and length -1, give 0 and count as short.
    const int64_t size = std::max<int64_t>(m_precision, text ? m_charLength : 0);
    return size <= (text ? SQLVALUE::kBoundSize - 1 : SQLVALUE::kBoundSize);
}

void COLDESC::SetDefaultSizes(int16_t valueClass)
{
    // Only short text gets a character length, and only numbers a scale other than 0; the cases
    // below override these two defaults. The SQL type is not touched.
    m_charLength = -1;
    m_scale = 0;
    switch (valueClass) {
    case kShortText:
        m_charLength = 255;
        m_precision = 255;
        break;
    case kLongText:
        m_precision = 65000;
        break;
    case kNumber:
        m_precision = 15;
        m_scale = -1;
        break;
    case kBoolean:
        m_precision = 1;
        break;
    case kDate:
        m_precision = 16;
        break;
    case kBinary:
        m_precision = 255;
        break;
    default:
        m_precision = 0;
        break;
    }
}

// The order of the puts within a leaf is the order in which Load takes them back. The key flag is
// not saved, so whoever needs it after a load has to set it again.
void COLDESC::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutString(m_name);
    ra.PutI16(m_fieldTag);
    ra.PutI16(m_sqlType);
    ra.WriteLeaf(kNameLeaf);
    ra.StartLeaf();
    ra.PutI32(m_charLength);
    ra.PutU32(m_precision);
    ra.PutI32(m_scale);
    ra.WriteLeaf(kSizesLeaf);
    ra.EndGroup();
}

bool COLDESC::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            return true;
        if (t == kNameLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            // The values go into locals first, so if one of the reads throws, the descriptor keeps
            // its old name, tag and type together.
            std::string name = leaf.GetString(kNameChars);
            int16_t fieldTag = leaf.GetI16();
            int16_t sqlType = leaf.GetI16();
            m_name = std::move(name);
            m_fieldTag = fieldTag;
            m_sqlType = sqlType;
        } else if (t == kSizesLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            int32_t charLength = leaf.GetI32();
            uint32_t precision = leaf.GetU32();
            int32_t scale = leaf.GetI32();
            m_charLength = charLength;
            m_precision = precision;
            m_scale = scale;
        } else {
            // Unknown records are passed over, so a group with additional records still loads.
            SkipRecord(ra, t);
        }
    }
}

// ---- COLDESCLIST ----

COLDESCLIST::~COLDESCLIST()
{
    RemoveAll();
}

void COLDESCLIST::RemoveAll()
{
    m_columns.DeleteAll();
}

bool COLDESCLIST::Append(const COLDESC& column)
{
    if (GetCount() >= kMaxCount)
        return false;
    try {
        auto copy = std::make_unique<COLDESC>();
        copy->CopyFrom(column);
        m_columns.LinkTail(copy.release());
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void COLDESCLIST::Remove(COLDESC* column)
{
    // The list is searched before anything in the entry is touched, so a pointer to an entry of
    // another list does no harm here.
    if (!column || !m_columns.Contains(column))
        return;
    m_columns.Unlink(column);
    delete column;
}

void COLDESCLIST::Assign(const COLDESCLIST& other)
{
    // Without this test RemoveAll would empty the source before it is copied.
    if (&other == this)
        return;
    RemoveAll();
    for (const COLDESC* c = other.GetFirst(); c; c = c->GetNext())
        Append(*c);
}

// Three passes over the list keep the old order within each group: long A, short B, key C, short D
// becomes C, B, D, A. A long key still goes into the first group. All entries are replaced by
// copies, so pointers to the old ones are no longer valid afterwards.
void COLDESCLIST::Reorder()
{
    COLDESCLIST ordered;
    for (const COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (c->IsKey())
            ordered.Append(*c);
    for (const COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (!c->IsKey() && c->IsShortColumn())
            ordered.Append(*c);
    for (const COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (!c->IsKey() && !c->IsShortColumn())
            ordered.Append(*c);
    Assign(ordered);
}

void COLDESCLIST::SetFromCatalog(const CATCOLUMNLIST& columns)
{
    RemoveAll();
    // One descriptor serves all entries, since SetFromCatalog overwrites all it sets each time and
    // the field tag and key flag keep their initial -1 and 0.
    COLDESC column;
    for (const CATCOLUMN* c = columns.GetFirst(); c; c = c->GetNext()) {
        column.SetFromCatalog(*c);
        Append(column);
    }
}

void COLDESCLIST::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    for (const COLDESC* c = GetFirst(); c; c = c->GetNext())
        c->Save(ra, kColumnGroup);
    ra.EndGroup();
}

bool COLDESCLIST::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    RemoveAll();
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            return true;
        if (t == kColumnGroup) {
            // The unique_ptr owns the column until it is linked, so an exception from Load or from
            // the count check frees it.
            auto column = std::make_unique<COLDESC>();
            column->Load(ra);
            // Columns past what the count can hold would be lost on the next save.
            if (GetCount() >= kMaxCount)
                throw CIntException(ids::DamagedRecord);
            m_columns.LinkTail(column.release());
        } else {
            SkipRecord(ra, t);
        }
    }
}

COLDESC* COLDESCLIST::FindByName(std::string_view name) const
{
    for (COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (cp1252::EqualsNoCase(c->m_name, name))
            return c;
    return nullptr;
}

COLDESC* COLDESCLIST::FindByTag(uint16_t tag) const
{
    // The stored tag is signed and compared as 16 unsigned bits: a column without a field, tag -1,
    // answers to 65535.
    for (COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (uint16_t(c->m_fieldTag) == tag)
            return c;
    return nullptr;
}

COLDESC* COLDESCLIST::FindFirstKey() const
{
    for (COLDESC* c = GetFirst(); c; c = c->GetNext())
        if (c->IsKey())
            return c;
    return nullptr;
}

COLDESC* COLDESCLIST::FindShortAt(int16_t index) const
{
    if (index < 0)
        return nullptr;
    // The index counts short entries only: in a list of long, short, short, index 1 gives the
    // third entry.
    for (COLDESC* c = GetFirst(); c; c = c->GetNext()) {
        if (!c->IsShortColumn())
            continue;
        if (index == 0)
            return c;
        --index;
    }
    return nullptr;
}

bool COLDESCLIST::HasShortColumn() const
{
    return FindShortAt(0) != nullptr;
}

int16_t COLDESCLIST::GetPosition(const COLDESC* column) const
{
    int position = 1;
    // Entries are compared by address, so a copy with the same name is not found, and null gives
    // 0. The cast holds because kMaxCount is the largest int16_t.
    for (const COLDESC* c = GetFirst(); c; c = c->GetNext(), ++position)
        if (c == column)
            return int16_t(position);
    return 0;
}
