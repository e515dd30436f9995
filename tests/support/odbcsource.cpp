#include "odbcsource.h"

#include <gtest/gtest.h>
#include <odbcinst.h>
#include <sqlext.h>

#include <fstream>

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
    SQLError(env, dbc, stmt, state, &native, message, sizeof message, &length);
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

}  // namespace

OdbcRegistry::OdbcRegistry()
    : m_sysIni("ODBCSYSINI", m_dir.Path()), m_userIni("ODBCINI", m_dir.File("odbc.ini"))
{
    WriteFile(m_dir.File("odbcinst.ini"),
              "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=" PELMO_SQLITE_ODBC_DRIVER "\n");
    WriteFile(m_dir.File("odbc.ini"), "");
}

std::string OdbcRegistry::AddSqliteSource(const std::string& name)
{
    std::string file = m_dir.File(name + ".db");
    AddSource(name, "SQLite3", {"Database=" + file});
    return file;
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
        size_t eq = line.find('=');
        write(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
}

OdbcSeed::OdbcSeed(const std::string& source)
{
    if (SQLAllocEnv(&m_env) != SQL_SUCCESS || SQLAllocConnect(m_env, &m_dbc) != SQL_SUCCESS) {
        ADD_FAILURE() << "no ODBC environment";
        return;
    }
    std::string text = "DSN=" + source;
    SQLRETURN rc = SQLDriverConnect(m_dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                                    nullptr, SQL_DRIVER_NOPROMPT);
    m_connected = SQL_SUCCEEDED(rc);
    if (!m_connected)
        ADD_FAILURE() << "seed connect to " << source << ": " << Diagnostic(SQL_NULL_HENV, m_dbc, SQL_NULL_HSTMT);
}

OdbcSeed::~OdbcSeed()
{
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
        EXPECT_TRUE(SQL_SUCCEEDED(rc)) << sql << ": " << Diagnostic(SQL_NULL_HENV, SQL_NULL_HDBC, stmt);
        SQLFreeStmt(stmt, SQL_DROP);
    }
}
