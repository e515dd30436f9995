// Data links and the link list: connect strings, display names, the default link, the
// stored form of group 43 byte by byte, and damaged or unexpected input.
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "database/datalink.h"
#include "database/datalinklist.h"
#include "database/dsnrecord.h"
#include "document/core/cintexception.h"
#include "document/core/enginestrings.h"
#include "document/core/recordarchive.h"
#include "platform/paths/programpaths.h"
#include "platform/storage/bytearchive.h"
#include "platform/strings/stringtable.h"
#include "support/recordbytes.h"

namespace {

// Save writes the group tag and the closing 0xFF itself, so the result can be compared with a
// complete fixture. Load is not symmetrical: it expects its caller to have consumed the tag
// already.
std::vector<uint8_t> SaveList(const DATALINKLIST& list, uint8_t tag = 43)
{
    return WriteBytes([&](RECORDARCHIVE& ra) { list.Save(ra, tag); });
}

// Reads the group tag itself, as the document does, then the list.
void LoadList(const std::vector<uint8_t>& bytes, DATALINKLIST& list)
{
    // A failed load throws out of this helper, and the overflow test relies on that to catch the
    // error code. The expectation covers the return value of a load that completes.
    ReadGroup(bytes, 43, [&](RECORDARCHIVE& ra) { EXPECT_TRUE(list.Load(ra)); });
}

// ArchiveError stands for a CArchiveException and RecordError for a CIntException. OtherError
// covers a wrong group tag as well as a foreign exception, so tests can accept the first two and
// still notice a third kind.
enum class Outcome { Read, ArchiveError, RecordError, OtherError };

// Turns the way a load ends into a value, so a loop over many inputs can go on after a failure.
// Read means that nothing was thrown; the return value of Load is not looked at.
Outcome TryLoad(const std::vector<uint8_t>& bytes, DATALINKLIST& list)
{
    try {
        RecordReader r(bytes);
        // The tag is read inside the try block because an empty input already fails here, and that
        // failure has to be classified like a later one.
        if (r.ra.ReadTag() != 43)
            return Outcome::OtherError;
        list.Load(r.ra);
        return Outcome::Read;
    } catch (const stg::CArchiveException&) {
        return Outcome::ArchiveError;
    } catch (const CIntException&) {
        return Outcome::RecordError;
    } catch (...) {
        return Outcome::OtherError;
    }
}

// GetDisplayName fills a string passed by reference; this wrapper makes the result usable inside
// an expectation.
std::string DisplayName(const DATALINK& link)
{
    std::string s;
    link.GetDisplayName(s);
    return s;
}

// A link name holds at most kNameChars characters, so the text from the string table is cut to the
// same length before it is compared. A shorter text passes through substr unchanged.
std::string NoDatabaseName()
{
    return EngineStrings().Load(ids::NoDatabaseLink).substr(0, DATALINK::kNameChars);
}

// A fixed pattern keeps the fixture bytes the same on each machine. A new link would otherwise
// carry a pattern built from the program directory.
constexpr char kPattern[] = "/opt/forms/*.mdb";

// The two links of the byte-level fixture: the form-file link and a table link.
void FillFormFileLink(DATALINK& link)
{
    link.SetNoDatabase(true);
    link.SetDefault(true);
    link.SetName("In the form");
    link.SetDatabasePattern(kPattern);
}

// Gives the text fields distinct values and sets the two flags that the form-file link leaves
// clear, so swapped fields or flags show up in the byte comparison.
void FillTableLink(DATALINK& link)
{
    link.GetSource().SetName("Sales");
    link.GetSource().SetConnection("DSN=Sales;UID=clerk");
    link.GetLocation().SetFirstText("cat");
    link.GetLocation().SetSecondText("dbo");
    link.GetLocation().SetTableName("Orders");
    link.GetLocation().SetFourthText("extra");
    COLDESC c;
    c.SetFieldTag(3);
    c.SetName("CustomerST");
    c.SetSqlType(12);
    c.SetCharLength(255);
    c.SetPrecision(255);
    c.SetScale(0);
    link.GetColumns().Append(c);
    // Append keeps its own copy, so the same object can be refilled for the second column. The
    // scale is not set again: the 0 from the first column carries over and is expected in the
    // second column's bytes.
    c.SetFieldTag(7);
    c.SetName("NotesLT");
    c.SetSqlType(sqltype::LongVarChar);
    // The negative length checks the sign on the way through the file: -1 is stored as 0xFFFFFFFF
    // and must come back as -1.
    c.SetCharLength(-1);
    c.SetPrecision(65000);
    link.GetColumns().Append(c);
    link.SetOwnTable(true);
    link.SetUniqueKey(true);
    link.SetName("Orders");
    // Slots 3 and 7 equal the field tags of the two columns. The empty slots between and after
    // them show that positions are kept and that used slots are not moved together.
    link.SetIndexSlots({3, DATALINK::kEmptyIndexSlot, 7, DATALINK::kEmptyIndexSlot});
    link.SetDatabasePattern(kPattern);
}

// Spells out a link by hand, independent of Save. Group 5 holds the data source (1), the location
// (2), the column list (4), the main leaf 0x81 and the unique-key leaf 0x82; 0xFF closes a group.
RecordBytes FormFileLinkBytes()
{
    RecordBytes g;
    g.u8(5);
    // An empty data source is still written, as a leaf with two empty texts. The location and the
    // column list likewise keep their groups when they hold nothing.
    g.u8(1).leaf(0x81, RecordBytes().str("").str("")).u8(0xFF);
    g.u8(2).leaf(0x81, RecordBytes().str("").str("").str("").str("")).u8(0xFF);
    g.u8(4).u8(0xFF);
    // After the name and pattern come three flag bytes in the order no database, own table,
    // default: here 1, 0, 1. Four 16-bit index slots follow, with 0xFFFF for a free one.
    g.leaf(0x81, RecordBytes().str("In the form").str(kPattern).u8(1).u8(0).u8(1).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF).u16(0xFFFF));
    g.leaf(0x82, RecordBytes().u8(0));
    g.u8(0xFF);
    return g;
}

// Must be kept in step with FillTableLink: a value changed there has to change here too, or the
// byte-for-byte test fails.
RecordBytes TableLinkBytes()
{
    RecordBytes g;
    g.u8(5);
    g.u8(1).leaf(0x81, RecordBytes().str("Sales").str("DSN=Sales;UID=clerk")).u8(0xFF);
    g.u8(2).leaf(0x81, RecordBytes().str("cat").str("dbo").str("Orders").str("extra")).u8(0xFF);
    g.u8(4);
    // A column is a group 3 inside the column list. Its leaf 0x81 holds name, field tag and SQL
    // type; leaf 0x82 holds character length, precision and scale, 32 bits apiece.
    g.u8(3).leaf(0x81, RecordBytes().str("CustomerST").u16(3).u16(12));
    g.leaf(0x82, RecordBytes().u32(255).u32(255).u32(0)).u8(0xFF);
    // The SQL type takes 16 bits, so LongVarChar, which is -1 in ODBC, appears as 0xFFFF.
    g.u8(3).leaf(0x81, RecordBytes().str("NotesLT").u16(7).u16(0xFFFF));
    g.leaf(0x82, RecordBytes().u32(0xFFFFFFFF).u32(65000).u32(0)).u8(0xFF);
    g.u8(0xFF);
    g.leaf(0x81, RecordBytes().str("Orders").str(kPattern).u8(0).u8(1).u8(0).u16(3).u16(0xFFFF).u16(7).u16(0xFFFF));
    g.leaf(0x82, RecordBytes().u8(1));
    g.u8(0xFF);
    return g;
}

// Serves both as the expected output of a save and as the input of loads. The form-file link comes
// first, the same order in which the fixture's SetUp appends the links.
RecordBytes TwoLinkListBytes()
{
    return RecordBytes().u8(43).raw(FormFileLinkBytes()).raw(TableLinkBytes()).u8(0xFF);
}

// ---- connect strings ----

struct ConnectCase {
    std::string name;
    std::string expected;
};

TEST(DsnRecordTest, ConnectStringQuotesWhatOdbcWouldMisread)
{
    // 32 characters is the longest name a data source keeps, so this case shows that a name of
    // full length reaches the connect string uncut.
    const std::string name32(32, 'D');
    // A name is put in braces when it holds a special character or starts or ends with a space; an
    // inner space alone does not cause it. Inside the braces a closing brace is doubled and an
    // opening one is not: "{x}" becomes "{", "{x}}", "}", which is "{{x}}}".
    const ConnectCase cases[] = {
        {"Sales", "DSN=Sales"},
        {"", "DSN="},
        {"Sales data", "DSN=Sales data"},
        {name32, "DSN=" + name32},
        {"a;b", "DSN={a;b}"},
        {"a}b", "DSN={a}}b}"},
        {"{x}", "DSN={{x}}}"},
        {" lead", "DSN={ lead}"},
        {"trail ", "DSN={trail }"},
        {"[", "DSN={[}"},
        {"]", "DSN={]}"},
        {"(", "DSN={(}"},
        {")", "DSN={)}"},
        {",", "DSN={,}"},
        {"?", "DSN={?}"},
        {"*", "DSN={*}"},
        {"a=b", "DSN={a=b}"},
        {"!", "DSN={!}"},
        {"x@y", "DSN={x@y}"},
        {"\xE9t\xE9", "DSN=\xE9t\xE9"},
    };
    for (const ConnectCase& c : cases) {
        DSNRECORD dsn;
        dsn.SetName(c.name);
        // The old content shows that GetConnectString replaces the string and does not append to
        // it.
        std::string out = "stale";
        dsn.GetConnectString(out);
        EXPECT_EQ(out, c.expected) << "name \"" << c.name << "\"";
    }
}

// Overlong texts are cut silently at the setter: 40 characters become 32 for a name, and 600
// become 500 for a connection.
TEST(DsnRecordTest, TextsKeepTheirFieldLimits)
{
    DSNRECORD dsn;
    dsn.SetName(std::string(40, 'n'));
    dsn.SetConnection(std::string(600, 'c'));
    EXPECT_EQ(dsn.GetName(), std::string(32, 'n'));
    EXPECT_EQ(dsn.GetConnection(), std::string(500, 'c'));
    // The explicit length 5 puts a zero byte inside the string. The setter treats it as the end of
    // the text, so "ab" remains.
    dsn.SetName(std::string("ab\0cd", 5));
    EXPECT_EQ(dsn.GetName(), "ab");

    DBLOCATION loc;
    loc.SetFirstText(std::string(200, '1'));
    loc.SetSecondText(std::string(200, '2'));
    loc.SetTableName(std::string(200, 't'));
    loc.SetFourthText(std::string(700, '4'));
    EXPECT_EQ(loc.GetFirstText().size(), 128u);
    EXPECT_EQ(loc.GetSecondText().size(), 128u);
    EXPECT_EQ(loc.GetTableName().size(), 128u);
    EXPECT_EQ(loc.GetFourthText().size(), 500u);

    DATALINK link;
    link.SetName(std::string(300, 'x'));
    EXPECT_EQ(link.GetName().size(), 128u);
}

// ---- links ----

TEST(DataLinkTest, NewLinkIsEmptyWithFreeIndexSlots)
{
    DATALINK link;
    EXPECT_FALSE(link.IsOwnTable());
    EXPECT_FALSE(link.HasUniqueKey());
    EXPECT_FALSE(link.IsDefault());
    EXPECT_FALSE(link.IsNoDatabase());
    EXPECT_EQ(link.GetName(), "");
    EXPECT_EQ(link.GetSource(), DSNRECORD());
    EXPECT_EQ(link.GetLocation(), DBLOCATION());
    EXPECT_EQ(link.GetColumns().GetCount(), 0);
    // Free slots hold the marker kEmptyIndexSlot, not 0, so a slot value of 0 would not count as
    // free.
    for (uint16_t slot : link.GetIndexSlots())
        EXPECT_EQ(slot, DATALINK::kEmptyIndexSlot);
    for (uint16_t slot : link.GetLoadedIndexSlots())
        EXPECT_EQ(slot, DATALINK::kEmptyIndexSlot);
    // The expected pattern is computed, because the program directory differs between
    // installations.
    EXPECT_EQ(link.GetDatabasePattern(), paths::ProgramDirectory() + "/*.mdb");
    // The constructor argument sets the own-table flag.
    EXPECT_TRUE(DATALINK(1).IsOwnTable());
}

struct DisplayCase {
    const char* name;
    // Either this flag or noDatabase suppresses the "-Link" suffix; it appears when both are
    // false.
    bool ownTable;
    bool noDatabase;
    bool isDefault;
    const char* expected;
};

// The suffixes have a fixed order: "-Link" first, then " (Default)". A linked default table named
// Orders therefore shows as "Orders-Link (Default)", while an empty name still gets its suffix and
// shows as "-Link".
TEST(DataLinkTest, DisplayNameMarksTableLinksAndTheDefault)
{
    const DisplayCase cases[] = {
        {"Orders", false, false, false, "Orders-Link"},
        {"Orders", false, false, true, "Orders-Link (Default)"},
        {"Orders", true, false, true, "Orders (Default)"},
        {"Orders", true, false, false, "Orders"},
        {"Form", false, true, false, "Form"},
        {"Form", false, true, true, "Form (Default)"},
        {"", false, false, false, "-Link"},
    };
    for (const DisplayCase& c : cases) {
        // A new link per case keeps flags of the previous row from leaking into this one.
        DATALINK link;
        link.SetName(c.name);
        link.SetOwnTable(c.ownTable);
        link.SetNoDatabase(c.noDatabase);
        link.SetDefault(c.isDefault);
        EXPECT_EQ(DisplayName(link), c.expected)
            << c.name << " own " << c.ownTable << " none " << c.noDatabase << " default " << c.isDefault;
    }
}

TEST(DataLinkTest, CopyTakesEverythingButTheListPosition)
{
    DATALINKLIST list;
    DATALINK source;
    FillTableLink(source);
    ASSERT_TRUE(list.Append(source));

    DATALINK copy;
    copy.GetColumns().Append(COLDESC());  // replaced, not added to
    // The copy is taken from the link inside the list, which has the no-database link before it.
    // With the unlinked source object, the null checks on the neighbours would prove nothing.
    copy.CopyFrom(*list.GetLast());
    EXPECT_EQ(copy.GetNext(), nullptr);
    EXPECT_EQ(copy.GetPrev(), nullptr);
    EXPECT_EQ(copy.GetSource(), source.GetSource());
    EXPECT_EQ(copy.GetLocation(), source.GetLocation());
    EXPECT_EQ(copy.GetName(), "Orders");
    EXPECT_TRUE(copy.IsOwnTable());
    EXPECT_TRUE(copy.HasUniqueKey());
    EXPECT_FALSE(copy.IsDefault());
    EXPECT_FALSE(copy.IsNoDatabase());
    EXPECT_EQ(copy.GetIndexSlots(), source.GetIndexSlots());
    EXPECT_EQ(copy.GetLoadedIndexSlots(), source.GetLoadedIndexSlots());
    EXPECT_EQ(copy.GetDatabasePattern(), kPattern);
    ASSERT_EQ(copy.GetColumns().GetCount(), 2);
    EXPECT_EQ(copy.GetColumns().GetFirst()->GetName(), "CustomerST");
    EXPECT_EQ(copy.GetColumns().GetLast()->GetName(), "NotesLT");
    EXPECT_EQ(copy.GetColumns().GetFirst()->GetValue(), nullptr);
}

// ---- the list ----

TEST(DataLinkListTest, NewListHoldsOnlyTheNoDatabaseLink)
{
    DATALINKLIST list;
    ASSERT_EQ(list.GetCount(), 1);
    DATALINK* link = list.GetFirst();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link, list.GetLast());
    EXPECT_TRUE(link->IsNoDatabase());
    EXPECT_FALSE(link->IsDefault());
    EXPECT_FALSE(link->IsOwnTable());
    EXPECT_EQ(link->GetName(), NoDatabaseName());
    // The built-in link is not marked as default, so a search for the default finds nothing until
    // some link carries the flag.
    EXPECT_EQ(list.FindDefaultLink(), nullptr);
    EXPECT_EQ(list.FindNoAccessLink(), link);
    // FindByName compares display names. This link has no suffix, being neither a table link nor
    // the default, so its plain name matches.
    EXPECT_EQ(list.FindByName(NoDatabaseName()), link);
}

// Both appended links are named Orders and marked default, and the second is also a no-database
// link. Each search therefore has two candidates or has to tell the two apart by display name.
TEST(DataLinkListTest, SearchesTakeTheFirstMatch)
{
    DATALINKLIST list;
    DATALINK a;
    a.SetName("Orders");
    a.SetDefault(true);
    DATALINK b;
    b.SetName("Orders");
    b.SetDefault(true);
    b.SetNoDatabase(true);
    ASSERT_TRUE(list.Append(a));
    ASSERT_TRUE(list.Append(b));
    ASSERT_EQ(list.GetCount(), 3);
    // The built-in link stays in front, so a is the second link and b the third.
    DATALINK* first = list.GetFirst();
    DATALINK* second = first->GetNext();
    DATALINK* third = second->GetNext();
    EXPECT_EQ(third, list.GetLast());
    EXPECT_EQ(third->GetPrev(), second);
    EXPECT_EQ(third->GetNext(), nullptr);

    EXPECT_EQ(list.FindDefaultLink(), second);
    // Both the first and the third link have the no-database flag; the earlier one wins.
    EXPECT_EQ(list.FindNoAccessLink(), first);
    EXPECT_EQ(list.FindByName("Orders-Link (Default)"), second);
    EXPECT_EQ(list.FindByName("Orders (Default)"), third);
    // The comparison is case-sensitive, and the bare stored name is no match either, because both
    // links show suffixes.
    EXPECT_EQ(list.FindByName("orders-link (default)"), nullptr);
    EXPECT_EQ(list.FindByName("Orders"), nullptr);

    // RemoveAll takes out the built-in link too, and a search in the empty list returns null.
    // AddDefaultLink is the explicit step that puts the link back.
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirst(), nullptr);
    EXPECT_EQ(list.GetLast(), nullptr);
    EXPECT_EQ(list.FindNoAccessLink(), nullptr);
    list.AddDefaultLink();
    EXPECT_EQ(list.GetCount(), 1);
}

// ---- stored form ----

class DataLinkListStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this the built-in link would stay in front, and the saved group would hold three
        // links instead of the two in the fixture.
        list.RemoveAll();
        DATALINK a;
        FillFormFileLink(a);
        ASSERT_TRUE(list.Append(a));
        DATALINK b;
        FillTableLink(b);
        ASSERT_TRUE(list.Append(b));
    }

    DATALINKLIST list;
};

TEST_F(DataLinkListStoreTest, SavesGroupByteForByte)
{
    EXPECT_EQ(SaveList(list), TwoLinkListBytes().b);
}

TEST_F(DataLinkListStoreTest, ReadsBackEveryMember)
{
    // This list starts with its built-in link, so a count of 2 after the load also shows that Load
    // replaces the contents.
    DATALINKLIST read;
    LoadList(TwoLinkListBytes().b, read);
    ASSERT_EQ(read.GetCount(), 2);

    const DATALINK* a = read.GetFirst();
    EXPECT_TRUE(a->IsNoDatabase());
    EXPECT_TRUE(a->IsDefault());
    EXPECT_FALSE(a->IsOwnTable());
    EXPECT_FALSE(a->HasUniqueKey());
    EXPECT_EQ(a->GetName(), "In the form");
    EXPECT_EQ(a->GetDatabasePattern(), kPattern);
    EXPECT_EQ(a->GetSource(), DSNRECORD());
    EXPECT_EQ(a->GetLocation(), DBLOCATION());
    EXPECT_EQ(a->GetColumns().GetCount(), 0);

    const DATALINK* b = a->GetNext();
    ASSERT_EQ(b, read.GetLast());
    EXPECT_EQ(b->GetPrev(), a);
    EXPECT_FALSE(b->IsNoDatabase());
    EXPECT_FALSE(b->IsDefault());
    EXPECT_TRUE(b->IsOwnTable());
    EXPECT_TRUE(b->HasUniqueKey());
    EXPECT_EQ(b->GetName(), "Orders");
    EXPECT_EQ(b->GetSource().GetName(), "Sales");
    EXPECT_EQ(b->GetSource().GetConnection(), "DSN=Sales;UID=clerk");
    EXPECT_EQ(b->GetLocation().GetFirstText(), "cat");
    EXPECT_EQ(b->GetLocation().GetSecondText(), "dbo");
    EXPECT_EQ(b->GetLocation().GetTableName(), "Orders");
    EXPECT_EQ(b->GetLocation().GetFourthText(), "extra");
    const DATALINK::IndexSlots slots = {3, 0xFFFF, 7, 0xFFFF};
    // Loading fills both sets of slots with the stored values; they part when the current ones are
    // edited.
    EXPECT_EQ(b->GetIndexSlots(), slots);
    EXPECT_EQ(b->GetLoadedIndexSlots(), slots);

    const COLDESCLIST& cols = b->GetColumns();
    ASSERT_EQ(cols.GetCount(), 2);
    const COLDESC* c1 = cols.GetFirst();
    EXPECT_EQ(c1->GetFieldTag(), 3);
    EXPECT_EQ(c1->GetName(), "CustomerST");
    EXPECT_EQ(c1->GetSqlType(), 12);
    EXPECT_EQ(c1->GetCharLength(), 255);
    EXPECT_EQ(c1->GetPrecision(), 255u);
    EXPECT_EQ(c1->GetScale(), 0);
    const COLDESC* c2 = c1->GetNext();
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->GetFieldTag(), 7);
    EXPECT_EQ(c2->GetName(), "NotesLT");
    EXPECT_EQ(c2->GetSqlType(), sqltype::LongVarChar);
    EXPECT_EQ(c2->GetCharLength(), -1);
    EXPECT_EQ(c2->GetPrecision(), 65000u);

    // Saving what was read must reproduce the input, which also catches a value lost on reading
    // that has no check of its own above.
    EXPECT_EQ(SaveList(read), TwoLinkListBytes().b);
}

TEST_F(DataLinkListStoreTest, FullSizeTextsRoundTrip)
{
    // The data source and location leaves of a full link are larger than one staged leaf.
    DATALINK& b = *list.GetLast();
    const std::string name32(32, 'S');
    b.GetSource().SetName(name32);
    // With the sizes set here, the data source carries 532 characters of text and the location
    // 884.
    b.GetSource().SetConnection(std::string(500, 'c'));
    b.GetLocation().SetFirstText(std::string(128, '1'));
    b.GetLocation().SetSecondText(std::string(128, '2'));
    b.GetLocation().SetTableName(std::string(128, 't'));
    b.GetLocation().SetFourthText(std::string(500, '4'));
    b.SetName(std::string(128, 'n'));
    b.SetDatabasePattern(std::string(300, 'p'));

    std::vector<uint8_t> bytes = SaveList(list);
    DATALINKLIST read;
    LoadList(bytes, read);
    ASSERT_EQ(read.GetCount(), 2);
    const DATALINK& r = *read.GetLast();
    EXPECT_EQ(r.GetSource(), b.GetSource());
    EXPECT_EQ(r.GetLocation(), b.GetLocation());
    EXPECT_EQ(r.GetName(), b.GetName());
    // The 300 characters set above exceed the pattern's limit, so kPatternChars of them come back.
    EXPECT_EQ(r.GetDatabasePattern(), std::string(DATALINK::kPatternChars, 'p'));
    EXPECT_EQ(r.GetSource().GetName(), name32);
    std::string connect;
    r.GetSource().GetConnectString(connect);
    EXPECT_EQ(connect, "DSN=" + name32);
    // A second save gives the same bytes, so the cut of the pattern happens once and the stored
    // form is stable from then on.
    EXPECT_EQ(SaveList(read), bytes);
}

TEST(DataLinkListLoadTest, ListWithoutLinksReadsAsTheDefaultLink)
{
    // The first input is an empty group. In the second, a tag 5 lies inside an unknown group 6: a
    // link counts only as a direct child of the list, so this one is skipped with its parent.
    const RecordBytes inputs[] = {
        RecordBytes().u8(43).u8(0xFF),
        RecordBytes().u8(43).leaf(0x81, RecordBytes().u8(1)).u8(6).u8(5).u8(0xFF).u8(0xFF).u8(0xFF),
    };
    for (const RecordBytes& in : inputs) {
        DATALINKLIST read;
        // The changed name shows that the load builds the default link anew and does not just
        // leave the existing one in place.
        read.GetFirst()->SetName("replaced");
        LoadList(in.b, read);
        ASSERT_EQ(read.GetCount(), 1);
        EXPECT_TRUE(read.GetFirst()->IsNoDatabase());
        EXPECT_FALSE(read.GetFirst()->IsDefault());
        EXPECT_EQ(read.GetFirst()->GetName(), NoDatabaseName());
        EXPECT_EQ(read.FindDefaultLink(), nullptr);
    }
}

TEST(DataLinkListLoadTest, AStoredListLongerThanItsCountCanHoldFailsTheLoad)
{
    RecordBytes in;
    in.u8(43);
    // Two bytes, 5 and 0xFF, make a valid link without content, which is enough to reach the count
    // limit.
    for (unsigned i = 0; i < DATALINKLIST::kMaxCount; ++i)
        in.u8(5).u8(0xFF);
    DATALINKLIST read;
    // The closing byte goes on a copy, so the original group stays open and can take one more link
    // below.
    LoadList(RecordBytes(in).u8(0xFF).b, read);
    EXPECT_EQ(read.GetCount(), DATALINKLIST::kMaxCount);

    // One link more would be dropped and lost on the next save: the list keeps what it held.
    in.u8(5).u8(0xFF).u8(0xFF);
    DATALINKLIST kept;
    EXPECT_EQ(IntExceptionCode([&] { LoadList(in.b, kept); }), int32_t(ids::DamagedRecord));
    ASSERT_EQ(kept.GetCount(), 1);
    EXPECT_TRUE(kept.GetFirst()->IsNoDatabase());
}

// Reading one link must not carry state into the next. The second link has no 0x82 leaf and has to
// end up without a unique key although the first one set it.
TEST(DataLinkListLoadTest, SecondLinkWithoutUniqueKeyLeafHasNoUniqueKey)
{
    RecordBytes first = TableLinkBytes();  // unique-key flag 1
    RecordBytes second;
    // The groups for data source, location and columns are missing as well, and those members keep
    // the values of a new link.
    second.u8(5).leaf(0x81, RecordBytes().str("Plain").str(kPattern).u8(0).u8(0).u8(0).u16(1).u16(2).u16(3).u16(4)).u8(0xFF);
    DATALINKLIST read;
    LoadList(RecordBytes().u8(43).raw(first).raw(second).u8(0xFF).b, read);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_TRUE(read.GetFirst()->HasUniqueKey());
    const DATALINK* b = read.GetLast();
    EXPECT_FALSE(b->HasUniqueKey());
    EXPECT_EQ(b->GetName(), "Plain");
    EXPECT_EQ(DisplayName(*b), "Plain-Link");
    EXPECT_EQ(b->GetColumns().GetCount(), 0);
    EXPECT_EQ(b->GetSource(), DSNRECORD());
    const DATALINK::IndexSlots slots = {1, 2, 3, 4};
    EXPECT_EQ(b->GetLoadedIndexSlots(), slots);
}

TEST(DataLinkListLoadTest, LoadedSlotsFollowTheFileNotLaterEdits)
{
    DATALINKLIST read;
    LoadList(TwoLinkListBytes().b, read);
    DATALINK* b = read.GetLast();
    // The setter changes the current slots; the loaded ones keep what the file held.
    b->SetIndexSlots({9, 9, 9, 9});
    const DATALINK::IndexSlots loaded = {3, 0xFFFF, 7, 0xFFFF};
    EXPECT_EQ(b->GetLoadedIndexSlots(), loaded);
}

// A text longer than its field is cut but consumed in full. Otherwise the values behind it would
// be read from the wrong place, which the field tag 5 and the slots 8, 7, 6, 5 would reveal.
TEST(DataLinkListLoadTest, OverlongStoredTextsKeepTheirFieldSize)
{
    RecordBytes link;
    link.u8(5);
    link.u8(1).leaf(0x81, RecordBytes().str(std::string(40, 'N')).str(std::string(600, 'C'))).u8(0xFF);
    link.u8(2).leaf(0x81, RecordBytes().str(std::string(200, 'a')).str(std::string(200, 'b')).str(std::string(200, 't')).str(std::string(700, 'd'))).u8(0xFF);
    link.u8(4).u8(3).leaf(0x81, RecordBytes().str(std::string(200, 'k')).u16(5).u16(4)).u8(0xFF).u8(0xFF);
    link.leaf(0x81, RecordBytes().str(std::string(300, 'L')).str(std::string(400, 'P')).u8(0).u8(0).u8(1).u16(8).u16(7).u16(6).u16(5));
    link.leaf(0x82, RecordBytes().u8(1));
    link.u8(0xFF);
    DATALINKLIST read;
    LoadList(RecordBytes().u8(43).raw(link).u8(0xFF).b, read);
    ASSERT_EQ(read.GetCount(), 1);
    const DATALINK& r = *read.GetFirst();
    EXPECT_EQ(r.GetSource().GetName(), std::string(32, 'N'));
    EXPECT_EQ(r.GetSource().GetConnection(), std::string(500, 'C'));
    EXPECT_EQ(r.GetLocation().GetFirstText(), std::string(128, 'a'));
    EXPECT_EQ(r.GetLocation().GetSecondText(), std::string(128, 'b'));
    EXPECT_EQ(r.GetLocation().GetTableName(), std::string(128, 't'));
    EXPECT_EQ(r.GetLocation().GetFourthText(), std::string(500, 'd'));
    ASSERT_EQ(r.GetColumns().GetCount(), 1);
    EXPECT_EQ(r.GetColumns().GetFirst()->GetName(), std::string(128, 'k'));
    EXPECT_EQ(r.GetColumns().GetFirst()->GetFieldTag(), 5);
    EXPECT_EQ(r.GetName(), std::string(128, 'L'));
    EXPECT_EQ(r.GetDatabasePattern(), std::string(DATALINK::kPatternChars, 'P'));
    EXPECT_TRUE(r.IsDefault());
    EXPECT_TRUE(r.HasUniqueKey());
    const DATALINK::IndexSlots slots = {8, 7, 6, 5};
    EXPECT_EQ(r.GetIndexSlots(), slots);
}

// Places unknown groups and leaves at the levels of list, link, data source, location, column list
// and column, before and after known records, so a skip that stops at the wrong byte upsets a
// value checked below.
TEST(DataLinkListLoadTest, UnknownRecordsAreSkipped)
{
    RecordBytes link;
    link.u8(5);
    link.u8(0).leaf(0x81, RecordBytes().u8(0xAA)).u8(0xFF);  // tag 0 is skipped like any other
    link.leaf(0x90, RecordBytes().u8(0x11).u8(0x22));
    link.u8(1).leaf(0x85, RecordBytes().u8(1)).leaf(0x81, RecordBytes().str("Sales").str("")).u8(9).u8(0xFF).u8(0xFF);
    link.u8(9).u8(10).leaf(0x83, RecordBytes()).u8(0xFF).u8(0xFF);
    link.u8(2).u8(7).u8(0xFF).leaf(0x81, RecordBytes().str("").str("").str("T").str("")).u8(0xFF);
    // This column has no 0x81 leaf, just the sizes 1, 2 and 3 followed by one surplus byte. It
    // still counts as a column.
    link.u8(4).leaf(0x99, RecordBytes().u32(3)).u8(3).u8(8).u8(0xFF).leaf(0x82, RecordBytes().u32(1).u32(2).u32(3).u8(0xEE)).u8(0xFF).u8(0xFF);
    // Surplus bytes at the end of a leaf are passed over.
    link.leaf(0x81, RecordBytes().str("Shop").str(kPattern).u8(0).u8(0).u8(0).u16(1).u16(2).u16(3).u16(4).u32(0xDEADBEEF));
    link.leaf(0x82, RecordBytes().u8(1).u8(2));
    link.leaf(0xFE, RecordBytes());
    link.u8(0xFF);

    RecordBytes in;
    // The link inside group 6 is not a direct child of the list, so one link is expected, not two.
    in.u8(43).leaf(0xA0, RecordBytes().u8(5)).u8(6).u8(5).u8(0xFF).u8(0xFF).raw(link).u8(0x7F).u8(0xFF).u8(0xFF);
    DATALINKLIST read;
    LoadList(in.b, read);
    ASSERT_EQ(read.GetCount(), 1);
    const DATALINK& r = *read.GetFirst();
    EXPECT_EQ(r.GetSource().GetName(), "Sales");
    EXPECT_EQ(r.GetLocation().GetTableName(), "T");
    ASSERT_EQ(r.GetColumns().GetCount(), 1);
    EXPECT_EQ(r.GetColumns().GetFirst()->GetCharLength(), 1);
    EXPECT_EQ(r.GetColumns().GetFirst()->GetScale(), 3);
    EXPECT_EQ(r.GetName(), "Shop");
    EXPECT_TRUE(r.HasUniqueKey());
    const DATALINK::IndexSlots slots = {1, 2, 3, 4};
    EXPECT_EQ(r.GetIndexSlots(), slots);
}

// Flags are kept as raw bytes, not reduced to 0 or 1. The getters report a nonzero byte as true,
// and 2, 3, 4 and 5 return to the file unchanged.
TEST(DataLinkListLoadTest, FlagBytesAreWrittenBackAsRead)
{
    RecordBytes link;
    link.u8(5).leaf(0x81, RecordBytes().str("X").str(kPattern).u8(2).u8(3).u8(4).u16(1).u16(2).u16(3).u16(4));
    link.leaf(0x82, RecordBytes().u8(5)).u8(0xFF);
    DATALINKLIST read;
    LoadList(RecordBytes().u8(43).raw(link).u8(0xFF).b, read);
    const DATALINK& r = *read.GetFirst();
    EXPECT_TRUE(r.IsNoDatabase());
    EXPECT_TRUE(r.IsOwnTable());
    EXPECT_TRUE(r.IsDefault());
    EXPECT_TRUE(r.HasUniqueKey());
    std::vector<uint8_t> again = SaveList(read);
    RecordBytes expected;
    expected.u8(43).u8(5);
    // The input had no groups 1, 2 and 4, yet saving writes them with empty content. The flag
    // bytes survive a round trip, while the set of records is completed.
    expected.u8(1).leaf(0x81, RecordBytes().str("").str("")).u8(0xFF);
    expected.u8(2).leaf(0x81, RecordBytes().str("").str("").str("").str("")).u8(0xFF);
    expected.u8(4).u8(0xFF);
    expected.leaf(0x81, RecordBytes().str("X").str(kPattern).u8(2).u8(3).u8(4).u16(1).u16(2).u16(3).u16(4));
    expected.leaf(0x82, RecordBytes().u8(5)).u8(0xFF).u8(0xFF);
    EXPECT_EQ(again, expected.b);
}

struct ShortLeafCase {
    const char* what;
    // Holds one link group without the surrounding list; the test adds the tag 43 and the final
    // 0xFF.
    RecordBytes link;
};

TEST(DataLinkListLoadTest, LeafShorterThanItsFieldsIsDamaged)
{
    // The archive itself is complete in these cases; a single leaf is too short. One text
    // announces 50 characters with two bytes left, and one size leaf holds two of its three
    // values. The reader must stop at the leaf's end and not continue into the next record.
    const ShortLeafCase cases[] = {
        {"main leaf without slots", RecordBytes().u8(5).leaf(0x81, RecordBytes().str("A").str("B").u8(0).u8(0).u8(0).u16(1)).u8(0xFF)},
        {"main leaf with name only", RecordBytes().u8(5).leaf(0x81, RecordBytes().str("A")).u8(0xFF)},
        {"empty unique-key leaf", RecordBytes().u8(5).leaf(0x82, RecordBytes()).u8(0xFF)},
        {"text count past the leaf", RecordBytes().u8(5).leaf(0x81, RecordBytes().u16(50).u8('A').u8(0)).u8(0xFF)},
        {"data source without connection", RecordBytes().u8(5).u8(1).leaf(0x81, RecordBytes().str("S")).u8(0xFF).u8(0xFF)},
        {"location with three texts", RecordBytes().u8(5).u8(2).leaf(0x81, RecordBytes().str("").str("").str("")).u8(0xFF).u8(0xFF)},
        {"column sizes cut short", RecordBytes().u8(5).u8(4).u8(3).leaf(0x82, RecordBytes().u32(1).u32(2)).u8(0xFF).u8(0xFF).u8(0xFF)},
    };
    for (const ShortLeafCase& c : cases) {
        DATALINKLIST read;
        RecordBytes in = RecordBytes().u8(43).raw(c.link).u8(0xFF);
        try {
            RecordReader r(in.b);
            r.ra.ReadTag();
            read.Load(r.ra);
            ADD_FAILURE() << c.what << ": read without complaint";
        } catch (const CIntException& e) {
            // The exact code matters: a short leaf is reported as a damaged record, not as an
            // archive that ran out.
            EXPECT_EQ(e.code(), int32_t(ids::DamagedRecord)) << c.what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.what << ": " << e.what();
        }
        // A failed read leaves the list as it was.
        ASSERT_EQ(read.GetCount(), 1) << c.what;
        EXPECT_EQ(read.GetFirst()->GetName(), NoDatabaseName()) << c.what;
    }
}

TEST_F(DataLinkListStoreTest, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> whole = TwoLinkListBytes().b;
    // Starts with no bytes at all and ends with just the final 0xFF missing. The last case shows
    // that complete links are not enough: the list needs its own closing byte.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
        DATALINKLIST read;
        Outcome o = TryLoad(cut, read);
        EXPECT_TRUE(o == Outcome::ArchiveError || o == Outcome::RecordError) << "cut at " << n;
        // Links read before the cut must not reach the list, so the count stays at the one link it
        // had.
        EXPECT_EQ(read.GetCount(), 1) << "cut at " << n;
    }
    // The uncut input must load, which shows that the refusals above come from the cuts and not
    // from the fixture.
    DATALINKLIST read;
    EXPECT_EQ(TryLoad(whole, read), Outcome::Read);
    EXPECT_EQ(read.GetCount(), 2);
}

TEST(DataLinkListLoadTest, DeeplyNestedUnknownGroupsAreSkipped)
{
    RecordBytes in;
    in.u8(43).u8(5);
    // Opens 5000 groups inside one another, then closes them all. A reader that called itself once
    // per level would use stack in proportion to the depth given by the file.
    for (int i = 0; i < 5000; ++i)
        in.u8(6);
    for (int i = 0; i < 5000; ++i)
        in.u8(0xFF);
    in.u8(0xFF).u8(0xFF);
    DATALINKLIST read;
    LoadList(in.b, read);
    ASSERT_EQ(read.GetCount(), 1);
    // A count of 1 would also fit the built-in link. The clear flag shows that this is the link
    // from the input, which has no main leaf to set it.
    EXPECT_FALSE(read.GetFirst()->IsNoDatabase());
}

}  // namespace
