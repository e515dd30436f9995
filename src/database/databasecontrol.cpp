/*
 * Connects a form to one data link and opens the main cursor over that link's table, with the
 * form's own fill data as the way out when a database cannot be used. AttachDatabase picks a link
 * and ConnectDataSource makes it current: connect, map the columns to the fields, create value
 * holders, pass the types to the form. OpenQuery then runs OpenOnce until it stops asking for a
 * retry, and OnNewRecord shows the row. The steps share m_link, m_stmt, m_readOnly and m_opening,
 * and IsCommandEnabled derives from most of these what the user may do. Commands come in through
 * OnCmdMsg, which answers for their enabling or hands them to RunCommand.
 */
#include "database/databasecontrol.h"

#include <sqlext.h>

#include <memory>
#include <new>

#include "database/catalog.h"
#include "database/catcolumn.h"
#include "database/coldesc.h"
#include "database/databasedialogs.h"
#include "database/databaseform.h"
#include "database/datalink.h"
#include "database/datalinklist.h"
#include "database/docfieldsource.h"
#include "database/formfields.h"
#include "database/navigationbar.h"
#include "database/odbcconnect.h"
#include "database/sqlkeywords.h"
#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "fields/sqlvalue.h"
#include "fields/valueclass.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// The first SQLSTATE the handle holds, empty without one.
std::string FirstState(SQLSMALLINT type, SQLHANDLE handle)
{
    // A SQLSTATE has five characters; the sixth byte holds the terminator.
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[8];
    SQLSMALLINT length = 0;
    // The message text is not wanted, so eight bytes will do: a cut-off message gives
    // SQL_SUCCESS_WITH_INFO, which SQL_SUCCEEDED accepts, and the state is filled in all the same.
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        return {};
    return reinterpret_cast<const char*>(state);
}

// A statement option: a changed value (01S02) is what this driver can do, so it counts as
// set; an option the driver lacks (IM001, HYC00) is passed over; anything else is reported.
void SetOption(SQLHSTMT stmt, SQLRETURN rc)
{
    // rc must come from the call just made on stmt, because the next ODBC call on the handle
    // replaces the diagnostics read below.
    if (rc == SQL_SUCCESS)
        return;
    const std::string state = FirstState(SQL_HANDLE_STMT, stmt);
    if (rc == SQL_SUCCESS_WITH_INFO && state == "01S02")
        return;
    if (state == "IM001" || state == "HYC00")
        return;
    ReportStmtError(stmt, rc, "");
}

}  // namespace

DATABASECONTROL::DATABASECONTROL() = default;

std::unique_ptr<DATABASECONTROL> DATABASECONTROL::CreateObject()
{
    // The nothrow form turns a failed allocation into a null pointer; std::make_unique would throw
    // instead.
    return std::unique_ptr<DATABASECONTROL>(new (std::nothrow) DATABASECONTROL);
}

DATABASECONTROL::~DATABASECONTROL()
{
    // The order matters: the statement belongs to the connection, and a connection handle can be
    // freed only once it is disconnected.
    DropStatement();
    // Calls SQLDisconnect directly rather than through Disconnect(), so a failure during
    // destruction brings up no report.
    if (m_connected)
        SQLDisconnect(m_dbc);
    m_connected = false;
    // Both handles are still null when AttachDatabase was not called or returned before allocating
    // them.
    if (m_env != SQL_NULL_HENV || m_dbc != SQL_NULL_HDBC)
        OdbcFree(&m_env, &m_dbc);
}

bool DATABASECONTROL::AttachDatabase(DATALINKLIST* links, DATABASEFORM* form)
{
    m_links = links;
    m_form = form;
    if (!m_links || !m_form)
        return false;
    if (m_links->GetCount() == 0) {
        // A form without any link keeps its data in its own file, as the no-database link does.
        m_link = nullptr;
        m_readOnly = false;
        m_form->SetImageFieldStorage("NoAccess");
        return true;
    }
    if (!OdbcAllocate(&m_env, &m_dbc))
        return false;

    HOSTAPP& host = HostApp();
    DATALINK* link = nullptr;
    // An embedded form or the form-file-only setting rules out a database. Otherwise the
    // preference picks between the form's own file and the default link, and the fallback setting
    // applies only when that pick found nothing.
    if (m_form->IsEmbeddedForm() || host.GetFormFileOnly())
        link = m_links->FindNoAccessLink();
    else {
        link = host.GetPreferFormFile() ? m_links->FindNoAccessLink() : m_links->FindDefaultLink();
        if (!link && host.GetFormFileFallback())
            link = m_links->FindNoAccessLink();
    }
    if (link && ConnectDataSource(link))
        return true;
    // Asks again after each failed connection, until one succeeds or AskForLink gives null.
    // Without an installed dialog this cannot spin: AskForLink then answers with the no-database
    // link, which connects without ODBC, or with null.
    for (;;) {
        DATALINK* asked = AskForLink();
        if (!asked)
            return false;
        if (ConnectDataSource(asked))
            return true;
    }
}

DATALINK* DATABASECONTROL::AskForLink()
{
    if (!m_links || m_links->GetCount() == 0)
        return nullptr;
    // Until a dialog is installed the form keeps its data in its own file.
    DATABASEDIALOGS* dialogs = DatabaseDialogs();
    // The false leaves connecting to the caller; AttachDatabase does it with the link returned
    // here.
    return dialogs ? dialogs->RunDataSource(*this, *m_links, false) : m_links->FindNoAccessLink();
}

// Frees the main cursor and resets what is only valid with it: the row number, the shown key and
// the find history. It may be called with no statement open. A caller that still needs the key
// must read it first, as ReviveConnection does.
void DATABASECONTROL::DropStatement()
{
    if (m_stmt != SQL_NULL_HSTMT)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    m_stmt = SQL_NULL_HSTMT;
    m_row = 0;
    SetShownKey(false);
    // The remembered rows are numbers in the dropped result.
    ClearFindHistory();
}

void DATABASECONTROL::Disconnect()
{
    if (!m_connected)
        return;
    const SQLRETURN rc = SQLDisconnect(m_dbc);
    if (rc != SQL_SUCCESS)
        ReportConnectError(m_dbc, rc, "");
    // Cleared even when SQLDisconnect failed: the failure is reported, and the control goes on as
    // not connected.
    m_connected = false;
}

bool DATABASECONTROL::ReviveConnection()
{
    // Nothing to revive for the form's own data or before the handles exist, so the present state
    // is the answer.
    if (IsNoAccess() || !m_link || m_env == SQL_NULL_HENV)
        return m_connected;
    if (m_connected) {
        SQLUINTEGER dead = SQL_CD_FALSE;
        // Only a clear SQL_CD_TRUE counts as dead. A driver that cannot answer the question is
        // taken as still connected, so its open cursor is not thrown away.
        if (!SQL_SUCCEEDED(SQLGetConnectAttr(m_dbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) ||
            dead != SQL_CD_TRUE)
            return true;
        // The server ended the connection: the main cursor goes with it. The record on
        // screen keeps its key, so that a save still finds its row; the caller opens the
        // query again.
        double key = 0;
        // Read before DropStatement, which clears it. With key 42 shown, DropStatement sets the
        // flag to false and the key to 0, and the SetShownKey after it puts 42 back.
        const bool hasKey = GetShownKey(&key);
        DropStatement();
        SetShownKey(hasKey, key);
        SQLDisconnect(m_dbc);  // not reported: there is nothing left to end
        m_connected = false;
    }
    // A new connection to the same source; one that failed while the server was away is
    // tried again at the next write or open.
    if (m_dbc == SQL_NULL_HDBC && !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, m_env, &m_dbc))) {
        m_dbc = SQL_NULL_HDBC;
        return false;
    }
    m_connected = OdbcConnect(m_dbc, &m_link->GetSource(), true);
    return m_connected;
}

bool DATABASECONTROL::ConnectDataSource(DATALINK* link)
{
    if (!link)
        return false;
    // The sort field belongs to the link being left. The new one starts read-only, and only a
    // successful mapping, or the no-database link, lifts that.
    m_sortFieldTag = -1;
    m_readOnly = true;
    // The statement goes before its connection.
    DropStatement();
    Disconnect();
    m_form->ResetFieldSqlTypes();

    if (link->IsNoDatabase()) {
        m_link = link;
        m_readOnly = false;
        m_form->SetImageFieldStorage("");
        m_form->SetImageFieldStorage("NoAccess");
        SyncDatabaseToolbar();
        return true;
    }

    if (!OdbcConnect(m_dbc, &link->GetSource(), true)) {
        ui::AfxMessageBox(ids::DataSourceUnusable, ui::MB_OK);
        return false;
    }
    ReadTableStatistics(m_dbc, &link->GetLocation());
    // Set before the mapping, so that if a later step fails, the next ConnectDataSource or the
    // destructor still ends this connection.
    m_connected = true;
    // The mapping, CreateValueHolders and SyncDatabaseToolbar all read m_link, so it has to be
    // current before they run.
    m_link = link;
    const bool mapped = link->IsOwnTable() ? MapOwnTable() : MapExternalTable();
    if (!mapped) {
        ui::AfxMessageBox(ids::DataSourceUnusable, ui::MB_OK);
        return false;
    }
    if (!CreateValueHolders())
        return false;
    PassColumnTypes();
    m_form->SetImageFieldStorage("");
    m_form->SetImageFieldStorage(link->GetImageFile(m_dbc));
    SyncDatabaseToolbar();
    return true;
}

// Maps the fields to a table of the program's own kind. For the owning form the table is
// synchronised with the fields; another form only maps its fields to the columns already there. On
// failure m_readOnly keeps the true that ConnectDataSource set.
bool DATABASECONTROL::MapOwnTable()
{
    DOCFIELDSOURCE fields(m_form->GetFormFields());
    const std::string path = m_form->GetFormPathName();
    bool ok;
    if (m_link->IsOwner(path, m_dbc))
        ok = m_link->SynchroniseTable(&fields, m_dbc);
    else {
        ok = m_link->MapColumns(&fields, m_dbc);
        if (!ok)
            ui::AfxMessageBox(ids::TableOfOtherForm, ui::MB_OK);
    }
    if (ok)
        m_readOnly = false;
    return ok;
}

// Narrows the link's column list to what both the form and the table have, then adds the columns
// the query needs besides: the key, and a short column if none is left. Fails with its own message
// when nothing usable remains.
bool DATABASECONTROL::MapExternalTable()
{
    COLDESCLIST& columns = m_link->GetColumns();
    // The link keeps only the columns of fields the form still has.
    DOCFIELDSOURCE fields(m_form->GetFormFields());
    COLDESCLIST formColumns;
    fields.BuildColumnList(formColumns);
    for (COLDESC* c = columns.GetFirst(); c;) {
        // Taken before a possible Remove, so the walk does not read a column that has left the
        // list.
        COLDESC* next = c->GetNext();
        if (!formColumns.FindByTag(uint16_t(c->GetFieldTag())))
            columns.Remove(c);
        c = next;
    }

    // ... and only those the table holds by name with a type of the same value class; the
    // drivers name the same type differently (SQLite's DOUBLE, PostgreSQL's float8).
    CATCOLUMNLIST catalog;
    ReadTableColumns(m_dbc, &m_link->GetLocation(), &catalog);
    for (COLDESC* c = columns.GetFirst(); c;) {
        COLDESC* next = c->GetNext();
        const CATCOLUMN* found = nullptr;
        for (const CATCOLUMN* k = catalog.GetFirst(); k && !found; k = k->GetNext()) {
            if (cp1252::EqualsNoCase(k->GetName(), c->GetName()))
                found = k;
        }
        // Compares value classes, not type codes, so a column stays when the driver reports a
        // different SQL type of the same class.
        if (!found || SqlTypeToValueClass(found->GetSqlType()) != SqlTypeToValueClass(c->GetSqlType()))
            columns.Remove(c);
        c = next;
    }
    if (!columns.GetFirst()) {
        ui::AfxMessageBox(ids::NoColumnLeft, ui::MB_OK);
        return false;
    }

    COLDESC key;
    if (FindKeyColumn(m_dbc, &m_link->GetLocation(), m_link->HasUniqueKey(), &key)) {
        // A key that is already bound to a field is only marked; appending it as well would put
        // the same column in the list twice.
        if (COLDESC* own = columns.FindByName(key.GetName()))
            own->SetKey(true);
        else {
            key.SetKey(true);
            columns.Append(key);
        }
        // Without a unique key a save or delete could hit more than one row, so the table stays
        // read-only.
        if (m_link->HasUniqueKey())
            m_readOnly = false;
    }
    if (!columns.HasShortColumn()) {
        COLDESC first;
        if (!FindKeyOrFirstColumn(m_dbc, &m_link->GetLocation(), m_link->HasUniqueKey(), &first)) {
            ui::AfxMessageBox(ids::NoUsableColumn, ui::MB_OK);
            return false;
        }
        columns.Append(first);
    }
    // Runs last because the key and the substitute column are appended at the end of the list.
    columns.Reorder();
    return true;
}

bool DATABASECONTROL::CreateValueHolders()
{
    for (COLDESC* c = m_link->GetColumns().GetFirst(); c; c = c->GetNext()) {
        // The old holder goes first, since it was made for the SQL type the column had before.
        c->DeleteValue();
        std::unique_ptr<SQLVALUE> holder(new (std::nothrow) SQLVALUE(uint16_t(c->GetSqlType())));
        if (!holder)
            return false;
        c->SetValue(std::move(holder));
    }
    return true;
}

void DATABASECONTROL::PassColumnTypes()
{
    for (const COLDESC* c = m_link->GetColumns().GetFirst(); c; c = c->GetNext()) {
        // A column without a field has a negative tag: -1 becomes 65535 here, and the form changes
        // nothing for an id without a field.
        m_form->SetFieldSqlType(uint16_t(c->GetFieldTag()), c->GetSqlType(), uint32_t(c->GetCharLength()),
                                int16_t(c->GetScale()));
    }
}

// Unlocks every field, then locks only those bound to a column when the table is read-only; fields
// without a column stay open for input. Needs a current link, as SetColumnFieldsLocked walks its
// columns.
void DATABASECONTROL::LockBoundFields()
{
    m_form->SetAllFieldsLocked(false);
    SetColumnFieldsLocked(m_readOnly && !IsNoAccess());
}

void DATABASECONTROL::SetColumnFieldsLocked(bool locked)
{
    for (const COLDESC* c = m_link->GetColumns().GetFirst(); c; c = c->GetNext()) {
        if (c->GetFieldTag() >= 0)
            m_form->SetFieldLocked(uint16_t(c->GetFieldTag()), locked);
    }
}

void DATABASECONTROL::SyncDatabaseToolbar()
{
    const DATABASEFORM::ToolbarState state = m_form->GetDatabaseToolbarState();
    if (state == DATABASEFORM::ToolbarState::Absent)
        return;
    const bool shown = state == DATABASEFORM::ToolbarState::Shown;
    // Toggles only on a mismatch: shown without a database hides the bar, hidden with a database
    // shows it. In the other two cases it is already right.
    if (shown == IsNoAccess())
        m_form->ToggleDatabaseToolbar();
}

bool DATABASECONTROL::IsNoAccess() const
{
    return !m_link || m_link->IsNoDatabase();
}

bool DATABASECONTROL::IsModified() const
{
    return m_form && m_form->IsAnyFieldModified();
}

bool DATABASECONTROL::GetFieldName(int16_t id, std::string& name) const
{
    return m_form && m_form->GetFormFields()->GetFieldName(id, name);
}

bool DATABASECONTROL::GetFieldValueClass(uint16_t id, uint16_t* valueClass) const
{
    return m_form && m_form->GetFormFields()->GetFieldValueClass(id, valueClass);
}

void DATABASECONTROL::OpenQuery()
{
    if (!m_form)
        return;
    // The result is not needed: if there is still no connection, allocating the statement in
    // OpenOnce fails and leads to the fallback below.
    ReviveConnection();
    unsigned failedId = 0;
    OpenResult result;
    // This ends because each Retry first clears its own cause: the sort field after a failed
    // execution, the filter after an empty result. With both set there can be two retries.
    while ((result = OpenOnce(failedId)) == OpenResult::Retry) {
    }
    if (result == OpenResult::Failed) {
        // One box: the failing step, then that the form goes on with its own data.
        std::string text;
        if (failedId != 0)
            text = EngineStrings().Load(failedId);
        text += EngineStrings().Load(ids::QueryFallBack);
        ui::AfxMessageBox(text, ui::MB_OK);
        DATALINK* own = m_links ? m_links->FindNoAccessLink() : nullptr;
        // On the no-database link OpenOnce does no ODBC work and returns Done, so its result is
        // not checked.
        if (own && ConnectDataSource(own))
            OpenOnce(failedId);
    }
    m_form->EnableViews(true);
}

// One attempt at opening. Retry means a sort or filter was dropped and the caller should try
// again. On Failed, failedId names the step, or stays 0 when there is no text of its own to show.
// m_opening stays true after a failure and for an empty table.
DATABASECONTROL::OpenResult DATABASECONTROL::OpenOnce(unsigned& failedId)
{
    failedId = 0;
    m_opening = true;
    if (IsNoAccess()) {
        m_form->SetAllFieldsLocked(false);
        m_opening = false;
        m_newRecordMode = 0;
        DropStatement();
        // A form without fill data of its own keeps the values it opened with.
        if (m_form->HasOwnFillData()) {
            m_form->ResetFormDefaults();
            m_form->LoadOwnFillData();
        }
        m_form->ResetFieldChangeFlags();
        m_form->RedrawAllFields();
        return OpenResult::Done;
    }

    // Also clears row, key and find history, so a retry carries nothing over from the attempt
    // before.
    DropStatement();
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &m_stmt);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        m_stmt = SQL_NULL_HSTMT;
        if (!ReportConnectError(m_dbc, rc, "")) {
            failedId = ids::QueryNoStatement;
            return OpenResult::Failed;
        }
        return OpenResult::Failed;
    }
    // No keyset cursors here: a static one, which both drivers give (SQLite at once,
    // PostgreSQL at execution). Row numbers stand for bookmarks, so none are asked for.
    SetOption(m_stmt, SQLSetStmtAttr(m_stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0));
    {
        // Cursor type and name both have to be set before the statement is executed.
        const std::string name = SQLKEYWORDS[kw::CursorName];
        SetOption(m_stmt, SQLSetCursorName(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(name.c_str())),
                                           SQLSMALLINT(name.size())));
    }

    // No sort is -1, which the cast passes on as 65535.
    SQLTEXT text = m_link->GetSelectText(m_readOnly, uint16_t(m_sortFieldTag), &m_filter);
    // ODBC reads bound parameters at execution, so text is kept until SQLExecDirect has returned.
    bool executed = BindParameters(m_stmt, text);
    if (executed) {
        ui::WaitCursor wait;
        rc = SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text().c_str())),
                           SQLINTEGER(text.Text().size()));
        // For anything but a plain success, ReportStmtError reports it and decides whether the
        // open may go on.
        executed = rc == SQL_SUCCESS || ReportStmtError(m_stmt, rc, text.Text());
    }
    if (!executed) {
        // The sort may be what the database refused, so it is given up before the whole open is.
        if (m_sortFieldTag != -1) {
            m_sortFieldTag = -1;
            return OpenResult::Retry;
        }
        failedId = ids::QueryNotRun;
        return OpenResult::Failed;
    }

    SQLSMALLINT count = 0;
    rc = SQLNumResultCols(m_stmt, &count);
    if (rc != SQL_SUCCESS)
        ReportStmtError(m_stmt, rc, "");
    if (!m_link->BindColumns(m_stmt)) {
        failedId = ids::QueryNotBound;
        return OpenResult::Failed;
    }

    if (!IsNewRecord()) {
        const int16_t fetched = FetchEnd(true);
        // An empty table is not a failure. m_opening is deliberately left true: IsTableMissing
        // reads it to show the notice, and IsCommandEnabled keeps the browsing commands off.
        if (fetched == kNoRow && m_filter.fieldTag == -1) {
            m_form->ResetFormDefaults();
            m_form->SetAllFieldsLocked(true);
            m_form->ResetFieldChangeFlags();
            m_form->RedrawAllFields();
            return OpenResult::Done;
        }
        // Only the filter is in the way here, so the user is told and the query runs again without
        // it.
        if (fetched == kNoRow) {
            ui::AfxMessageBox(ids::FilterMatchesNothing, ui::MB_OK);
            m_filter.fieldTag = -1;
            return OpenResult::Retry;
        }
        // FetchEnd has already reported the error, so failedId stays 0 and OpenQuery shows only
        // the fallback text.
        if (fetched != kLiveRow)
            return OpenResult::Failed;
        m_opening = false;
    }
    m_form->SetAllFieldsLocked(false);
    if (!IsNewRecord())
        LockBoundFields();
    // Bookmark 0 means no further fetch: FetchEnd has already made the first row current.
    OnNewRecord(0);
    return OpenResult::Done;
}

bool DATABASECONTROL::IsCommandEnabled(uint32_t id) const
{
    const bool database = !IsNoAccess();
    // False while m_opening is set, which includes the lasting case of an empty table.
    const bool browsing = database && !IsNewRecord() && !m_opening;
    const bool searching = m_search.fieldTag != -1;
    switch (id) {
    case dbcmd::OpenQuery:
        return true;
    case dbcmd::FirstRecord:
    case dbcmd::LastRecord:
    case dbcmd::PriorRecord:
    case dbcmd::PriorTen:
    case dbcmd::NextTen:
        return browsing && !searching;
    case dbcmd::NextRecord:
        // Next also stores a new record and starts the next blank one.
        return (browsing && !searching) || !database || IsNewRecord();
    case dbcmd::Find:
        // Stays enabled during a search, unlike the moves above, so a new search can replace the
        // running one.
        return browsing;
    case dbcmd::FindNext:
    case dbcmd::FindPrior:
    case dbcmd::EndFind:
        return searching;
    case dbcmd::AddRecord:
        return IsNewRecord();
    case dbcmd::NewRecord:
        return database && !IsNewRecord() && !m_readOnly && !searching;
    case dbcmd::BrowseRecords:
        return database && IsNewRecord();
    case dbcmd::DeleteRecord:
        // Needs a key that finds exactly the shown row, besides a writable table and no search in
        // progress.
        return browsing && !m_readOnly && !searching && HasWritableKey();
    case dbcmd::ClearForm:
    case dbcmd::SaveFormData:
    case dbcmd::RevertFormData:
        return !database;
    default:
        return false;
    }
}

void DATABASECONTROL::RunCommand(uint32_t id)
{
    // With form-file-only set and a search active, the plain next and previous commands step from
    // match to match.
    const bool findNav = HostApp().GetFormFileOnly() && m_search.fieldTag != -1;
    switch (id) {
    case dbcmd::OpenQuery: OpenQuery(); break;
    case dbcmd::FirstRecord: OnFirstRecord(); break;
    case dbcmd::LastRecord: OnLastRecord(); break;
    case dbcmd::NextRecord: findNav ? OnFindNext() : OnNextRecord(); break;
    case dbcmd::PriorRecord: findNav ? OnFindPrior() : OnPriorRecord(); break;
    case dbcmd::NextTen: MoveNext(true); break;
    case dbcmd::PriorTen: MovePrior(true); break;
    case dbcmd::Find: OnFind(); break;
    case dbcmd::FindNext: OnFindNext(); break;
    case dbcmd::FindPrior: OnFindPrior(); break;
    case dbcmd::EndFind: OnEndFind(); break;
    case dbcmd::AddRecord: OnAddRecord(); break;
    case dbcmd::NewRecord: OnNewRecordMode(); break;
    case dbcmd::BrowseRecords: OnBrowseRecords(); break;
    case dbcmd::DeleteRecord: DeleteRecord(); break;
    case dbcmd::ClearForm: OnClearForm(); break;
    case dbcmd::SaveFormData: OnSaveFormData(); break;
    case dbcmd::RevertFormData: OnRevertFormData(); break;
    default: break;
    }
}

bool DATABASECONTROL::OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
{
    (void)handlerInfo;
    // Lists the ids this control answers for; anything else returns false and is routed on. A new
    // command must be added here as well as in IsCommandEnabled and RunCommand, or it will not
    // reach them.
    switch (id) {
    case dbcmd::OpenQuery: case dbcmd::FirstRecord: case dbcmd::LastRecord: case dbcmd::NextRecord:
    case dbcmd::PriorRecord: case dbcmd::NextTen: case dbcmd::PriorTen: case dbcmd::Find:
    case dbcmd::FindNext: case dbcmd::FindPrior: case dbcmd::EndFind: case dbcmd::AddRecord:
    case dbcmd::NewRecord: case dbcmd::BrowseRecords: case dbcmd::DeleteRecord: case dbcmd::ClearForm:
    case dbcmd::SaveFormData: case dbcmd::RevertFormData:
        break;
    default:
        return false;
    }
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra)
            static_cast<CCmdUI*>(extra)->Enable(IsCommandEnabled(id));
        return true;
    }
    // Other notification codes are left unhandled, even for the control's own ids.
    if (code != CN_COMMAND)
        return false;
    RunCommand(id);
    return true;
}
