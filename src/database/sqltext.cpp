/*
 * Collects an SQL text and its parameter values, then binds and runs them. The Add methods store
 * values in the order of the "?" that the caller writes, and ExecuteDirect binds them before it
 * sends the text. Binding hands the driver addresses inside the SQLTEXT, so its parameters must
 * stay unchanged until the execution is over.
 */
#include "database/sqltext.h"

#include <cstring>

#include "database/odbcconnect.h"
#include "database/sqlkeywords.h"

void SQLTEXT::Clear()
{
    m_text.clear();
    m_params.clear();
}

SQLTEXT& SQLTEXT::Append(std::string_view piece)
{
    m_text.append(piece);
    return *this;
}

bool SQLTEXT::AppendName(std::string_view name)
{
    return AppendSqlName(m_text, name);
}

SQLTEXT& SQLTEXT::Append(const SQLTEXT& other)
{
    // Text and values are joined in the same order, so "a = ?" with 1 followed by " AND b = ?"
    // with 2 holds the values 1, 2.
    m_text += other.m_text;
    m_params.insert(m_params.end(), other.m_params.begin(), other.m_params.end());
    return *this;
}

void SQLTEXT::AddFixed(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize, const void* data, size_t size)
{
    SQLPARAM& p = m_params.emplace_back();
    p.cType = cType;
    p.sqlType = sqlType;
    p.columnSize = columnSize;
    // The value is copied, so the caller's data may go away before the statement runs.
    p.bytes.resize(size);
    if (size)
        std::memcpy(p.bytes.data(), data, size);
    p.indicator = SQLLEN(size);
}

void SQLTEXT::AddText(std::string_view value, SQLSMALLINT sqlType)
{
    // A column size of 0 is refused by some drivers, even for an empty text.
    AddFixed(SQL_C_CHAR, sqlType, value.empty() ? 1 : value.size(), value.data(), value.size());
}

void SQLTEXT::AddLong(int32_t value)
{
    AddFixed(SQL_C_SLONG, SQL_INTEGER, 10, &value, sizeof value);
}

void SQLTEXT::AddShort(int16_t value)
{
    AddFixed(SQL_C_SSHORT, SQL_SMALLINT, 5, &value, sizeof value);
}

void SQLTEXT::AddDouble(double value)
{
    AddFixed(SQL_C_DOUBLE, SQL_DOUBLE, 15, &value, sizeof value);
}

void SQLTEXT::AddBit(bool value)
{
    unsigned char bit = value ? 1 : 0;
    AddFixed(SQL_C_BIT, SQL_BIT, 1, &bit, sizeof bit);
}

void SQLTEXT::AddTimestamp(const SQL_TIMESTAMP_STRUCT& value)
{
    // 19 is the length of "yyyy-mm-dd hh:mm:ss"; the scale stays 0, so no fraction of a second is
    // declared.
    AddFixed(SQL_C_TIMESTAMP, SQL_TIMESTAMP, 19, &value, sizeof value);
}

void SQLTEXT::AddBinary(const void* data, size_t size)
{
    AddFixed(SQL_C_BINARY, SQL_VARBINARY, size ? size : 1, data, size);
}

void SQLTEXT::AddNull(SQLSMALLINT cType, SQLSMALLINT sqlType)
{
    SQLPARAM& p = m_params.emplace_back();
    p.cType = cType;
    p.sqlType = sqlType;
    p.columnSize = 1;
    // The indicator alone marks the null; bytes stays empty, as it also does for an empty text,
    // whose indicator is 0.
    p.indicator = SQL_NULL_DATA;
}

bool BindParameters(SQLHSTMT stmt, SQLTEXT& text, SQLUSMALLINT first)
{
    std::vector<SQLPARAM>& params = text.Params();
    // With first = 3, two parameters become numbers 3 and 4.
    SQLUSMALLINT number = first;
    for (SQLPARAM& p : params) {
        // Fixed-size C types ignore the buffer length; an empty text still needs a buffer.
        static char empty = 0;
        SQLPOINTER data = p.bytes.empty() ? SQLPOINTER(&empty) : SQLPOINTER(p.bytes.data());
        // The driver keeps the address of the indicator and reads it at execution, hence the loop
        // by reference: a copy would be gone by then.
        SQLRETURN rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, p.cType, p.sqlType, p.columnSize, p.scale,
                                        data, SQLLEN(p.bytes.size()), &p.indicator);
        if (rc != SQL_SUCCESS && !ReportStmtError(stmt, rc, text.Text()))
            return false;
        ++number;
    }
    return true;
}

bool ExecuteDirect(SQLHSTMT stmt, SQLTEXT& text)
{
    if (!BindParameters(stmt, text))
        return false;
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text().c_str())),
                                 SQLINTEGER(text.Text().size()));
    return rc == SQL_SUCCESS || ReportStmtError(stmt, rc, text.Text());
}
