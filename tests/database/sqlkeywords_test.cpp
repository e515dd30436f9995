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
    EXPECT_STREQ(SQLKEYWORDS[0], "PlonkTheCursor");
    EXPECT_STREQ(SQLKEYWORDS[2], "SELECT ");
    EXPECT_STREQ(SQLKEYWORDS[17], " AND ");
    EXPECT_STREQ(SQLKEYWORDS[32], " = ?");
    EXPECT_STREQ(SQLKEYWORDS[37], "QVDATATABLE");
    EXPECT_STREQ(SQLKEYWORDS[38], "QVUNIQUEKEY");
    EXPECT_STREQ(SQLKEYWORDS[46], "00000");
    EXPECT_STREQ(SQLKEYWORDS[47], "QVImageID");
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
        EXPECT_EQ(text, "SELECT " + c.quoted.value_or(""));
    }
}

TEST_F(SqlNameTest, AQuotedNameNamesExactlyThatTable)
{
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

}  // namespace
