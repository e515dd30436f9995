/*
 * Builds, searches, stores and reloads lists of font faces in which a position, once given out,
 * stands for a face. Additions look for an equal entry through a hash table of slots and append a
 * copy when there is none; Append keeps the slots, and the name index once it exists, in step with
 * the entries. Both loaders fill a local table and move it over the current one at the end, so an
 * exception on the way leaves the old table as it was. Standard faces are asked of a face source,
 * or taken from the thread's innermost snapshot when that already holds them for the same source.
 * One shared table is made on demand under a mutex.
 */
#include "text/fonttable.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/codepage/cp1252.h"
#include "platform/faces/facesource.h"
#include "platform/strings/stringtable.h"

namespace {

// Engine strings of the standard faces, in the order they are added: the first three are the
// fixed indices 0, 1 and 2 of a system table on a machine that has them.
constexpr unsigned kStandardFaces[] = {ids::FaceTimesNewRoman, ids::FaceArial, ids::FaceCourierNew,
                                       ids::FaceModern,        ids::FaceRoman, ids::FaceScript};

// Times New Roman as a TrueType face of the roman family.
constexpr uint8_t kFallbackPitchAndFamily = 0x16;

bool BeginsWith(const std::string& name, const std::string& prefix)
{
    return name.size() >= prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Enumerates families once per load, as the sources answer the same while a document is read.
class FamilyList {
public:
    // Keeps a reference, so the source must outlive the list.
    explicit FamilyList(const faces::FaceSource& source) : m_source(source) {}
    const faces::FaceSource& Source() const { return m_source; }
    // The comparison is exact, so case counts, and the first hit in the source's own order wins:
    // "Times" finds "Times New Roman" unless another family beginning with "Times" is listed
    // earlier.
    std::optional<faces::FaceInfo> FirstWithPrefix(const std::string& prefix)
    {
        // Asked for on the first prefix search, so a load whose names are all found exactly never
        // enumerates. The optional tells "not asked yet" from "asked, and there are none".
        if (!m_families)
            m_families = m_source.Families();
        for (const faces::FaceInfo& face : *m_families)
            if (BeginsWith(face.name, prefix))
                return face;
        return std::nullopt;
    }

private:
    const faces::FaceSource& m_source;
    std::optional<std::vector<faces::FaceInfo>> m_families;
};

// The innermost snapshot of this thread.
STANDARDFACESNAPSHOT*& CurrentSnapshot()
{
    // Handed out by reference because the snapshot's constructor and destructor replace the
    // pointer itself; null while no snapshot lives on the thread.
    thread_local STANDARDFACESNAPSHOT* current = nullptr;
    return current;
}

}  // namespace

// ---- FONTENTRY ----

FONTENTRY::FONTENTRY(std::string_view face, uint8_t pitchAndFamily, uint8_t charset)
    : m_pitchAndFamily(pitchAndFamily), m_charset(charset)
{
    SetFace(face);
}

FONTENTRY::FONTENTRY(const faces::FaceInfo& face) : FONTENTRY(face.name, face.pitchAndFamily, face.charset)
{
}

void FONTENTRY::SetFace(std::string_view face)
{
    // Without a zero byte find gives npos and substr keeps the whole name. The cut to 31
    // characters follows, so a 40-character name keeps its first 31.
    face = face.substr(0, face.find('\0'));
    m_face.assign(face.substr(0, kFaceChars));
}

void FONTENTRY::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.StartLeaf();
    // SetFace holds a name to 31 characters, so it fits the 32-byte field with a byte to spare.
    // The order of the fields here must stay that of Load.
    ra.PutFixedText(m_face, kStoredFaceBytes);
    ra.PutU8(0);
    ra.PutU8(m_pitchAndFamily);
    ra.PutU8(m_charset);
    ra.WriteLeaf(tag);
}

void FONTENTRY::Load(RECORDARCHIVE& ra)
{
    RECORDLEAF leaf = ra.ReadLeaf();
    // A name filling all 32 bytes loses its last one, where the terminator belongs.
    SetFace(leaf.GetFixedText(kStoredFaceBytes));
    // The byte that Save writes as 0 is read past, whatever it holds, to reach the pitch byte.
    leaf.GetU8();
    m_pitchAndFamily = leaf.GetU8();
    m_charset = leaf.GetU8();
}

// Changes the name alone; pitch and charset keep their values. If the group holds several face
// records, the last one wins.
void FONTENTRY::LoadFaceRecord(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kFaceRecord) {
            RECORDLEAF leaf = ra.ReadLeaf();
            SetFace(leaf.GetFixedText(kStoredFaceBytes));
        } else {
            SkipRecord(ra, tag);
        }
    }
}

// ---- FONTTABLE ----

FONTTABLE::FONTTABLE() : FONTTABLE(faces::ScreenFaces())
{
}

FONTTABLE::FONTTABLE(const faces::FaceSource& source)
{
    AddStandardFaces(source);
    EnsureFirstEntry();
}

FONTTABLE::~FONTTABLE() = default;
FONTTABLE::FONTTABLE(FONTTABLE&&) noexcept = default;
FONTTABLE& FONTTABLE::operator=(FONTTABLE&&) noexcept = default;

void FONTTABLE::EnsureFirstEntry()
{
    if (m_entries.empty())
        Append(std::make_unique<FONTENTRY>(EngineStrings().Load(ids::FaceTimesNewRoman), kFallbackPitchAndFamily,
                                           faces::kAnsiCharset));
}

int16_t FONTTABLE::Append(std::unique_ptr<FONTENTRY> entry)
{
    // With at most 32767 entries the largest index is 32766, so index + 1 fits the low half of a
    // match slot.
    if (m_entries.size() >= kMaxEntries)
        return 0;
    const auto index = int16_t(m_entries.size());
    if (m_namesIndexed) {
        // Whatever throws, the names index only entries that are there.
        const auto name = m_byName.try_emplace(cp1252::Upper(entry->Face()), index);
        try {
            m_entries.push_back(std::move(entry));
        } catch (...) {
            // When an earlier entry already had this name, try_emplace changed nothing and the
            // name must stay with that entry.
            if (name.second)
                m_byName.erase(name.first);
            throw;
        }
    } else {
        m_entries.push_back(std::move(entry));
    }
    // Growing the slots may throw; the entry is then found by none until they are made again.
    if ((m_matchesIndexed + 1) * 2 > m_matchSlots.size()) {
        // The size starts at 64 and doubles, so it stays a power of two, as the mask in MatchSlot
        // requires. With 32 of 64 slots taken the next entry gives 33 x 2 = 66 > 64, and 128 slots
        // are made.
        std::vector<uint32_t> slots(std::max<size_t>(64, m_matchSlots.size() * 2), 0);
        m_matchSlots.swap(slots);
        m_matchesIndexed = 0;
        // Positions in the slots depend on their number, so the older entries are all taken in
        // again. The loop stops before the new entry, which is indexed below in either case.
        for (size_t i = 0; i + 1 < m_entries.size(); ++i)
            IndexMatch(int16_t(i));
    }
    IndexMatch(index);
    return index;
}

// FNV-1a over just what SameMatch compares. The two must change together, or equal entries would
// hash apart and be added twice.
uint32_t FONTTABLE::MatchHash(const FONTENTRY& entry)
{
    uint32_t h = 2166136261u;
    auto mix = [&h](uint8_t byte) { h = (h ^ byte) * 16777619u; };
    for (char c : entry.Face())
        mix(uint8_t(c));
    mix(entry.Charset());
    mix(entry.PitchAndFamily() & 0xF0);
    return h;
}

// Pitch is left out: 0x12 and 0x16 share the family nibble 0x10 and match if name and charset
// agree.
bool FONTTABLE::SameMatch(const FONTENTRY& a, const FONTENTRY& b)
{
    return a.Charset() == b.Charset() && (a.PitchAndFamily() & 0xF0) == (b.PitchAndFamily() & 0xF0) &&
           a.Face() == b.Face();
}

uint32_t& FONTTABLE::MatchSlot(const FONTENTRY& entry, uint32_t hash)
{
    const size_t mask = m_matchSlots.size() - 1;
    // Linear probing that wraps at the end. It stops because Append keeps at least half the slots
    // free.
    for (size_t s = hash & mask;; s = (s + 1) & mask) {
        uint32_t& slot = m_matchSlots[s];
        // The high half of the hash is compared first, which spares most string comparisons; the
        // low half chose the starting slot.
        if (slot == 0 ||
            ((slot & 0xFFFF0000u) == (hash & 0xFFFF0000u) && SameMatch(*m_entries[(slot & 0xFFFF) - 1], entry)))
            return slot;
    }
}

void FONTTABLE::IndexMatch(int16_t index)
{
    const FONTENTRY& entry = *m_entries[size_t(index)];
    const uint32_t hash = MatchHash(entry);
    uint32_t& slot = MatchSlot(entry, hash);
    if (slot == 0) {
        // For example, index 0 with hash 0xABCD1234 is stored as 0xABCD0001, which cannot be taken
        // for a free slot.
        slot = (hash & 0xFFFF0000u) | uint32_t(index + 1);
        ++m_matchesIndexed;
    }
}

int16_t FONTTABLE::FindEntry(const FONTENTRY& entry)
{
    // MatchSlot cannot run without slots: its mask would be 0 - 1.
    if (m_matchSlots.empty())
        return -1;
    const uint32_t slot = MatchSlot(entry, MatchHash(entry));
    if (slot == 0)
        return -1;
    const int16_t index = int16_t((slot & 0xFFFF) - 1);
    // The family nibble is equal already, so only the low nibble can change and the entry's hash
    // stays right.
    m_entries[size_t(index)]->SetPitchAndFamily(entry.PitchAndFamily());
    return index;
}

int16_t FONTTABLE::FindOrAddFace(const FONTENTRY& entry)
{
    if (entry.IsPlaceholder())
        return 0;
    const int16_t found = FindEntry(entry);
    // Copied before the vector grows: entry may be one of ours.
    return found >= 0 ? found : Append(std::make_unique<FONTENTRY>(entry));
}

void FONTTABLE::RefuseWhenFull() const
{
    // A stored table that this one cannot take whole would give formats the wrong faces, and
    // the next save would lose the rest: the load fails instead.
    if (m_entries.size() >= kMaxEntries)
        throw CIntException(ids::DamagedRecord);
}

int16_t FONTTABLE::AddStoredFace(const FONTENTRY& entry)
{
    if (entry.IsPlaceholder())
        return 0;
    const int16_t found = FindEntry(entry);
    if (found >= 0)
        return found;
    // Checked after the search, so a full table still accepts a stored face it already has.
    RefuseWhenFull();
    return Append(std::make_unique<FONTENTRY>(entry));
}

int16_t FONTTABLE::AddPlaceholderFace()
{
    return Append(std::make_unique<FONTENTRY>(FONTENTRY::kPlaceholderFace, 0, faces::kAnsiCharset));
}

const FONTENTRY* FONTTABLE::GetEntry(int16_t index) const
{
    if (index < 0 || size_t(index) >= m_entries.size())
        return nullptr;
    // Each entry is allocated by itself, so the pointer outlives growth of the vector, but not a
    // replacement of the table's contents by a load or a reset.
    return m_entries[size_t(index)].get();
}

bool FONTTABLE::FindFace(std::string_view face, const FONTENTRY** out) const
{
    if (!m_namesIndexed) {
        // Drops what an earlier build may have left if it threw; the flag is set only after the
        // loop is through. Among names alike but for case, try_emplace keeps the lowest index.
        m_byName.clear();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_byName.try_emplace(cp1252::Upper(m_entries[i]->Face()), int16_t(i));
        m_namesIndexed = true;
    }
    const auto same = m_byName.find(cp1252::Upper(face));
    if (same != m_byName.end()) {
        if (out)
            *out = m_entries[size_t(same->second)].get();
        return true;
    }
    if (out)
        *out = GetEntry(0);
    return false;
}

int16_t FONTTABLE::GetStandardFaceIndex(int16_t index)
{
    return index >= 0 && index <= 2 ? index : int16_t(0);
}

int16_t FONTTABLE::MapFace(const FONTTABLE& other, int16_t index)
{
    // A damaged document or clipboard may name a face its table lacks: use the first face.
    const FONTENTRY* entry = other.GetEntry(index);
    return entry ? FindOrAddFace(*entry) : int16_t(0);
}

void FONTTABLE::AddStandardFaces(const faces::FaceSource& source)
{
    STANDARDFACESNAPSHOT* snapshot = CurrentSnapshot();
    // A snapshot that serves another source is passed over, and this source is asked directly.
    if (snapshot && snapshot->m_source == &source) {
        for (const FONTENTRY& entry : snapshot->m_faces)
            FindOrAddFace(entry);
        return;
    }
    std::vector<FONTENTRY> found;
    for (unsigned id : kStandardFaces) {
        const std::string name = EngineStrings().Load(id);
        if (name.empty())
            continue;
        if (std::optional<faces::FaceInfo> face = source.FindFamily(name))
            found.emplace_back(*face);
    }
    for (const FONTENTRY& entry : found)
        FindOrAddFace(entry);
    // The first source used claims the snapshot. m_source marks it as used, so even an empty
    // result is remembered.
    if (snapshot && !snapshot->m_source) {
        snapshot->m_source = &source;
        snapshot->m_faces = std::move(found);
    }
}

// ---- STANDARDFACESNAPSHOT ----

STANDARDFACESNAPSHOT::STANDARDFACESNAPSHOT() : m_outer(CurrentSnapshot())
{
    CurrentSnapshot() = this;
}

// Puts the outer snapshot back unconditionally, so snapshots must end on their own thread in the
// reverse order of their making, as locals do.
STANDARDFACESNAPSHOT::~STANDARDFACESNAPSHOT()
{
    CurrentSnapshot() = m_outer;
}

void FONTTABLE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    // The records carry no index; their order is what gives a stored index its meaning.
    for (const auto& entry : m_entries)
        entry->Save(ra, FONTENTRY::kFaceRecord);
    ra.EndGroup();
}

void FONTTABLE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    FONTTABLE loaded{Empty{}};
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            break;
        if (tag == FONTENTRY::kFaceRecord) {
            FONTENTRY entry;
            entry.Load(ra);
            loaded.AddStoredFace(entry);
        } else {
            SkipRecord(ra, tag);
        }
    }
    // Added after the stored faces so as not to shift their indices. In a full table a missing
    // standard face is dropped without an error, unlike a stored one.
    loaded.AddStandardFaces(faces::ScreenFaces());
    loaded.EnsureFirstEntry();
    *this = std::move(loaded);
}

void FONTTABLE::LoadAndMatchFaces(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    FONTTABLE loaded{Empty{}};
    FamilyList screen(faces::ScreenFaces());
    FamilyList printer(faces::PrinterFaces());
    for (;;) {
        const uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            break;
        if (tag != kOlderFaceRecord) {
            SkipRecord(ra, tag);
            continue;
        }
        FONTENTRY stored;
        stored.LoadFaceRecord(ra);
        const std::string& name = stored.Face();
        // A record without a name would match every face by prefix; it names none.
        std::optional<faces::FaceInfo> face;
        if (!name.empty()) {
            face = screen.Source().FindFamily(name);
            if (!face)
                face = printer.Source().FindFamily(name);
            if (!face)
                face = screen.FirstWithPrefix(name);
            if (!face)
                face = printer.FirstWithPrefix(name);
        }
        if (face) {
            loaded.AddStoredFace(FONTENTRY(*face));
        } else {
            // AddPlaceholderFace would answer 0 in a full table and the record would be lost
            // silently. Placeholders are appended without a search, so each unknown name takes an
            // index of its own.
            loaded.RefuseWhenFull();
            loaded.AddPlaceholderFace();
        }
    }
    loaded.AddStandardFaces(faces::ScreenFaces());
    loaded.EnsureFirstEntry();
    *this = std::move(loaded);
}

// ---- the system table ----

namespace {

std::mutex& SystemTableMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<FONTTABLE>& SystemTableSlot()
{
    static std::unique_ptr<FONTTABLE> table;
    return table;
}

}  // namespace

FONTTABLE& SystemFontTable()
{
    // The table is built with the lock held, and std::mutex is not recursive, so nothing called
    // while making it may ask for the system table.
    std::lock_guard lock(SystemTableMutex());
    std::unique_ptr<FONTTABLE>& table = SystemTableSlot();
    if (!table)
        table = std::make_unique<FONTTABLE>();
    return *table;
}

// The table's address survives, but its old entries are freed: pointers from GetEntry end here,
// and an index taken earlier may now name another face.
void ResetSystemFontTable()
{
    std::lock_guard lock(SystemTableMutex());
    std::unique_ptr<FONTTABLE>& table = SystemTableSlot();
    // In place, so that references taken earlier stay valid.
    if (table)
        *table = FONTTABLE();
    else
        table = std::make_unique<FONTTABLE>();
}
