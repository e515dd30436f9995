// The two plain records a data link is made of besides its columns: the ODBC data source
// (DSNRECORD) and the place of the table in it (DBLOCATION). Both are copied and stored
// with the link; connecting uses the data source name, statements the table name, and the
// other texts are only kept for the program that wrote them. Every text keeps the limit of
// its stored field, when set and when read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class RECORDARCHIVE;

class DSNRECORD {
public:
    static constexpr size_t kNameChars = 32;
    static constexpr size_t kConnectionChars = 500;

    DSNRECORD() = default;

    void CopyFrom(const DSNRECORD& other) { *this = other; }

    const std::string& GetName() const { return m_name; }
    void SetName(std::string_view name);
    const std::string& GetConnection() const { return m_connection; }
    void SetConnection(std::string_view text);

    // "DSN=" and the whole name, in braces when ODBC would otherwise misread it.
    void GetConnectString(std::string& out) const;

    // The group under tag, with its one leaf.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads the group's content after its tag, up to and including the closing 0xFF.
    void Load(RECORDARCHIVE& ra);

    bool operator==(const DSNRECORD&) const = default;

private:
    std::string m_name;
    std::string m_connection;
};

class DBLOCATION {
public:
    static constexpr size_t kTextChars = 128;
    static constexpr size_t kFourthTextChars = 500;

    DBLOCATION() = default;

    void CopyFrom(const DBLOCATION& other) { *this = other; }

    const std::string& GetFirstText() const { return m_first; }
    void SetFirstText(std::string_view text);
    const std::string& GetSecondText() const { return m_second; }
    void SetSecondText(std::string_view text);
    const std::string& GetTableName() const { return m_tableName; }
    void SetTableName(std::string_view name);
    const std::string& GetFourthText() const { return m_fourth; }
    void SetFourthText(std::string_view text);

    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    void Load(RECORDARCHIVE& ra);

    bool operator==(const DBLOCATION&) const = default;

private:
    std::string m_first;
    std::string m_second;
    std::string m_tableName;
    std::string m_fourth;
};

// A text as a fixed field of maxChars characters would hold it: up to the first zero
// byte, then cut to maxChars. The database records share it for their setters.
std::string CutToField(std::string_view text, size_t maxChars);
// The value of a connection-text attribute in braces, a "}" inside doubled.
void AppendBraced(std::string& out, std::string_view value);
