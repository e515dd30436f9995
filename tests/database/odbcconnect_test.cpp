/*
 * Runs the ODBC connect, its error reports and simple statements against real drivers, while
 * recorders take the place of the dialogs and message boxes. A test registers its sources,
 * allocates the handles, connects through a DSNRECORD and then looks at what was recorded or what
 * a statement returns. InjectedInfo replaces single driver answers during a connect, which lets a
 * working SQLite source play a weak or failing driver. The escape, quote and other driver texts
 * are read without a connection argument: they are shared state, set by a successful connect and
 * still there after the disconnect.
 */
#include "database/odbcconnect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <variant>

#include "database/dsnrecord.h"
#include "database/odbcstatement.h"
#include "database/sqltext.h"
#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "support/odbcsource.h"
#include "support/recordingodbcdialogs.h"
#include "support/recordingui.h"

namespace {

// Answers chosen driver questions itself and passes the others to the driver manager.
class InjectedInfo : public ODBCINFOSOURCE {
public:
    // The type held by the variant decides how the value is written, as a number or as
    // zero-terminated text. The return code is independent of it, so an answer can also report
    // failure.
    struct Answer {
        SQLRETURN rc = SQL_SUCCESS;
        std::variant<SQLUSMALLINT, std::string> value;
    };

    SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                      SQLSMALLINT* length) override
    {
        // Noted before the lookup, so questions that go on to the real driver count as asked too.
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
            // ODBC counts the length without the terminating zero copied above, and a caller may
            // pass no length pointer.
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

// The handles are allocated once per test and may go through several connects, failed ones
// included. The flag connected tells whether a disconnect is still due.
class OdbcConnectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry.AddSqliteSource("Forms");
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    }
    void TearDown() override
    {
        // ODBC does not free a connection handle that is still connected. Tests that disconnect by
        // themselves clear the flag, so this does not run a second time.
        if (connected)
            SQLDisconnect(dbc);
        OdbcFree(&env, &dbc);
        EXPECT_EQ(env, nullptr);
        EXPECT_EQ(dbc, nullptr);
    }
    // Stores the result for TearDown and uses a record of its own. Tests that inspect the record
    // after the connect therefore call OdbcConnect themselves and set the flag by hand.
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

    // Cleared so that the checks below see only what the second connect records. It runs on the
    // same handle as the failed one.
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
    // An empty message stands for a driver that is accepted. The last member tells whether the
    // check got as far as the version: conformance is judged first, and a driver refused for it is
    // not asked for its version.
    struct Case {
        SQLUSMALLINT conformance;
        const char* version;
        std::optional<unsigned> message;
        bool versionAsked;
    };
    // The version limit is 2, with or without a leading zero: "1.99" is refused, "02.00" passes,
    // and an empty text counts as too low.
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
            // The injected answers apply to the connect in this block only.
            ScopedOdbcInfoSource installed(info);
            EXPECT_EQ(Connect("Forms"), !c.message.has_value());
        }
        EXPECT_EQ(info.Asked(SQL_DRIVER_ODBC_VER), c.versionAsked);
        if (c.message)
            EXPECT_EQ(ui.Ids(), std::vector<unsigned>{*c.message});
        else
            EXPECT_TRUE(ui.shown.empty());
        // A refusal is shown as a message of the engine's own, not as an ODBC error, because the
        // driver itself reported nothing wrong.
        EXPECT_TRUE(dialogs.errors.empty());
        // A refused connection was let go: disconnecting now has nothing to do (08003).
        if (connected) {
            // The next case connects on the same handle, so an accepted connection has to be
            // closed here.
            EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
            connected = false;
        } else {
            EXPECT_EQ(SQLDisconnect(dbc), SQL_ERROR);
        }
    }
}

TEST_F(OdbcConnectTest, AFailedDriverQuestionFailsTheCheckEvenWithoutADiagnostic)
{
    // A connection is kept only if all of these questions are answered. One fails per round while
    // the driver answers the others, so each is shown to be enough to refuse the connection.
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
        // The failure is injected above the driver, so the handle holds no diagnostic record for
        // it. The report then falls back on a fixed text instead of staying silent.
        EXPECT_EQ(dialogs.errors[0].message, EngineStrings().Load(ids::OdbcNoDiagnostic));
        EXPECT_EQ(SQLDisconnect(dbc), SQL_ERROR);  // let go
    }
}

TEST_F(OdbcConnectTest, AFailedCheckKeepsThePreviousDriverTexts)
{
    InjectedInfo info;
    // Differs from the backslash the SQLite driver gives, so the stored text can be told from the
    // driver's real answer.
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
    // The escape question succeeds with "#" and only the table term fails. The "#" must still be
    // dropped: the driver texts are taken over together or not at all, so that they do not come
    // from two different connects.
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
    // A multi-character escape is treated as a unit. In "_!!%" the underscore gets "!!" before it,
    // the text's own "!!" is doubled to four marks, and the percent sign gets two more, which
    // gives "!!_!!!!!!%". With an empty escape the text stays as it is.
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
        // EscapeSearchPattern takes only the text, so the escape has to come in through a connect,
        // one for each case. It is still in force after the disconnect below.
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

    // A std::string rather than a literal, since SQLExecDirect takes a pointer to non-const
    // characters.
    std::string sql = "SELECT * FROM Missing";
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
    ASSERT_NE(rc, SQL_SUCCESS);
    EXPECT_FALSE(ReportStmtError(stmt, rc, sql));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // An SQLSTATE has five characters. Only the length is checked here, not which state the driver
    // chose for a missing table.
    EXPECT_EQ(dialogs.errors[0].state.size(), 5u);
    EXPECT_NE(dialogs.errors[0].message.find("Missing"), std::string::npos);
    EXPECT_EQ(dialogs.errors[0].context, sql);
    SQLFreeStmt(stmt, SQL_DROP);
}

TEST_F(OdbcConnectTest, WithoutDialogsAnErrorGoesToAMessageBox)
{
    // The recorder is taken out for this one call and put back before the checks. Nothing has
    // failed on the handle, so there is no diagnostic to fetch, and the message box must carry
    // both the fixed text and the context.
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
    // The options depend on the driver a source is registered with, not on its name. A driver that
    // is not recognised and a source that is not registered both give an empty text.
    registry.AddSource("ByFile", PELMO_SQLITE_ODBC_DRIVER, {"Database=" + registry.Folder() + "/f.db"});
    registry.AddSource("Other", "SomeDriver", {});
    EXPECT_EQ(DriverConnectOptions("Forms"), ";Timeout=5000");
    EXPECT_EQ(DriverConnectOptions("ByFile"), ";Timeout=5000");
    EXPECT_EQ(DriverConnectOptions("Other"), "");
    EXPECT_EQ(DriverConnectOptions("Nowhere"), "");
}

TEST_F(OdbcConnectTest, EachDriverGetsItsConnectOptions)
{
    // The driver is named in two ways, by its plain name and through PELMO_PG_ODBC_DRIVER, and
    // both must lead to the same options. With these set to 0, psqlODBC reports booleans as bits
    // rather than characters, and bytea as varbinary rather than long varbinary.
    registry.AddSource("Server", "PostgreSQL", {"Servername=127.0.0.1"});
    registry.AddSource("ServerByFile", PELMO_PG_ODBC_DRIVER, {});
    struct Case {
        const char* source;
        const char* options;
    };
    const Case cases[] = {
        {"Forms", ";Timeout=5000"},
        {"Server", ";BoolsAsChar=0;ByteaAsLongVarBinary=0"},
        {"ServerByFile", ";BoolsAsChar=0;ByteaAsLongVarBinary=0"},
        {"Nowhere", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DriverConnectOptions(c.source), c.options) << c.source;
}

TEST_F(OdbcConnectTest, AnUnknownSourceOffersTheRegisteredOnesForThisConnectOnly)
{
    registry.AddSqliteSource("Other");
    // The table exists in this database alone, so the count further down can only run if the
    // connect really went to the chosen source and not to Forms.
    OdbcSeed("Other").Exec({"CREATE TABLE \"OnlyInOther\" (\"A\" INTEGER)"});
    // A choice names either a registered source or a file, and the other member stays empty.
    dialogs.AnswerChoice(RecordingOdbcDialogs::Choice{"Other", ""});
    DSNRECORD source = Source("Nowhere");
    connected = OdbcConnect(dbc, &source, true);
    ASSERT_TRUE(connected) << Errors();
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ui.shown.empty());
    ASSERT_EQ(dialogs.choosers.size(), 1u);
    EXPECT_EQ(dialogs.choosers[0].unknown, "Nowhere");
    EXPECT_EQ(dialogs.choosers[0].sources, (std::vector<std::string>{"Forms", "Other"}));
    // Connected to the chosen source; the record still names its own.
    ODBCSTATEMENT stmt(dbc);
    SQLTEXT select("SELECT COUNT(*) FROM \"OnlyInOther\"");
    EXPECT_TRUE(ExecuteDirect(stmt.Get(), select));
    EXPECT_EQ(source.GetName(), "Nowhere");
    EXPECT_EQ(source.GetConnection(), "");
}

TEST_F(OdbcConnectTest, AnUnknownSourceCanConnectToASqliteFile)
{
    // The space and the apostrophe have to survive the way through the connect string, or the file
    // would turn up under another name and the check at the end would fail.
    const std::string file = registry.Folder() + "/chosen it's.db";
    dialogs.AnswerChoice(RecordingOdbcDialogs::Choice{"", file});
    ASSERT_TRUE(Connect("Nowhere")) << Errors();
    EXPECT_EQ(ConnectedDbms(), DbmsKind::Sqlite);
    {
        ODBCSTATEMENT stmt(dbc);
        // SQLite may put off making the file until something is written, so a table is created
        // before the file is looked for.
        SQLTEXT create("CREATE TABLE \"Made\" (\"A\" INTEGER)");
        ASSERT_TRUE(ExecuteDirect(stmt.Get(), create));
    }
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_TRUE(dialogs.errors.empty()) << Errors();
}

TEST_F(OdbcConnectTest, ARefusedChoiceFailsTheConnectWithTheUnknownSourceOfferedOnce)
{
    struct Case {
        const char* name;
        std::optional<RecordingOdbcDialogs::Choice> choice;
        const char* state;
    };
    // The state tells which failure was reached. A cancelled chooser and a chosen source that does
    // not exist both end with the driver manager's IM002, while a file in a missing folder gets as
    // far as the driver and returns its S1000.
    const Case cases[] = {
        {"cancelled", std::nullopt, "IM002"},
        {"a file that cannot be made", RecordingOdbcDialogs::Choice{"", "/nonexistent-folder/x.db"}, "S1000"},
        {"a source gone meanwhile", RecordingOdbcDialogs::Choice{"Gone", ""}, "IM002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.errors.clear();
        dialogs.choosers.clear();
        ui.shown.clear();
        dialogs.AnswerChoice(c.choice);
        // Answered no, so the offer stays the only message; a yes would add the one about missing
        // help.
        ui.Answer(ui::IDNO);
        EXPECT_FALSE(Connect("Nowhere", true));
        // One chooser and one error in each case: when the choice itself fails, the user is not
        // asked again, and the first failure is not reported on top of the second.
        EXPECT_EQ(dialogs.choosers.size(), 1u);
        ASSERT_EQ(dialogs.errors.size(), 1u);
        EXPECT_EQ(dialogs.errors[0].state, c.state);
        EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ConnectHelpOffer});
    }
    EXPECT_TRUE(Connect("Forms")) << Errors();
}

TEST_F(OdbcConnectTest, ALockedFileFailsTheStatementWithTheDriversLockError)
{
    OdbcSeed seed("Forms");
    seed.Exec({"CREATE TABLE \"Orders\" (\"A\" INTEGER)"});
    // Connected before the lock is taken, so that the statement and not the connect runs into it.
    ASSERT_TRUE(Connect("Forms"));
    // A second connection to the same file holds the lock until the COMMIT at the end, so the
    // select fails however long the driver waits for it.
    seed.Exec({"BEGIN EXCLUSIVE", "INSERT INTO \"Orders\" VALUES (1)"});
    ODBCSTATEMENT stmt(dbc);
    SQLTEXT select("SELECT \"A\" FROM \"Orders\"");
    EXPECT_FALSE(ExecuteDirect(stmt.Get(), select));
    ASSERT_EQ(dialogs.errors.size(), 1u) << Errors();
    EXPECT_EQ(dialogs.errors[0].state, "S1000");
    // SQLite's own result code for a busy database, SQLITE_BUSY, passed through as the native
    // error.
    EXPECT_EQ(dialogs.errors[0].native, 5);
    EXPECT_EQ(dialogs.errors[0].context, select.Text());
    seed.Exec({"COMMIT"});
}

// The first column of the first row through the engine's connection; nullopt when the statement
// failed (reported).
std::optional<std::string> EngineQuery(SQLHDBC dbc, const std::string& sql)
{
    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return std::nullopt;
    SQLTEXT text(sql);
    // A result without rows also gives nullopt, since SQLFetch then returns SQL_NO_DATA, but in
    // that case no error is recorded.
    if (!ExecuteDirect(stmt.Get(), text) || SQLFetch(stmt.Get()) != SQL_SUCCESS)
        return std::nullopt;
    char buffer[256] = {};
    SQLLEN length = 0;
    // Up to 255 bytes fit beside the terminating zero. A longer value is cut, which ODBC signals
    // with SQL_SUCCESS_WITH_INFO, and so it comes back as nullopt rather than shortened.
    if (SQLGetData(stmt.Get(), 1, SQL_C_CHAR, buffer, sizeof buffer, &length) != SQL_SUCCESS)
        return std::nullopt;
    // A database NULL becomes the word NULL, which keeps it apart from an empty text and from a
    // failed statement.
    return length == SQL_NULL_DATA ? std::string("NULL") : std::string(buffer, size_t(length));
}

// A connection through the engine's connect to a source the test registers.
class OdbcConnection : public ::testing::Test {
protected:
    void TearDown() override
    {
        if (connected)
            SQLDisconnect(dbc);
        // TearDown also runs when SetUp skipped the test before allocating. Both handles are still
        // null then, and OdbcFree accepts that.
        OdbcFree(&env, &dbc);
    }
    bool Connect(const std::string& name)
    {
        DSNRECORD source = Source(name);
        connected = OdbcConnect(dbc, &source, false);
        return connected;
    }

    RecordingUi ui;
    RecordingOdbcDialogs dialogs;
    OdbcRegistry registry;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;
};

// The driver manager keeps a source name's driver for a while whatever the registration says
// later, so each database system's sources get names of their own.
class OdbcDbmsTest : public OdbcConnection, public ::testing::WithParamInterface<TestDbms> {
protected:
    void SetUp() override
    {
        name = "Connect" + TestDbmsName(GetParam());
        if (!registry.AddSource(GetParam(), name))
            GTEST_SKIP() << "no PostgreSQL server";
        // Asks where the name really leads before the engine uses it. With a remembered driver the
        // test could otherwise pass against the wrong database system.
        ASSERT_TRUE(SourceReaches(name, GetParam()));
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    }
    DbmsKind Expected() const { return GetParam() == TestDbms::Sqlite ? DbmsKind::Sqlite : DbmsKind::Postgres; }

    std::string name;
};

TEST_P(OdbcDbmsTest, ConnectsWithTheChecksPassing)
{
    ASSERT_TRUE(Connect(name));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(ConnectedDbms(), Expected());
    EXPECT_EQ(IdentifierQuote(), "\"");
    EXPECT_EQ(SearchPatternEscape(), "\\");
    EXPECT_EQ(MaxNameBytes(), GetParam() == TestDbms::Postgres ? 63u : 255u);
    if (GetParam() == TestDbms::Postgres) {
        // The session speaks Windows code page 1252 and the server converts to and from its own
        // encoding. The round trip of texts in the next test depends on this.
        EXPECT_EQ(EngineQuery(dbc, "SHOW client_encoding"), "WIN1252");
    }
}

TEST_P(OdbcDbmsTest, WindowsTextsRoundTripByteForByte)
{
    OdbcSeed seed(name);
    seed.Exec({"CREATE TABLE \"Texts\" (\"Id\" INTEGER, \"Body\" VARCHAR(80))"});
    ASSERT_TRUE(Connect(name));
    // 0x80 and 0x9F are printable in code page 1252 but control codes in Latin-1, so a conversion
    // through the wrong table would show. The space after \x80 also ends the hex escape, which
    // would otherwise take in the 5.
    const std::string texts[] = {"caf\xE9", "\x80 5", "\xC0\xFF\xA0\x9F", "plain"};
    int id = 0;
    for (const std::string& text : texts) {
        ODBCSTATEMENT stmt(dbc);
        SQLTEXT insert("INSERT INTO \"Texts\" (\"Id\", \"Body\") VALUES (?, ?)");
        insert.AddLong(++id);
        insert.AddText(text);
        ASSERT_TRUE(ExecuteDirect(stmt.Get(), insert)) << text;
    }
    // Counting starts again so that each text meets the id it was inserted under.
    id = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::string where = " WHERE \"Id\" = " + std::to_string(++id);
        // Read once through the engine and once through the seed's connection, because two
        // matching conversion errors would cancel out in the first. On PostgreSQL "caf\xE9" comes
        // back from the engine as four bytes and from the seed as five, the last two being C3 A9.
        EXPECT_EQ(EngineQuery(dbc, "SELECT \"Body\" FROM \"Texts\"" + where), text);
        // Stored as those characters: the server's own encoding for PostgreSQL, the bytes for SQLite.
        EXPECT_EQ(seed.Query("SELECT \"Body\" FROM \"Texts\"" + where),
                  GetParam() == TestDbms::Postgres ? cp1252::ToUtf8(text) : text);
    }
    EXPECT_TRUE(dialogs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Dbms, OdbcDbmsTest, ::testing::Values(TestDbms::Sqlite, TestDbms::Postgres),
                         [](const auto& info) { return TestDbmsName(info.param); });

class OdbcServerTest : public OdbcConnection {
protected:
    void SetUp() override
    {
        // An empty result means there is no server to test against. The call is virtual, so a
        // derived fixture can register a different source and keep this SetUp.
        if (AddPostgres().empty())
            GTEST_SKIP() << "no PostgreSQL server";
        ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    }
    virtual std::string AddPostgres() { return registry.AddPostgresSource("PgServer"); }
};

TEST_F(OdbcServerTest, AConnectTheDriverTookWithAWarningFailsAndIsLetGo)
{
    // The driver runs the source's own settings and only warns about one it does not know.
    registry.AddSource("PgServer", "PostgreSQL", {"ConnSettings=SET no_such_setting TO 1"});
    // States of class 01 are warnings, so the driver has already connected when the engine decides
    // to fail. The engine has to disconnect by itself: the flag stays false and TearDown would not
    // do it.
    ASSERT_FALSE(Connect("PgServer"));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].state, "01S02");
    EXPECT_NE(dialogs.errors[0].message.find("no_such_setting"), std::string::npos);
    // Disconnected, not left open: the same handle connects again once the source is sound.
    registry.AddSource("PgServer", "PostgreSQL", {"ConnSettings="});
    ASSERT_TRUE(Connect("PgServer"));
    EXPECT_EQ(EngineQuery(dbc, "SELECT 6 * 7"), "42");
}

TEST_F(OdbcServerTest, AServerConnectionEndedBetweenStatementsFailsEachLaterStatement)
{
    ASSERT_TRUE(Connect("PgServer"));
    // The number of the server process behind the engine's connection, which lets the seed's
    // connection end exactly that one.
    std::optional<std::string> pid = EngineQuery(dbc, "SELECT pg_backend_pid()");
    ASSERT_TRUE(pid);
    OdbcSeed seed("PgServer");
    EXPECT_EQ(seed.Query("SELECT pg_terminate_backend(" + *pid + ")"), "1");
    // The first statement after the end still receives the server's parting error 57P01. The
    // second finds only a dead link, 08S01. The engine does not reconnect in between, so both fail
    // and both are reported.
    EXPECT_EQ(EngineQuery(dbc, "SELECT 1"), std::nullopt);
    EXPECT_EQ(EngineQuery(dbc, "SELECT 2"), std::nullopt);
    ASSERT_EQ(dialogs.errors.size(), 2u) << dialogs.errors.size();
    EXPECT_EQ(dialogs.errors[0].state, "57P01") << dialogs.errors[0].message;
    EXPECT_EQ(dialogs.errors[1].state, "08S01") << dialogs.errors[1].message;
    EXPECT_EQ(dialogs.errors[1].context, "SELECT 2");
}

class OdbcPasswordTest : public OdbcServerTest {
protected:
    std::string AddPostgres() override { return registry.AddPostgresSource("Secure", true); }
    // An unset variable gives an empty text, since a std::string must not be built from a null
    // pointer.
    static std::string Env(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? value : "";
    }
    // One record serves all connects of a test, so a password kept in it by the first would spare
    // the second its login dialog.
    DSNRECORD source = Source("Secure");
};

TEST_F(OdbcPasswordTest, TheLoginDialogConnectsThePasswordRoleWithoutKeepingThePassword)
{
    const std::string user = Env("PELMO_PG_PASSWORD_USER");
    const std::string password = Env("PELMO_PG_PASSWORD");
    // An empty password would be found at position 0 of any text and make the searches below fail
    // for the wrong reason.
    ASSERT_FALSE(password.empty());
    dialogs.AnswerLogin(user, password);
    connected = OdbcConnect(dbc, &source, false);
    ASSERT_TRUE(connected) << (dialogs.errors.empty() ? "" : dialogs.errors[0].message);
    EXPECT_EQ(dialogs.loginSources, std::vector<std::string>{"Secure"});
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(EngineQuery(dbc, "SELECT current_user"), user);

    // Kept nowhere: not in the record, not in the registration, and the next connect asks again.
    std::string text;
    source.GetConnectString(text);
    EXPECT_EQ(text.find(password), std::string::npos);
    EXPECT_EQ(source.GetConnection().find(password), std::string::npos);
    std::ifstream ini(registry.Folder() + "/odbc.ini");
    std::string registered((std::istreambuf_iterator<char>(ini)), std::istreambuf_iterator<char>());
    // The source's name is looked for first, because a file that could not be read would contain
    // no password either.
    EXPECT_NE(registered.find("Secure"), std::string::npos);
    EXPECT_EQ(registered.find(password), std::string::npos);
    SQLDisconnect(dbc);
    connected = false;
    dialogs.AnswerLogin(user, password);
    connected = OdbcConnect(dbc, &source, false);
    EXPECT_TRUE(connected);
    EXPECT_EQ(dialogs.loginSources.size(), 2u);
}

TEST_F(OdbcPasswordTest, AWrongPasswordThenCancelFailsCleanly)
{
    // A closing brace and a semicolon have a meaning of their own in a connect string, so this
    // password has to be escaped to arrive whole. Only one answer is prepared, and the second
    // login dialog therefore counts as cancelled.
    dialogs.AnswerLogin(Env("PELMO_PG_PASSWORD_USER"), "wrong}; pass");
    ui.Answer(ui::IDNO);
    connected = OdbcConnect(dbc, &source, true);
    EXPECT_FALSE(connected);
    // Asked for the missing password, then again for the wrong one, which was cancelled.
    EXPECT_EQ(dialogs.loginSources, (std::vector<std::string>{"Secure", "Secure"}));
    // Two login dialogs but one error: the failure is reported when the login is given up, not
    // after each attempt.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].state, "08001");
    EXPECT_NE(dialogs.errors[0].message.find("password"), std::string::npos);
    EXPECT_EQ(ui.Ids(), std::vector<unsigned>{ids::ConnectHelpOffer});
    // Nothing was left half made: the handle connects again.
    dialogs.AnswerLogin(Env("PELMO_PG_PASSWORD_USER"), Env("PELMO_PG_PASSWORD"));
    connected = OdbcConnect(dbc, &source, false);
    EXPECT_TRUE(connected);
}

TEST(OdbcAllocateTest, FreeingTwiceIsHarmless)
{
    SQLHENV env;
    SQLHDBC dbc;
    ASSERT_TRUE(OdbcAllocate(&env, &dbc));
    EXPECT_NE(env, nullptr);
    EXPECT_NE(dbc, nullptr);
    // The first call leaves null in both handles, and that is what the second one receives.
    OdbcFree(&env, &dbc);
    OdbcFree(&env, &dbc);
    EXPECT_EQ(env, nullptr);
    EXPECT_EQ(dbc, nullptr);
}

}  // namespace
