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

// Entries of SQLKEYWORDS by name.
namespace kw {
enum : size_t {
    CursorName,  // 0
    SpecialRowCursor,  // 1
    Select,
    Delete,
    From,
    As,
    OrderBy,
    For,
    UpdateOf,
    Update,
    Set,
    Where,
    And,
    Like,
    In,
    IsNull,
    Between,
    BetweenAnd,  // 17
    Not,
    CurrentOf,
    InsertInto,
    Values,
    AlterTable,
    Add,
    DropColumn,
    Cascade,
    Text,
    LongText,
    Timestamp,
    Double,
    Bit,
    VarBinary,
    EqualsParam,
    Parameter,  // 33
    BlankDatabase,
    DatabasePattern,
    MappingTable,
    DataTable,
    UniqueKey,
    NextUnique,
    FieldTag,
    ColumnName,
    FieldType,
    Owner,
    ImageFile,
    ImageExtension,
    NoErrorState,  // 46
    ImageIdStream,
    Count
};
}  // namespace kw
static_assert(kw::Count == SQLKEYWORDS.size());

// Names longer than this are refused: no descriptor or location could hold them.
inline constexpr size_t kMaxSqlNameChars = 128;

// Appends the name quoted with the driver's identifier quote (the quote doubled inside). A
// name written in square brackets, as older forms store names with blanks, loses them. False
// and text unchanged for an empty or over-long name (over 128 characters, or more bytes than
// the connected database keeps), one holding a control character, and
// for a name that needs quoting when the driver quotes nothing.
bool AppendSqlName(std::string& text, std::string_view name);
