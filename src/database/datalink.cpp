/*
 * Copies, names and stores one data link. Save writes source, location and columns as nested
 * groups, then the link's own fields as leaves, and Load dispatches on tags until the group's end,
 * so the records may come in any order. Two sets of index slots travel along: the current one,
 * which can be edited, and the one last read, kept for comparison.
 */
#include "database/datalink.h"

#include "document/core/recordarchive.h"
#include "platform/paths/programpaths.h"

namespace {

constexpr uint8_t kSourceGroup = 1;
constexpr uint8_t kLocationGroup = 2;
constexpr uint8_t kColumnsGroup = 4;
constexpr uint8_t kMainLeaf = 0x81;
constexpr uint8_t kUniqueKeyLeaf = 0x82;

std::string MakeDatabasePattern()
{
    std::string pattern = paths::ProgramDirectory();
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += "*.mdb";
    return pattern;
}

}  // namespace

DATALINK::DATALINK(uint32_t ownTable) : m_ownTable(ownTable)
{
    // Slots must be filled by hand: the array has no initialiser, and 0 would pass for a field
    // tag.
    m_indexSlots.fill(kEmptyIndexSlot);
    m_loadedIndexSlots.fill(kEmptyIndexSlot);
    SetDatabasePattern(MakeDatabasePattern());
}

DATALINK::~DATALINK() = default;

void DATALINK::CopyFrom(const DATALINK& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    m_source.CopyFrom(other.m_source);
    m_location.CopyFrom(other.m_location);
    m_columns.Assign(other.m_columns);
    m_noDatabase = other.m_noDatabase;
    m_default = other.m_default;
    m_ownTable = other.m_ownTable;
    m_uniqueKey = other.m_uniqueKey;
    m_indexSlots = other.m_indexSlots;
    // The other link's loaded slots are taken, not its current ones, so index changes still
    // pending there stay visible in the copy.
    m_loadedIndexSlots = other.m_loadedIndexSlots;
    m_databasePattern = other.m_databasePattern;
}

void DATALINK::SetName(std::string_view name)
{
    m_name = CutToField(name, kNameChars);
}

void DATALINK::SetDatabasePattern(std::string_view pattern)
{
    m_databasePattern = CutToField(pattern, kPatternChars);
}

void DATALINK::GetDisplayName(std::string& out) const
{
    // A default link "Orders" to an existing table shows as "Orders-Link (Default)".
    out = m_name;
    if (!IsNoDatabase() && !IsOwnTable())
        out += "-Link";
    if (IsDefault())
        out += " (Default)";
}

void DATALINK::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    m_source.Save(ra, kSourceGroup);
    m_location.Save(ra, kLocationGroup);
    m_columns.Save(ra, kColumnsGroup);
    ra.StartLeaf();
    // Load takes the values in exactly this order, so the two must change together.
    ra.PutString(m_name);
    ra.PutString(m_databasePattern);
    ra.PutU8(uint8_t(m_noDatabase));
    ra.PutU8(uint8_t(m_ownTable));
    ra.PutU8(uint8_t(m_default));
    for (uint16_t slot : m_indexSlots)
        ra.PutU16(slot);
    ra.WriteLeaf(kMainLeaf);
    ra.StartLeaf();
    ra.PutU8(uint8_t(m_uniqueKey));
    ra.WriteLeaf(kUniqueKeyLeaf);
    ra.EndGroup();
}

bool DATALINK::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        switch (t) {
        case kGroupEnd:
            return true;
        case kSourceGroup:
            m_source.Load(ra);
            break;
        case kLocationGroup:
            m_location.Load(ra);
            break;
        case kColumnsGroup:
            m_columns.Load(ra);
            break;
        case kMainLeaf: {
            RECORDLEAF leaf = ra.ReadLeaf();
            // Everything is read into locals first, so a leaf that breaks off midway changes no
            // member.
            std::string name = leaf.GetString(kNameChars);
            std::string pattern = leaf.GetString(kPatternChars);
            uint8_t noDatabase = leaf.GetU8();
            uint8_t ownTable = leaf.GetU8();
            uint8_t isDefault = leaf.GetU8();
            IndexSlots slots;
            for (uint16_t& slot : slots)
                slot = leaf.GetU16();
            m_name = std::move(name);
            m_databasePattern = std::move(pattern);
            m_noDatabase = noDatabase;
            m_ownTable = ownTable;
            m_default = isDefault;
            m_indexSlots = slots;
            // Both sets start equal; SetIndexSlots later changes only the current one.
            m_loadedIndexSlots = slots;
            break;
        }
        case kUniqueKeyLeaf: {
            RECORDLEAF leaf = ra.ReadLeaf();
            // Without this leaf the flag keeps its earlier value, 0 in a new link.
            m_uniqueKey = leaf.GetU8();
            break;
        }
        default:
            SkipRecord(ra, t);
            break;
        }
    }
}
