/*
 * Asks the ODBC catalog about one table and picks the column that identifies its rows. The column
 * and row-id readers run different catalog calls but share FetchColumns, which takes the positions
 * of the wanted columns and turns each row into a CATCOLUMN. FindKeyColumn chooses between these
 * readers, and FindKeyOrFirstColumn falls back to the first short column. Each reader needs a
 * connected handle and uses a statement of its own.
 */
#include "database/catalog.h"

#include <sqlext.h>

#include <cstring>
#include <string>

#include "database/catcolumn.h"
#include "database/coldesc.h"
#include "database/dsnrecord.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"

namespace {

// Where the columns of one catalog row are in its result set.
struct CATALOGROW {
    // Positions are 1-based, as ODBC counts result columns, which leaves 0 free to mean absent.
    SQLUSMALLINT table;  // 0: the result names no table
    SQLUSMALLINT name;
    SQLUSMALLINT type;
    SQLUSMALLINT precision;
    SQLUSMALLINT length;
    SQLUSMALLINT scale;
};

// The ODBC calls take non-const text even for input. The pointer is into s, so s must live and
// stay unchanged through the call.
SQLCHAR* Text(const std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

// Fetches every row of an executed catalog call into out. Rows of another table than
// tableName (when the result names tables) are dropped: a pattern may match more.
bool FetchColumns(SQLHSTMT stmt, const CATALOGROW& row, const std::string& tableName, CATCOLUMNLIST* out)
{
    char table[CATCOLUMN::kNameChars + 1 + 128] = {};
    char name[CATCOLUMN::kNameChars + 1] = {};
    SQLSMALLINT type = 0;
    SQLINTEGER precision = 0, length = -1, scale = 0;
    // The bound variables and indicators must stay in scope for the whole fetch loop, because
    // SQLFetch writes through their addresses.
    SQLLEN tableInd = 0, nameInd = 0, typeInd = 0, precisionInd = 0, lengthInd = 0, scaleInd = 0;
    struct BINDING {
        SQLUSMALLINT column;
        SQLSMALLINT cType;
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    };
    const BINDING bindings[] = {
        {row.table, SQL_C_CHAR, table, sizeof table, &tableInd},
        {row.name, SQL_C_CHAR, name, sizeof name, &nameInd},
        {row.type, SQL_C_SHORT, &type, 0, &typeInd},
        {row.precision, SQL_C_LONG, &precision, 0, &precisionInd},
        {row.length, SQL_C_LONG, &length, 0, &lengthInd},
        {row.scale, SQL_C_LONG, &scale, 0, &scaleInd},
    };
    for (const BINDING& b : bindings) {
        if (b.column == 0)
            continue;
        SQLRETURN rc = SQLBindCol(stmt, b.column, b.cType, b.value, b.size, b.indicator);
        // A result other than plain success goes to ReportStmtError, whose true lets the work go
        // on and whose false gives it up.
        if (rc != SQL_SUCCESS && !ReportStmtError(stmt, rc, ""))
            return false;
    }
    for (;;) {
        // The variables are shared by all rows, so they are reset before each fetch; otherwise a
        // NULL column could show the value of the row before.
        table[0] = name[0] = 0;
        type = 0;
        precision = 0;
        length = -1;
        scale = 0;
        SQLRETURN rc = SQLFetch(stmt);
        if (rc == SQL_NO_DATA_FOUND)
            return true;
        // Rows appended before a failure stay in out, so a caller must go by the return value and
        // not by the list's count.
        if (rc != SQL_SUCCESS) {
            ReportStmtError(stmt, rc, "");
            return false;
        }
        // A column the driver leaves NULL keeps its empty value.
        if (nameInd == SQL_NULL_DATA)
            name[0] = 0;
        // The comparison is exact, case included. A row whose table name is NULL cannot be
        // compared and is kept.
        if (row.table != 0 && tableInd != SQL_NULL_DATA && tableName != table)
            continue;
        CATCOLUMN entry;
        entry.SetName(std::string(name, strnlen(name, sizeof name - 1)));
        entry.SetSqlType(typeInd == SQL_NULL_DATA ? 0 : type);
        entry.SetPrecision(precisionInd == SQL_NULL_DATA ? 0 : precision);
        // An unknown length is -1, not 0, the same value a new CATCOLUMN starts with.
        entry.SetLength(lengthInd == SQL_NULL_DATA ? -1 : length);
        entry.SetScale(scaleInd == SQL_NULL_DATA ? 0 : scale);
        out->Append(entry);
    }
}

}  // namespace

void ReadTableStatistics(SQLHDBC dbc, const DBLOCATION* location)
{
    ODBCSTATEMENT stmt(dbc);
    if (stmt.Get() == SQL_NULL_HSTMT)
        return;
    const std::string& table = location->GetTableName();
    // SQL_INDEX_ALL asks for all indexes, not just unique ones, and SQL_ENSURE for statistics
    // fetched unconditionally, even if that is slow.
    SQLRETURN rc = SQLStatistics(stmt.Get(), nullptr, SQL_NTS, nullptr, SQL_NTS, Text(table), SQL_NTS, SQL_INDEX_ALL,
                                 SQL_ENSURE);
    if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
        return;
    char texts[5][129] = {};
    SQLLEN indicators[5] = {};
    const SQLUSMALLINT columns[5] = {2, 3, 5, 6, 9};
    for (int i = 0; i < 5; ++i) {
        rc = SQLBindCol(stmt.Get(), columns[i], SQL_C_CHAR, texts[i], sizeof texts[i], &indicators[i]);
        if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
            return;
    }
    // Running through the rows is the whole purpose; the bound texts are never read.
    while ((rc = SQLFetch(stmt.Get())) == SQL_SUCCESS) {
    }
    if (rc != SQL_NO_DATA_FOUND)
        ReportStmtError(stmt.Get(), rc, "");
}

bool ReadTableColumns(SQLHDBC dbc, const DBLOCATION* location, CATCOLUMNLIST* out)
{
    ODBCSTATEMENT stmt(dbc);
    if (stmt.Get() == SQL_NULL_HSTMT)
        return false;
    out->RemoveAll();
    const std::string& table = location->GetTableName();
    // The table argument is a pattern: "Orders_1" would match "OrdersX1" too.
    std::string pattern = table;
    // Only the copy is escaped. The plain name is still needed to compare with the table names in
    // the rows.
    EscapeSearchPattern(pattern);
    SQLRETURN rc = SQLColumns(stmt.Get(), nullptr, 0, nullptr, 0, Text(pattern), SQL_NTS, nullptr, 0);
    if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
        return false;
    // In the SQLColumns result these are table name, column name, data type, column size, buffer
    // length and decimal digits.
    return FetchColumns(stmt.Get(), CATALOGROW{3, 4, 5, 7, 8, 9}, table, out);
}

bool ReadBestRowId(SQLHDBC dbc, const DBLOCATION* location, CATCOLUMNLIST* out)
{
    ODBCSTATEMENT stmt(dbc);
    if (stmt.Get() == SQL_NULL_HSTMT)
        return false;
    out->RemoveAll();
    const std::string& table = location->GetTableName();
    // The row id need only hold while the cursor is on the row, and columns that can be NULL are
    // left out, since they could not identify every row.
    SQLRETURN rc = SQLSpecialColumns(stmt.Get(), SQL_BEST_ROWID, nullptr, 0, nullptr, 0, Text(table), SQL_NTS,
                                     SQL_SCOPE_CURROW, SQL_NO_NULLS);
    // A refusal is no best row, not told: the PostgreSQL driver folds an all-capitals name to
    // lower case in this one call and reports the table missing that it has just listed.
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        return false;
    if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
        return false;
    // This result has no table name, so the first position is 0 and no rows are dropped; the
    // others sit at different places than in SQLColumns.
    if (!FetchColumns(stmt.Get(), CATALOGROW{0, 2, 3, 5, 6, 7}, table, out))
        return false;
    return out->GetCount() > 0;
}

bool FindKeyColumn(SQLHDBC dbc, const DBLOCATION* location, bool byUniqueKey, COLDESC* out)
{
    CATCOLUMNLIST columns;
    // Points into the local list, so its content has to be copied to out before the function
    // returns.
    const CATCOLUMN* key = nullptr;
    if (byUniqueKey || location->GetTableName() == kDataTableName) {
        if (ReadTableColumns(dbc, location, &columns))
            key = columns.FindByName(kUniqueKeyName);
    } else if (ReadBestRowId(dbc, location, &columns)) {
        // Of a row id made of several columns, only the first is used.
        key = columns.GetFirst();
    }
    if (!key)
        return false;
    out->SetFromCatalog(*key);
    out->SetKey(true);
    return true;
}

bool FindKeyOrFirstColumn(SQLHDBC dbc, const DBLOCATION* location, bool byUniqueKey, COLDESC* out)
{
    if (FindKeyColumn(dbc, location, byUniqueKey, out))
        return true;
    // The search above keeps no list for its caller, so the columns are read afresh here.
    CATCOLUMNLIST catalog;
    if (!ReadTableColumns(dbc, location, &catalog))
        return false;
    COLDESCLIST columns;
    columns.SetFromCatalog(catalog);
    const COLDESC* first = columns.FindShortAt(0);
    if (!first)
        return false;
    // This copies the field tag too, which is -1 for a column fresh from the catalog. The key path
    // above leaves the tag of out alone.
    out->CopyFrom(*first);
    out->SetKey(false);
    return true;
}
