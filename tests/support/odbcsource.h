// A private ODBC registration for database tests, never the machine's: a driver list shared by
// the test program (ODBCSYSINI) and the object's own odbc.ini in a temporary folder (ODBCINI
// points there for the object's lifetime). Each SQLite source gets a fresh database file, each PostgreSQL source a fresh
// database on the test script's own server (PELMO_PG_* in the environment; without them those
// tests skip). OdbcSeed is a plain connection that runs the test's own statements, past the
// engine's connect code.
#pragma once

#include <sql.h>

#include <string>
#include <vector>

#include "scopedenv.h"
#include "tempdir.h"

enum class TestDbms { Sqlite, Postgres };

// For parameterised tests: "Sqlite" or "Postgres".
std::string TestDbmsName(TestDbms dbms);

// True when connecting to the registered source reaches that database system. The driver
// manager keeps the driver it found for a source name for about 20 seconds, whatever the name
// is registered as meanwhile, so a name used for SQLite and then for PostgreSQL in one test
// program reaches SQLite (which makes a file named after the database in the working folder):
// each database system's sources need names of their own.
bool SourceReaches(const std::string& source, TestDbms dbms);

class OdbcRegistry {
public:
    OdbcRegistry();
    OdbcRegistry(const OdbcRegistry&) = delete;
    OdbcRegistry& operator=(const OdbcRegistry&) = delete;

    // Registers a source on a new SQLite file; returns the file's path.
    std::string AddSqliteSource(const std::string& name);
    // Registers a source on a new database of the test server, as the trusted role or as the
    // password role (its password not registered: connecting asks for it). Returns the
    // database's name, empty when no server runs (the test then skips).
    std::string AddPostgresSource(const std::string& name, bool passwordRole = false);
    // Either of the above; false when that database system is not available. The test fails
    // when the name does not reach that system: the driver manager keeps the driver it first
    // found for a name, so each system needs names of its own within a test program.
    bool AddSource(TestDbms dbms, const std::string& name);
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
    // extra is appended to the connect text ("PWD=..." for the password role).
    explicit OdbcSeed(const std::string& source, const std::string& extra = "");
    ~OdbcSeed();
    OdbcSeed(const OdbcSeed&) = delete;
    OdbcSeed& operator=(const OdbcSeed&) = delete;

    // Runs each statement; a failure fails the test with the driver's message.
    void Exec(const std::vector<std::string>& statements);
    bool Connected() const { return m_connected; }
    // The first column of the first row of a query, as text ("NULL" for a null); the test
    // fails when there is none.
    std::string Query(const std::string& sql);

private:
    SQLHENV m_env = SQL_NULL_HENV;
    SQLHDBC m_dbc = SQL_NULL_HDBC;
    bool m_connected = false;
};
