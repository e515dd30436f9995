// Font face tables: character formats name their face by an index into a table instead of by
// name. One system table per process, built from the screen's faces and only ever grown,
// is what every format in memory indexes; documents and the clipboard store a table of their
// own, whose indices are mapped onto the system table when read back (MapFace).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class RECORDARCHIVE;
namespace faces {
struct FaceInfo;
class FaceSource;
}  // namespace faces

class FONTENTRY {
public:
    static constexpr size_t kFaceChars = 31;        // LF_FACESIZE less the terminator
    static constexpr size_t kStoredFaceBytes = 32;
    static constexpr uint8_t kFaceRecord = 0x81;
    static constexpr char kPlaceholderFace[] = "!!QV DUMMY TYPEFACE!!";

    FONTENTRY() = default;
    FONTENTRY(std::string_view face, uint8_t pitchAndFamily, uint8_t charset);
    explicit FONTENTRY(const faces::FaceInfo& face);

    const std::string& Face() const { return m_face; }
    // Cut at a zero byte and to kFaceChars.
    void SetFace(std::string_view face);
    uint8_t PitchAndFamily() const { return m_pitchAndFamily; }
    void SetPitchAndFamily(uint8_t value) { m_pitchAndFamily = value; }
    uint8_t Charset() const { return m_charset; }
    void SetCharset(uint8_t value) { m_charset = value; }
    bool IsPlaceholder() const { return m_face == kPlaceholderFace; }

    // One face record: leaf tag, then face (32 bytes), a zero byte, pitch and family, charset.
    void Save(RECORDARCHIVE& ra, uint8_t tag = kFaceRecord) const;
    // The body of a face record whose tag the caller has read.
    void Load(RECORDARCHIVE& ra);
    // The older layout: a group (tag read) whose sub-record 0x81 holds only the face name.
    void LoadFaceRecord(RECORDARCHIVE& ra);

private:
    std::string m_face;
    uint8_t m_pitchAndFamily = 0;
    uint8_t m_charset = 0;
};

class FONTTABLE {
public:
    static constexpr uint8_t kOlderFaceRecord = 0x2D;
    // An index is an i16; a table never grows past the largest one.
    static constexpr size_t kMaxEntries = 0x7FFF;

    // The standard faces of the screen; when it has none, Times New Roman alone, so that
    // index 0 always exists.
    FONTTABLE();
    // The same over another source of faces.
    explicit FONTTABLE(const faces::FaceSource& source);
    // A table without entries, for Load or LoadAndMatchFaces to fill.
    struct Empty {};
    explicit FONTTABLE(Empty) {}
    ~FONTTABLE();
    FONTTABLE(FONTTABLE&&) noexcept;
    FONTTABLE& operator=(FONTTABLE&&) noexcept;
    FONTTABLE(const FONTTABLE&) = delete;
    FONTTABLE& operator=(const FONTTABLE&) = delete;

    int16_t GetSize() const { return int16_t(m_entries.size()); }

    // The index of an entry with entry's charset, family nibble and exact face name (its pitch
    // byte then takes entry's), else of a copy appended. A placeholder answers 0, and so does
    // any face when the table is full (reading a stored table refuses that instead).
    int16_t FindOrAddFace(const FONTENTRY& entry);
    // Appends an entry standing for a stored face that no device knows (0 when full).
    int16_t AddPlaceholderFace();
    // Null outside the table. Entries change only through the table, which indexes their names.
    const FONTENTRY* GetEntry(int16_t index) const;
    // The first entry whose face equals face ignoring case; when none, false and the entry at
    // index 0. out may be null.
    bool FindFace(std::string_view face, const FONTENTRY** out) const;
    // Indices of the three faces every system table starts with pass; any other gives 0.
    static int16_t GetStandardFaceIndex(int16_t index);
    // On the system table: the index here of other's face at index, added when absent; an
    // index outside other answers 0.
    int16_t MapFace(const FONTTABLE& other, int16_t index);

    // The table as a group: tag, one face record per entry, 0xFF.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // A group written by Save (tag read), then the screen's standard faces. The table is
    // replaced only when the whole group was read; a group of more faces than an index can
    // reach raises CIntException (ids::DamagedRecord).
    void Load(RECORDARCHIVE& ra);
    // The older face group (tag read): each stored name becomes the screen's face of that name,
    // else the printer's, else the first screen face and then printer face whose name begins
    // with it, else a placeholder; the screen's standard faces follow. Too many faces fail as
    // in Load.
    void LoadAndMatchFaces(RECORDARCHIVE& ra);
    // Each standard face that source offers, in the standard order.
    void AddStandardFaces(const faces::FaceSource& source);

private:
    // The stored faces gave nothing and the screen has no standard face.
    void EnsureFirstEntry();
    // The new entry's index; 0 (and nothing added) when the table is full.
    int16_t Append(std::unique_ptr<FONTENTRY> entry);
    // The index of the entry matching entry as FindOrAddFace matches (its pitch byte then
    // takes entry's), or -1.
    int16_t FindEntry(const FONTENTRY& entry);
    // Raises CIntException (ids::DamagedRecord) when no entry can be added.
    void RefuseWhenFull() const;
    // A stored face while a table is read: FindOrAddFace, refusing when full.
    int16_t AddStoredFace(const FONTENTRY& entry);

    // What FindOrAddFace matches on: the exact name, the charset and the family nibble.
    static uint32_t MatchHash(const FONTENTRY& entry);
    static bool SameMatch(const FONTENTRY& a, const FONTENTRY& b);
    // Takes the entry at index into the match slots unless an earlier one matches alike.
    void IndexMatch(int16_t index);
    // The match slot of the first entry taken in that matches entry, or the free slot where
    // it would go; the slots must not be empty.
    uint32_t& MatchSlot(const FONTENTRY& entry, uint32_t hash);

    std::vector<std::unique_ptr<FONTENTRY>> m_entries;
    // Lookups cost no walk over the table. Each entry's match is found through open
    // addressing: a slot holds the entry's index + 1 in its low half (0 for none) and the
    // high half of its hash; at most half the slots are taken. The names, upper-cased, are
    // indexed on the first FindFace, which the tables that documents read never need.
    std::vector<uint32_t> m_matchSlots;
    size_t m_matchesIndexed = 0;
    mutable std::unordered_map<std::string, int16_t> m_byName;
    mutable bool m_namesIndexed = false;
};

// While one lives on a thread, the standard faces that tables made there add are asked of a
// face source once and then reused: a batch of loads (the wizard's merge) works with one view
// of the screen's faces instead of asking for them again for every document. Snapshots nest;
// the innermost serves, for the first source it was used with.
class STANDARDFACESNAPSHOT {
public:
    STANDARDFACESNAPSHOT();
    ~STANDARDFACESNAPSHOT();
    STANDARDFACESNAPSHOT(const STANDARDFACESNAPSHOT&) = delete;
    STANDARDFACESNAPSHOT& operator=(const STANDARDFACESNAPSHOT&) = delete;

private:
    friend class FONTTABLE;
    STANDARDFACESNAPSHOT* m_outer;
    const faces::FaceSource* m_source = nullptr;  // null until first used
    std::vector<FONTENTRY> m_faces;
};

// The process's system face table, made from the screen's faces on first use.
FONTTABLE& SystemFontTable();
// Tests: rebuilds the system table in place from the current screen source.
void ResetSystemFontTable();
