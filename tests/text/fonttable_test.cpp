/*
 * Exercises the font table from seeding to storage: a table takes standard faces from a face
 * source, finds or appends further faces by index, and travels through a record archive as a
 * tagged group. Most tests flatten the table with Entries and compare it with a literal list, so
 * the order of entries counts as much as their contents. Tables built without a source, and the
 * loads, consult the current screen, which tests swap through faces::SetScreenFaces. Two loaders
 * are covered, Load for full face records and LoadAndMatchFaces for older records that hold a name
 * alone. The last tests cover the shared system table and the snapshots that spare repeated
 * lookups.
 */
#include "text/fonttable.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/storage/bytearchive.h"
#include "support/fakefaces.h"
#include "support/fakefacesource.h"
#include "support/recordbytes.h"

using faces::FaceInfo;
using faces::FakeFaceSource;
using faces::kArial;
using faces::kCourier;
using faces::kTimes;

namespace {

const std::string kPlaceholder = FONTENTRY::kPlaceholderFace;

// A face record as a table stores it.
std::string FaceRecord(const std::string& name, uint8_t pitchAndFamily, uint8_t charset)
{
    // The length 35 is stored low byte first and covers the 32-byte name field, one zero byte, the
    // pitch and family, and the charset.
    return Bytes({0x81, 35, 0}) + Padded(name, 32) + Bytes({0, pitchAndFamily, charset});
}

// A face of the older layout: a group whose sub-record 0x81 holds the name.
std::string OlderFaceRecord(const std::string& name, const std::string& otherSubRecords = {})
{
    // 0x2D opens the group and 0xFF closes it. The name record is 32 bytes long and carries no
    // pitch, family or charset, so a loader has to take those from a device face. The other
    // sub-records come before the name, which shows that the loader searches for it.
    return Bytes({0x2D}) + otherSubRecords + Bytes({0x81, 32, 0}) + Padded(name, 32) + Bytes({0xFF});
}

// Flattens a table in index order. The int16_t counter suffices even for a full table of 32767
// entries: it reaches 32767, fails the comparison and stops before it could overflow.
std::vector<FaceInfo> Entries(const FONTTABLE& table)
{
    std::vector<FaceInfo> out;
    for (int16_t i = 0; i < table.GetSize(); ++i) {
        const FONTENTRY* e = table.GetEntry(i);
        out.push_back({e->Face(), e->PitchAndFamily(), e->Charset()});
    }
    return out;
}

// A placeholder entry has zero for pitch, family and charset, whatever record it stands in for.
FaceInfo Placeholder()
{
    return {kPlaceholder, 0, 0};
}

class FontTableTest : public ::testing::Test {
protected:
    // The first list is the screen and the second the printer. The standard faces are scattered
    // among the others and run Courier, Arial, Times, so a table that copied the device's order
    // would fail. The order within a list also matters for prefix matches, where the first hit
    // wins.
    faces::FakeFaces m_faces{{kCourier,
                              {"Futura Book", 0x22, 0},
                              kArial,
                              {"Garamond Premier", 0x12, 0},
                              kTimes,
                              {"Modern Gothic", 0x32, 0}},
                             {{"Futura Heavy", 0x22, 0}, {"Letter Gothic", 0x31, 0}, {"Optima Printer", 0x22, 0}}};
};

}  // namespace

// ---- building ----

TEST(FontTable, StandardFacesAreAddedInTheirOwnOrderFromTheSource)
{
    struct Case {
        const char* name;
        std::vector<FaceInfo> source;
        std::vector<FaceInfo> expected;
    };
    // The table's order is Times, Arial, Courier, then Modern and Script, each present only if the
    // source has it. Lookup ignores case but keeps the source's spelling, as "arial" shows. If
    // nothing matches, one built-in Times New Roman entry is added, so index 0 exists even for an
    // empty source.
    const Case cases[] = {
        {"all three", {kCourier, kArial, kTimes}, {kTimes, kArial, kCourier}},
        {"vector faces when offered", {{"Script", 0x42, 1}, kArial, {"Modern", 0x31, 1}},
         {kArial, {"Modern", 0x31, 1}, {"Script", 0x42, 1}}},
        {"the source's spelling", {{"arial", 0x22, 0}}, {{"arial", 0x22, 0}}},
        {"no standard face", {{"Zapf", 0x52, 0}}, {{"Times New Roman", 0x16, 0}}},
        {"no face at all", {}, {{"Times New Roman", 0x16, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFaceSource source(c.source);
        EXPECT_EQ(Entries(FONTTABLE(source)), c.expected);
    }
}

TEST_F(FontTableTest, TheDefaultTableUsesTheScreen)
{
    EXPECT_EQ(Entries(FONTTABLE()), (std::vector<FaceInfo>{kTimes, kArial, kCourier}));
}

// ---- finding and adding ----

TEST(FontTable, FindOrAddFaceMatchesCharsetFamilyAndExactName)
{
    // A result of 1 means the existing Arial entry was used; 3 means a new entry was appended
    // behind the three standard ones.
    struct Case {
        const char* name;
        FONTENTRY entry;
        int16_t index;
        uint8_t storedPitchAndFamily;
    };
    const std::string longName(40, 'L');
    // The family is the high half of the byte and the pitch the low half. 0x26 against 0x22
    // differs in pitch alone, so entry 1 is reused and its byte overwritten; 0x12 has another high
    // half and gets its own entry. Unlike FindFace, this match respects case.
    const Case cases[] = {
        {"the same face", {"Arial", 0x22, 0}, 1, 0x22},
        {"another pitch updates the entry", {"Arial", 0x26, 0}, 1, 0x26},
        {"another charset", {"Arial", 0x22, 1}, 3, 0x22},
        {"another family", {"Arial", 0x12, 0}, 3, 0x12},
        {"another case", {"arial", 0x22, 0}, 3, 0x22},
        {"a new face", {"Zapf", 0x52, 2}, 3, 0x52},
        {"a long name, cut", {longName, 0x22, 0}, 3, 0x22},
    };
    FakeFaceSource source({kTimes, kArial, kCourier});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, since an entry appended by one case would shift the indexes
        // expected by the next.
        FONTTABLE table(source);
        EXPECT_EQ(table.FindOrAddFace(c.entry), c.index);
        // The size grows by one at most: index 1 leaves 3 entries, index 3 makes 4.
        EXPECT_EQ(table.GetSize(), std::max<int16_t>(3, c.index + 1));
        EXPECT_EQ(table.GetEntry(c.index)->PitchAndFamily(), c.storedPitchAndFamily);
        // Compared with the entry's own name, because the constructor has already cut the 40
        // characters to 31.
        EXPECT_EQ(table.GetEntry(c.index)->Face(), c.entry.Face());
        // Asked again, the same index.
        EXPECT_EQ(table.FindOrAddFace(c.entry), c.index);
    }
}

TEST(FontTable, FaceNamesAreCutToThirtyOneCharacters)
{
    EXPECT_EQ(FONTENTRY(std::string(40, 'x'), 0, 0).Face(), std::string(31, 'x'));
    // The explicit length of 6 keeps the zero byte inside the string. The name ends there, so the
    // letters behind it are dropped.
    EXPECT_EQ(FONTENTRY(std::string("Ari\0al", 6), 0, 0).Face(), "Ari");
    FONTENTRY entry;
    entry.SetFace(std::string(31, 'y') + "z");
    EXPECT_EQ(entry.Face(), std::string(31, 'y'));
}

// Index 0 serves as the answer for a face that cannot be resolved, so looking up a placeholder
// must not add an entry or return an existing placeholder's index.
TEST(FontTable, ThePlaceholderIsNeverFoundOrAddedButCanBeAppended)
{
    FakeFaceSource source({kTimes, kArial});
    FONTTABLE table(source);
    EXPECT_EQ(table.FindOrAddFace(FONTENTRY(kPlaceholder, 0x22, 0)), 0);
    EXPECT_EQ(table.GetSize(), 2);

    // Each call appends, even if the table already ends in a placeholder, so the indexes are 2 and
    // then 3.
    EXPECT_EQ(table.AddPlaceholderFace(), 2);
    EXPECT_EQ(table.AddPlaceholderFace(), 3);
    EXPECT_TRUE(table.GetEntry(3)->IsPlaceholder());
    EXPECT_EQ(table.FindOrAddFace(*table.GetEntry(3)), 0);
}

TEST(FontTable, GetEntryAndFindFace)
{
    FakeFaceSource source({kTimes, kArial});
    FONTTABLE table(source);
    // Covers both sides of the valid range 0 to 1: the nearest indexes outside it and the extremes
    // of int16_t.
    for (int16_t index : {int16_t(-1), int16_t(2), int16_t(0x7FFF), int16_t(-32768)})
        EXPECT_EQ(table.GetEntry(index), nullptr) << index;

    const FONTENTRY* found = nullptr;
    // FindFace compares whole names without regard to case. On failure it returns false but still
    // sets the pointer to entry 0, so callers must use the result to tell a hit from the fallback.
    // The pointer argument may be null.
    EXPECT_TRUE(table.FindFace("ARIAL", &found));
    EXPECT_EQ(found, table.GetEntry(1));
    EXPECT_FALSE(table.FindFace("Zapf", &found));
    EXPECT_EQ(found, table.GetEntry(0));
    EXPECT_FALSE(table.FindFace("Aria", nullptr));
    EXPECT_TRUE(table.FindFace("times new roman", nullptr));

    // Of several entries whose names differ only in case, the first answers; a later one of
    // the same name in another case does not take its place.
    EXPECT_EQ(table.FindOrAddFace({"ZAPF", 0x52, 0}), 2);
    // This entry differs from the previous one in charset as well as case, and the next one in
    // case alone; each is a separate face to FindOrAddFace.
    EXPECT_EQ(table.FindOrAddFace({"Zapf", 0x52, 2}), 3);
    EXPECT_EQ(table.FindOrAddFace({"zapf", 0x52, 0}), 4);
    EXPECT_TRUE(table.FindFace("Zapf", &found));
    EXPECT_EQ(found, table.GetEntry(2));
}

TEST(FontTable, GetStandardFaceIndexKeepsOnlyTheFirstThree)
{
    // Indexes 0 to 2 pass unchanged. Anything else, negative values included, becomes 0 instead of
    // being clamped to the nearest end.
    const std::pair<int16_t, int16_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {0x7FFF, 0}, {-32768, 0}};
    for (auto [index, expected] : cases)
        EXPECT_EQ(FONTTABLE::GetStandardFaceIndex(index), expected) << index;
}

TEST_F(FontTableTest, MapFaceFindsOrAddsTheOtherTablesFace)
{
    // Built from the screen, so Times New Roman is 0, Arial 1 and Courier New 2.
    FONTTABLE system;
    FONTTABLE stored;
    // Load starts behind the group's tag, so the bytes hold the records and the closing 0xFF
    // without an opening tag. The screen then supplies the two standard faces the group lacks, at
    // indexes 2 and 3.
    Read(Bytes({}) + FaceRecord("Zapf", 0x52, 0) + FaceRecord("Arial", 0x22, 0) + Bytes({0xFF}),
         [&](RECORDARCHIVE& ra) { stored.Load(ra); });
    stored.AddPlaceholderFace();  // index 4: after Zapf, Arial, Times New Roman, Courier New

    EXPECT_EQ(system.MapFace(stored, 1), 1);  // Arial
    // The first mapping appends Zapf to the system table at 3; the repeat must find that entry,
    // which the final size of 4 confirms.
    EXPECT_EQ(system.MapFace(stored, 0), 3);  // Zapf, added
    EXPECT_EQ(system.MapFace(stored, 0), 3);
    EXPECT_EQ(system.MapFace(stored, 2), 0);  // Times New Roman
    EXPECT_EQ(system.MapFace(stored, 4), 0);  // the placeholder
    EXPECT_EQ(system.GetSize(), 4);
}

TEST_F(FontTableTest, MapFaceOfAnIndexOutsideTheOtherTableAnswersTheFirstFace)
{
    // An index that the other table does not have maps to 0 and adds nothing, so the three
    // standard entries remain. Index 1 is the nearest miss, as the other table holds a single
    // entry.
    FONTTABLE system;
    FakeFaceSource oneFace({{"Zapf", 0x52, 0}});
    FONTTABLE other(oneFace);  // only the fallback face
    for (int16_t index : {int16_t(1), int16_t(-1), int16_t(-2), int16_t(0x7FFF), int16_t(-32768)})
        EXPECT_EQ(system.MapFace(other, index), 0) << index;
    EXPECT_EQ(system.GetSize(), 3);
}

// ---- stored form ----

TEST(FontTable, SaveWritesTheGroupWithOneFaceRecordPerEntry)
{
    FakeFaceSource source({{"Times New Roman", 0x12, 0}, {"Arial", 0x22, 1}});
    FONTTABLE table(source);
    // The group tag 40 is whatever the caller passes to Save. Each name is filled with zeros to 32
    // bytes: 15 + 17 for Times New Roman and 5 + 27 for Arial.
    const std::string expected = Bytes({40}) +
                                 Bytes({0x81, 35, 0}) + "Times New Roman" + std::string(17, '\0') +
                                 Bytes({0, 0x12, 0}) +
                                 Bytes({0x81, 35, 0}) + "Arial" + std::string(27, '\0') + Bytes({0, 0x22, 1}) +
                                 Bytes({0xFF});
    EXPECT_EQ(Write([&](RECORDARCHIVE& ra) { table.Save(ra, 40); }), expected);
}

TEST_F(FontTableTest, LoadKeepsTheStoredFacesFirstThenTheMissingStandardFaces)
{
    // Unknown records must be skipped whole. The leaf 0x90 is passed over by its length of 2. The
    // group 0x05 holds another group, 0x06, so the two 0xFF bytes close the inner and then the
    // outer one; stopping at the first would end the load early. The two Arial records share
    // family and charset, so they merge and the later pitch, 0x22, stays.
    const std::string group = FaceRecord("Zapf", 0x52, 0) +
                              Bytes({0x90, 2, 0, 7, 7}) +                    // an unknown leaf
                              Bytes({0x05, 0x06, 0x91, 1, 0, 9, 0xFF, 0xFF}) +  // an unknown group
                              FaceRecord("Arial", 0x26, 0) +
                              FaceRecord("Arial", 0x22, 0) +  // the same face again: merged
                              Bytes({0xFF});
    FONTTABLE table;
    Read(group, [&](RECORDARCHIVE& ra) { table.Load(ra); });
    EXPECT_EQ(Entries(table), (std::vector<FaceInfo>{{"Zapf", 0x52, 0}, kArial, kTimes, kCourier}));
}

TEST_F(FontTableTest, SavedTablesLoadBackUnchanged)
{
    FONTTABLE table;
    table.FindOrAddFace(FONTENTRY("Zapf", 0x52, 2));
    // The charset differs from that of the standard Arial, so this becomes a second Arial entry,
    // and the round trip must keep the two apart.
    table.FindOrAddFace(FONTENTRY("Arial", 0x22, 1));
    const std::string bytes = Write([&](RECORDARCHIVE& ra) { table.Save(ra, 40); });

    FONTTABLE loaded;
    loaded.AddPlaceholderFace();  // replaced by the load
    Read(bytes, [&](RECORDARCHIVE& ra) {
        // The caller reads the group's tag before handing the archive to Load.
        EXPECT_EQ(ra.ReadTag(), 40);
        loaded.Load(ra);
    });
    EXPECT_EQ(Entries(loaded), Entries(table));
}

TEST_F(FontTableTest, LoadOfAnEmptyGroupOnAScreenWithoutFacesStillHasTheFirstFace)
{
    // Neither the group nor the screen supplies a face here, so the load itself has to add the
    // built-in one.
    FakeFaceSource none;
    faces::SetScreenFaces(&none);
    FONTTABLE table;
    Read(Bytes({0xFF}), [&](RECORDARCHIVE& ra) { table.Load(ra); });
    EXPECT_EQ(Entries(table), (std::vector<FaceInfo>{{"Times New Roman", 0x16, 0}}));
}

TEST_F(FontTableTest, FaceRecordsAreReadWithinTheirLength)
{
    struct Case {
        const char* name;
        std::string record;
        FaceInfo expected;
    };
    // The record's length, not the name's terminator, decides where the next record starts. In the
    // second case 38 is three more than the fields need; if the surplus were left unread, those
    // bytes would be taken for tags.
    const Case cases[] = {
        {"unterminated name: 31 characters kept",
         Bytes({0x81, 35, 0}) + std::string(32, 'A') + Bytes({0, 0x22, 0}), {std::string(31, 'A'), 0x22, 0}},
        {"surplus bytes skipped", Bytes({0x81, 38, 0}) + Padded("Zapf", 32) + Bytes({0, 0x52, 0, 1, 2, 3}),
         {"Zapf", 0x52, 0}},
        {"bytes after the terminator ignored", Bytes({0x81, 35, 0}) + Padded(std::string("Za\0pf", 5), 32) +
                                                   Bytes({0, 0x52, 0}), {"Za", 0x52, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FONTTABLE table;
        Read(c.record + Bytes({0xFF}), [&](RECORDARCHIVE& ra) { table.Load(ra); });
        ASSERT_GE(table.GetSize(), 1);
        // Only the first entry is compared, because the load appends the standard faces behind it.
        EXPECT_EQ(Entries(table)[0], c.expected);
    }

    // The cut name is stored terminated.
    FONTTABLE table;
    Read(cases[0].record + Bytes({0xFF}), [&](RECORDARCHIVE& ra) { table.Load(ra); });
    const std::string saved = Write([&](RECORDARCHIVE& ra) { table.Save(ra, 40); });
    // Position 1 skips the group tag; 3 + 35 covers one record's header and contents. The contents
    // are 31 letters, the terminator, the zero byte, 0x22 and 0, which makes 35.
    EXPECT_EQ(saved.substr(1, 3 + 35), Bytes({0x81, 35, 0}) + std::string(31, 'A') + Bytes({0, 0, 0x22, 0}));
}

TEST_F(FontTableTest, ADamagedGroupLeavesTheTableAsItWas)
{
    // Two kinds of failure are told apart: a record too short for its fields raises CIntException
    // with DamagedRecord, while a stream that ends early raises the archive's own exception.
    struct Case {
        const char* name;
        std::string bytes;
        bool damagedRecord;  // else the stream ends
    };
    // The first case starts with a good record, so a loader that filled the table as it read would
    // leave Zapf behind. The cut record keeps 20 bytes, its 3-byte header and 17 of the promised
    // 35. The older record declares 31 bytes where the name needs 32.
    const Case cases[] = {
        {"a face record too short", FaceRecord("Zapf", 0x52, 0) + Bytes({0x81, 34, 0}) + Padded("Zapf", 32) +
                                        Bytes({0, 0x52, 0xFF}), true},
        {"no end byte", FaceRecord("Zapf", 0x52, 0), false},
        {"a record cut short", FaceRecord("Zapf", 0x52, 0).substr(0, 20), false},
        {"an older record too short", OlderFaceRecord("Zapf").substr(0, 2) + Bytes({31, 0}) + Padded("Zapf", 31) +
                                          Bytes({0xFF, 0xFF}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FONTTABLE table;
        const std::vector<FaceInfo> before = Entries(table);
        auto load = [&](RECORDARCHIVE& ra) {
            // The older group's tag 0x2D as first byte selects the matching loader; the other
            // cases begin with 0x81.
            if (c.bytes[0] == 0x2D)
                table.LoadAndMatchFaces(ra);
            else
                table.Load(ra);
        };
        if (c.damagedRecord) {
            // Caught by hand instead of with EXPECT_THROW, since the exception's code has to be
            // checked too.
            try {
                Read(c.bytes, load);
                ADD_FAILURE() << "no exception";
            } catch (const CIntException& e) {
                EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord));
            }
        } else {
            EXPECT_THROW(Read(c.bytes, load), stg::CArchiveException);
        }
        EXPECT_EQ(Entries(table), before);
    }
}

namespace {

// A group of count faces of distinct names, each stored repeats times.
std::string ManyFaces(size_t count, int repeats = 1)
{
    std::string group;
    // Each round raises the pitch by one, from 0x22 to 0x23, and leaves the family half alone, so
    // the repeats match the earlier entries and the final byte shows which round was stored last.
    for (int r = 0; r < repeats; ++r)
        for (size_t i = 0; i < count; ++i)
            group += FaceRecord("Face " + std::to_string(i), uint8_t(0x22 + r), 0);
    return group + Bytes({0xFF});
}

}  // namespace

TEST_F(FontTableTest, AStoredTableTakesAsManyFacesAsAnIndexReaches)
{
    // Faces stored again merge into their entries, however many records there are.
    FONTTABLE table;
    // The 65534 records yield 32767 entries: the limit applies to distinct faces, not to records
    // read. With the table full, the missing standard faces are left out and the load still
    // succeeds.
    Read(ManyFaces(FONTTABLE::kMaxEntries, 2), [&](RECORDARCHIVE& ra) { table.Load(ra); });
    ASSERT_EQ(size_t(table.GetSize()), FONTTABLE::kMaxEntries);
    EXPECT_EQ(table.GetEntry(int16_t(FONTTABLE::kMaxEntries - 1))->Face(), "Face 32766");
    EXPECT_EQ(table.GetEntry(int16_t(FONTTABLE::kMaxEntries - 1))->PitchAndFamily(), 0x23);
}

TEST_F(FontTableTest, AStoredTableOfMoreFacesThanAnIndexReachesFailsTheLoad)
{
    std::string older;
    // The bound is inclusive, which gives one face more than the table can hold. None of the names
    // matches a device, so each would need a placeholder of its own.
    for (size_t i = 0; i <= FONTTABLE::kMaxEntries; ++i)
        older += OlderFaceRecord("Unknown " + std::to_string(i));
    const struct {
        const char* name;
        std::string bytes;
        bool older;
    } cases[] = {
        {"faces", ManyFaces(FONTTABLE::kMaxEntries + 1), false},
        {"older faces that no device has", older + Bytes({0xFF}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FONTTABLE table;
        const std::vector<FaceInfo> before = Entries(table);
        EXPECT_EQ(IntExceptionCode([&] {
                      Read(c.bytes, [&](RECORDARCHIVE& ra) { c.older ? table.LoadAndMatchFaces(ra) : table.Load(ra); });
                  }),
                  int32_t(ids::DamagedRecord));
        EXPECT_EQ(Entries(table), before);
    }
}

// ---- the older face group ----

TEST_F(FontTableTest, OlderFacesMatchTheScreenThenThePrinterThenByPrefix)
{
    // Nine face records give eight entries, because the last one matches the entry that "Futura"
    // already produced. Exact matches ignore case, so "arial" finds Arial, but prefixes do not, so
    // "garamond" finds nothing. An empty name would begin every face, yet it gets a placeholder.
    // The arial record also puts a leaf and an empty group before its name.
    const std::string group = OlderFaceRecord("Letter Gothic") +     // the printer's only
                              OlderFaceRecord("Garamond") +          // begins a screen face
                              OlderFaceRecord("Optima") +            // begins a printer face
                              OlderFaceRecord("Futura") +            // both: the screen's
                              OlderFaceRecord("garamond") +          // prefixes compare case
                              OlderFaceRecord("Nothing Like It") +   // no device has it
                              Bytes({0x90, 1, 0, 0}) +               // an unknown record
                              OlderFaceRecord("arial", Bytes({0x82, 2, 0, 1, 2, 0x07, 0xFF})) +
                              OlderFaceRecord("") +                  // names nothing
                              OlderFaceRecord("Futura Book") +       // already present
                              Bytes({0xFF});
    FONTTABLE table;
    Read(group, [&](RECORDARCHIVE& ra) { table.LoadAndMatchFaces(ra); });
    EXPECT_EQ(Entries(table), (std::vector<FaceInfo>{{"Letter Gothic", 0x31, 0},
                                                     {"Garamond Premier", 0x12, 0},
                                                     {"Optima Printer", 0x22, 0},
                                                     {"Futura Book", 0x22, 0},
                                                     Placeholder(),
                                                     Placeholder(),
                                                     kArial,
                                                     Placeholder(),
                                                     kTimes,
                                                     kCourier}));
}

TEST_F(FontTableTest, OlderFacesPreferTheExactScreenFaceToAPrefix)
{
    // The longer name comes first, so a search that tried prefixes in source order before exact
    // names would give "Gill Sans" the Light face. This screen has no standard face, and as the
    // table is not empty, no built-in one is added.
    FakeFaceSource screen({{"Gill Sans Light", 0x22, 0}, {"Gill Sans", 0x22, 0}});
    faces::SetScreenFaces(&screen);
    FONTTABLE table;
    Read(OlderFaceRecord("Gill Sans") + OlderFaceRecord("Gill") + Bytes({0xFF}),
         [&](RECORDARCHIVE& ra) { table.LoadAndMatchFaces(ra); });
    // "Gill" takes the first family that begins with it, in the source's order.
    EXPECT_EQ(Entries(table), (std::vector<FaceInfo>{{"Gill Sans", 0x22, 0}, {"Gill Sans Light", 0x22, 0}}));
}

// ---- the system table ----

TEST_F(FontTableTest, TheSystemTableIsRebuiltInPlaceFromTheScreen)
{
    // Other code may hold this reference, so a reset must refill the same object and not replace
    // it. The checks below read the new contents through the old reference.
    FONTTABLE& system = SystemFontTable();
    EXPECT_EQ(&SystemFontTable(), &system);

    FakeFaceSource screen({kArial});
    faces::SetScreenFaces(&screen);
    ResetSystemFontTable();
    EXPECT_EQ(&SystemFontTable(), &system);
    EXPECT_EQ(Entries(system), (std::vector<FaceInfo>{kArial}));

    // The local source ends with this test, so the screen must stop pointing to it before then.
    faces::SetScreenFaces(&m_faces.screen);
    ResetSystemFontTable();
    EXPECT_EQ(Entries(system), (std::vector<FaceInfo>{kTimes, kArial, kCourier}));

    faces::SetScreenFaces(nullptr);
    ResetSystemFontTable();  // the real screen again, for whoever comes next
    EXPECT_TRUE(system.FindFace("Arial", nullptr));
}

// ---- standard-face snapshots ----

namespace {

// Counts the lookups a table makes of its standard faces.
class CountingFaceSource : public FakeFaceSource {
public:
    using FakeFaceSource::FakeFaceSource;
    // Counts the call and passes it on, so the answers stay those of the plain fake source.
    std::optional<FaceInfo> FindFamily(const std::string& name) const override
    {
        ++lookups;
        return FakeFaceSource::FindFamily(name);
    }
    // Mutable because FindFamily is const.
    mutable int lookups = 0;
};

}  // namespace

TEST_F(FontTableTest, ASnapshotAsksTheSourceOnceAndGivesTheSameTables)
{
    const std::string group = FaceRecord("Zapf", 0x52, 0) + FaceRecord("Arial", 0x26, 0) + Bytes({0xFF});
    CountingFaceSource screen{{kCourier, kArial, {"Modern", 0x31, 1}, kTimes}};
    CountingFaceSource other{{kArial}};
    faces::SetScreenFaces(&screen);
    auto load = [&] {
        // An Empty table asks for no standard faces when built, so the lookups counted come from
        // Load alone.
        FONTTABLE table{FONTTABLE::Empty{}};
        Read(group, [&](RECORDARCHIVE& ra) { table.Load(ra); });
        return Entries(table);
    };
    const std::vector<FaceInfo> expected = load();
    // The cost of one pass over the standard faces, measured without a snapshot; the later counts
    // are multiples of it.
    const int perTable = screen.lookups;
    ASSERT_GT(perTable, 0);
    EXPECT_EQ(Entries(FONTTABLE(other)), (std::vector<FaceInfo>{kArial}));
    {
        STANDARDFACESNAPSHOT snapshot;
        screen.lookups = 0;
        // Three loads cost one pass: the first fills the snapshot and the other two are answered
        // from it.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(load(), expected) << i;
        EXPECT_EQ(screen.lookups, perTable);
        // Only the first source a snapshot served is kept; another is asked every time.
        other.lookups = 0;
        EXPECT_EQ(Entries(FONTTABLE(other)), (std::vector<FaceInfo>{kArial}));
        EXPECT_EQ(Entries(FONTTABLE(other)), (std::vector<FaceInfo>{kArial}));
        // The snapshot already belongs to the screen, so both tables built from the other source
        // pay for a full pass.
        EXPECT_EQ(other.lookups, 2 * perTable);
        {
            // An inner snapshot starts afresh and gives way to the outer one when it ends.
            STANDARDFACESNAPSHOT inner;
            EXPECT_EQ(load(), expected);
            // The second pass is the inner snapshot's own; it does not borrow what the outer one
            // holds.
            EXPECT_EQ(screen.lookups, 2 * perTable);
        }
        EXPECT_EQ(load(), expected);
        // The count stays at two passes, which shows that the outer snapshot kept its answers
        // while the inner one was active.
        EXPECT_EQ(screen.lookups, 2 * perTable);
    }
    // Without a snapshot every table asks again, so a changed screen is seen.
    screen.lookups = 0;
    EXPECT_EQ(load(), expected);
    EXPECT_EQ(screen.lookups, perTable);
}
