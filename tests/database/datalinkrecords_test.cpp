// A data link's record statements: their exact texts and parameters, the column binding, the
// record counter under two clients and under damage, the owner, and the image store with its
// questions, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <sqlext.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/datalink.h"
#include "database/dbcondition.h"
#include "database/docfieldsource.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "database/sqltext.h"
#include "fields/sqlvalue.h"
#include "platform/storage/compoundstorage.h"
#include "platform/uiservices/uiservices.h"
#include "support/fakeformfields.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"
#include "support/tempdir.h"

namespace {

// The ODBC type macros as the int16_t that AddColumn takes for its sqlType.
constexpr int16_t kInteger = SQL_INTEGER;
constexpr int16_t kVarChar = SQL_VARCHAR;
constexpr int16_t kLongVarChar = SQL_LONGVARCHAR;
constexpr int16_t kDouble = SQL_DOUBLE;

// Appends to the link's own list and returns the element there, not the local column, so a later
// change through the reference reaches the link. The order of calls matters: the select and insert
// texts list columns in it, and the first column shown is the one to order by when no tag matches.
COLDESC& AddColumn(DATALINK& link, const std::string& name, int16_t tag, int16_t sqlType, bool key = false)
{
    COLDESC column;
    column.SetName(name);
    column.SetFieldTag(tag);
    column.SetSqlType(sqlType);
    column.SetKey(key);
    EXPECT_TRUE(link.GetColumns().Append(column));
    return *link.GetColumns().GetLast();
}

// The key column's holder with the number the record set fetched.
void SetKeyValue(DATALINK& link, double value, bool null = false)
{
    COLDESC* key = link.GetColumns().FindFirstKey();
    // A failed ASSERT in a void helper leaves only the helper. The calling test goes on with a key
    // that has no value.
    ASSERT_NE(key, nullptr);
    // The holder is declared as an integer, yet its number is read and written as a double. A test
    // can therefore put in 41.9 or 1e12 and see how the statement texts bring it down to an
    // integer key.
    key->SetValue(std::make_unique<SQLVALUE>(uint16_t(SQL_INTEGER)));
    key->GetValue()->Double() = value;
    // Null is told by the indicator alone. The number stays in the holder, so a text function that
    // ignored the indicator would still find a key and the null case would fail.
    key->GetValue()->Indicator() = null ? SQL_NULL_DATA : SQLLEN(sizeof(double));
}

// The order table of the examples: key, customer (field 1), notes (field 2).
void MakeOrdersLink(DATALINK& link, const std::string& table = "Orders")
{
    link.GetLocation().SetTableName(table);
    // Field tag -1 belongs to no form field. The key is therefore listed in selects and inserts
    // but never appears in an update's SET list.
    AddColumn(link, "QVUNIQUEKEY", -1, kInteger, true);
    AddColumn(link, "CustomerST", 1, kVarChar);
    AddColumn(link, "NotesLT", 2, kLongVarChar);
}

// Turns a statement's parameters into strings that can be compared in one go. Long integers are
// decoded from their raw bytes; everything else goes through AsText. Doubles have no branch of
// their own, so tests check those by their C type.
std::vector<std::string> ParamTexts(const SQLTEXT& text)
{
    std::vector<std::string> out;
    for (const SQLPARAM& p : text.Params()) {
        if (p.cType == SQL_C_SLONG) {
            int32_t v = 0;
            // Copied rather than cast, because the byte buffer promises no alignment for an
            // int32_t.
            std::memcpy(&v, p.bytes.data(), sizeof v);
            out.push_back(std::to_string(v));
        } else {
            out.push_back(p.AsText());
        }
    }
    return out;
}

// ---- Texts ----

TEST(DatalinkRecordTexts, SelectListsTheColumnsAndOrdersByTheTaggedOrFirstColumn)
{
    struct Case {
        std::string table;
        uint16_t orderTag;
        std::string expected;
    };
    // Tag 99 matches no column and falls back to the first one. Brackets around a table name are
    // dropped before quoting, so "[My Orders]" and "My Orders" give the same text. Inside the
    // quotes only a double quote changes, to two; apostrophe, percent sign, underscore and
    // backslash pass through.
    const std::vector<Case> cases = {
        {"Orders", 99, R"(SELECT "CustomerST", "NotesLT" FROM "Orders" ORDER BY "CustomerST")"},
        {"Orders", 2, R"(SELECT "CustomerST", "NotesLT" FROM "Orders" ORDER BY "NotesLT")"},
        {"[My Orders]", 1, R"(SELECT "CustomerST", "NotesLT" FROM "My Orders" ORDER BY "CustomerST")"},
        {"My Orders", 1, R"(SELECT "CustomerST", "NotesLT" FROM "My Orders" ORDER BY "CustomerST")"},
        {"O\"Brien's 50%_a\\b", 1, R"(SELECT "CustomerST", "NotesLT" FROM "O""Brien's 50%_a\b" ORDER BY "CustomerST")"},
    };
    for (const Case& c : cases) {
        DATALINK link;
        link.GetLocation().SetTableName(c.table);
        AddColumn(link, "CustomerST", 1, kVarChar);
        AddColumn(link, "NotesLT", 2, kLongVarChar);
        SQLTEXT text = link.GetSelectText(true, c.orderTag, nullptr);
        EXPECT_EQ(text.Text(), c.expected) << c.table;
        EXPECT_TRUE(text.Params().empty());
        EXPECT_EQ(link.GetSelectText(false, c.orderTag, nullptr).Text(), c.expected) << "read-only changes nothing";
    }
}

// Builds a filter in one expression so that the case tables stay readable. A tag of -1 stands for
// no condition.
DBCONDITION Condition(int16_t tag, uint32_t op, const std::string& value, bool negated = false)
{
    DBCONDITION c;
    c.fieldTag = tag;
    c.op = op;
    c.value = value;
    c.negated = negated;
    return c;
}

// The order tag 0xFFFF matches no column, so each expected text ends in the same ORDER BY on the
// first column and only the WHERE part varies.
TEST(DatalinkRecordTexts, AFilterPutsItsClauseBeforeTheOrder)
{
    const std::string head = R"(SELECT "CustomerST", "AmountN" FROM "Orders")";
    const std::string order = R"( ORDER BY "CustomerST")";
    struct Case {
        DBCONDITION filter;
        std::string where;
        std::vector<std::string> params;
    };
    // Equality on a text column is a prefix match: O'Brien becomes the pattern O'Brien%. Contains
    // puts % on both sides, and wildcards typed by the user are escaped, so 50%_ becomes %50\%\_%.
    // Negation is folded into the operator: "not greater than 1" is written as <= and needs no
    // NOT.
    const std::vector<Case> cases = {
        {Condition(1, DBCONDITION::kEqual, "O'Brien"), R"( WHERE "CustomerST" LIKE ? ESCAPE '\')", {"O'Brien%"}},
        {Condition(1, DBCONDITION::kContains, "50%_"), R"( WHERE "CustomerST" LIKE ? ESCAPE '\')", {"%50\\%\\_%"}},
        {Condition(2, DBCONDITION::kGreater, "1", true), R"( WHERE "AmountN" <= ?)", {}},
        // No condition, a field without a column, a value that is no number: no clause.
        {Condition(-1, DBCONDITION::kEqual, "x"), "", {}},
        {Condition(9, DBCONDITION::kEqual, "x"), "", {}},
        {Condition(2, DBCONDITION::kEqual, "many"), "", {}},
    };
    for (const Case& c : cases) {
        DATALINK link;
        link.GetLocation().SetTableName("Orders");
        AddColumn(link, "CustomerST", 1, kVarChar);
        AddColumn(link, "AmountN", 2, kDouble);
        // The case is const, so the call gets the address of a local copy.
        DBCONDITION filter = c.filter;
        SQLTEXT text = link.GetSelectText(false, 0xFFFF, &filter);
        EXPECT_EQ(text.Text(), head + c.where + order) << c.filter.value;
        // The greater-than case is the one that binds a double, which ParamTexts does not decode.
        // Its empty params entry in the table is no expectation; the count and C type are checked
        // instead.
        if (c.filter.op != DBCONDITION::kGreater) {
            EXPECT_EQ(ParamTexts(text), c.params) << c.filter.value;
        } else {
            ASSERT_EQ(text.Params().size(), 1u);
            EXPECT_EQ(text.Params()[0].cType, SQL_C_DOUBLE);
        }
    }
}

// An empty text is how the link says that it cannot build a statement, so callers have to test
// Empty() before they execute anything.
TEST(DatalinkRecordTexts, StatementsThatCannotBeBuiltAreEmpty)
{
    DATALINK noColumns;
    noColumns.GetLocation().SetTableName("Orders");
    EXPECT_TRUE(noColumns.GetSelectText(false, 1, nullptr).Empty());
    EXPECT_TRUE(noColumns.GetInsertText().Empty());

    DATALINK badName;
    MakeOrdersLink(badName, "Bad\nName");
    // A delete without a key value is empty anyway. With 41 in place, the line break in the table
    // name is the only reason left for the empty delete text.
    SetKeyValue(badName, 41);
    EXPECT_TRUE(badName.GetSelectText(false, 1, nullptr).Empty());
    EXPECT_TRUE(badName.GetInsertText().Empty());
    EXPECT_TRUE(badName.GetDeleteText().Empty());
}

// The insert carries placeholders but no parameters of its own: the caller binds one value per
// column, in column order, with the key included. The key column needs no value in the link for
// this.
TEST(DatalinkRecordTexts, InsertNamesEveryColumnWithOnePlaceholderEach)
{
    DATALINK link;
    MakeOrdersLink(link);
    SQLTEXT text = link.GetInsertText();
    EXPECT_EQ(text.Text(), R"(INSERT INTO "Orders"( "QVUNIQUEKEY", "CustomerST", "NotesLT" ) VALUES ( ?, ?, ? ))");
    EXPECT_TRUE(text.Params().empty());
}

TEST(DatalinkRecordTexts, UpdateSetsOnlyChangedColumnsAndBindsTheKey)
{
    struct Case {
        bool customer;
        bool notes;
        double key;
        bool keyNull;
        std::string expected;  // empty: no statement
    };
    // The key must fit a 32-bit integer. 41.9 is cut to 41, while 1e12 is out of range and gives
    // no statement, just as a null key does. With no changed field there is nothing to set, so the
    // text is empty then too.
    const std::vector<Case> cases = {
        {true, false, 41, false, R"(UPDATE "Orders" SET "CustomerST" = ? WHERE "QVUNIQUEKEY" = ?)"},
        {false, true, 41, false, R"(UPDATE "Orders" SET "NotesLT" = ? WHERE "QVUNIQUEKEY" = ?)"},
        {true, true, 41.9, false, R"(UPDATE "Orders" SET "CustomerST" = ?,"NotesLT" = ? WHERE "QVUNIQUEKEY" = ?)"},
        {false, false, 41, false, ""},
        {true, false, 41, true, ""},
        {true, false, 1e12, false, ""},
    };
    for (const Case& c : cases) {
        FakeFormFields form;
        // The last member of each entry is the changed flag that decides whether the column enters
        // the SET list. The entries stand in the order of the field tags, Customer for tag 1 and
        // Notes for tag 2.
        form.fields = {{"Customer", 2, true, true, c.customer}, {"Notes", 3, true, true, c.notes}};
        DOCFIELDSOURCE fields(&form);
        DATALINK link;
        MakeOrdersLink(link);
        SetKeyValue(link, c.key, c.keyNull);
        SQLTEXT text = link.GetUpdateText(&fields);
        EXPECT_EQ(text.Text(), c.expected);
        if (!c.expected.empty()) {
            // Only the key comes as a parameter of the text. The placeholders of the SET list
            // stand before it and are left to the caller, so the key has to be bound after them.
            EXPECT_EQ(ParamTexts(text), std::vector<std::string>{"41"});
        }
    }
}

TEST(DatalinkRecordTexts, UpdateAndDeleteNeedAKeyColumnWithAValue)
{
    FakeFormFields form;
    form.fields = {{"Customer", 2, true, true, true}};
    DOCFIELDSOURCE fields(&form);

    DATALINK noKey;
    noKey.GetLocation().SetTableName("Orders");
    AddColumn(noKey, "CustomerST", 1, kVarChar);
    EXPECT_TRUE(noKey.GetUpdateText(&fields).Empty());
    EXPECT_TRUE(noKey.GetDeleteText().Empty());

    // This link has a key column, but no row was fetched into it and the column has no value.
    // Without a key the WHERE clause could not single out a record, so both statements stay empty.
    DATALINK unfetched;
    MakeOrdersLink(unfetched);
    EXPECT_TRUE(unfetched.GetUpdateText(&fields).Empty());
    EXPECT_TRUE(unfetched.GetDeleteText().Empty());
    EXPECT_TRUE(unfetched.GetUpdateText(nullptr).Empty());

    DATALINK link;
    MakeOrdersLink(link, "[My Orders]");
    SetKeyValue(link, 7);
    SQLTEXT del = link.GetDeleteText();
    EXPECT_EQ(del.Text(), R"(DELETE FROM "My Orders" WHERE "QVUNIQUEKEY" = ?)");
    EXPECT_EQ(ParamTexts(del), std::vector<std::string>{"7"});
}

// These texts work on the row with field tag -1 in QVCOLNAMES. They need neither a table name nor
// columns in the link, which is why a bare DATALINK is enough.
TEST(DatalinkRecordTexts, SpecialRowStatements)
{
    DATALINK link;
    const std::string where = R"( FROM "QVCOLNAMES" WHERE "FieldTag" = -1)";
    EXPECT_EQ(link.GetCounterSelectText().Text(), R"(SELECT "NextUnique", "FieldTag")" + where);
    EXPECT_EQ(link.GetOwnerSelectText().Text(), R"(SELECT "Owner", "FieldTag")" + where);
    EXPECT_EQ(link.GetImageFileSelectText().Text(), R"(SELECT "ImageFile", "FieldTag")" + where);

    // The addition is left to the database and only the step is bound. The stored number is thus
    // raised from its value at the time of the update, not from one read earlier.
    SQLTEXT raise = link.GetCounterUpdateText(1);
    EXPECT_EQ(raise.Text(), R"(UPDATE "QVCOLNAMES" SET "NextUnique" = "NextUnique" + ? WHERE "FieldTag" = -1)");
    EXPECT_EQ(ParamTexts(raise), std::vector<std::string>{"1"});

    // The path travels as a parameter, so its quote, wildcards and backslash must come out exactly
    // as they went in, with no escaping.
    const std::string path = "/forms/O'Brien's 50%_x\\images.qvi";
    SQLTEXT store = link.GetImageFileUpdateText(path);
    EXPECT_EQ(store.Text(), R"(UPDATE "QVCOLNAMES" SET "ImageFile" = ? WHERE "FieldTag" = -1)");
    EXPECT_EQ(ParamTexts(store), std::vector<std::string>{path});
}

// ---- The image store's file check ----

void WriteImageStore(const std::string& path, const std::vector<uint8_t>& idBytes, const char* stream = "QVImageID")
{
    // Writes a compound file holding one stream with the given bytes. The create flag replaces a
    // file already at that path, and nothing counts as written until the Commit at the end
    // succeeds.
    auto storage = stg::Storage::Create(path, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE | stg::STGM_CREATE);
    ASSERT_TRUE(storage);
    auto s = storage->CreateStream(stream, stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE);
    ASSERT_TRUE(s);
    // With no bytes the stream still exists, at length zero, which is a different case from a file
    // without the stream.
    if (!idBytes.empty()) {
        ASSERT_TRUE(s->Write(idBytes.data(), idBytes.size()));
    }
    s.reset();
    ASSERT_EQ(storage->Commit(), stg::StgResult::Ok);
}

const std::vector<uint8_t> kGoodId = {0x87, 0xD6, 0x12, 0x00};  // 1234567

void WritePlainFile(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete when the
    // function returns. Binary mode keeps the bytes as given on each platform.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each bad file breaks one condition: the number, its byte order, its length, the stream's name or
// the container itself. Bytes after the first four do not matter, so the longer stream still
// counts as a store.
TEST(DatalinkImageStore, OnlyACompoundFileHoldingTheIdIsAStore)
{
    TempDir dir;
    WriteImageStore(dir.File("good.qvi"), kGoodId);
    WriteImageStore(dir.File("longer.qvi"), {0x87, 0xD6, 0x12, 0x00, 0x01, 0x02});
    WriteImageStore(dir.File("other.qvi"), {0x88, 0xD6, 0x12, 0x00});
    WriteImageStore(dir.File("bigendian.qvi"), {0x00, 0x12, 0xD6, 0x87});
    WriteImageStore(dir.File("short.qvi"), {0x87, 0xD6});
    WriteImageStore(dir.File("empty.qvi"), {});
    WriteImageStore(dir.File("nostream.qvi"), kGoodId, "Images");
    WritePlainFile(dir.File("text.qvi"), "1234567");
    WritePlainFile(dir.File("zero.qvi"), "");
    // A compound file's signature followed by nothing sound.
    const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // The signature looks right, so a check of the first bytes alone would accept this file.
    // Opening it as a compound file has to fail, and that failure must come back as a plain false.
    WritePlainFile(dir.File("broken.qvi"), signature + std::string(600, '\xFF'));

    struct Case {
        std::string path;
        bool store;
    };
    // The last entries are no files at all: a missing path, a directory and an empty path. They
    // must give false as well.
    const std::vector<Case> cases = {
        {dir.File("good.qvi"), true},       {dir.File("longer.qvi"), true},    {dir.File("other.qvi"), false},
        {dir.File("bigendian.qvi"), false}, {dir.File("short.qvi"), false},    {dir.File("empty.qvi"), false},
        {dir.File("nostream.qvi"), false},  {dir.File("text.qvi"), false},     {dir.File("zero.qvi"), false},
        {dir.File("broken.qvi"), false},    {dir.File("missing.qvi"), false},  {dir.Path(), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DATALINK::IsImageStore(c.path), c.store) << c.path;
    // The check leaves the store as it was.
    EXPECT_TRUE(DATALINK::IsImageStore(dir.File("good.qvi")));
}

TEST(DatalinkImageStore, ChoosingOffersImageStoresAndAllFiles)
{
    // Answers are queued and used in order. The first dialog returns a path and the second is
    // cancelled, which nullopt stands for.
    RecordingUi ui;
    ui.AnswerFile(std::string("/data/a.qvi"));
    ui.AnswerFile(std::nullopt);
    std::string path = "unchanged";
    EXPECT_TRUE(DATALINK::ChooseImageFile(path));
    EXPECT_EQ(path, "/data/a.qvi");
    // After a cancelled dialog the caller's path keeps its former value, here the one chosen in
    // the first call.
    EXPECT_FALSE(DATALINK::ChooseImageFile(path));
    EXPECT_EQ(path, "/data/a.qvi");
    ASSERT_EQ(ui.fileRequests.size(), 2u);
    EXPECT_FALSE(ui.fileRequests[0].save);
    EXPECT_EQ(ui.fileRequests[0].filter, "Image stores (*.qvi);;All files (*)");
}

// ---- On a data source ----

class DatalinkRecordsTest : public ::testing::TestWithParam<TestDbms> {
protected:
    // Each test gets a data source of its own with a counter row at 41, a column row and an empty
    // data table. Where the source cannot be registered the test is skipped, and TearDown then
    // finds no connections to close.
    void SetUp() override
    {
        // A source name never used before in the program: the driver manager may still hold
        // what an earlier registration of a name said.
        static int sources = 0;
        sourceName = "Records" + TestDbmsName(GetParam()) + std::to_string(++sources);
        if (!registry.AddSource(GetParam(), sourceName))
            GTEST_SKIP() << "no PostgreSQL server";
        // The seed connects separately from dbc. What the tests read back through it is therefore
        // what the link has committed, not what only its own connection can see.
        seed = std::make_unique<OdbcSeed>(sourceName);
        // The row with field tag -1 holds the counter, the owner and the image path; the last two
        // start as null. Both text columns take 400 characters, so the tests can store values
        // longer than the link is willing to read. The unique index turns a key drawn twice into a
        // failed insert.
        seed->Exec({
            R"(CREATE TABLE "QVCOLNAMES" ("FieldTag" INTEGER, "ColumnName" VARCHAR(128), "FieldType" SMALLINT,
                 "NextUnique" INTEGER, "Owner" VARCHAR(400), "ImageFile" VARCHAR(400)))",
            R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 41))",
            R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "ColumnName", "FieldType") VALUES (1, 'CustomerST', 12))",
            R"(CREATE TABLE "QVDATATABLE" ("QVUNIQUEKEY" INTEGER, "CustomerST" VARCHAR(255), "AmountN" DOUBLE PRECISION,
                 "NotesLT" TEXT))",
            R"(CREATE UNIQUE INDEX "QVUNIQUEKEYUnique" ON "QVDATATABLE" ("QVUNIQUEKEY"))",
        });
        dbc = Connect();
        ASSERT_TRUE(dbc != SQL_NULL_HDBC);
        ASSERT_EQ(ConnectedDbms(), GetParam() == TestDbms::Postgres ? DbmsKind::Postgres : DbmsKind::Sqlite);
    }
    void TearDown() override
    {
        // A connection has to be disconnected before its handle can be freed. Each has its own
        // environment, so the order among the pairs does not matter.
        for (auto& [env, c] : connections) {
            SQLDisconnect(c);
            OdbcFree(&env, &c);
        }
    }

    // Opens one more client of the same source with an environment of its own. A connection that
    // succeeds is recorded and closed by TearDown, so tests must not free it. One that fails frees
    // its handles here and returns the null handle.
    SQLHDBC Connect()
    {
        SQLHENV env = SQL_NULL_HENV;
        SQLHDBC c = SQL_NULL_HDBC;
        if (!OdbcAllocate(&env, &c))
            return SQL_NULL_HDBC;
        DSNRECORD source;
        source.SetName(sourceName);
        if (!OdbcConnect(c, &source, false)) {
            OdbcFree(&env, &c);
            return SQL_NULL_HDBC;
        }
        connections.emplace_back(env, c);
        return c;
    }

    // Reads the counter through the seed's connection. A null counter comes back as the text NULL,
    // which the damage test relies on.
    std::string Counter() { return seed->Query(R"(SELECT "NextUnique" FROM "QVCOLNAMES" WHERE "FieldTag" = -1)"); }
    // The column name is put into the statement as it stands, between quotes, so callers pass
    // plain literal names.
    std::string Special(const char* column)
    {
        return seed->Query(std::string(R"(SELECT ")") + column + R"(" FROM "QVCOLNAMES" WHERE "FieldTag" = -1)");
    }
    bool Autocommit(SQLHDBC c)
    {
        // The attribute is a 32-bit value and a driver may fill only part of the wider SQLULEN.
        // Starting from 0 keeps the rest from spoiling the comparison.
        SQLULEN mode = 0;
        EXPECT_EQ(SQLGetConnectAttr(c, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr), SQL_SUCCESS);
        return mode == SQL_AUTOCOMMIT_ON;
    }
    // Runs a text of the link whose own parameters follow the given texts.
    bool Run(SQLHDBC c, SQLTEXT& text, const std::vector<std::string>& values = {})
    {
        ODBCSTATEMENT stmt(c);
        if (!stmt)
            return false;
        // For an update of one column the caller's value takes placeholder 1 and the link's key
        // takes placeholder 2, since the second binding starts at the number of leading parameters
        // plus one. With no values given, the text's own parameters start at 1.
        SQLTEXT leading;
        for (const std::string& v : values)
            leading.AddText(v);
        if (!BindParameters(stmt.Get(), leading) ||
            !BindParameters(stmt.Get(), text, SQLUSMALLINT(leading.Params().size() + 1)))
            return false;
        // ODBC reads bound buffers when the statement executes, so both the leading values and the
        // text must still be alive here. The cast is needed because the ODBC function takes a
        // non-const string that it only reads.
        SQLRETURN rc = SQLExecDirect(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text().c_str())),
                                     SQL_NTS);
        // Any result other than plain success is handed to the program's own error reporting,
        // which decides whether it counts as a failure.
        return rc == SQL_SUCCESS || ReportStmtError(stmt.Get(), rc, text.Text());
    }

    // Members are destroyed in reverse order, so the registry goes last, after the seed that
    // connects through a source it registered.
    OdbcRegistry registry;
    std::string sourceName;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    std::unique_ptr<OdbcSeed> seed;
    std::vector<std::pair<SQLHENV, SQLHDBC>> connections;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

TEST_P(DatalinkRecordsTest, CounterHandsOutTheStoredNumberAndRaisesIt)
{
    DATALINK link;
    // The call returns the number found and stores the next one: 41 is handed out and 42 remains.
    // Autocommit must be on again afterwards, or later statements on the connection would wait for
    // a commit.
    EXPECT_EQ(link.NextUniqueKey(dbc), 41u);
    EXPECT_EQ(Counter(), "42");
    EXPECT_EQ(link.NextUniqueKey(dbc), 42u);
    EXPECT_EQ(Counter(), "43");
    EXPECT_TRUE(Autocommit(dbc));
    EXPECT_TRUE(dialogs.errors.empty());
}

// Two threads draw at the same time over two connections. If reading and raising the counter were
// not one indivisible step, both could read the same number, and the set of distinct keys would
// come out too small.
TEST_P(DatalinkRecordsTest, TwoClientsNeverDrawTheSameKey)
{
    SQLHDBC other = Connect();
    ASSERT_TRUE(other != SQL_NULL_HDBC);
    constexpr int kDraws = 200;
    std::vector<uint32_t> keys[2];
    // Each thread has its own link, connection and result vector, so the database is where the two
    // meet. Checks wait until both have joined.
    auto client = [&](SQLHDBC c, std::vector<uint32_t>& drawn) {
        DATALINK link;
        link.GetLocation().SetTableName("QVDATATABLE");
        for (int i = 0; i < kDraws; ++i) {
            uint32_t key = link.NextUniqueKey(c);
            drawn.push_back(key);
            if (key == 0)
                continue;
            // Each client stores its record under the key, as the saver does.
            SQLTEXT insert(R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST") VALUES (?, 'x'))");
            insert.AddLong(int32_t(key));
            ODBCSTATEMENT stmt(c);
            // The result is not looked at here. A failed insert shows up below, where the table
            // must hold 400 distinct keys.
            ExecuteDirect(stmt.Get(), insert);
        }
    };
    std::thread first(client, dbc, std::ref(keys[0]));
    std::thread second(client, other, std::ref(keys[1]));
    first.join();
    second.join();

    std::set<uint32_t> distinct;
    for (const auto& drawn : keys)
        for (uint32_t key : drawn) {
            EXPECT_NE(key, 0u);
            distinct.insert(key);
        }
    // 2 times 200 draws give 400 keys. Starting at 41 they must end at 41 + 400 - 1 = 440 and
    // leave the counter at 441. With 400 distinct numbers between those ends, no number was
    // skipped either.
    EXPECT_EQ(distinct.size(), 2u * kDraws);
    EXPECT_EQ(*distinct.begin(), 41u);
    EXPECT_EQ(*distinct.rbegin(), 440u);
    EXPECT_EQ(Counter(), "441");
    EXPECT_EQ(seed->Query(R"(SELECT COUNT(DISTINCT "QVUNIQUEKEY") FROM "QVDATATABLE")"), "400");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Key 0 means that no key was given. A damaged row must neither be raised nor repaired, and the
// connection must return to autocommit after the failure.
TEST_P(DatalinkRecordsTest, ADamagedCounterRowGivesNoKeyAndChangesNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> damage;
        std::string counters;  // the counter rows afterwards
    };
    // The last member is the number of counter rows, then a colon and their value or sum. For two
    // rows of 41 the sum must stay 82; 84 would mean that the update had raised both.
    const std::vector<Case> cases = {
        {"no counter row", {R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)"}, "0"},
        {"two counter rows", {R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 41))"}, "2:82"},
        {"null counter", {R"(UPDATE "QVCOLNAMES" SET "NextUnique" = NULL WHERE "FieldTag" = -1)"}, "1:NULL"},
        {"zero counter", {R"(UPDATE "QVCOLNAMES" SET "NextUnique" = 0 WHERE "FieldTag" = -1)"}, "1:0"},
        {"negative counter", {R"(UPDATE "QVCOLNAMES" SET "NextUnique" = -5 WHERE "FieldTag" = -1)"}, "1:-5"},
    };
    for (const Case& c : cases) {
        // Puts back a single row at 41 first, so that no case inherits the damage of the one
        // before.
        seed->Exec({R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)",
                    R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 41))"});
        seed->Exec(c.damage);
        DATALINK link;
        EXPECT_EQ(link.NextUniqueKey(dbc), 0u) << c.name;
        std::string count = seed->Query(R"(SELECT COUNT(*) FROM "QVCOLNAMES" WHERE "FieldTag" = -1)");
        std::string rows = count;
        // A single row is read directly, so that null and zero stay distinguishable. Without a row
        // there is no value to add.
        if (count == "1")
            rows += ":" + Counter();
        else if (count != "0")
            rows += ":" + seed->Query(R"(SELECT SUM("NextUnique") FROM "QVCOLNAMES" WHERE "FieldTag" = -1)");
        EXPECT_EQ(rows, c.counters) << c.name;
        EXPECT_TRUE(Autocommit(dbc)) << c.name;
    }
    // The connection is left as it was: a sound row works again at once.
    seed->Exec({R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)",
                R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 41))"});
    DATALINK link;
    EXPECT_EQ(link.NextUniqueKey(dbc), 41u);
    EXPECT_EQ(Counter(), "42");
}

TEST_P(DatalinkRecordsTest, ALockedDatabaseIsReportedAndLeavesTheCounter)
{
    if (GetParam() != TestDbms::Sqlite)
        GTEST_SKIP() << "a file lock is SQLite's";
    OdbcSeed holder(sourceName);
    // The exclusive transaction of another connection keeps the link from reaching the counter. It
    // has to be rolled back before Counter() is called, because the seed's connection would be
    // shut out as well.
    holder.Exec({"BEGIN EXCLUSIVE"});
    DATALINK link;
    EXPECT_EQ(link.NextUniqueKey(dbc), 0u);
    EXPECT_FALSE(dialogs.errors.empty());
    holder.Exec({"ROLLBACK"});
    EXPECT_EQ(Counter(), "41");
    EXPECT_TRUE(Autocommit(dbc));
    // The failed draw used up no number, so the next one still gives 41.
    EXPECT_EQ(link.NextUniqueKey(dbc), 41u);
    EXPECT_EQ(Counter(), "42");
}

TEST_P(DatalinkRecordsTest, OwnerIsReadAsStoredAndAnUnreadableOwnerIsNobody)
{
    const std::string form = "/forms/O'Brien 50%_x\\order.qvf";
    struct Case {
        const char* name;
        std::string update;     // sets the special row up
        std::string owner;      // GetOwner
        bool isOwner;           // IsOwner(form)
        bool reported;
    };
    // A table with a null or empty owner may be claimed by any form, so IsOwner is true. A missing
    // special row also reads as an empty owner, yet IsOwner is false, so the owner's text alone
    // cannot answer the question. Names are compared with regard to case. An owner of 300
    // characters cannot be read whole: it is reported and belongs to nobody.
    const std::vector<Case> cases = {
        {"no owner", R"(UPDATE "QVCOLNAMES" SET "Owner" = NULL WHERE "FieldTag" = -1)", "", true, false},
        {"empty owner", R"(UPDATE "QVCOLNAMES" SET "Owner" = '' WHERE "FieldTag" = -1)", "", true, false},
        {"this form", R"(UPDATE "QVCOLNAMES" SET "Owner" = '/forms/O''Brien 50%_x\order.qvf' WHERE "FieldTag" = -1)",
         form, true, false},
        {"another form", R"(UPDATE "QVCOLNAMES" SET "Owner" = '/forms/o''brien 50%_x\order.qvf' WHERE "FieldTag" = -1)",
         "/forms/o'brien 50%_x\\order.qvf", false, false},
        {"no special row", R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)", "", false, false},
        {"owner too long to read",
         R"(UPDATE "QVCOLNAMES" SET "Owner" = ')" + std::string(300, 'a') + R"(' WHERE "FieldTag" = -1)",
         "", false, true},
    };
    for (const Case& c : cases) {
        seed->Exec({R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)",
                    R"(INSERT INTO "QVCOLNAMES" ("FieldTag", "NextUnique") VALUES (-1, 41))", c.update});
        // Errors pile up in the recorder, so they are cleared to tie the reported flag to this
        // case alone.
        dialogs.errors.clear();
        DATALINK link;
        EXPECT_EQ(link.GetOwner(dbc), c.owner) << c.name;
        EXPECT_EQ(link.IsOwner(form, dbc), c.isOwner) << c.name;
        EXPECT_EQ(!dialogs.errors.empty(), c.reported) << c.name;
    }
}

TEST_P(DatalinkRecordsTest, AStoredImagePathReadsBackUnchanged)
{
    const std::vector<std::string> paths = {"/forms/O'Brien's images.qvi", "/a\\b/50%_x.qvi",
                                            "/x/'; DROP TABLE x; --.qvi"};
    DATALINK link;
    for (const std::string& path : paths) {
        EXPECT_TRUE(link.StoreImageFile(path, dbc)) << path;
        EXPECT_EQ(Special("ImageFile"), path);
    }
    // A path the row could not give back whole is not stored.
    EXPECT_FALSE(link.StoreImageFile("/" + std::string(300, 'p'), dbc));
    EXPECT_EQ(Special("ImageFile"), paths.back());
    // Without the special row nothing is stored.
    seed->Exec({R"(DELETE FROM "QVCOLNAMES" WHERE "FieldTag" = -1)"});
    // The update finds no row to change, and this must come back as false. Neither refusal raises
    // an error dialog.
    EXPECT_FALSE(link.StoreImageFile(paths[0], dbc));
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DatalinkRecordsTest, AMissingImageStoreIsAskedForUntilOneIsGivenOrRefused)
{
    TempDir dir;
    const std::string good = dir.File("O'Brien's images.qvi");
    const std::string wrong = dir.File("wrong.qvi");
    WriteImageStore(good, kGoodId);
    WriteImageStore(wrong, {1, 2, 3, 4});
    WritePlainFile(dir.File("broken.qvi"), "not a store");

    struct Case {
        const char* name;
        std::string stored;
        std::vector<int> answers;                       // to message 552
        std::vector<std::optional<std::string>> files;  // chosen in the dialog
        std::string path;                               // the result; empty: none
        std::string storedAfter;
        size_t questions;
    };
    // Yes to the question opens the file dialog; no ends the search. A chosen file is checked like
    // the stored one: in the last case the wrong file is refused, the question is asked a second
    // time, and only the good file is stored. A refusal or a cancelled dialog gives no path and
    // leaves the stored one alone.
    const std::vector<Case> cases = {
        {"found", good, {}, {}, good, good, 0},
        {"broken, replaced", dir.File("broken.qvi"), {ui::IDYES}, {good}, good, good, 1},
        {"missing, not replaced", dir.File("gone.qvi"), {ui::IDNO}, {}, "", dir.File("gone.qvi"), 1},
        {"dialog cancelled", "", {ui::IDYES}, {std::nullopt}, "", "", 1},
        {"wrong id, then good", wrong, {ui::IDYES, ui::IDYES}, {wrong, good}, good, good, 2},
    };
    for (const Case& c : cases) {
        SQLTEXT set(R"(UPDATE "QVCOLNAMES" SET "ImageFile" = ? WHERE "FieldTag" = -1)");
        set.AddText(c.stored);
        ASSERT_TRUE(Run(dbc, set));
        // Only the shown messages are cleared. The queued answers need no clearing as long as each
        // case uses up exactly those it lists.
        ui.shown.clear();
        for (int a : c.answers)
            ui.Answer(a);
        for (const auto& f : c.files)
            ui.AnswerFile(f);
        DATALINK link;
        // Without this flag the link looks for no store and asks nothing, and each case would
        // return an empty path.
        link.SetUniqueKey(true);
        EXPECT_EQ(link.GetImageFile(dbc), c.path) << c.name;
        EXPECT_EQ(ui.shown.size(), c.questions) << c.name;
        for (const auto& s : ui.shown)
            EXPECT_EQ(s.stringId, 552u) << c.name;
        EXPECT_EQ(Special("ImageFile"), c.storedAfter) << c.name;
        // Once replaced, the store is found without a question.
        if (!c.path.empty()) {
            std::string resolved;
            EXPECT_TRUE(link.ResolveImageFile(resolved, dbc)) << c.name;
            EXPECT_EQ(resolved, c.path) << c.name;
            EXPECT_EQ(ui.shown.size(), c.questions) << c.name;
        }
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DatalinkRecordsTest, ALinkWithoutTheProgramsTablesHasNoImageStore)
{
    // The data source does have the tables and the special row. It is the link's unset unique key
    // flag that makes it return nothing without asking.
    DATALINK link;
    EXPECT_EQ(link.GetImageFile(dbc), "");
    EXPECT_TRUE(ui.shown.empty());
}

// Follows a record set through the link: give each column a value holder, execute the select,
// bind, then fetch. The holders receive each row in turn, so a row's values must be read before
// the next fetch.
TEST_P(DatalinkRecordsTest, BoundColumnsReceiveTheFetchedRow)
{
    seed->Exec({R"(INSERT INTO "QVDATATABLE" VALUES (7, 'O''Brien 50%_x a\b', 1000, 'long notes'))",
                R"(INSERT INTO "QVDATATABLE" VALUES (8, NULL, NULL, NULL))"});
    DATALINK link;
    link.GetLocation().SetTableName("QVDATATABLE");
    AddColumn(link, "QVUNIQUEKEY", -1, kInteger, true);
    AddColumn(link, "CustomerST", 1, kVarChar);
    AddColumn(link, "AmountN", 2, kDouble);
    AddColumn(link, "NotesLT", 3, kLongVarChar);
    for (COLDESC* c = link.GetColumns().GetFirst(); c; c = c->GetNext())
        c->SetValue(std::make_unique<SQLVALUE>(uint16_t(c->GetSqlType())));

    SQLTEXT select = link.GetSelectText(false, 0xFFFF, nullptr);
    ASSERT_EQ(select.Text(), R"(SELECT "QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT" FROM "QVDATATABLE")"
                             R"( ORDER BY "QVUNIQUEKEY")");
    ODBCSTATEMENT stmt(dbc);
    ASSERT_TRUE(ExecuteDirect(stmt.Get(), select));
    ASSERT_TRUE(link.BindColumns(stmt.Get()));
    const COLDESCLIST& cols = link.GetColumns();
    ASSERT_EQ(SQLFetch(stmt.Get()), SQL_SUCCESS);
    EXPECT_EQ(cols.FindByName("QVUNIQUEKEY")->GetValue()->Double(), 7.0);
    const SQLVALUE* customer = cols.FindByName("CustomerST")->GetValue();
    // The indicator holds the length in bytes without the terminator, 17 for this text.
    ASSERT_EQ(customer->Indicator(), SQLLEN(std::string("O'Brien 50%_x a\\b").size()));
    EXPECT_STREQ(customer->Text(), "O'Brien 50%_x a\\b");
    EXPECT_EQ(cols.FindByName("AmountN")->GetValue()->Double(), 1000.0);
    ASSERT_EQ(SQLFetch(stmt.Get()), SQL_SUCCESS);
    EXPECT_EQ(cols.FindByName("QVUNIQUEKEY")->GetValue()->Double(), 8.0);
    // For a null ODBC sets the indicator and leaves the data buffer alone, so the text or number
    // of the row before may still be there. The indicator has to be checked before the value.
    EXPECT_EQ(cols.FindByName("CustomerST")->GetValue()->Indicator(), SQL_NULL_DATA);
    EXPECT_EQ(cols.FindByName("AmountN")->GetValue()->Indicator(), SQL_NULL_DATA);
    EXPECT_EQ(SQLFetch(stmt.Get()), SQL_NO_DATA);
    EXPECT_TRUE(dialogs.errors.empty());

    // A short column without a holder cannot be bound.
    cols.FindByName("AmountN")->DeleteValue();
    // The first statement was bound to the holder just deleted and must not fetch again, so the
    // refusal is tried on a new statement.
    ODBCSTATEMENT again(dbc);
    ASSERT_TRUE(ExecuteDirect(again.Get(), select));
    EXPECT_FALSE(link.BindColumns(again.Get()));
}

TEST_P(DatalinkRecordsTest, AFilteredRecordSetHoldsExactlyTheMatchingRowsInOrder)
{
    seed->Exec({R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "AmountN") VALUES (1, 'o''brien', 0))",
                R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "AmountN") VALUES (2, 'O''Brien', 1))",
                R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "AmountN") VALUES (3, '50%_x', 1000))",
                R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "AmountN") VALUES (4, '50%ax', 1))",
                R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "AmountN") VALUES (5, 'a\b', 0))"});
    const bool pg = GetParam() == TestDbms::Postgres;
    struct Case {
        DBCONDITION filter;
        uint16_t orderTag;
        std::vector<double> keys;  // in the order fetched
    };
    // Order tag 2 sorts by amount, which puts key 1 (0) before key 2 (1). The filter 50%_ finds
    // 50%_x but not 50%ax, as it would if the underscore stayed a wildcard. Not greater than 1
    // keeps the amounts 0, 1, 1 and 0. The filter text 1,000 is read as the number 1000. The
    // condition with tag -1 filters nothing.
    const std::vector<Case> cases = {
        // LIKE ignores case on SQLite only.
        {Condition(1, DBCONDITION::kEqual, "O'Brien"), 2, pg ? std::vector<double>{2} : std::vector<double>{1, 2}},
        {Condition(1, DBCONDITION::kEqual, "50%_"), 99, {3}},
        {Condition(1, DBCONDITION::kContains, "\\"), 99, {5}},
        {Condition(2, DBCONDITION::kGreater, "1", true), 99, {1, 2, 4, 5}},
        {Condition(2, DBCONDITION::kEqual, "1,000"), 99, {3}},
        {Condition(-1, DBCONDITION::kEqual, ""), 99, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        DATALINK link;
        link.GetLocation().SetTableName("QVDATATABLE");
        AddColumn(link, "QVUNIQUEKEY", -1, kInteger, true);
        AddColumn(link, "CustomerST", 1, kVarChar);
        AddColumn(link, "AmountN", 2, kDouble);
        for (COLDESC* col = link.GetColumns().GetFirst(); col; col = col->GetNext())
            col->SetValue(std::make_unique<SQLVALUE>(uint16_t(col->GetSqlType())));
        DBCONDITION filter = c.filter;
        SQLTEXT select = link.GetSelectText(true, c.orderTag, &filter);
        ODBCSTATEMENT stmt(dbc);
        ASSERT_TRUE(ExecuteDirect(stmt.Get(), select)) << select.Text();
        ASSERT_TRUE(link.BindColumns(stmt.Get()));
        std::vector<double> keys;
        // The first column is the key and its holder is refilled by each fetch, so the number is
        // copied out at once.
        while (SQLFetch(stmt.Get()) == SQL_SUCCESS)
            keys.push_back(link.GetColumns().GetFirst()->GetValue()->Double());
        EXPECT_EQ(keys, c.keys) << select.Text();
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DatalinkRecordsTest, UpdateAndDeleteTouchOnlyTheCurrentRecord)
{
    seed->Exec({R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "NotesLT") VALUES (41, 'a', 'n41'))",
                R"(INSERT INTO "QVDATATABLE" ("QVUNIQUEKEY", "CustomerST", "NotesLT") VALUES (42, 'b', 'n42'))"});
    FakeFormFields form;
    // Only Customer is marked as changed. The update must leave the notes of record 41 alone, and
    // the row with key 42 entirely.
    form.fields = {{"Customer", 2, true, true, true}, {"Notes", 3, true, true, false}};
    DOCFIELDSOURCE fields(&form);
    DATALINK link;
    MakeOrdersLink(link, "QVDATATABLE");
    SetKeyValue(link, 41);

    SQLTEXT update = link.GetUpdateText(&fields);
    ASSERT_FALSE(update.Empty());
    ASSERT_TRUE(Run(dbc, update, {"O'Brien 50%_x a\\b"}));
    EXPECT_EQ(seed->Query(R"(SELECT "CustomerST" FROM "QVDATATABLE" WHERE "QVUNIQUEKEY" = 41)"), "O'Brien 50%_x a\\b");
    EXPECT_EQ(seed->Query(R"(SELECT "NotesLT" FROM "QVDATATABLE" WHERE "QVUNIQUEKEY" = 41)"), "n41");
    EXPECT_EQ(seed->Query(R"(SELECT "CustomerST" FROM "QVDATATABLE" WHERE "QVUNIQUEKEY" = 42)"), "b");

    // The delete uses the same key value, 41, that is still in the link from before the update.
    SQLTEXT del = link.GetDeleteText();
    ASSERT_TRUE(Run(dbc, del));
    EXPECT_EQ(seed->Query(R"(SELECT COUNT(*) FROM "QVDATATABLE")"), "1");
    EXPECT_EQ(seed->Query(R"(SELECT "QVUNIQUEKEY" FROM "QVDATATABLE")"), "42");

    // The insert's placeholders take every column, key first.
    SQLTEXT insert = link.GetInsertText();
    SQLTEXT values;
    values.AddLong(43);
    values.AddText("c");
    values.AddText("n43");
    // Run takes its leading values as texts only. The key is bound here as an integer, so the
    // insert is executed by hand.
    ODBCSTATEMENT stmt(dbc);
    ASSERT_TRUE(BindParameters(stmt.Get(), values));
    ASSERT_EQ(SQLExecDirect(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(insert.Text().c_str())), SQL_NTS),
              SQL_SUCCESS);
    EXPECT_EQ(seed->Query(R"(SELECT "NotesLT" FROM "QVDATATABLE" WHERE "QVUNIQUEKEY" = 43)"), "n43");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Quotes, blanks, wildcards and a backslash in the names reach the table as they are.
TEST_P(DatalinkRecordsTest, NamesNeedingQuotesReachTheirTable)
{
    // SQL doubles each quote inside a quoted name. The names given to the link below are the plain
    // ones, and the link has to do the doubling itself in all four kinds of statement.
    seed->Exec({R"(CREATE TABLE "My ""Orders"" 50%_a\b" ("QVUNIQUEKEY" INTEGER, "O'Brien ""x""" VARCHAR(40)))"});
    FakeFormFields form;
    form.fields = {{"Customer", 2, true, true, true}};
    DOCFIELDSOURCE fields(&form);
    DATALINK link;
    link.GetLocation().SetTableName("My \"Orders\" 50%_a\\b");
    AddColumn(link, "QVUNIQUEKEY", -1, kInteger, true);
    AddColumn(link, "O'Brien \"x\"", 1, kVarChar);

    SQLTEXT insert = link.GetInsertText();
    SQLTEXT values;
    values.AddLong(5);
    values.AddText("first");
    ODBCSTATEMENT stmt(dbc);
    ASSERT_TRUE(BindParameters(stmt.Get(), values));
    ASSERT_EQ(SQLExecDirect(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(insert.Text().c_str())), SQL_NTS),
              SQL_SUCCESS);

    // The insert needed no key value in the link. The update and the delete do, and it must be the
    // 5 just inserted.
    SetKeyValue(link, 5);
    SQLTEXT update = link.GetUpdateText(&fields);
    ASSERT_TRUE(Run(dbc, update, {"second"}));
    const std::string table = R"("My ""Orders"" 50%_a\b")";
    EXPECT_EQ(seed->Query(R"(SELECT "O'Brien ""x""" FROM )" + table), "second");

    SQLTEXT select = link.GetSelectText(false, 1, nullptr);
    ODBCSTATEMENT reader(dbc);
    ASSERT_TRUE(ExecuteDirect(reader.Get(), select)) << select.Text();
    // One row can be fetched, so the quoted names of the select are valid too. Its values are not
    // bound, since only the names matter here.
    EXPECT_EQ(SQLFetch(reader.Get()), SQL_SUCCESS);

    SQLTEXT del = link.GetDeleteText();
    ASSERT_TRUE(Run(dbc, del));
    EXPECT_EQ(seed->Query("SELECT COUNT(*) FROM " + table), "0");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Runs each TEST_P once per database system. The name function labels the runs; the test framework
// needs such labels to be unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(Dbms, DatalinkRecordsTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
