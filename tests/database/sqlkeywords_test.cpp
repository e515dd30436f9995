/*
 * Checks the table of SQL text pieces and the quoting of names that go into statements.
 * AppendSqlName takes no connection, yet the quote and the length limit come from the connected
 * driver, so the fixtures connect first. Quoted names are also put into real CREATE TABLE
 * statements, run by an OdbcSeed, and read back from the catalog through the engine's connection.
 */
#include "database/sqlkeywords.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <optional>

#include "database/catalog.h"
#include "database/catcolumn.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

TEST(SqlKeywordsTest, TheTableHoldsItsPiecesByIndex)
{
    // Pieces are picked by number, so inserting one would shift all that follow. Spaces at either
    // end belong to the piece.
    EXPECT_STREQ(SQLKEYWORDS[0], "PlonkTheCursor");
    EXPECT_STREQ(SQLKEYWORDS[2], "SELECT ");
    EXPECT_STREQ(SQLKEYWORDS[17], " AND ");
    EXPECT_STREQ(SQLKEYWORDS[32], " = ?");
    EXPECT_STREQ(SQLKEYWORDS[37], "QVDATATABLE");
    EXPECT_STREQ(SQLKEYWORDS[38], "QVUNIQUEKEY");
    EXPECT_STREQ(SQLKEYWORDS[46], "00000");
    EXPECT_STREQ(SQLKEYWORDS[47], "QVImageID");
    // Ties the two entries to the named constants, so that a change to only one of them is
    // noticed.
    EXPECT_STREQ(SQLKEYWORDS[37], kDataTableName);
    EXPECT_STREQ(SQLKEYWORDS[38], kUniqueKeyName);
}

class SqlNameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.AddSqliteSource("Forms");
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD source;
        source.SetName("Forms");
        ASSERT_TRUE(OdbcConnect(dbc, &source, false));
    }
    void TearDown() override
    {
        SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    OdbcRegistry registry;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

TEST_F(SqlNameTest, NamesAreQuotedWithTheDriversQuote)
{
    ASSERT_EQ(IdentifierQuote(), "\"");
    struct Case {
        std::string name;
        std::optional<std::string> quoted;
    };
    // One pair of enclosing brackets is removed, but a lone "[" is an ordinary character. Quotes
    // inside the name are doubled. Names that are empty, also after the brackets are gone, and
    // names with control characters are refused. The explicit length 5 keeps the zero character
    // and the x behind it in the string.
    const Case cases[] = {
        {"Orders", "\"Orders\""},
        {"[My Orders]", "\"My Orders\""},
        {"My Orders", "\"My Orders\""},
        {"Say \"hi\"", "\"Say \"\"hi\"\"\""},
        {"O'Brien_50%", "\"O'Brien_50%\""},
        {"[", "\"[\""},
        {"", std::nullopt},
        {"[]", std::nullopt},
        {"Tab\there", std::nullopt},
        {std::string("Nul\0x", 5), std::nullopt},
        {std::string(kMaxSqlNameChars, 'n'), "\"" + std::string(kMaxSqlNameChars, 'n') + "\""},
        {std::string(kMaxSqlNameChars + 1, 'n'), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = "SELECT ";
        bool ok = AppendSqlName(text, c.name);
        EXPECT_EQ(ok, c.quoted.has_value());
        // A refused name leaves the text as it was, without even an opening quote.
        EXPECT_EQ(text, "SELECT " + c.quoted.value_or(""));
    }
}

TEST_F(SqlNameTest, AQuotedNameNamesExactlyThatTable)
{
    // The percent sign is a wildcard in the search patterns of ODBC catalog calls, so the table is
    // found reliably only if the lookup escapes it.
    const std::string name = "My \"Orders\" 50%";
    std::string create = "CREATE TABLE ";
    ASSERT_TRUE(AppendSqlName(create, name));
    create += " (";
    ASSERT_TRUE(AppendSqlName(create, "[Customer ST]"));
    create += " VARCHAR(20))";
    OdbcSeed seed("Forms");
    seed.Exec({create});

    DBLOCATION location;
    location.SetTableName(name);
    CATCOLUMNLIST columns;
    ASSERT_TRUE(ReadTableColumns(dbc, &location, &columns));
    ASSERT_EQ(columns.GetCount(), 1u);
    EXPECT_EQ(columns.GetFirst()->GetName(), "Customer ST");
    EXPECT_TRUE(dialogs.errors.empty());
}

class SqlNameLengthTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        // A name of its own per database system: the driver manager keeps a name's driver a while.
        name = "Names" + TestDbmsName(GetParam());
        if (!registry.AddSource(GetParam(), name))
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD source;
        source.SetName(name);
        ASSERT_TRUE(OdbcConnect(dbc, &source, false));
    }
    void TearDown() override
    {
        // After a skip in SetUp there is no handle, hence nothing to disconnect.
        if (dbc != SQL_NULL_HDBC)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    OdbcRegistry registry;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    std::string name;
};

// PostgreSQL keeps 63 bytes of a name (of its UTF-8): a longer one would name another column.
TEST_P(SqlNameLengthTest, NamesLongerThanTheDatabaseKeepsAreRefused)
{
    const bool postgres = GetParam() == TestDbms::Postgres;
    struct Case {
        std::string name;
        bool onSqlite;
        bool onPostgres;
    };
    // PostgreSQL's limit applies to the name after conversion to UTF-8. 62 letters and an accented
    // e make 64 bytes and are refused, 61 make 63 and fit; with the euro sign, 61 letters make 64
    // and 60 make 63. Enclosing brackets do not count.
    const Case cases[] = {
        {std::string(63, 'n'), true, true},
        {std::string(64, 'n'), true, false},
        {std::string(62, 'n') + "\xE9", true, false},  // two bytes in UTF-8
        {std::string(61, 'n') + "\xE9", true, true},
        {std::string(61, 'n') + "\x80", true, false},  // the euro sign: three
        {std::string(60, 'n') + "\x80", true, true},
        {"[" + std::string(63, 'n') + "]", true, true},
        {std::string(kMaxSqlNameChars, 'n'), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        std::string text;
        EXPECT_EQ(AppendSqlName(text, c.name), postgres ? c.onPostgres : c.onSqlite);
    }
    // A name at the limit makes a column that the catalog gives back whole.
    const std::string longest = std::string(postgres ? 63 : kMaxSqlNameChars, 'c');
    std::string create = "CREATE TABLE \"Names\" (";
    ASSERT_TRUE(AppendSqlName(create, longest));
    create += " INTEGER)";
    OdbcSeed(name).Exec({create});
    DBLOCATION location;
    location.SetTableName("Names");
    CATCOLUMNLIST columns;
    ASSERT_TRUE(ReadTableColumns(dbc, &location, &columns));
    ASSERT_EQ(columns.GetCount(), 1u);
    // A name cut by the database would come back shorter and fail here, even though the table was
    // created without an error.
    EXPECT_EQ(columns.GetFirst()->GetName(), longest);
}

INSTANTIATE_TEST_SUITE_P(Dbms, SqlNameLengthTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
