/*
 * Opens and closes ODBC connections and turns driver diagnostics into error dialogs. OdbcAllocate
 * makes the handles, OdbcConnect connects with them and OdbcFree releases them. A connect may loop
 * through a login or a choice of another source; once the driver accepts, its capabilities are
 * checked and the session options set. The check also fills the file-wide values that the
 * accessors and EscapeSearchPattern use, so these describe the connection checked last, not a
 * particular handle.
 */
#include "database/odbcconnect.h"

#include <odbcinst.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "database/dsnrecord.h"
#include "database/odbcstatement.h"
#include "database/sqltext.h"
#include "database/sqlerrordlg.h"
#include "document/core/enginestrings.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// These five values are replaced together at the end of a successful CheckDriverCapabilities. A
// failed check leaves those of the earlier connection, or these defaults if there was none.
std::string g_searchPatternEscape;
std::string g_tableTerm;
std::string g_identifierQuote = "\"";
DbmsKind g_dbms = DbmsKind::Other;
size_t g_maxNameBytes = 0;

constexpr SQLSMALLINT kInfoTextBytes = 254;
constexpr SQLSMALLINT kConnectOutBytes = 501;

struct Diagnostic {
    std::string state;  // empty: none pending
    SQLINTEGER native = 0;
    std::string message;
};

// Callers pass one handle and null for the others, which selects whose diagnostic SQLError
// returns. A state of "00000" means no error, so it is cleared and counts as none pending. A
// message cut to the buffer is still used.
Diagnostic ReadDiagnostic(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    Diagnostic d;
    SQLRETURN rc = SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return d;
    d.state.assign(reinterpret_cast<char*>(state), strnlen(reinterpret_cast<char*>(state), 5));
    if (d.state == "00000")
        d.state.clear();
    d.native = native;
    d.message.assign(reinterpret_cast<char*>(message), strnlen(reinterpret_cast<char*>(message), 511));
    return d;
}

// True means there was nothing to report. A pending diagnostic is shown and gives false whatever
// rc says, so a warning with SQL_SUCCESS_WITH_INFO counts as a failure too. Without a diagnostic
// only SQL_ERROR and SQL_INVALID_HANDLE are failures.
bool ShowDiagnostic(const Diagnostic& d, SQLRETURN rc, const std::string& context)
{
    FSQLERRORDLG dialog;
    if (!d.state.empty()) {
        dialog.SetError(d.state, d.message, context, long(d.native));
    } else if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) {
        // A failure stays a failure, even when the driver kept its reason to itself.
        dialog.SetError("", EngineStrings().Load(ids::OdbcNoDiagnostic), context);
    } else {
        return true;
    }
    dialog.DoModal();
    return false;
}

class DRIVERMANAGERINFO : public ODBCINFOSOURCE {
public:
    SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                      SQLSMALLINT* length) override
    {
        return SQLGetInfo(dbc, type, value, size, length);
    }
};

// The installed source is looked up at each call, so one installed or removed between two calls
// takes effect at once.
ODBCINFOSOURCE& InfoSource()
{
    static DRIVERMANAGERINFO driverManager;
    ODBCINFOSOURCE* installed = Installed<ODBCINFOSOURCE>::Get();
    return installed ? *installed : driverManager;
}

// Anything but SQL_SUCCESS fails, including a text cut to the buffer, since a shortened answer
// could mislead the caller. The buffer has one zeroed byte more than the driver is told of, so the
// text is terminated.
bool GetInfoText(SQLHDBC dbc, SQLUSMALLINT type, std::string& out)
{
    char buffer[kInfoTextBytes + 1] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = InfoSource().GetInfo(dbc, type, buffer, kInfoTextBytes, &length);
    if (rc != SQL_SUCCESS) {
        ReportConnectError(dbc, rc, "");
        return false;
    }
    out.assign(buffer, strnlen(buffer, kInfoTextBytes));
    return true;
}

// T must have the width ODBC defines for the information type, 16 bits for the conformance level
// and name lengths and 32 for the masks: drivers write that width without regard to the size
// passed.
template <class T>
bool GetInfoNumber(SQLHDBC dbc, SQLUSMALLINT type, T& out)
{
    out = 0;
    SQLRETURN rc = InfoSource().GetInfo(dbc, type, &out, sizeof out, nullptr);
    if (rc != SQL_SUCCESS) {
        ReportConnectError(dbc, rc, "");
        return false;
    }
    return true;
}

// The leading number of a version text such as "03.51"; 0 when there is none.
DbmsKind DbmsFromName(const std::string& name)
{
    // The start of the name is compared with case, and any other database is treated as Other.
    if (name.starts_with("SQLite"))
        return DbmsKind::Sqlite;
    if (name.starts_with("PostgreSQL"))
        return DbmsKind::Postgres;
    return DbmsKind::Other;
}

// Leading spaces are skipped and reading stops where the number ends, so " 03.51.0000" gives 3.51.
// The conversion ignores the locale, so the point is the decimal sign everywhere. An unreadable
// text gives 0, which fails the minimum version test.
double VersionNumber(const std::string& text)
{
    double value = 0;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// Only text is folded, and only its ASCII letters, so needle must be given in lower case.
bool ContainsNoCase(const std::string& text, const char* needle)
{
    size_t n = strlen(needle);
    // Written as a sum because text.size() - n would wrap around when the needle is longer than
    // the text.
    for (size_t i = 0; i + n <= text.size(); ++i) {
        size_t k = 0;
        while (k < n) {
            char c = text[i + k];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != needle[k])
                break;
            ++k;
        }
        if (k == n)
            return true;
    }
    return false;
}

// A missing file, section or key and an empty value all give an empty text.
std::string ProfileText(const std::string& section, const char* key, const char* file)
{
    char buffer[512] = {};
    int n = SQLGetPrivateProfileString(section.c_str(), key, "", buffer, sizeof buffer, file);
    if (n <= 0)
        return "";
    return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

// State 08001 covers every failure to reach the server, so the message must also mention the
// password; otherwise a stopped server would bring up the login.
bool IsPasswordRefusal(const Diagnostic& d)
{
    return d.state == "08001" && ContainsNoCase(d.message, "password");
}

void Wipe(std::string& secret)
{
    // The characters are overwritten first because clear only resets the length.
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

// What a registered driver needs beyond the source: a lock timeout for SQLite (else a locked
// file stalls every statement for 100 s); for PostgreSQL, booleans as bits and byte strings
// as binaries, not as text and long data.
std::string OptionsForDriver(const std::string& driver)
{
    if (driver.empty())
        return "";
    // The driver may be a registered name or a library path, and a registered name need not tell
    // its kind, so the library it stands for is tested as well. Each result starts with ";" and
    // can be appended to a connect text as it is.
    std::string library = ProfileText(driver, "Driver", "odbcinst.ini");
    if (ContainsNoCase(driver, "sqlite") || ContainsNoCase(library, "sqlite"))
        return ";Timeout=5000";
    if (ContainsNoCase(driver, "postgres") || ContainsNoCase(driver, "psqlodbc") || ContainsNoCase(library, "psqlodbc"))
        return ";BoolsAsChar=0;ByteaAsLongVarBinary=0";
    return "";
}

// The PostgreSQL driver takes a braced user name literally and the SQLite driver a braced
// file name, so braces only where the text could not be read without them.
void AppendAttribute(std::string& text, const std::string& value)
{
    // A space inside stays plain, as in "my user"; an empty value becomes "{}".
    bool plain = !value.empty() && value.front() != ' ' && value.back() != ' ' &&
                 value.find_first_of(";{}=") == std::string::npos;
    if (plain)
        text += value;
    else
        AppendBraced(text, value);
}

// The engine's texts are Windows-1252 bytes; the server would read them as its own encoding
// and refuse (22021) or change them.
bool SetSessionOptions(SQLHDBC dbc)
{
    // Relies on g_dbms, so CheckDriverCapabilities must have succeeded on this connection first.
    if (g_dbms != DbmsKind::Postgres)
        return true;
    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return false;
    SQLTEXT set("SET client_encoding TO 'WIN1252'");
    return ExecuteDirect(stmt.Get(), set);
}

std::vector<std::string> RegisteredSources()
{
    std::vector<std::string> names;
    SQLHENV env = SQL_NULL_HENV;
    if (SQLAllocEnv(&env) != SQL_SUCCESS) {
        if (env != SQL_NULL_HENV)
            SQLFreeEnv(env);
        return names;
    }
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // The first call asks for the first source and later ones for the next. Any other result than
    // a row ends the list and keeps what was gathered.
    for (;;) {
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR description[256] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT descriptionLength = 0;
        SQLRETURN rc = SQLDataSources(env, direction, name, sizeof name, &nameLength, description,
                                      sizeof description, &descriptionLength);
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
            break;
        direction = SQL_FETCH_NEXT;
        // A name cut by the buffer would name another source.
        if (rc == SQL_SUCCESS && nameLength > 0)
            names.emplace_back(reinterpret_cast<char*>(name), strnlen(reinterpret_cast<char*>(name), sizeof name));
    }
    SQLFreeEnv(env);
    // Sorting also brings equal names together, which std::unique needs to drop them.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::string SqliteDriverName()
{
    // The list is "name\0name\0...\0\0".
    char buffer[4096] = {};
    WORD used = 0;
    // One byte less than the buffer is offered, so its last byte stays zero and strlen cannot run
    // past the end.
    if (!SQLGetInstalledDrivers(buffer, sizeof buffer - 1, &used))
        return "";
    const char* end = buffer + sizeof buffer - 1;
    for (const char* p = buffer; p < end && *p; p += strlen(p) + 1) {
        std::string name(p);
        if (ContainsNoCase(name, "sqlite") || ContainsNoCase(ProfileText(name, "Driver", "odbcinst.ini"), "sqlite"))
            return name;
    }
    return "";
}

// The user's choice for an unknown source becomes the connect text of this connect only.
bool ChooseOtherSource(ODBCDIALOGS& dialogs, std::string& name, std::string& text)
{
    std::string source;
    std::string file;
    if (!dialogs.RunChooseSource(name, RegisteredSources(), source, file))
        return false;
    // A chosen source takes precedence over a file. For a file, the text becomes for instance
    // "DRIVER={SQLite3};Database=/data/a.db;Timeout=5000". On a false return text is unchanged, so
    // the caller can still report the original failure.
    if (!source.empty()) {
        DSNRECORD chosen;
        chosen.SetName(source);
        chosen.GetConnectString(text);
        text += DriverConnectOptions(chosen.GetName());
        name = chosen.GetName();
        return true;
    }
    std::string driver = SqliteDriverName();
    if (file.empty() || driver.empty())
        return false;
    text = "DRIVER=";
    AppendBraced(text, driver);
    text += ";Database=";
    AppendAttribute(text, file);
    text += OptionsForDriver(driver);
    name = file;
    return true;
}

}  // namespace

const std::string& SearchPatternEscape()
{
    return g_searchPatternEscape;
}

const std::string& TableTerm()
{
    return g_tableTerm;
}

DbmsKind ConnectedDbms()
{
    return g_dbms;
}

size_t MaxNameBytes()
{
    return g_maxNameBytes;
}

const std::string& IdentifierQuote()
{
    return g_identifierQuote;
}

bool ReportEnvError(SQLHENV env, SQLRETURN rc, const std::string& context)
{
    return ShowDiagnostic(ReadDiagnostic(env, SQL_NULL_HDBC, SQL_NULL_HSTMT), rc, context);
}

bool ReportConnectError(SQLHDBC dbc, SQLRETURN rc, const std::string& context)
{
    return ShowDiagnostic(ReadDiagnostic(SQL_NULL_HENV, dbc, SQL_NULL_HSTMT), rc, context);
}

bool ReportStmtError(SQLHSTMT stmt, SQLRETURN rc, const std::string& context)
{
    return ShowDiagnostic(ReadDiagnostic(SQL_NULL_HENV, SQL_NULL_HDBC, stmt), rc, context);
}

// The caller gets both handles or two null ones. A failed environment is not reported, while a
// failed connection handle is.
bool OdbcAllocate(SQLHENV* env, SQLHDBC* dbc)
{
    *env = SQL_NULL_HENV;
    *dbc = SQL_NULL_HDBC;
    if (SQLAllocEnv(env) != SQL_SUCCESS) {
        // A half-made environment can hold a diagnostic; it is not kept.
        if (*env != SQL_NULL_HENV)
            SQLFreeEnv(*env);
        *env = SQL_NULL_HENV;
        return false;
    }
    SQLRETURN rc = SQLAllocConnect(*env, dbc);
    if (rc != SQL_SUCCESS) {
        // The diagnostic belongs to the environment and must be read before that is freed.
        ReportEnvError(*env, rc, "Connection allocation failed");
        if (*dbc != SQL_NULL_HDBC)
            SQLFreeConnect(*dbc);
        SQLFreeEnv(*env);
        *env = SQL_NULL_HENV;
        *dbc = SQL_NULL_HDBC;
        return false;
    }
    return true;
}

// The connection goes first, since ODBC refuses to free an environment that still has one; it must
// already be disconnected. Both handles end up null even after a reported failure, so a second
// call does nothing.
void OdbcFree(SQLHENV* env, SQLHDBC* dbc)
{
    if (*dbc != SQL_NULL_HDBC) {
        SQLRETURN rc = SQLFreeConnect(*dbc);
        if (rc != SQL_SUCCESS)
            ReportConnectError(*dbc, rc, "");
    }
    if (*env != SQL_NULL_HENV) {
        SQLRETURN rc = SQLFreeEnv(*env);
        if (rc != SQL_SUCCESS)
            ReportEnvError(*env, rc, "");
    }
    *dbc = SQL_NULL_HDBC;
    *env = SQL_NULL_HENV;
}

std::string DriverConnectOptions(const std::string& sourceName)
{
    // Two lookups lead to the options: odbc.ini names the source's driver, and odbcinst.ini that
    // driver's library.
    return OptionsForDriver(ProfileText(sourceName, "Driver", "odbc.ini"));
}

bool OdbcConnect(SQLHDBC dbc, const DSNRECORD* source, bool offerHelp)
{
    std::string base;
    source->GetConnectString(base);
    base += DriverConnectOptions(source->GetName());
    std::string name = source->GetName();

    std::string user;
    std::string password;
    bool chooserOffered = false;
    SQLRETURN rc;
    Diagnostic d;
    // Each pass is one attempt and builds its text anew from base, so credentials from a repeated
    // login replace the earlier ones instead of piling up. The loop goes on only after a completed
    // login or a newly chosen source; d keeps the diagnostic of the last failure for the report
    // below.
    for (;;) {
        std::string text = base;
        if (!user.empty() || !password.empty()) {
            text += ";UID=";
            AppendAttribute(text, user);
            text += ";PWD=";
            // A password is braced whatever it contains: "a;b}" is sent as "{a;b}}}".
            AppendBraced(text, password);
        }
        SQLCHAR out[kConnectOutBytes] = {};
        SQLSMALLINT outLength = 0;
        // With SQL_DRIVER_NOPROMPT the driver shows no dialog of its own; questions to the user go
        // through OdbcDialogs.
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()), out,
                              kConnectOutBytes, &outLength, SQL_DRIVER_NOPROMPT);
        Wipe(text);
        // The driver returns the completed connect text here, which can include the password.
        std::memset(out, 0, sizeof out);
        if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
            break;
        // Read before any dialog or further call on the handle, as the next ODBC call would
        // discard it.
        d = ReadDiagnostic(SQL_NULL_HENV, dbc, SQL_NULL_HSTMT);
        ODBCDIALOGS* dialogs = OdbcDialogs();
        if (rc != SQL_ERROR || !dialogs)
            break;
        // A cancelled login falls through to the break below, and the server's refusal is then
        // reported.
        if (IsPasswordRefusal(d) && dialogs->RunLogin(name, user, password))
            continue;
        // Once per connect, so a chosen file whose driver is missing ends here too.
        if (d.state == "IM002" && !chooserOffered) {
            chooserOffered = true;
            if (ChooseOtherSource(*dialogs, name, base)) {
                // The credentials were typed for the previous source and must not be sent to the
                // new one.
                Wipe(user);
                Wipe(password);
                continue;
            }
        }
        break;
    }
    Wipe(user);
    Wipe(password);

    if (rc == SQL_SUCCESS_WITH_INFO) {
        // A warning fails the connect like an error; without one pending the connection stands.
        d = ReadDiagnostic(SQL_NULL_HENV, dbc, SQL_NULL_HSTMT);
        if (!d.state.empty()) {
            // The driver took the connection: let it go, so the handle can connect again.
            SQLDisconnect(dbc);
            // This leads into the failure branch below, which shows the warning held in d.
            rc = SQL_ERROR;
        }
    }
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        ShowDiagnostic(d, rc, "");
        if (offerHelp && ui::AfxMessageBox(ids::ConnectHelpOffer, ui::MB_YESNO) == ui::IDYES)
            ui::Services().ShowHelp(ids::ConnectHelpOffer);
        return false;
    }
    // The order matters: the check determines the kind of database that the session options depend
    // on. If either fails, the open connection is dropped, but the handle stays allocated for the
    // caller.
    if (!CheckDriverCapabilities(dbc) || !SetSessionOptions(dbc)) {
        SQLDisconnect(dbc);
        return false;
    }
    return true;
}

// Needs an open connection. The tests run from general to specific, and the first failure ends
// them with false; results are held in locals until all questions are answered.
bool CheckDriverCapabilities(SQLHDBC dbc)
{
    SQLUSMALLINT conformance = 0;
    if (!GetInfoNumber(dbc, SQL_ODBC_API_CONFORMANCE, conformance))
        return false;
    if (conformance < SQL_OAC_LEVEL1) {
        ui::AfxMessageBox(ids::DriverApiTooLow, ui::MB_OK);
        return false;
    }
    std::string version;
    if (!GetInfoText(dbc, SQL_DRIVER_ODBC_VER, version))
        return false;
    if (VersionNumber(version) < 2.0) {
        ui::AfxMessageBox(ids::DriverVersionTooLow, ui::MB_OK);
        return false;
    }
    std::string text;
    // A driver that cannot answer these is refused, whatever the answers would be.
    for (SQLUSMALLINT type : {SQL_DRIVER_NAME, SQL_SERVER_NAME})
        if (!GetInfoText(dbc, type, text))
            return false;
    std::string dbmsName;
    if (!GetInfoText(dbc, SQL_DBMS_NAME, dbmsName))
        return false;
    SQLUINTEGER mask = 0;
    for (SQLUSMALLINT type : {SQL_ALTER_TABLE, SQL_SCROLL_OPTIONS, SQL_POS_OPERATIONS})
        if (!GetInfoNumber(dbc, type, mask))
            return false;
    std::string escape;
    if (!GetInfoText(dbc, SQL_SEARCH_PATTERN_ESCAPE, escape))
        return false;
    std::string term;
    if (!GetInfoText(dbc, SQL_TABLE_TERM, term))
        return false;
    std::string quote;
    if (!GetInfoText(dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote))
        return false;
    // What the database keeps of a longer name is another name; 0 means no stated limit.
    SQLUSMALLINT maxColumn = 0;
    SQLUSMALLINT maxTable = 0;
    if (!GetInfoNumber(dbc, SQL_MAX_COLUMN_NAME_LEN, maxColumn) || !GetInfoNumber(dbc, SQL_MAX_TABLE_NAME_LEN, maxTable))
        return false;
    // The smaller stated limit holds for both kinds of name: 128 and 64 give 64, while 0 and 63
    // give 63. Two zeros leave it at 0, no limit.
    size_t maxName = maxColumn == 0 ? maxTable : maxTable == 0 ? maxColumn : std::min(maxColumn, maxTable);
    g_searchPatternEscape = escape;
    g_tableTerm = term;
    g_identifierQuote = quote;
    g_dbms = DbmsFromName(dbmsName);
    g_maxNameBytes = maxName;
    return true;
}

// Makes a name match literally in catalog calls that take patterns. With "\" as the escape, "A_B"
// becomes "A\_B". Without an escape the text stays as it is.
void EscapeSearchPattern(std::string& text)
{
    const std::string& escape = g_searchPatternEscape;
    if (escape.empty())
        return;
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
        // The escape is tested first and doubled, so one already in the name is taken as an
        // ordinary character: "a\b" becomes "a\\b". It may be longer than one character, hence the
        // step by its size.
        if (text.compare(i, escape.size(), escape) == 0) {
            out += escape;
            out += escape;
            i += escape.size();
            continue;
        }
        if (text[i] == '_' || text[i] == '%')
            out += escape;
        out += text[i++];
    }
    text = std::move(out);
}
