// The form's own data table following the form, and the mapping of a form that does not own
// it: columns, mapping rows and indexes on fresh SQLite and PostgreSQL databases, read back
// through plain connections of the test's own.
#include "database/datalink.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <string>
#include <utility>
#include <vector>

#include "database/catalog.h"
#include "database/catcolumn.h"
#include "database/docfieldsource.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbctransaction.h"
#include "document/core/enginestrings.h"
#include "fields/valueclass.h"
#include "support/fakeformfields.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// Follows the list from its first entry, so comparing the result with an expected vector checks
// the order and the number of columns as well as their names. An empty list gives an empty vector.
std::vector<std::string> Names(const COLDESCLIST& list)
{
    std::vector<std::string> names;
    for (const COLDESC* c = list.GetFirst(); c; c = c->GetNext())
        names.push_back(c->GetName());
    return names;
}

// Gives the bound values in binding order, so they can be compared with the ? marks of the
// statement from left to right. An integer parameter holds raw bytes, and its C type decides how
// many are read: four for SQL_C_SLONG, two for SQL_C_SSHORT.
std::vector<std::string> ParamTexts(const SQLTEXT& text)
{
    std::vector<std::string> values;
    for (const SQLPARAM& p : text.Params()) {
        if (p.cType == SQL_C_SLONG)
            values.push_back(std::to_string(*reinterpret_cast<const int32_t*>(p.bytes.data())));
        else if (p.cType == SQL_C_SSHORT)
            values.push_back(std::to_string(*reinterpret_cast<const int16_t*>(p.bytes.data())));
        else
            values.push_back(p.AsText());
    }
    return values;
}

// Each test runs once per database system. The link under test works through dbc, which stays open
// for the whole test, while Seed and Query use a separate connection per call, so a check sees
// what has really reached the database and not what is pending on dbc. Success is judged from four
// sides: the table, the mapping rows, the link's own column list, and what ui and dialogs
// recorded.
class DataLinkSyncTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        // A name of each system's own: the driver manager keeps what it read of a source.
        source = "Forms" + TestDbmsName(GetParam());
        // Skipping leaves SetUp at once, but TearDown still runs, so the handles must already be
        // null at this point.
        if (!registry.AddSource(GetParam(), source))
            GTEST_SKIP() << "no PostgreSQL server";
        // The data table starts with the key column alone and without an index, so a fresh table
        // counts one column. The row tagged -1 holds the NextUnique counter and belongs to no
        // field; resets between cases must leave it in place.
        Seed({"CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER)",
              "CREATE TABLE \"QVCOLNAMES\" (\"FieldTag\" INTEGER, \"ColumnName\" VARCHAR(255), \"FieldType\" SMALLINT, "
              "\"NextUnique\" INTEGER, \"Owner\" VARCHAR(255), \"ImageFile\" VARCHAR(255))",
              "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"NextUnique\") VALUES (-1, 1)"});
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD record;
        record.SetName(source);
        ASSERT_TRUE(OdbcConnect(dbc, &record, false));
        link.SetOwnTable(true);
        link.GetSource().SetName(source);
        link.GetLocation().SetTableName("QVDATATABLE");
        // A field's tag is its position counted from 1: Customer is 1, Notes is 2 and Amount is 3.
        // Tests that change fields[2] therefore look for the mapping row of tag 3.
        form.fields = {{"Customer", valueclass::ShortText, true},
                       {"Notes", valueclass::LongText, true},
                       {"Amount", valueclass::Number, true}};
    }
    void TearDown() override
    {
        // The handle is still null when SetUp skipped. A connected handle has to be disconnected
        // before it is freed, because ODBC refuses to free one that is still connected.
        if (dbc != SQL_NULL_HDBC)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    bool Postgres() const { return GetParam() == TestDbms::Postgres; }
    void Seed(const std::vector<std::string>& statements) { OdbcSeed(source).Exec(statements); }
    std::string Query(const std::string& sql) { return OdbcSeed(source).Query(sql); }

    // Builds the field source from form on each call, so a test edits form.fields and calls this
    // again to play a changed form.
    bool Synchronise()
    {
        DOCFIELDSOURCE fields(&form);
        return link.SynchroniseTable(&fields, dbc);
    }
    // Maps any link over the fixture's connection, which is why the second links in the tests are
    // given a table name but no source.
    bool Map(DATALINK& target)
    {
        DOCFIELDSOURCE fields(&form);
        return target.MapColumns(&fields, dbc);
    }

    // Columns of the data table of exactly that name.
    int ColumnCount(const std::string& column)
    {
        // The name goes into a quoted SQL literal as it is, so a caller must double a single quote
        // in it. The comparison respects case, which lets a test tell customerst from CustomerST.
        const std::string sql =
            Postgres() ? "SELECT COUNT(*) FROM information_schema.columns WHERE table_name = 'QVDATATABLE' AND "
                         "column_name = '" + column + "'"
                       : "SELECT COUNT(*) FROM pragma_table_info('QVDATATABLE') WHERE name = '" + column + "'";
        return std::stoi(Query(sql));
    }
    // The key column is counted too: three fields with a column each give 4.
    int TableColumnCount()
    {
        return std::stoi(Query(Postgres() ? "SELECT COUNT(*) FROM information_schema.columns WHERE table_name = "
                                            "'QVDATATABLE'"
                                          : "SELECT COUNT(*) FROM pragma_table_info('QVDATATABLE')"));
    }
    // Looks the index up by name alone. Dropping a table drops its indexes as well, so a test that
    // recreates the table between cases does not find the index of the case before.
    int IndexCount(const std::string& name)
    {
        return std::stoi(Query(Postgres() ? "SELECT COUNT(*) FROM pg_indexes WHERE indexname = '" + name + "'"
                                          : "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = '" +
                                                name + "'"));
    }
    // "ColumnName/FieldType" of the field's mapping rows, which must be exactly one.
    std::string MappingRow(int tag)
    {
        const std::string where = " FROM \"QVCOLNAMES\" WHERE \"FieldTag\" = " + std::to_string(tag);
        // Returns the count as text instead of a row, so a missing or doubled row fails the
        // caller's comparison and shows the number, as in "rows: 2".
        if (Query("SELECT COUNT(*)" + where) != "1")
            return "rows: " + Query("SELECT COUNT(*)" + where);
        return Query("SELECT \"ColumnName\" || '/' || CAST(\"FieldType\" AS VARCHAR(10))" + where);
    }
    // A row whose FieldTag is NULL is not counted either, since NULL <> -1 is not true in SQL.
    int MappingRowCount() { return std::stoi(Query("SELECT COUNT(*) FROM \"QVCOLNAMES\" WHERE \"FieldTag\" <> -1")); }
    // The value class the catalog reports for a column of the table.
    int16_t CatalogClass(const std::string& column)
    {
        CATCOLUMNLIST catalog;
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A failed read leaves its mark on the test, and a column that is not
        // found gives -1.
        EXPECT_TRUE(ReadTableColumns(dbc, &link.GetLocation(), &catalog));
        const CATCOLUMN* c = catalog.FindByName(column);
        return c ? SqlTypeToValueClass(c->GetSqlType()) : -1;
    }

    OdbcRegistry registry;
    std::string source;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    DATALINK link;
    FakeFormFields form;
};

TEST_P(DataLinkSyncTest, NewFieldsGetColumnsAndMappingRows)
{
    ASSERT_TRUE(Synchronise());
    // The key first, then the short columns, then the long one.
    EXPECT_EQ(Names(link.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT"}));
    EXPECT_TRUE(link.GetColumns().GetFirst()->IsKey());
    for (const char* column : {"CustomerST", "NotesLT", "AmountN"})
        EXPECT_EQ(ColumnCount(column), 1) << column;
    // The name is the field's name plus a code for its value class, and the number is the ODBC
    // type: 12 is SQL_VARCHAR, -1 is SQL_LONGVARCHAR and 8 is SQL_DOUBLE.
    EXPECT_EQ(MappingRow(1), "CustomerST/12");
    EXPECT_EQ(MappingRow(2), "NotesLT/-1");
    EXPECT_EQ(MappingRow(3), "AmountN/8");
    EXPECT_EQ(CatalogClass("CustomerST"), valueclass::ShortText);
    EXPECT_EQ(CatalogClass("NotesLT"), valueclass::LongText);
    EXPECT_EQ(CatalogClass("AmountN"), valueclass::Number);
    // The key column refuses a second row with the same key.
    EXPECT_EQ(IndexCount("QVUNIQUEKEYUnique"), 1);
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());

    // Nothing left to do the second time.
    Seed({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"CustomerST\", \"AmountN\") VALUES (1, 'Smith', 2.5)"});
    // The row written just before must survive this call. Finding Smith afterwards shows that the
    // column was left alone, not dropped and made again under the same name.
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(Names(link.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT"}));
    EXPECT_EQ(TableColumnCount(), 4);
    EXPECT_EQ(MappingRowCount(), 3);
    EXPECT_EQ(Query("SELECT \"CustomerST\" FROM \"QVDATATABLE\""), "Smith");
    EXPECT_TRUE(dialogs.errors.empty());
}

// Every value class gets a column whose type reads back as that class.
TEST_P(DataLinkSyncTest, EachValueClassGetsAColumnOfItsClass)
{
    // One field for each of the six classes that can be stored, and a seventh with none. The
    // totals follow from that: the key and six columns make 7, while the key has no mapping row,
    // so there are 6 rows.
    form.fields = {{"Name", valueclass::ShortText, true}, {"Memo", valueclass::LongText, true},
                   {"Total", valueclass::Number, true},   {"Paid", valueclass::Boolean, true},
                   {"Due", valueclass::DateTime, true},   {"Logo", valueclass::Binary, true},
                   {"Broken", valueclass::None, true}};
    ASSERT_TRUE(Synchronise());
    // A field without a data type has nothing to keep: no column, no row.
    EXPECT_EQ(link.GetColumns().FindByTag(7), nullptr);
    EXPECT_EQ(link.GetColumns().GetCount(), 7);
    EXPECT_EQ(TableColumnCount(), 7);
    EXPECT_EQ(MappingRowCount(), 6);
    const std::pair<const char*, int16_t> expected[] = {
        {"NameST", valueclass::ShortText}, {"MemoLT", valueclass::LongText}, {"TotalN", valueclass::Number},
        {"PaidB", valueclass::Boolean},    {"DueD", valueclass::DateTime},   {"LogoBin", valueclass::Binary}};
    int tag = 0;
    // The expected columns stand in the order of the fields, so counting up gives each one's tag.
    // Keep the two lists in step when a class is added.
    for (const auto& [column, valueClass] : expected) {
        ++tag;
        EXPECT_EQ(ColumnCount(column), 1) << column;
        EXPECT_EQ(MappingRow(tag), std::string(column) + "/" + std::to_string(ValueClassToSqlType(valueClass)));
        EXPECT_EQ(CatalogClass(column), valueClass) << column;
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DataLinkSyncTest, ATypeChangeReplacesTheColumnAndItsMappingRow)
{
    ASSERT_TRUE(Synchronise());
    Seed({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"AmountN\") VALUES (1, 12.5)"});
    // The field keeps its tag and its name, but the new class changes the code at the end, so
    // AmountN has to give way to AmountST. The mapping row of tag 3 must then name the new column,
    // and there must still be just one such row.
    form.fields[2].valueClass = valueclass::ShortText;
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(ColumnCount("AmountN"), 0);
    EXPECT_EQ(ColumnCount("AmountST"), 1);
    EXPECT_EQ(MappingRow(3), "AmountST/12");
    EXPECT_EQ(Names(link.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountST", "NotesLT"}));
    EXPECT_TRUE(dialogs.errors.empty());
}

// A failure anywhere in a type change leaves the old column, its values and its mapping row.
TEST_P(DataLinkSyncTest, AFailedTypeChangeKeepsTheOldColumn)
{
    struct Case {
        const char* what;
        std::vector<std::string> seed;
        int amountStAfter;  // columns named AmountST left in the table
    };
    // The first case fails on the new column itself: AmountST already exists, and the one left
    // afterwards is the seeded one. In the second the CHECK refuses the row, so an AmountST added
    // on the way must be gone again, hence 0. The existing rows pass that CHECK when copied, the
    // counter row included, because a NULL name does not violate it. The rebuilt mapping table
    // stays for the rest of the test, so a case added after it would run with the CHECK too.
    const Case cases[] = {
        {"the new column's name is taken", {"ALTER TABLE \"QVDATATABLE\" ADD \"AmountST\" VARCHAR(10)"}, 1},
        {"the mapping table refuses the new row",
         {"ALTER TABLE \"QVCOLNAMES\" RENAME TO \"OldNames\"",
          "CREATE TABLE \"QVCOLNAMES\" (\"FieldTag\" INTEGER, \"ColumnName\" VARCHAR(255) CHECK (\"ColumnName\" <> "
          "'AmountST'), \"FieldType\" SMALLINT, \"NextUnique\" INTEGER, \"Owner\" VARCHAR(255), \"ImageFile\" "
          "VARCHAR(255))",
          "INSERT INTO \"QVCOLNAMES\" SELECT * FROM \"OldNames\"", "DROP TABLE \"OldNames\""},
         0},
    };
    // Both systems take back schema changes with the rest.
    ASSERT_TRUE(ODBCTRANSACTION::CoversSchemaChanges(dbc));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seed({"DROP TABLE \"QVDATATABLE\"", "DELETE FROM \"QVCOLNAMES\" WHERE \"FieldTag\" <> -1",
              "CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER)"});
        // The case before left the field as short text, so the class is set back before the table
        // is filled again.
        form.fields[2].valueClass = valueclass::Number;
        ASSERT_TRUE(Synchronise());
        Seed({"INSERT INTO \"QVDATATABLE\" (\"QVUNIQUEKEY\", \"AmountN\") VALUES (1, 12.5)"});
        // The obstacle goes in only after the first synchronisation and the sample value, so that
        // the setup succeeds and the type change alone fails.
        Seed(c.seed);
        dialogs.errors.clear();

        form.fields[2].valueClass = valueclass::ShortText;
        EXPECT_FALSE(Synchronise());
        EXPECT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(ColumnCount("AmountN"), 1);
        EXPECT_EQ(Query("SELECT \"AmountN\" FROM \"QVDATATABLE\""), "12.5");
        EXPECT_EQ(ColumnCount("AmountST"), c.amountStAfter);
        EXPECT_EQ(MappingRow(3), "AmountN/8");
        // The link keeps the columns it had.
        EXPECT_EQ(Names(link.GetColumns()),
                  (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT"}));
    }
}

// A new field whose mapping row cannot be written gets no column either; the fields before it
// keep what they got.
TEST_P(DataLinkSyncTest, ANewFieldWhoseRowIsRefusedGetsNoColumn)
{
    // The CHECK refuses the row of tag 2, Notes, and accepts the counter row.
    Seed({"DROP TABLE \"QVCOLNAMES\"",
          "CREATE TABLE \"QVCOLNAMES\" (\"FieldTag\" INTEGER CHECK (\"FieldTag\" <> 2), \"ColumnName\" VARCHAR(255), "
          "\"FieldType\" SMALLINT, \"NextUnique\" INTEGER, \"Owner\" VARCHAR(255), \"ImageFile\" VARCHAR(255))",
          "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"NextUnique\") VALUES (-1, 1)"});
    EXPECT_FALSE(Synchronise());
    EXPECT_EQ(dialogs.errors.size(), 1u);
    // Fields are handled in tag order and the work stops at the failure: Customer (1) is complete,
    // Notes (2) loses its column, and Amount (3) is never reached. The link's list stays empty,
    // since it is filled only when the whole operation succeeds.
    EXPECT_EQ(ColumnCount("NotesLT"), 0);
    EXPECT_EQ(ColumnCount("CustomerST"), 1);
    EXPECT_EQ(MappingRow(1), "CustomerST/12");
    EXPECT_EQ(ColumnCount("AmountN"), 0);
    EXPECT_EQ(link.GetColumns().GetCount(), 0);
}

// A mapping table that cannot be read stops the operation before the table changes.
TEST_P(DataLinkSyncTest, AnUnreadableMappingTableChangesNothing)
{
    Seed({"DROP TABLE \"QVCOLNAMES\""});
    EXPECT_FALSE(Synchronise());
    EXPECT_EQ(dialogs.errors.size(), 1u);
    // The one column is the key that SetUp created.
    EXPECT_EQ(TableColumnCount(), 1);
    EXPECT_EQ(link.GetColumns().GetCount(), 0);
    DATALINK other;
    other.GetLocation().SetTableName("QVDATATABLE");
    EXPECT_FALSE(Map(other));
    EXPECT_EQ(other.GetColumns().GetCount(), 0);
}

// An unmapped column already named for the field is kept when it holds the field's class of
// values, and replaced only when it holds another. Types compare by class: a PostgreSQL
// DOUBLE PRECISION reads back as SQL_FLOAT, yet it holds numbers.
TEST_P(DataLinkSyncTest, AnUnmappedColumnNamedForTheField)
{
    struct Case {
        int tag;
        const char* column;  // the stale column, in lower case
        const char* type;
        const char* value;
        const char* readBack;
        bool kept;
        const char* fullName;  // what the field's column is called otherwise
        int sqlType;
    };
    // The seeded names are in lower case, so a match must ignore case. A kept column goes into the
    // mapping row under its own spelling, as amountn/8, while a replaced one comes back as
    // AmountN. TEXT does not serve Customer although it holds text, because long text is a class
    // of its own.
    const Case cases[] = {
        {1, "customerst", "VARCHAR(40)", "'Smith'", "Smith", true, "CustomerST", SQL_VARCHAR},
        {1, "customerst", "DOUBLE PRECISION", "7.5", "", false, "CustomerST", SQL_VARCHAR},
        {1, "customerst", "TEXT", "'Long'", "", false, "CustomerST", SQL_VARCHAR},
        {3, "amountn", "DOUBLE PRECISION", "7.5", "7.5", true, "AmountN", SQL_DOUBLE},
        {3, "amountn", "VARCHAR(40)", "'7.5'", "", false, "AmountN", SQL_DOUBLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.type);
        // The row is inserted before the synchronisation, so its value shows afterwards whether
        // the column was kept or made anew.
        Seed({"DROP TABLE \"QVDATATABLE\"", "DELETE FROM \"QVCOLNAMES\" WHERE \"FieldTag\" <> -1",
              std::string("CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER, \"") + c.column + "\" " + c.type + ")",
              std::string("INSERT INTO \"QVDATATABLE\" VALUES (1, ") + c.value + ")"});
        dialogs.errors.clear();
        ASSERT_TRUE(Synchronise());
        EXPECT_TRUE(dialogs.errors.empty());
        const std::string name = c.kept ? c.column : c.fullName;
        EXPECT_EQ(ColumnCount(c.column), c.kept ? 1 : 0);
        EXPECT_EQ(ColumnCount(name), 1);
        // A replaced column is new to the existing row, so its value there is NULL, which Query
        // returns as the word NULL.
        EXPECT_EQ(Query("SELECT \"" + name + "\" FROM \"QVDATATABLE\""), c.kept ? c.readBack : "NULL");
        EXPECT_EQ(MappingRow(c.tag), name + "/" + std::to_string(c.sqlType));
        const COLDESC* column = link.GetColumns().FindByTag(uint16_t(c.tag));
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetName(), name);
        // A kept text column keeps its length; a new one has the full 255 characters.
        if (c.sqlType == SQL_VARCHAR) {
            EXPECT_EQ(column->GetCharLength(), c.kept ? 40 : 255);
        }
        // The key and three fields, whichever way the case goes: a fifth column would mean that
        // the stale one stayed beside its replacement.
        EXPECT_EQ(TableColumnCount(), 4);
    }
}

TEST_P(DataLinkSyncTest, MappingOnlyNeedsARowForEveryField)
{
    // Writes the columns and rows that the second link then only reads.
    ASSERT_TRUE(Synchronise());
    DATALINK other;
    other.GetLocation().SetTableName("QVDATATABLE");
    other.SetOwnTable(true);
    ASSERT_TRUE(Map(other));
    EXPECT_EQ(Names(other.GetColumns()),
              (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT"}));
    EXPECT_EQ(other.GetColumns().FindByTag(3)->GetSqlType(), SQL_DOUBLE);

    // A field without a row of its class, or a new field: no mapping, and nothing changes.
    const int columns = TableColumnCount();
    struct Case {
        const char* what;
        std::vector<FakeFormFields::Field> fields;
    };
    // In the first case tag 4 has no row at all. In the second, tag 3 has a row, but of type 8, a
    // number, which does not fit a date field.
    const Case cases[] = {
        {"new field",
         {{"Customer", valueclass::ShortText, true}, {"Notes", valueclass::LongText, true},
          {"Amount", valueclass::Number, true}, {"Due", valueclass::DateTime, true}}},
        {"other class",
         {{"Customer", valueclass::ShortText, true}, {"Notes", valueclass::LongText, true},
          {"Amount", valueclass::DateTime, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        form.fields = c.fields;
        EXPECT_FALSE(Map(other));
        // A failed mapping leaves the list of the last successful one in place.
        EXPECT_EQ(Names(other.GetColumns()),
                  (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST", "AmountN", "NotesLT"}));
        EXPECT_EQ(TableColumnCount(), columns);
        EXPECT_EQ(MappingRowCount(), 3);
    }
    // Fields that cannot be mapped are reported through the return value alone, without an error
    // or a message.
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ui.Ids().empty());
}

// A row written with another SQL type of the field's class still maps the field.
TEST_P(DataLinkSyncTest, ARowOfAnotherTypeOfTheSameClassMaps)
{
    // Type 6 is SQL_FLOAT, while a number field is normally written as 8, SQL_DOUBLE. The name
    // Total differs from the AmountN the field would get by itself, so finding it shows that the
    // column is taken from the row and not worked out from the field.
    Seed({"ALTER TABLE \"QVDATATABLE\" ADD \"Total\" DOUBLE PRECISION",
          "INSERT INTO \"QVDATATABLE\" VALUES (1, 3.25)",
          "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"ColumnName\", \"FieldType\") VALUES (1, 'Total', 6)"});
    form.fields = {{"Amount", valueclass::Number, true}};
    DATALINK other;
    other.GetLocation().SetTableName("QVDATATABLE");
    ASSERT_TRUE(Map(other));
    EXPECT_EQ(Names(other.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "Total"}));
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(Names(link.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "Total"}));
    // The owner accepts the row as it stands and does not rewrite 6 as 8. The two columns counted
    // below show that no AmountN was added beside Total.
    EXPECT_EQ(MappingRow(1), "Total/6");
    EXPECT_EQ(Query("SELECT \"Total\" FROM \"QVDATATABLE\""), "3.25");
    EXPECT_EQ(TableColumnCount(), 2);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DataLinkSyncTest, WithoutTheKeyColumnNothingIsDone)
{
    Seed({"DROP TABLE \"QVDATATABLE\"", "CREATE TABLE \"QVDATATABLE\" (\"Id\" INTEGER PRIMARY KEY)"});
    // An entry put in beforehand makes it visible that neither failing call clears or refills the
    // list.
    COLDESC kept;
    kept.SetName("Before");
    link.GetColumns().Append(kept);
    EXPECT_FALSE(Synchronise());
    EXPECT_FALSE(Map(link));
    EXPECT_EQ(Names(link.GetColumns()), (std::vector<std::string>{"Before"}));
    EXPECT_EQ(TableColumnCount(), 1);
    EXPECT_EQ(MappingRowCount(), 0);
}

TEST_P(DataLinkSyncTest, MoreThan254FieldsKeepTheFirst254)
{
    form.fields.clear();
    for (int i = 1; i <= 255; ++i)
        form.fields.push_back({"F" + std::to_string(i), valueclass::ShortText, true});
    // Too many fields are no failure: the call succeeds, and the user is told once that some were
    // left out.
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::TooManyTableFields}));
    EXPECT_EQ(link.GetColumns().GetCount(), 255);  // the key and 254 fields
    EXPECT_EQ(TableColumnCount(), 255);
    EXPECT_EQ(ColumnCount("F254ST"), 1);
    EXPECT_EQ(ColumnCount("F255ST"), 0);
    EXPECT_EQ(MappingRowCount(), 254);
    EXPECT_EQ(link.GetColumns().FindByTag(255), nullptr);
}

// A mapping row with a NULL (or a name too long to be a column's) counts as missing: mapping
// fails, and the owner writes a good row for the field.
TEST_P(DataLinkSyncTest, BrokenMappingRowsCountAsMissing)
{
    // In order: no name, no type, no tag, a name of 200 characters, and an empty name. The third
    // row is right except for its tag, so nothing connects it with field 1.
    const std::vector<std::string> rows = {
        "(1, NULL, 12)",
        "(1, 'CustomerST', NULL)",
        "(NULL, 'CustomerST', 12)",
        "(1, '" + std::string(200, 'C') + "', 12)",
        "(1, '', 12)",
    };
    form.fields.resize(1);
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        // NULL tags need a test of their own, since <> -1 does not match them and the third row
        // would stay for the cases after it.
        Seed({"DROP TABLE \"QVDATATABLE\"", "DELETE FROM \"QVCOLNAMES\" WHERE \"FieldTag\" IS NULL OR \"FieldTag\" <> -1",
              "CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER)",
              "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"ColumnName\", \"FieldType\") VALUES " + row});
        DATALINK other;
        other.GetLocation().SetTableName("QVDATATABLE");
        EXPECT_FALSE(Map(other));
        EXPECT_EQ(other.GetColumns().GetCount(), 0);

        ASSERT_TRUE(Synchronise());
        EXPECT_EQ(ColumnCount("CustomerST"), 1);
        // Counts only rows that are right in all three values, so a broken row still lying beside
        // the good one does not upset the check.
        EXPECT_EQ(Query("SELECT COUNT(*) FROM \"QVCOLNAMES\" WHERE \"FieldTag\" = 1 AND \"ColumnName\" = 'CustomerST' "
                        "AND \"FieldType\" = 12"),
                  "1");
        // The link that failed above succeeds now, with no change to it but the good row in the
        // database.
        EXPECT_TRUE(Map(other));
        EXPECT_EQ(Names(other.GetColumns()), (std::vector<std::string>{"QVUNIQUEKEY", "CustomerST"}));
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

// A name the database cannot take is refused before anything changes.
TEST_P(DataLinkSyncTest, UnusableNamesAreRefused)
{
    // The length is judged with the code added: 127 letters and ST make 129 characters. The other
    // two names are short but hold a control character.
    const std::string names[] = {std::string(127, 'a'), "Tab\tName", "Line\nBreak"};
    for (const std::string& name : names) {
        // The good field stands first on purpose. It gets no column either, which shows that all
        // names are checked before the first change, and the next name can start without a reset.
        form.fields = {{"Customer", valueclass::ShortText, true}, {name, valueclass::ShortText, true}};
        dialogs.errors.clear();
        EXPECT_FALSE(Synchronise());
        ASSERT_EQ(dialogs.errors.size(), 1u);
        // The error names the full column name, with its ST, not the name of the field.
        EXPECT_EQ(dialogs.errors[0].context, name + "ST");
        EXPECT_EQ(TableColumnCount(), 1);
        EXPECT_EQ(MappingRowCount(), 0);
    }
}

// Quotes in names reach the table and the mapping row unchanged.
TEST_P(DataLinkSyncTest, NamesWithQuotesAndBlanks)
{
    form.fields = {{"O'Brien", valueclass::ShortText, true}, {"Say \"Hi\"", valueclass::Number, true},
                   {"My Notes", valueclass::LongText, true}};
    ASSERT_TRUE(Synchronise());
    // The doubled quote is for the literal in ColumnCount; the column itself is called O'BrienST.
    // The double quotes in the next name need no such care inside a single-quoted literal.
    EXPECT_EQ(ColumnCount("O''BrienST"), 1);
    EXPECT_EQ(MappingRow(1), "O'BrienST/12");
    EXPECT_EQ(ColumnCount("Say \"Hi\"N"), 1);
    EXPECT_EQ(MappingRow(2), "Say \"Hi\"N/8");
    EXPECT_EQ(ColumnCount("My NotesLT"), 1);
    // The second pass has to recognise the quoted names it stored. If it did not, there would be
    // more than three rows or an error.
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(MappingRowCount(), 3);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(DataLinkSyncTest, StatementTexts)
{
    COLDESC column;
    column.SetFieldTag(3);
    column.SetName("Amount");
    column.SetSqlType(SQL_DOUBLE);
    // This call also changes its argument, adding the class code to the name, so the order of the
    // steps here matters.
    SQLTEXT add = link.GetAddColumnText(&column);
    EXPECT_EQ(add.Text(), std::string("ALTER TABLE \"QVDATATABLE\" ADD \"AmountN\"") +
                              (Postgres() ? " DOUBLE PRECISION " : " DOUBLE "));
    EXPECT_EQ(column.GetName(), "AmountN");  // the descriptor carries the full name from now on
    // The flag says whether the code still has to be added. With false the name is used as it
    // stands, AmountN; with true the bare Amount set below becomes AmountN.
    EXPECT_EQ(link.GetDropColumnText(&column, false).Text(), "ALTER TABLE \"QVDATATABLE\" DROP COLUMN \"AmountN\"");
    column.SetName("Amount");
    EXPECT_EQ(link.GetDropColumnText(&column, true).Text(), "ALTER TABLE \"QVDATATABLE\" DROP COLUMN \"AmountN\"");

    const SQLTEXT select = link.GetMappingSelectText(3, SQL_DOUBLE);
    EXPECT_EQ(select.Text(), "SELECT \"FieldTag\", \"ColumnName\", \"FieldType\" FROM \"QVCOLNAMES\" WHERE "
                             "\"FieldTag\" = ? AND \"FieldType\" = ?");
    // Tag and type travel as parameters, 3 and then 8 for SQL_DOUBLE, in the order of the two
    // conditions.
    EXPECT_EQ(ParamTexts(select), (std::vector<std::string>{"3", "8"}));
    const SQLTEXT byTag = link.GetMappingSelectByTagText(3);
    EXPECT_EQ(byTag.Text(),
              "SELECT \"FieldTag\", \"ColumnName\", \"FieldType\" FROM \"QVCOLNAMES\" WHERE \"FieldTag\" = ?");
    EXPECT_EQ(ParamTexts(byTag), (std::vector<std::string>{"3"}));

    // The quote stays single in the parameters below, because a bound value is not part of the SQL
    // text and needs no doubling.
    column.SetName("O'Brien N");
    const SQLTEXT update = link.GetMappingUpdateText(&column);
    EXPECT_EQ(update.Text(), "UPDATE \"QVCOLNAMES\" SET \"ColumnName\" = ?, \"FieldType\" = ? WHERE \"FieldTag\" = ?");
    // The tag comes last here, as the WHERE clause does, but first in the insert below. The
    // parameters must follow the ? marks of each statement.
    EXPECT_EQ(ParamTexts(update), (std::vector<std::string>{"O'Brien N", "8", "3"}));
    const SQLTEXT insert = link.GetMappingInsertText(&column);
    EXPECT_EQ(insert.Text(),
              "INSERT INTO \"QVCOLNAMES\" (\"FieldTag\", \"FieldType\", \"ColumnName\") VALUES (?, ?, ?)");
    EXPECT_EQ(ParamTexts(insert), (std::vector<std::string>{"3", "8", "O'Brien N"}));

    // The column types of the connected database, by value class.
    const std::vector<std::string> sqlite = {" VARCHAR(255) ", " TEXT ",      " DOUBLE ",
                                             " BIT ",          " TIMESTAMP ", " VARBINARY(255) "};
    const std::vector<std::string> postgres = {" VARCHAR(255) ", " TEXT ",      " DOUBLE PRECISION ",
                                               " BOOLEAN ",      " TIMESTAMP ", " BYTEA "};
    const std::vector<std::string>& types = Postgres() ? postgres : sqlite;
    for (int16_t valueClass = valueclass::ShortText; valueClass <= valueclass::Binary; ++valueClass) {
        COLDESC c;
        c.SetName("X");
        c.SetSqlType(ValueClassToSqlType(valueClass));
        std::string code;
        GetValueClassCode(code, c.GetSqlType());
        EXPECT_EQ(link.GetAddColumnText(&c).Text(),
                  "ALTER TABLE \"QVDATATABLE\" ADD \"X" + code + "\"" + types[size_t(valueClass - 2)]);
    }
    // No class, no column.
    COLDESC none;
    // With no SQL type set there is no class to take a column type from: the text is empty, and
    // the name stays X without a code.
    none.SetName("X");
    EXPECT_TRUE(link.GetAddColumnText(&none).Empty());
    EXPECT_EQ(none.GetName(), "X");
}

TEST_P(DataLinkSyncTest, NewlyIndexedFieldsGetAnIndex)
{
    // The slots hold field tags in any order, here Notes before Customer. Each index is named
    // after its full column name, as in CustomerSTUnique.
    link.SetIndexSlots({2, 1, DATALINK::kEmptyIndexSlot, DATALINK::kEmptyIndexSlot});
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(IndexCount("CustomerSTUnique"), 1);
    EXPECT_EQ(IndexCount("NotesLTUnique"), 1);
    EXPECT_EQ(IndexCount("AmountNUnique"), 0);
    EXPECT_TRUE(link.IsIndexedField(1));
    EXPECT_FALSE(link.IsIndexedField(3));
    // Making the index does not turn the field into one that was indexed before. The marker for an
    // empty slot is never taken for a field, although two slots hold it.
    EXPECT_FALSE(link.WasIndexedField(1));
    EXPECT_FALSE(link.IsIndexedField(DATALINK::kEmptyIndexSlot));
    EXPECT_FALSE(link.WasIndexedField(DATALINK::kEmptyIndexSlot));
}

// An indexed column can still change its type; its index goes with it.
TEST_P(DataLinkSyncTest, AnIndexedColumnChangesItsType)
{
    link.SetIndexSlots({3, DATALINK::kEmptyIndexSlot, DATALINK::kEmptyIndexSlot, DATALINK::kEmptyIndexSlot});
    ASSERT_TRUE(Synchronise());
    EXPECT_EQ(IndexCount("AmountNUnique"), 1);
    // SQLite refuses to drop a column that still has an index, so the index on AmountN has to go
    // before the column can.
    form.fields[2].valueClass = valueclass::ShortText;
    ASSERT_TRUE(Synchronise());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(ColumnCount("AmountN"), 0);
    EXPECT_EQ(ColumnCount("AmountST"), 1);
    EXPECT_EQ(IndexCount("AmountNUnique"), 0);
    EXPECT_EQ(MappingRow(3), "AmountST/12");
}

// The counter's keys stay unique only with a unique index on the key column: one is made when
// the table has none, never a second one.
TEST_P(DataLinkSyncTest, TheKeyColumnGetsAUniqueIndex)
{
    struct Case {
        const char* what;
        std::vector<std::string> seed;
        bool ok;
        // Counts only the index named QVUNIQUEKEYUnique, so 0 with success means that an index
        // already there was accepted.
        int ourIndexes;
    };
    // An index under another name will do if it is unique, while a plain one does not stop the
    // same key from coming twice. In the last case the key 4 is there twice, so a unique index
    // cannot be built and the synchronisation fails with one error.
    const Case cases[] = {
        {"none yet", {}, true, 1},
        {"one of its own", {"CREATE UNIQUE INDEX \"KeyIndex\" ON \"QVDATATABLE\" (\"QVUNIQUEKEY\")"}, true, 0},
        {"a plain index", {"CREATE INDEX \"KeyIndex\" ON \"QVDATATABLE\" (\"QVUNIQUEKEY\")"}, true, 1},
        {"keys already doubled",
         {"INSERT INTO \"QVDATATABLE\" VALUES (4)", "INSERT INTO \"QVDATATABLE\" VALUES (4)"},
         false,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seed({"DROP TABLE \"QVDATATABLE\"", "DELETE FROM \"QVCOLNAMES\" WHERE \"FieldTag\" <> -1",
              "CREATE TABLE \"QVDATATABLE\" (\"QVUNIQUEKEY\" INTEGER)"});
        Seed(c.seed);
        dialogs.errors.clear();
        EXPECT_EQ(Synchronise(), c.ok);
        EXPECT_EQ(dialogs.errors.size(), c.ok ? 0u : 1u);
        EXPECT_EQ(IndexCount("QVUNIQUEKEYUnique"), c.ourIndexes);
        if (!c.ok) {
            // Only the key column is left: a table whose keys cannot be made unique gets no field
            // columns.
            EXPECT_EQ(TableColumnCount(), 1);
        }
    }
}

// The generated names put the system into each test's name, so a failure tells which database it
// happened on.
INSTANTIATE_TEST_SUITE_P(Dbms, DataLinkSyncTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
