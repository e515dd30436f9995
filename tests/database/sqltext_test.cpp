/*
 * Runs statements built with SQLTEXT on a live database, once for each DBMS, and checks what
 * arrives in the table and what is reported when a statement fails. The fixture creates the table
 * through OdbcSeed, then connects the handle that the tests give to ODBCSTATEMENT. Results are
 * read back through OdbcSeed with plain literals, so bound parameters are not used to check
 * themselves.
 */
#include "database/sqltext.h"

#include <gtest/gtest.h>

#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

class SqlTextTest : public ::testing::TestWithParam<TestDbms> {
protected:
    void SetUp() override
    {
        source = "Text" + TestDbmsName(GetParam());
        if (!registry.AddSource(GetParam(), source))
            GTEST_SKIP() << "no PostgreSQL server";
        OdbcSeed(source).Exec({"CREATE TABLE \"Values\" (\"Name\" VARCHAR(40), \"Amount\" DOUBLE PRECISION, "
                                "\"Count\" INTEGER)"});
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
        DSNRECORD record;
        record.SetName(source);
        ASSERT_TRUE(OdbcConnect(dbc, &record, false));
    }
    void TearDown() override
    {
        // This runs even when SetUp skipped or stopped early, so the handle may still be null.
        // ODBC wants a connection closed before its handle is freed, hence the order.
        if (dbc != SQL_NULL_HDBC)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
    }

    std::string source;
    OdbcRegistry registry;
    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
};

// What the user types reaches the table byte for byte, whatever SQL would make of it.
TEST_P(SqlTextTest, BoundValuesArriveUnchanged)
{
    const std::vector<std::string> names = {"O'Brien", "50%_x", "a\\b", "", "'; DROP TABLE \"Values\"; --"};
    for (const std::string& name : names) {
        SQLTEXT insert("INSERT INTO ");
        ASSERT_TRUE(insert.AppendName("Values"));
        insert.Append(" (").Append("\"Name\", \"Amount\", \"Count\") VALUES (?, ?, ?)");
        // Values are matched to the question marks by position, so the Add calls must follow the
        // column order: text, double, long.
        insert.AddText(name);
        insert.AddDouble(1.5);
        insert.AddLong(7);
        ODBCSTATEMENT stmt(dbc);
        ASSERT_TRUE(stmt);
        ASSERT_TRUE(ExecuteDirect(stmt.Get(), insert)) << name;
    }
    OdbcSeed seed(source);
    // Five rows mean that the last name was stored and not run as a DROP.
    EXPECT_EQ(seed.Query("SELECT COUNT(*) FROM \"Values\""), "5");
    for (const std::string& name : names) {
        std::string quoted;
        // The check uses a quoted literal, where a quote must be doubled: O'Brien becomes
        // O''Brien.
        for (char c : name)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        EXPECT_EQ(seed.Query("SELECT COUNT(*) FROM \"Values\" WHERE \"Name\" = '" + quoted + "' AND \"Count\" = 7"),
                  "1")
            << name;
    }
    EXPECT_TRUE(ui.Ids().empty());
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_P(SqlTextTest, AFailedStatementIsReportedWithItsText)
{
    SQLTEXT bad("INSERT INTO \"Missing\" VALUES (?)");
    bad.AddLong(1);
    ODBCSTATEMENT stmt(dbc);
    ASSERT_TRUE(stmt);
    EXPECT_FALSE(ExecuteDirect(stmt.Get(), bad));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].context, bad.Text());
}

INSTANTIATE_TEST_SUITE_P(Dbms, SqlTextTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

}  // namespace
