// A group of statements on a connection that takes effect whole or not at all: autocommit is
// off while the object lives, what was not committed is rolled back, and autocommit comes back
// on. The connection must be in autocommit mode when the object is made.
#pragma once

#include <sql.h>

class ODBCTRANSACTION {
public:
    // Turns autocommit off; a failure is reported and leaves the object not started. An
    // inactive transaction changes nothing: each statement then takes effect on its own.
    explicit ODBCTRANSACTION(SQLHDBC dbc, bool active = true);
    // Rolls back what was not committed.
    ~ODBCTRANSACTION();
    ODBCTRANSACTION(const ODBCTRANSACTION&) = delete;
    ODBCTRANSACTION& operator=(const ODBCTRANSACTION&) = delete;

    // Whether the driver can take back schema changes (ALTER TABLE) with the rest.
    static bool CoversSchemaChanges(SQLHDBC dbc);

    bool Started() const { return m_started; }
    // False after the report of a failed commit (the statements are then rolled back).
    bool Commit();

private:
    void End(SQLUSMALLINT completion);

    SQLHDBC m_dbc;
    bool m_active;
    bool m_started = false;
    bool m_ended = false;
};
