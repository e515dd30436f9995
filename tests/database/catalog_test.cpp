/*
 * Runs the catalog readers and the key search against an SQLite database reached through ODBC,
 * then checks catalog columns and descriptors in memory without a connection. The fixture
 * registers a source, seeds tables through it, allocates handles and connects; its tests pass that
 * one connection and a table location to the functions under test. Columns read from the driver
 * land in a catalog list, from which a descriptor list can be filled. Driver errors go to a
 * recording dialog object, so a test can demand that there were none.
 */
#include "database/catalog.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include "database/catcolumn.h"
#include "database/coldesc.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "support/odbcsource.h"
#include "platform/codepage/cp1252.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

DBLOCATION Table(const std::string& name)
{
    DBLOCATION location;
    location.SetTableName(name);
    return location;
}

std::vector<std::string> Names(const CATCOLUMNLIST& list)
{
    std::vector<std::string> names;
    for (const CATCOLUMN* c = list.GetFirst(); c; c = c->GetNext())
        names.push_back(c->GetName());
    return names;
}

class CatalogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seeding and connecting both refer to the source by name, so it has to be registered
        // before either.
        registry.AddSqliteSource("Forms");
        {
            // The inner block ends the seed's lifetime before the connection under test is opened.
            OdbcSeed seed("Forms");
            // In ODBC catalog patterns an underscore matches one arbitrary character, so an
            // unescaped search for Orders_1 would also match OrdersX1 and bring in its column
            // Other. The remaining tables differ in whether they carry the key column, in how it
            // is spelled and in whether a long column comes first.
            seed.Exec({
                "CREATE TABLE \"Orders_1\" (\"CustomerST\" VARCHAR(20), \"NotesLT\" TEXT, \"AmountN\" DOUBLE)",
                "CREATE TABLE \"OrdersX1\" (\"Other\" VARCHAR(5))",
                "CREATE TABLE \"QVDATATABLE\" (\"Id\" INTEGER PRIMARY KEY, \"qvUniqueKey\" INTEGER, \"NameST\" VARCHAR(255))",
                "CREATE TABLE \"NoKey\" (\"Id\" INTEGER PRIMARY KEY, \"NameST\" VARCHAR(255))",
                "CREATE TABLE \"Linked\" (\"Id\" INTEGER PRIMARY KEY, \"QVUNIQUEKEY\" INTEGER, \"NameST\" VARCHAR(40))",
                "CREATE TABLE \"LongFirst\" (\"NotesLT\" TEXT, \"NameST\" VARCHAR(40))",
            });
        }
        // A fatal failure in SetUp skips the test body, but TearDown still runs, so the handles
        // start out null.
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD source;
        source.SetName("Forms");
        ASSERT_TRUE(OdbcConnect(dbc, &source, false));
    }
    void TearDown() override
    {
        // ODBC refuses to free a connection handle that is still connected, so the disconnect
        // comes first.
        SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    OdbcRegistry registry;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

TEST_F(CatalogTest, ColumnsAreThoseOfExactlyTheNamedTable)
{
    CATCOLUMNLIST columns;
    DBLOCATION orders = Table("Orders_1");
    ASSERT_TRUE(ReadTableColumns(dbc, &orders, &columns));
    // Comparing the whole list checks three things at once: no column is lost, none comes from
    // OrdersX1, and the table's own order is kept.
    EXPECT_EQ(Names(columns), (std::vector<std::string>{"CustomerST", "NotesLT", "AmountN"}));
    const CATCOLUMN* customer = columns.FindByName("customerst");
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->GetSqlType(), SQL_VARCHAR);
    EXPECT_EQ(customer->GetLength(), 20);
    const CATCOLUMN* amount = columns.FindByName("AmountN");
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->GetSqlType(), SQL_DOUBLE);
    EXPECT_EQ(columns.FindByName("NotesLT")->GetSqlType(), SQL_LONGVARCHAR);

    COLDESCLIST descriptors;
    descriptors.SetFromCatalog(columns);
    ASSERT_EQ(descriptors.GetCount(), 3u);
    EXPECT_EQ(descriptors.GetFirst()->GetCharLength(), 20);
    // A column taken from the catalog is not tied to a form field yet, which the tag -1 expresses.
    EXPECT_EQ(descriptors.GetFirst()->GetFieldTag(), -1);
    EXPECT_EQ(descriptors.FindByName("AmountN")->GetCharLength(), -1);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(CatalogTest, AMissingTableHasNoColumns)
{
    CATCOLUMNLIST columns;
    DBLOCATION missing = Table("Missing");
    // A table that does not exist reads as a success with zero columns, so callers have to look at
    // the count as well as the result.
    EXPECT_TRUE(ReadTableColumns(dbc, &missing, &columns));
    EXPECT_EQ(columns.GetCount(), 0u);
    COLDESC key;
    // The name is a marker: a failed search must leave the caller's descriptor as it was.
    key.SetName("unchanged");
    EXPECT_FALSE(FindKeyOrFirstColumn(dbc, &missing, true, &key));
    EXPECT_EQ(key.GetName(), "unchanged");
}

TEST_F(CatalogTest, TheKeyColumnFollowsTheTable)
{
    struct Case {
        const char* table;
        bool byUniqueKey;
        bool found;
        const char* key;  // compared without regard to case
    };
    const Case cases[] = {
        {"QVDATATABLE", false, true, "QVUNIQUEKEY"},
        // The own table's key is by name only: a best row id does not stand in for it.
        {"QVDATATABLE", true, true, "QVUNIQUEKEY"},
        // A linked table that carries the key column: by name, never the row id.
        {"Linked", true, true, "QVUNIQUEKEY"},
        {"NoKey", true, false, ""},
        {"Linked", false, true, "_ROWID_"},  // the driver's best row id
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + (c.byUniqueKey ? " by name" : ""));
        DBLOCATION location = Table(c.table);
        COLDESC key;
        // The tag is set beforehand to show that a search fills in the name and the key flag but
        // keeps the field the descriptor serves.
        key.SetFieldTag(7);
        ASSERT_EQ(FindKeyColumn(dbc, &location, c.byUniqueKey, &key), c.found);
        if (!c.found) {
            EXPECT_EQ(key.GetName(), "");
            EXPECT_FALSE(key.IsKey());
            continue;
        }
        // The seeded tables spell the column qvUniqueKey and QVUNIQUEKEY, so an exact comparison
        // would fail for one of them.
        EXPECT_TRUE(cp1252::EqualsNoCase(key.GetName(), c.key)) << key.GetName();
        EXPECT_TRUE(key.IsKey());
        EXPECT_EQ(key.GetFieldTag(), 7);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(CatalogTest, TheOwnTableWithoutItsKeyColumnHasNoKey)
{
    OdbcSeed seed("Forms");
    // The new table has an integer primary key but no QVUNIQUEKEY, so a row id exists while the
    // named key does not.
    seed.Exec({"DROP TABLE \"QVDATATABLE\"", "CREATE TABLE \"QVDATATABLE\" (\"Id\" INTEGER PRIMARY KEY, \"A\" TEXT)"});
    DBLOCATION own = Table("QVDATATABLE");
    COLDESC key;
    EXPECT_FALSE(FindKeyColumn(dbc, &own, false, &key));
    CATCOLUMNLIST rowId;
    EXPECT_TRUE(ReadBestRowId(dbc, &own, &rowId));  // the driver has one all the same
}

TEST_F(CatalogTest, WithoutAKeyTheFirstShortColumnStandsIn)
{
    DBLOCATION location = Table("LongFirst");
    COLDESC column;
    // LongFirst has no QVUNIQUEKEY and the search is by name, so the fallback applies. It passes
    // over NotesLT, a long column, and takes NameST with its length of 40. The cleared key flag
    // tells the caller that this column does not identify a row.
    ASSERT_TRUE(FindKeyOrFirstColumn(dbc, &location, true, &column));
    EXPECT_EQ(column.GetName(), "NameST");
    EXPECT_FALSE(column.IsKey());
    EXPECT_EQ(column.GetCharLength(), 40);
}

TEST_F(CatalogTest, StatisticsRunWithoutComplaint)
{
    DBLOCATION orders = Table("Orders_1");
    // Nothing is returned to check here, so the recorded errors are the only evidence of a
    // failure.
    ReadTableStatistics(dbc, &orders);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST(CatColumnTest, ListsCopyAndFindEntries)
{
    CATCOLUMN column;
    EXPECT_EQ(column.GetLength(), -1);
    column.SetName(std::string(200, 'n'));
    EXPECT_EQ(column.GetName().size(), CATCOLUMN::kNameChars);
    column.SetName("Amount");
    column.SetSqlType(SQL_DECIMAL);
    column.SetPrecision(10);
    column.SetScale(2);
    column.SetLength(12);
    CATCOLUMNLIST list;
    ASSERT_TRUE(list.Append(column));
    // The same object is renamed and appended again. The list must therefore hold copies, or the
    // search for AMOUNT below would find nothing.
    column.SetName("Other");
    ASSERT_TRUE(list.Append(column));
    EXPECT_EQ(list.GetCount(), 2u);
    const CATCOLUMN* found = list.FindByName("AMOUNT");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetScale(), 2);
    EXPECT_EQ(list.FindByName("Amoun"), nullptr);
    list.RemoveAll();
    EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST(CatColumnTest, DescriptorsTakeTheCharacterLengthOfCharacterColumnsOnly)
{
    struct Case {
        int16_t type;
        int32_t length;
        int32_t precision;
        int32_t scale;
        int32_t charLength;
        uint32_t descriptorPrecision;
    };
    // The decimal row has length 12 and precision 10: the descriptor takes 10 as precision and
    // gets no character length. The integer row has precision -1, which must become 0 and not wrap
    // to 4294967295 in the unsigned field. Long text counts as having no character length either.
    const Case cases[] = {
        {SQL_CHAR, 10, 10, 0, 10, 10},
        {SQL_VARCHAR, 255, 255, 0, 255, 255},
        {SQL_LONGVARCHAR, 65536, 65536, 0, -1, 65536},
        {SQL_DECIMAL, 12, 10, 2, -1, 10},
        {SQL_INTEGER, 4, -1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CATCOLUMN column;
        column.SetName("C");
        column.SetSqlType(c.type);
        column.SetLength(c.length);
        column.SetPrecision(c.precision);
        column.SetScale(c.scale);
        COLDESC descriptor;
        // Tag and key flag are set before the catalog data is taken over, to prove that
        // SetFromCatalog leaves both alone.
        descriptor.SetFieldTag(3);
        descriptor.SetKey(true);
        descriptor.SetFromCatalog(column);
        EXPECT_EQ(descriptor.GetName(), "C");
        EXPECT_EQ(descriptor.GetSqlType(), c.type);
        EXPECT_EQ(descriptor.GetCharLength(), c.charLength);
        EXPECT_EQ(descriptor.GetPrecision(), c.descriptorPrecision);
        EXPECT_EQ(descriptor.GetScale(), c.scale);
        EXPECT_EQ(descriptor.GetFieldTag(), 3);
        EXPECT_TRUE(descriptor.IsKey());
    }
}

}  // namespace
