#include "database/odbcconnect.h"

#include <odbcinst.h>

#include <charconv>
#include <cstring>

#include "database/dsnrecord.h"
#include "database/sqlerrordlg.h"
#include "document/core/enginestrings.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

std::string g_searchPatternEscape;
std::string g_tableTerm;
std::string g_identifierQuote = "\"";
DbmsKind g_dbms = DbmsKind::Other;

constexpr SQLSMALLINT kInfoTextBytes = 254;
constexpr SQLSMALLINT kConnectOutBytes = 501;

struct Diagnostic {
    std::string state;  // empty: none pending
    SQLINTEGER native = 0;
    std::string message;
};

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

bool ShowDiagnostic(const Diagnostic& d, SQLRETURN rc, const std::string& context)
{
    FSQLERRORDLG dialog;
    if (!d.state.empty()) {
        dialog.SetError(d.state, d.message, context);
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

ODBCINFOSOURCE& InfoSource()
{
    static DRIVERMANAGERINFO driverManager;
    ODBCINFOSOURCE* installed = Installed<ODBCINFOSOURCE>::Get();
    return installed ? *installed : driverManager;
}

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
    if (name.starts_with("SQLite"))
        return DbmsKind::Sqlite;
    if (name.starts_with("PostgreSQL"))
        return DbmsKind::Postgres;
    return DbmsKind::Other;
}

double VersionNumber(const std::string& text)
{
    double value = 0;
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos)
        return 0;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

bool ContainsNoCase(const std::string& text, const char* needle)
{
    size_t n = strlen(needle);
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

std::string ProfileText(const std::string& section, const char* key, const char* file)
{
    char buffer[512] = {};
    int n = SQLGetPrivateProfileString(section.c_str(), key, "", buffer, sizeof buffer, file);
    if (n <= 0)
        return "";
    return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

bool IsPasswordRefusal(const Diagnostic& d)
{
    return d.state == "08001" && ContainsNoCase(d.message, "password");
}

void Wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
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
    // The source names a registered driver or a library file; either may tell the kind.
    std::string driver = ProfileText(sourceName, "Driver", "odbc.ini");
    std::string library = driver.empty() ? "" : ProfileText(driver, "Driver", "odbcinst.ini");
    if (ContainsNoCase(driver, "sqlite") || ContainsNoCase(library, "sqlite"))
        return ";Timeout=5000";
    return "";
}

bool OdbcConnect(SQLHDBC dbc, const DSNRECORD* source, bool offerHelp)
{
    std::string base;
    source->GetConnectString(base);
    base += DriverConnectOptions(source->GetName());

    std::string user;
    std::string password;
    SQLRETURN rc;
    Diagnostic d;
    for (;;) {
        std::string text = base;
        if (!user.empty() || !password.empty()) {
            text += ";UID=";
            AppendBraced(text, user);
            text += ";PWD=";
            AppendBraced(text, password);
        }
        SQLCHAR out[kConnectOutBytes] = {};
        SQLSMALLINT outLength = 0;
        rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()), out,
                              kConnectOutBytes, &outLength, SQL_DRIVER_NOPROMPT);
        Wipe(text);
        std::memset(out, 0, sizeof out);
        if (rc == SQL_SUCCESS)
            break;
        d = ReadDiagnostic(SQL_NULL_HENV, dbc, SQL_NULL_HSTMT);
        ODBCDIALOGS* dialogs = OdbcDialogs();
        if (rc == SQL_ERROR && IsPasswordRefusal(d) && dialogs &&
            dialogs->RunLogin(source->GetName(), user, password))
            continue;
        break;
    }
    Wipe(user);
    Wipe(password);

    if (rc != SQL_SUCCESS && !ShowDiagnostic(d, rc, "")) {
        // The driver may have taken the connection and only warned: let it go again, so the
        // handle can connect anew or be freed.
        if (rc == SQL_SUCCESS_WITH_INFO)
            SQLDisconnect(dbc);
        if (offerHelp && ui::AfxMessageBox(ids::ConnectHelpOffer, ui::MB_YESNO) == ui::IDYES)
            ui::Services().ShowHelp(ids::ConnectHelpOffer);
        return false;
    }
    if (!CheckDriverCapabilities(dbc)) {
        SQLDisconnect(dbc);
        return false;
    }
    return true;
}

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
    g_searchPatternEscape = escape;
    g_tableTerm = term;
    g_identifierQuote = quote;
    g_dbms = DbmsFromName(dbmsName);
    return true;
}

void EscapeSearchPattern(std::string& text)
{
    const std::string& escape = g_searchPatternEscape;
    if (escape.empty())
        return;
    std::string out;
    out.reserve(text.size() * 2);
    for (size_t i = 0; i < text.size();) {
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
