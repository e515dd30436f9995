// The fixed pieces that every SQL text of the database binding is assembled from, used by
// index, and the one way a table or column name enters a statement.
#pragma once

#include <array>
#include <string>
#include <string_view>

inline constexpr std::array<const char*, 48> SQLKEYWORDS = {
    "PlonkTheCursor", "GrumbitTheCursor", "SELECT ", "DELETE", " FROM ", " AS ", " ORDER BY ", " FOR ",
    "UPDATE OF ", "UPDATE ", " SET ", " WHERE ", " AND ", " LIKE ", " IN ", " IS NULL ", " BETWEEN ", " AND ",
    " NOT", "CURRENT OF ", "INSERT INTO ", " VALUES ", "ALTER TABLE ", " ADD ", " DROP COLUMN ", " CASCADE",
    " TEXT ", " LONGTEXT ", " TIMESTAMP ", " DOUBLE ", " BIT ", " VARBINARY ", " = ?", "?", "qvblank.mdb",
    "*.mdb", "QVCOLNAMES", "QVDATATABLE", "QVUNIQUEKEY", "NextUnique", "FieldTag", "ColumnName", "FieldType",
    "Owner", "ImageFile", "qvi", "00000", "QVImageID",
};

// Names longer than this are refused: no descriptor or location could hold them.
inline constexpr size_t kMaxSqlNameChars = 128;

// Appends the name quoted with the driver's identifier quote (the quote doubled inside). A
// name written in square brackets, as older forms store names with blanks, loses them. False
// and text unchanged for an empty or over-long name (over 128 characters, or more bytes than
// the connected database keeps), one holding a control character, and
// for a name that needs quoting when the driver quotes nothing.
bool AppendSqlName(std::string& text, std::string_view name);
