// An SQL statement's text together with the values it binds, in parameter order. Values never
// enter the text: each "?" of the text has one parameter here, so quotes, percent signs and
// backslashes typed by the user reach the database byte for byte.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SQLPARAM {
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT scale = 0;
    std::vector<char> bytes;  // the value as bound (texts without a terminator)
    SQLLEN indicator = 0;     // byte count, or SQL_NULL_DATA

    // The bytes as text, for tests and error contexts.
    std::string AsText() const { return std::string(bytes.begin(), bytes.end()); }
};

class SQLTEXT {
public:
    SQLTEXT() = default;
    explicit SQLTEXT(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }
    const std::vector<SQLPARAM>& Params() const { return m_params; }
    std::vector<SQLPARAM>& Params() { return m_params; }
    bool Empty() const { return m_text.empty(); }
    void Clear();

    SQLTEXT& Append(std::string_view piece);
    // A table or column name through AppendSqlName; false (text unchanged) for a name refused.
    bool AppendName(std::string_view name);
    // Appends another statement piece with its parameters.
    SQLTEXT& Append(const SQLTEXT& other);

    // Parameters, in the order of their "?" (the caller writes the "?").
    void AddText(std::string_view value, SQLSMALLINT sqlType = SQL_VARCHAR);
    void AddLong(int32_t value);
    void AddShort(int16_t value);
    void AddDouble(double value);
    void AddBit(bool value);
    void AddTimestamp(const SQL_TIMESTAMP_STRUCT& value);
    void AddBinary(const void* data, size_t size);
    void AddNull(SQLSMALLINT cType, SQLSMALLINT sqlType);

private:
    void AddFixed(SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize, const void* data, size_t size);

    std::string m_text;
    std::vector<SQLPARAM> m_params;
};

// Binds every parameter of the text to the statement (the text must outlive the execution),
// numbered from first: a caller that binds values of its own before the text's passes the
// number after them. Failures are reported with the text as context; false then.
bool BindParameters(SQLHSTMT stmt, SQLTEXT& text, SQLUSMALLINT first = 1);
// Binds and runs the text with SQLExecDirect; false after the report of a failure. Answers
// other than SQL_SUCCESS count as done only when the report finds nothing wrong.
bool ExecuteDirect(SQLHSTMT stmt, SQLTEXT& text);
