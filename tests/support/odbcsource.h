// A private ODBC registration for database tests: its own odbcinst.ini and odbc.ini in a
// temporary folder (ODBCSYSINI and ODBCINI point there for the object's lifetime), never the
// machine's. Each SQLite source gets a fresh database file. OdbcSeed is a plain connection that
// runs the test's own statements, past the engine's connect code.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "scopedenv.h"
#include "tempdir.h"

class OdbcRegistry {
public:
    OdbcRegistry();
    OdbcRegistry(const OdbcRegistry&) = delete;
    OdbcRegistry& operator=(const OdbcRegistry&) = delete;

    // Registers a source on a new SQLite file; returns the file's path.
    std::string AddSqliteSource(const std::string& name);
    // Registers a source with the given driver entry and further lines ("Key=Value").
    void AddSource(const std::string& name, const std::string& driver, const std::vector<std::string>& lines);
    const std::string& Folder() const { return m_dir.Path(); }

private:
    TempDir m_dir;
    ScopedEnv m_sysIni;
    ScopedEnv m_userIni;
};

class OdbcSeed {
public:
    // Connects to the registered source; the test fails when it cannot.
    explicit OdbcSeed(const std::string& source);
    ~OdbcSeed();
    OdbcSeed(const OdbcSeed&) = delete;
    OdbcSeed& operator=(const OdbcSeed&) = delete;

    // Runs each statement; a failure fails the test with the driver's message.
    void Exec(const std::vector<std::string>& statements);
    bool Connected() const { return m_connected; }

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};
