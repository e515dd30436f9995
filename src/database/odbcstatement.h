// A statement handle of its own, dropped on every way out. A failed allocation is reported as
// "Statement allocation failed" and leaves the handle null.
#pragma once

#include <sql.h>

class ODBCSTATEMENT {
public:
    explicit ODBCSTATEMENT(SQLHDBC dbc);
    ~ODBCSTATEMENT();
    ODBCSTATEMENT(const ODBCSTATEMENT&) = delete;
    ODBCSTATEMENT& operator=(const ODBCSTATEMENT&) = delete;

    SQLHSTMT Get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != SQL_NULL_HSTMT; }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};
