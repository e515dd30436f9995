// The lowest layer of the database binding: the ODBC environment and connection, connecting
// to a link's data source with the driver checks, and the one way every ODBC failure reaches
// the user (the SQL error dialog). A call counts as done only with SQL_SUCCESS; any other
// answer goes to the report of its handle, whose true means nothing was wrong after all.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <string>

#include "document/core/installed.h"

class DSNRECORD;

// Where the driver checks get their answers: the driver manager, or a test's stand-in.
class ODBCINFOSOURCE {
public:
    virtual ~ODBCINFOSOURCE() = default;
    virtual SQLRETURN GetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT size,
                              SQLSMALLINT* length) = 0;
};
using ScopedOdbcInfoSource = Installed<ODBCINFOSOURCE>::Scope;

// A new environment (ODBC 2 behaviour) and connection; false with both null.
bool OdbcAllocate(SQLHENV* env, SQLHDBC* dbc);
// Frees whichever is not null, reporting failures; both end null.
void OdbcFree(SQLHENV* env, SQLHDBC* dbc);
// Connects to the source without letting the driver prompt and checks the driver. A password
// refused with 08001 asks for the login and tries again with it (never kept); an unknown source
// (IM002) offers the registered ones or a SQLite file for this connect (the record unchanged).
// A connect the driver took with a warning is kept (the warning shown). PostgreSQL sessions
// then exchange Windows-1252 texts. On any failure the connection is left disconnected, so the
// handle can connect again or be freed.
bool OdbcConnect(SQLHDBC dbc, const DSNRECORD* source, bool offerHelp);
// The driver checks after a connect (messages 379 and 378 for a driver too weak).
bool CheckDriverCapabilities(SQLHDBC dbc);

// The driver's search-pattern escape and table term of the last accepted connection.
const std::string& SearchPatternEscape();
const std::string& TableTerm();
// The driver's identifier quote of the last accepted connection ('"' until one is made).
const std::string& IdentifierQuote();
// The database system of the last accepted connection, from its SQL_DBMS_NAME: column types and
// name rules differ between them.
enum class DbmsKind { Other, Sqlite, Postgres };
DbmsKind ConnectedDbms();
// The longest table or column name, in the database's bytes, that the last accepted connection's
// database keeps whole (0: no stated limit).
size_t MaxNameBytes();
// Puts the escape before every "_", "%" and the escape itself, so the text matches only itself.
void EscapeSearchPattern(std::string& text);

// The first diagnostic of the handle in the error dialog. rc is what the failed call returned:
// after SQL_ERROR (or an invalid handle) the report fails even when the driver left no
// diagnostic. True when nothing was wrong (nothing shown).
bool ReportEnvError(SQLHENV env, SQLRETURN rc, const std::string& context);
bool ReportConnectError(SQLHDBC dbc, SQLRETURN rc, const std::string& context);
bool ReportStmtError(SQLHSTMT stmt, SQLRETURN rc, const std::string& context);

// The connection text options that the source's driver needs beyond "DSN=": a lock timeout for
// SQLite (else a locked file stalls statements for minutes), booleans and byte strings as such
// for PostgreSQL. Read through odbcinst.
std::string DriverConnectOptions(const std::string& sourceName);
