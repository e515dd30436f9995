// Readers of the ODBC catalog on a connected connection: a table's columns, its best row id,
// its statistics, and the rule that finds its key column. Each reader makes and drops its own
// statement and reports failures through the SQL error dialog. The table is the location's
// table name; qualifier and owner are never given.
#pragma once

#include <sql.h>

class CATCOLUMNLIST;
class COLDESC;
class DBLOCATION;

// Runs the table's statistics and drops the rows (some drivers need it after a connect).
void ReadTableStatistics(SQLHDBC dbc, const DBLOCATION* location);
// The columns of exactly that table, in catalog order; the name is no pattern.
bool ReadTableColumns(SQLHDBC dbc, const DBLOCATION* location, CATCOLUMNLIST* out);
// The best-row-id columns; false when there are none or the driver cannot tell (not told).
bool ReadBestRowId(SQLHDBC dbc, const DBLOCATION* location, CATCOLUMNLIST* out);
// The key column, with its key flag set: "QVUNIQUEKEY" by name in the form's own table or
// when byUniqueKey says the table carries it; otherwise the first best-row-id column. False
// with out unchanged when there is none.
bool FindKeyColumn(SQLHDBC dbc, const DBLOCATION* location, bool byUniqueKey, COLDESC* out);
// The key column or else the first short column (no key flag).
bool FindKeyOrFirstColumn(SQLHDBC dbc, const DBLOCATION* location, bool byUniqueKey, COLDESC* out);

// The names of the form's own table and key column.
inline constexpr const char* kDataTableName = "QVDATATABLE";
inline constexpr const char* kUniqueKeyName = "QVUNIQUEKEY";
