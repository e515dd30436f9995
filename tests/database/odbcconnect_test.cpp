#include "database/odbcconnect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <variant>

#include "database/dsnrecord.h"
#include "document/core/enginestrings.h"
#include "platform/strings/stringtable.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// Answers chosen driver questions itself and passes the others to the driver manager.
class InjectedInfo : public ODBCINFOSOURCE {
public:
    struct Answer {
        SQLRETURN rc = SQL_SUCCESS;
        std::variant<SQLUSMALLINT, std::string> value;
    };

    SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                      SQLSMALLINT* length) override
    {
        asked.push_back(type);
        auto it = answers.find(type);
        if (it == answers.end())
            return SQLGetInfo(dbc, type, value, size, length);
        const Answer& a = it->second;
        if (auto* n = std::get_if<SQLUSMALLINT>(&a.value))
            std::memcpy(value, n, sizeof *n);
        else {
            const std::string& text = std::get<std::string>(a.value);
            std::memcpy(value, text.c_str(), text.size() + 1);
            if (length)
                *length = SQLSMALLINT(text.size());
        }
        return a.rc;
    }
    bool Asked(SQLUSMALLINT type) const { return std::find(asked.begin(), asked.end(), type) != asked.end(); }

    std::map<SQLUSMALLINT, Answer> answers;
    std::vector<SQLUSMALLINT> asked;
};

DSNRECORD Source(const std::string& name)
{
    DSNRECORD source;
    source.SetName(name);
    return source;
}

class OdbcConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.AddSqliteSource("Forms");
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    }
    void TearDown() override
    {
        if (connected)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
        EXPECT_EQ(env, nullptr);
        EXPECT_EQ(dbc, nullptr);
    }
    bool Connect(const std::string& name, bool offerHelp = false)
    {
        DSNRECORD source = Source(name);
        connected = OdbcConnect(dbc, &source, offerHelp);
        return connected;
    }
    std::string Errors() const
    {
        std::string text;
        for (const auto& e : dialogs.errors)
            text += e.state + " " + e.message + "\n";
        return text;
    }

    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    OdbcRegistry registry;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

TEST_F(OdbcConnectTest, ConnectsToARegisteredSourceAndKeepsTheDriverTexts)
{
    ASSERT_TRUE(Connect("Forms"));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(SearchPatternEscape(), "\\");
    EXPECT_FALSE(TableTerm().empty());
}

TEST_F(OdbcConnectTest, AnUnknownSourceFailsWithTheDriverManagersStateAndCanConnectAgain)
{
    ui.Answer(ui::IDYES);
    EXPECT_FALSE(Connect("Nowhere", true));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].state, "IM002");
    EXPECT_EQ(dialogs.errors[0].context, "");
    // The help offer, answered yes, opens help (no help is installed: its own message).
    EXPECT_EQ(ui.Ids(), (std::vector<unsigned>{ids::ConnectHelpOffer, ui::kNoHelpStringId}));

    ui.shown.clear();
    dialogs.errors.clear();
    EXPECT_TRUE(Connect("Forms"));
    EXPECT_TRUE(dialogs.errors.empty()) << Errors();
}

TEST_F(OdbcConnectTest, WithoutTheHelpOfferOnlyTheErrorIsShown)
{
    EXPECT_FALSE(Connect("Nowhere", false));
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(OdbcConnectTest, AWeakDriverIsRefusedAndTheConnectionLetGo)
{
    struct Case {
        SQLUSMALLINT conformance;
        const char* version;
        std::optional<unsigned> message;
        bool versionAsked;
    };
    const Case cases[] = {
        {SQL_OAC_NONE, "03.00", ids::DriverApiTooLow, false},
        {SQL_OAC_LEVEL1, "01.00", ids::DriverVersionTooLow, true},
        {SQL_OAC_LEVEL1, "1.99", ids::DriverVersionTooLow, true},
        {SQL_OAC_LEVEL1, "", ids::DriverVersionTooLow, true},
        {SQL_OAC_LEVEL1, "02.00", std::nullopt, true},
        {SQL_OAC_LEVEL2, "03.51", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        InjectedInfo info;
        info.answers[SQL_ODBC_API_CONFORMANCE] = {SQL_SUCCESS, c.conformance};
        info.answers[SQL_DRIVER_ODBC_VER] = {SQL_SUCCESS, std::string(c.version)};
        ui.shown.clear();
        {
            ScopedOdbcInfoSource installed(info);
            EXPECT_EQ(Connect("Forms"), !c.message.has_value());
        }
        EXPECT_EQ(info.Asked(SQL_DRIVER_ODBC_VER), c.versionAsked);
        if (c.message)
            EXPECT_EQ(ui.Ids(), std::vector<unsigned>{*c.message});
        else
            EXPECT_TRUE(ui.shown.empty());
        EXPECT_TRUE(dialogs.errors.empty());
        // A refused connection was let go: disconnecting now has nothing to do (08003).
        if (connected) {
            EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
            connected = false;
        } else {
            EXPECT_EQ(SQLDisconnect(dbc), SQL_ERROR);
        }
    }
}

TEST_F(OdbcConnectTest, AFailedDriverQuestionFailsTheCheckEvenWithoutADiagnostic)
{
    const SQLUSMALLINT questions[] = {SQL_ODBC_API_CONFORMANCE, SQL_DRIVER_NAME, SQL_POS_OPERATIONS,
                                      SQL_SEARCH_PATTERN_ESCAPE, SQL_TABLE_TERM};
    for (SQLUSMALLINT question : questions) {
        SCOPED_TRACE(question);
        InjectedInfo info;
        info.answers[question] = {SQL_ERROR, SQLUSMALLINT(0)};
        dialogs.errors.clear();
        {
            ScopedOdbcInfoSource installed(info);
            EXPECT_FALSE(Connect("Forms"));
        }
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].message, EngineStrings().Load(ids::OdbcNoDiagnostic));
        EXPECT_EQ(SQLDisconnect(dbc), SQL_ERROR);  // let go
    }
}

TEST_F(OdbcConnectTest, AFailedCheckKeepsThePreviousDriverTexts)
{
    InjectedInfo info;
    info.answers[SQL_SEARCH_PATTERN_ESCAPE] = {SQL_SUCCESS, std::string("!")};
    {
        ScopedOdbcInfoSource installed(info);
        ASSERT_TRUE(Connect("Forms"));
    }
    EXPECT_EQ(SearchPatternEscape(), "!");
    SQLDisconnect(dbc);
    connected = false;

    InjectedInfo failing;
    failing.answers[SQL_SEARCH_PATTERN_ESCAPE] = {SQL_SUCCESS, std::string("#")};
    failing.answers[SQL_TABLE_TERM] = {SQL_ERROR, SQLUSMALLINT(0)};
    {
        ScopedOdbcInfoSource installed(failing);
        EXPECT_FALSE(Connect("Forms"));
    }
    EXPECT_EQ(SearchPatternEscape(), "!");
}

TEST_F(OdbcConnectTest, EscapingPutsTheDriversEscapeBeforePatternCharacters)
{
    struct Case {
        const char* escape;
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"", "50%_x a\\b", "50%_x a\\b"},
        {"\\", "50%_x", "50\\%\\_x"},
        {"\\", "a\\b", "a\\\\b"},
        {"\\", "O'Brien", "O'Brien"},
        {"!!", "_!!%", "!!_!!!!!!%"},
        {"\\", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        InjectedInfo info;
        info.answers[SQL_SEARCH_PATTERN_ESCAPE] = {SQL_SUCCESS, std::string(c.escape)};
        {
            ScopedOdbcInfoSource installed(info);
            ASSERT_TRUE(Connect("Forms"));
        }
        SQLDisconnect(dbc);
        connected = false;
        std::string text = c.text;
        EscapeSearchPattern(text);
        EXPECT_EQ(text, c.escaped);
    }
}

TEST_F(OdbcConnectTest, StatementReportsShowTheStateAndTheStatement)
{
    ASSERT_TRUE(Connect("Forms"));
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocStmt(dbc, &stmt), SQL_SUCCESS);
    // Nothing pending after a success with information but no record: nothing wrong.
    EXPECT_TRUE(ReportStmtError(stmt, SQL_SUCCESS_WITH_INFO, "quiet"));
    EXPECT_TRUE(dialogs.errors.empty());

    std::string sql = "SELECT * FROM Missing";
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    ASSERT_NE(rc, SQL_SUCCESS);
    EXPECT_FALSE(ReportStmtError(stmt, rc, sql));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].state.size(), 5u);
    EXPECT_NE(dialogs.errors[0].message.find("Missing"), std::string::npos);
    EXPECT_EQ(dialogs.errors[0].context, sql);
    SQLFreeStmt(stmt, SQL_DROP);
}

TEST_F(OdbcConnectTest, WithoutDialogsAnErrorGoesToAMessageBox)
{
    Installed<ODBCDIALOGS>::Set(nullptr);
    bool passed = ReportConnectError(dbc, SQL_ERROR, "Connecting");
    Installed<ODBCDIALOGS>::Set(&dialogs);
    EXPECT_FALSE(passed);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find(EngineStrings().Load(ids::OdbcNoDiagnostic)), std::string::npos);
    EXPECT_NE(ui.shown[0].text.find("Connecting"), std::string::npos);
}

TEST_F(OdbcConnectTest, SqliteSourcesGetALockTimeoutThroughTheirDriver)
{
    registry.AddSource("ByFile", PELMO_SQLITE_ODBC_DRIVER, {"Database=" + registry.Folder() + "/f.db"});
    registry.AddSource("Other", "SomeDriver", {});
    EXPECT_EQ(DriverConnectOptions("Forms"), ";Timeout=5000");
    EXPECT_EQ(DriverConnectOptions("ByFile"), ";Timeout=5000");
    EXPECT_EQ(DriverConnectOptions("Other"), "");
    EXPECT_EQ(DriverConnectOptions("Nowhere"), "");
}

TEST(OdbcAllocateTest, FreeingTwiceIsHarmless)
{
    SQLHENV env;
    SQLHDBC dbc;
    ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    EXPECT_NE(env, nullptr);
    EXPECT_NE(dbc, nullptr);
    OdbcFree(&env, &dbc);
    OdbcFree(&env, &dbc);
    EXPECT_EQ(env, nullptr);
    EXPECT_EQ(dbc, nullptr);
}

}  // namespace
