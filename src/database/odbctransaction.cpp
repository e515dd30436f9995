/*
 * Turns autocommit off in the constructor, ends the group by commit or rollback, and then turns
 * autocommit on again. An object destroyed without a commit goes through End with a rollback. An
 * inactive object counts as started but leaves the connection's mode alone.
 */
#include "database/odbctransaction.h"

#include <sqlext.h>

#include "database/odbcconnect.h"

ODBCTRANSACTION::ODBCTRANSACTION(SQLHDBC dbc, bool active) : m_dbc(dbc), m_active(active)
{
    if (!m_active) {
        m_started = true;
        return;
    }
    SQLRETURN rc = SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    m_started = rc == SQL_SUCCESS || ReportConnectError(m_dbc, rc, "");
}

bool ODBCTRANSACTION::CoversSchemaChanges(SQLHDBC dbc)
{
    SQLUSMALLINT capable = SQL_TC_NONE;
    SQLRETURN rc = SQLGetInfo(dbc, SQL_TXN_CAPABLE, &capable, sizeof capable, nullptr);
    // Only SQL_TC_ALL passes, since the other answers mean schema changes are refused, ignored or
    // commit the transaction.
    return rc == SQL_SUCCESS && capable == SQL_TC_ALL;
}

ODBCTRANSACTION::~ODBCTRANSACTION()
{
    if (m_active && m_started && !m_ended)
        End(SQL_ROLLBACK);
}

bool ODBCTRANSACTION::Commit()
{
    if (!m_started || m_ended)
        return false;
    if (!m_active) {
        m_ended = true;
        return true;
    }
    SQLRETURN rc = SQLTransact(SQL_NULL_HENV, m_dbc, SQL_COMMIT);
    if (rc != SQL_SUCCESS && !ReportConnectError(m_dbc, rc, "")) {
        // End sets m_ended, so the destructor does not roll back again.
        End(SQL_ROLLBACK);
        return false;
    }
    m_ended = true;
    SQLRETURN on = SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
    // The work is already committed here, so a failure to restore autocommit is shown but the
    // result stays true.
    if (on != SQL_SUCCESS)
        ReportConnectError(m_dbc, on, "");
    return true;
}

void ODBCTRANSACTION::End(SQLUSMALLINT completion)
{
    m_ended = true;
    SQLRETURN rc = SQLTransact(SQL_NULL_HENV, m_dbc, completion);
    if (rc != SQL_SUCCESS)
        ReportConnectError(m_dbc, rc, "");
    // Back to autocommit; switching it on also ends whatever the driver still held open.
    rc = SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
    if (rc != SQL_SUCCESS)
        ReportConnectError(m_dbc, rc, "");
}
