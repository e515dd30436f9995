/*
 * Allocates one statement on a connection and drops it on destruction.
 */
#include "database/odbcstatement.h"

#include "database/odbcconnect.h"

ODBCSTATEMENT::ODBCSTATEMENT(SQLHDBC dbc)
{
    SQLRETURN rc = SQLAllocStmt(dbc, &m_stmt);
    if (rc == SQL_SUCCESS)
        return;
    // Only a success with information has set a usable handle; otherwise it is nulled so nothing
    // drops it.
    if (rc != SQL_SUCCESS_WITH_INFO)
        m_stmt = SQL_NULL_HSTMT;
    if (!ReportConnectError(dbc, rc, "Statement allocation failed") && m_stmt != SQL_NULL_HSTMT) {
        SQLFreeStmt(m_stmt, SQL_DROP);
        m_stmt = SQL_NULL_HSTMT;
    }
}

ODBCSTATEMENT::~ODBCSTATEMENT()
{
    if (m_stmt != SQL_NULL_HSTMT)
        SQLFreeStmt(m_stmt, SQL_DROP);
}
