/*
 * Registers ODBC sources in temporary files and opens plain connections to them. An OdbcRegistry
 * must exist first, since its environment variables lead the driver manager to those files;
 * AddSource then writes entries, and OdbcSeed or SourceReaches connects by name. AddPostgresSource
 * itself uses an OdbcSeed to create the database before it registers the source asked for.
 */
#include "odbcsource.h"

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sqlext.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <utility>

#ifndef PELMO_SQLITE_ODBC_DRIVER
#error "the build names the SQLite ODBC driver's library"
#endif

namespace {

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Diagnostic(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt)
{
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // SQLError reads from the statement if given, else the connection, else the environment, so
    // callers pass the one handle of interest and null for the rest. With nothing to report, the
    // zeroed buffers give a single space.
    SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string TestDbmsName(TestDbms dbms)
{
    return dbms == TestDbms::Sqlite ? "Sqlite" : "Postgres";
}

bool SourceReaches(const std::string& source, TestDbms dbms)
{
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool reached = false;
    // SQLAllocConnect can fail after the environment was made, so each handle has its own test
    // before it is freed below. A failed connection only gives false and records no test failure.
    if (SQLAllocEnv(&env) == SQL_SUCCESS && SQLAllocConnect(env, &dbc) == SQL_SUCCESS) {
        std::string text = "DSN=" + source;
        if (SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT))) {
            char name[64] = {};
            SQLSMALLINT length = 0;
            if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
                reached = std::string(name).starts_with(dbms == TestDbms::Sqlite ? "SQLite" : "PostgreSQL");
            SQLDisconnect(dbc);
        }
    }
    if (dbc != SQL_NULL_HDBC)
        SQLFreeConnect(dbc);
    if (env != SQL_NULL_HENV)
        SQLFreeEnv(env);
    return reached;
}

// odbcinst keeps the first driver list's folder for the whole process, so every registry of a
// test program shares one, made on first use.
const std::string& DriverFolder()
{
    static TempDir folder;
    // The lambda runs once, on the first call, after folder exists; later calls only return the
    // path.
    static const bool written = [] {
        WriteFile(folder.File("odbcinst.ini"),
                  "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" PELMO_SQLITE_ODBC_DRIVER "\n"
                  "[PostgreSQL]\nDescription=PostgreSQL ODBC Driver\nDriver=" PELMO_PG_ODBC_DRIVER "\n");
        WriteFile(folder.File("odbc.ini"), "");
        return true;
    }();
    (void)written;
    return folder.Path();
}

// m_dir is declared first, so its path exists when m_userIni is built, and it is destroyed after
// both ScopedEnv members.
OdbcRegistry::OdbcRegistry() : m_sysIni("ODBCSYSINI", DriverFolder()), m_userIni("ODBCINI", m_dir.File("odbc.ini"))
{
    WriteFile(m_dir.File("odbc.ini"), "");
}

std::string OdbcRegistry::AddSqliteSource(const std::string& name)
{
    std::string file = m_dir.File(name + ".db");
    AddSource(name, "SQLite3", {"Database=" + file});
    return file;
}

std::string OdbcRegistry::AddPostgresSource(const std::string& name, bool passwordRole)
{
    const std::string host = Env("PELMO_PG_HOST"), port = Env("PELMO_PG_PORT"), user = Env("PELMO_PG_USER");
    // All three settings are needed; with one absent, nothing has been registered yet.
    if (host.empty() || port.empty() || user.empty())
        return "";
    auto server = [&](const std::string& dsn, const std::string& database, const std::string& role) {
        AddSource(dsn, "PostgreSQL",
                  {"Servername=" + host, "Port=" + port, "Database=" + database, "Username=" + role});
    };
    // A database per source: test programs run at the same time on the one server.
    static int counter = 0;
    // Process 4711 gets t4711_1, then t4711_2. The counter is shared by all registries of the
    // program, so a second one does not reuse a name.
    std::string database = "t";
    database += std::to_string(getpid());
    database += '_';
    database += std::to_string(++counter);
    // The administrative source carries the new database's name, so it is unique too. It leads to
    // the postgres database, because CREATE DATABASE needs a connection to one that exists.
    std::string admin = "pelmo_admin_";
    admin += database;
    server(admin, "postgres", user);
    {
        OdbcSeed seed(admin);
        if (!seed.Connected())
            return "";
        const std::string owner = passwordRole ? Env("PELMO_PG_PASSWORD_USER") : user;
        // The database name has only lower-case letters, digits and underscores and needs no
        // quotes; the role is quoted to keep its case.
        seed.Exec({"CREATE DATABASE " + database + " OWNER \"" + owner + "\""});
    }
    server(name, database, passwordRole ? Env("PELMO_PG_PASSWORD_USER") : user);
    return database;
}

bool OdbcRegistry::AddSource(TestDbms dbms, const std::string& name)
{
    if (dbms == TestDbms::Sqlite)
        AddSqliteSource(name);
    else if (AddPostgresSource(name).empty())
        return false;
    // The driver manager keeps a name's driver for a while, whatever the files say later.
    if (!SourceReaches(name, dbms))
        ADD_FAILURE() << name << " does not reach " << TestDbmsName(dbms)
                      << ": a name used for another database system in this program keeps its driver";
    return true;
}

void OdbcRegistry::AddSource(const std::string& name, const std::string& driver,
                             const std::vector<std::string>& lines)
{
    // Through odbcinst, which also drops what it has cached of an earlier test's files.
    auto write = [&](const std::string& key, const std::string& value) {
        if (!SQLWritePrivateProfileString(name.c_str(), key.c_str(), value.c_str(), "odbc.ini"))
            ADD_FAILURE() << "cannot register " << name;
    };
    write("Driver", driver);
    for (const std::string& line : lines) {
        // Only the first equals sign splits, so "Database=/tmp/a=b.db" keeps "/tmp/a=b.db" as its
        // value.
        size_t eq = line.find('=');
        write(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
}

OdbcSeed::OdbcSeed(const std::string& source, const std::string& extra)
{
    if (SQLAllocEnv(&m_env) != SQL_SUCCESS || SQLAllocConnect(m_env, &m_dbc) != SQL_SUCCESS) {
        ADD_FAILURE() << "no ODBC environment";
        // The destructor still runs and frees whichever handle was made.
        return;
    }
    std::string text = "DSN=";
    text += source;
    if (!extra.empty()) {
        text += ';';
        text += extra;
    }
    // SQL_DRIVER_NOPROMPT makes a missing password an error instead of a dialog. text is a
    // writable copy because the call takes a non-const pointer.
    SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                    nullptr, SQL_DRIVER_NOPROMPT);
    m_connected = SQL_SUCCEEDED(rc);
    if (!m_connected)
        ADD_FAILURE() << "seed connect to " << source << ": " << Diagnostic(SQL_NULL_HENV, m_dbc, SQL_NULL_HSTMT);
}

OdbcSeed::~OdbcSeed()
{
    // ODBC wants this order: disconnect, then free the connection, then the environment.
    if (m_connected)
        SQLDisconnect(m_dbc);
    if (m_dbc != SQL_NULL_HDBC)
        SQLFreeConnect(m_dbc);
    if (m_env != SQL_NULL_HENV)
        SQLFreeEnv(m_env);
}

void OdbcSeed::Exec(const std::vector<std::string>& statements)
{
    ASSERT_TRUE(m_connected);
    for (const std::string& sql : statements) {
        SQLHSTMT stmt = SQL_NULL_HSTMT;
        ASSERT_EQ(SQLAllocStmt(m_dbc, &stmt), SQL_SUCCESS);
        std::string text = sql;
        SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
        // EXPECT lets the remaining statements run after a failed one; the ASSERT checks above end
        // the whole call.
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << Diagnostic(SQL_NULL_HENV, SQL_NULL_HDBC, stmt);
        SQLFreeStmt(stmt, SQL_DROP);
    }
}

std::string OdbcSeed::Query(const std::string& sql)
{
    if (!m_connected) {
        ADD_FAILURE() << "not connected";
        return "";
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (SQLAllocStmt(m_dbc, &stmt) != SQL_SUCCESS) {
        ADD_FAILURE() << "no statement";
        return "";
    }
    std::string text = sql, result;
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        ADD_FAILURE() << sql << ": " << Diagnostic(SQL_NULL_HENV, SQL_NULL_HDBC, stmt);
    } else if (!SQL_SUCCEEDED(SQLFetch(stmt))) {
        ADD_FAILURE() << sql << ": no row";
    } else {
        char buffer[4096] = {};
        SQLLEN length = 0;
        rc = SQLGetData(stmt, 1, SQL_C_CHAR, buffer, sizeof buffer, &length);
        if (!SQL_SUCCEEDED(rc))
            ADD_FAILURE() << sql << ": " << Diagnostic(SQL_NULL_HENV, SQL_NULL_HDBC, stmt);
        else
            result = length == SQL_NULL_DATA ? "NULL" : buffer;
    }
    SQLFreeStmt(stmt, SQL_DROP);
    return result;
}
