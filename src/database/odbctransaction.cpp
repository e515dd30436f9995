#include "database/odbctransaction.h"

#include <sqlext.h>

#include "database/odbcconnect.h"

ODBCTRANSACTION::ODBCTRANSACTION(SQLHDBC dbc) : m_dbc(dbc)
{
    SQLRETURN rc = SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF);
    m_started = rc == SQL_SUCCESS || ReportConnectError(m_dbc, rc, "");
}

ODBCTRANSACTION::~ODBCTRANSACTION()
{
    if (m_started && !m_ended)
        End(SQL_ROLLBACK);
}

bool ODBCTRANSACTION::Commit()
{
    if (!m_started || m_ended)
        return false;
    SQLRETURN rc = SQLTransact(SQL_NULL_HENV, m_dbc, SQL_COMMIT);
    if (rc != SQL_SUCCESS && !ReportConnectError(m_dbc, rc, "")) {
        End(SQL_ROLLBACK);
        return false;
    }
    m_ended = true;
    SQLRETURN on = SQLSetConnectOption(m_dbc, SQL_AUTOCOMMIT, SQL_AUTOCOMMIT_ON);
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
