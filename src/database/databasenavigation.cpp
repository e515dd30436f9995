/*
 * Moves an ODBC cursor through a result set, fills the form from the row it stands on, and
 * searches one column for a value. Moves and searches first save the shown record, then step the
 * cursor through FetchRow, which keeps m_row as the row number, and end in OnNewRecord, which
 * loads the form. That number doubles as the bookmark for going back when a move or search fails;
 * 0 means no known row. Bookmarks belong to the open cursor, so they are taken after saving, which
 * may open the query again. Searches also keep a short history of matching bookmarks.
 */
#include "database/databasecontrol.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

#include "database/coldesc.h"
#include "database/databasedialogs.h"
#include "database/databaseform.h"
#include "database/datalink.h"
#include "database/navigationbar.h"
#include "database/odbcconnect.h"
#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "fields/sqlvalue.h"
#include "fields/valueclass.h"
#include "platform/uiservices/uiservices.h"

namespace {

// Characters of a long text piece: the buffer's last byte is the driver's terminator.
constexpr SQLLEN kTextPieceBytes = SQLVALUE::kBoundSize - 1;

// The end of the data counts as a result here, so that MoveBy reports real failures alone and
// handles SQL_NO_DATA itself.
bool IsFetchResult(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO || rc == SQL_NO_DATA;
}

}  // namespace

SQLRETURN DATABASECONTROL::FetchRow(SQLSMALLINT orientation, SQLLEN offset, bool* deleted)
{
    SQLUSMALLINT status = SQL_ROW_SUCCESS;
    SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, &status, 0);
    const SQLRETURN rc = SQLFetchScroll(m_stmt, orientation, offset);
    // The driver keeps the address of the status variable, which dies with this call. Without the
    // reset a later fetch on the statement would write into a dead stack frame.
    SQLSetStmtAttr(m_stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    if (deleted)
        *deleted = SQL_SUCCEEDED(rc) && status == SQL_ROW_DELETED;
    const bool moved = SQL_SUCCEEDED(rc);
    switch (orientation) {
    case SQL_FETCH_FIRST:
        m_row = moved ? 1 : 0;
        break;
    case SQL_FETCH_NEXT:
        // Past the end the number says one more than the last row.
        ++m_row;
        break;
    case SQL_FETCH_PRIOR:
        // Past the end of five rows m_row is 6, so a prior fetch gives 5. From row 1 the fetch
        // fails and gives 0, and an unknown 0 stays 0 rather than wrapping round.
        m_row = moved && m_row > 1 ? m_row - 1 : 0;
        break;
    case SQL_FETCH_ABSOLUTE:
        m_row = moved ? uint32_t(offset) : 0;
        break;
    case SQL_FETCH_LAST: {
        m_row = 0;
        if (!moved)
            break;
        SQLULEN number = 0;
        // ODBC gives row number 0 when the driver cannot determine it, so 0 falls through to
        // counting, as does a number too large for m_row.
        if (SQL_SUCCEEDED(SQLGetStmtAttr(m_stmt, SQL_ATTR_ROW_NUMBER, &number, SQL_IS_UINTEGER, nullptr)) &&
            number > 0 && number <= 0xFFFFFFFFu) {
            m_row = uint32_t(number);
            break;
        }
        // A driver that cannot tell: count from the first row, and end on the last again.
        uint32_t count = 0;
        SQLRETURN step = SQLFetchScroll(m_stmt, SQL_FETCH_FIRST, 0);
        while (SQL_SUCCEEDED(step)) {
            ++count;
            step = SQLFetchScroll(m_stmt, SQL_FETCH_NEXT, 0);
        }
        // Counting has left the cursor past the end, so the absolute fetch below brings it back to
        // the last row. If that fails the number is 0, while the caller still gets the result of
        // the first fetch.
        m_row = count;
        if (count == 0 || !SQL_SUCCEEDED(SQLFetchScroll(m_stmt, SQL_FETCH_ABSOLUTE, SQLLEN(count))))
            m_row = 0;
        break;
    }
    default:
        break;
    }
    return rc;
}

// The value is a position in the present result set, not a key: after the query is opened again
// the same number may stand for another record.
uint32_t DATABASECONTROL::GetCurrentBookmark()
{
    return m_stmt == SQL_NULL_HSTMT ? 0 : m_row;
}

bool DATABASECONTROL::FetchBookmark(uint32_t bookmark, const std::string& context)
{
    // Bookmark 0 fails silently, as there is no row to go to; a failed fetch, including one past
    // the end, is reported.
    if (m_stmt == SQL_NULL_HSTMT || bookmark == 0)
        return false;
    const SQLRETURN rc = FetchRow(SQL_FETCH_ABSOLUTE, SQLLEN(bookmark), nullptr);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    ReportStmtError(m_stmt, rc, context);
    return false;
}

// Bookmark 0 means the cursor already stands on the row to show; another value is fetched first.
// Defaults are reset before the row is loaded because NULL columns leave their field untouched.
// The change flags are cleared last, so that loaded values do not count as edits to be saved.
void DATABASECONTROL::OnNewRecord(uint32_t bookmark)
{
    if (!m_form)
        return;
    if (!IsNoAccess() && !IsNewRecord() && m_stmt != SQL_NULL_HSTMT) {
        // A failed fetch is told, and the form keeps what it shows: the holders may hold
        // part of a row or nothing.
        if (bookmark != 0 && !FetchBookmark(bookmark, "Fetching row in OnNewRecord"))
            return;
        m_form->ResetFormDefaults();
        SetRowData();
    } else {
        m_form->ResetFormDefaults();
        SetShownKey(false);
        m_form->RedrawAllFields();
    }
    m_form->ResetFieldChangeFlags();
}

void DATABASECONTROL::SetRowData()
{
    // Dropped before anything can return early, so the key of the former row can never be used to
    // write this one.
    SetShownKey(false);
    if (!m_link || m_stmt == SQL_NULL_HSTMT)
        return;
    SQLSMALLINT number = 0;
    for (COLDESC* c = m_link->GetColumns().GetFirst(); c; c = c->GetNext()) {
        // Counted before any column is skipped, because SQLGetData needs the column's one-based
        // place in the result, with skipped columns included.
        ++number;
        const uint16_t tag = uint16_t(c->GetFieldTag());
        SQLVALUE* holder = c->GetValue();
        if (!holder)
            continue;
        if (c->IsShortColumn()) {
            // A NULL column leaves the field's default.
            if (holder->Indicator() != SQL_NULL_DATA && m_form->ClearFieldForFetch(tag))
                m_form->SetFieldFromBoundColumn(tag, holder);
            // The first numeric key that is not NULL becomes the shown key, under which saving and
            // deleting find the row again; later key columns do not replace it.
            if (c->IsKey() && !m_hasShownKey && holder->Indicator() != SQL_NULL_DATA &&
                holder->GetValueClass() == int16_t(valueclass::Number))
                SetShownKey(true, holder->Double());
            m_form->RedrawField(tag);
            continue;
        }

        const SQLSMALLINT cType = SqlTypeToCType(c->GetSqlType());
        const bool text = cType == SQL_C_CHAR;
        bool first = true;
        bool stop = false;
        // A long column comes in pieces, each call going on where the last one stopped. A text two
        // and a half pieces long gives two full pieces with SQL_SUCCESS_WITH_INFO, then the half
        // with SQL_SUCCESS, which ends the loop.
        for (;;) {
            SQLLEN length = 0;
            const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(number), cType, holder->GetData(),
                                            SQLVALUE::kBoundSize, &length);
            // A NULL value leaves before the field is cleared and so keeps the default, whereas an
            // empty value has length 0, goes on and clears the field.
            if (rc == SQL_NO_DATA || (rc == SQL_SUCCESS && length == SQL_NULL_DATA))
                break;
            if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
                if (!ReportStmtError(m_stmt, rc, "Getting data in SetRowData"))
                    stop = true;
                break;
            }
            // The bytes in the buffer: the whole remainder when it fits, else a full piece
            // (the returned length counts all that is still to come, or is unknown).
            const SQLLEN room = text ? kTextPieceBytes : SQLVALUE::kBoundSize;
            SQLLEN piece = (length == SQL_NO_TOTAL || length < 0) ? room : std::min(length, room);
            if (text)
                holder->TerminateAt(piece);
            // Cleared once, before the first piece; clearing again would throw away the pieces
            // already handed over.
            if (first && !m_form->ClearFieldForFetch(tag))
                break;
            first = false;
            m_form->SetFieldFromColumnData(tag, holder, piece);
            if (rc == SQL_SUCCESS)
                break;
        }
        m_form->RedrawField(tag);
        if (stop)
            return;
    }
    // A row without a key of its own (another program's) could be changed but never
    // written: it is shown locked.
    if (!m_readOnly && !IsNoAccess() && m_link->GetColumns().FindFirstKey())
        SetColumnFieldsLocked(!HasWritableKey());
}

// Goes to the first or last row and steps inward over deleted ones: if row 5 of 5 is deleted, the
// last live row is 4. When all are deleted the steps run out of data and the result is kNoRow.
// Other failures are reported and returned as the driver's code, so callers test for kLiveRow.
int16_t DATABASECONTROL::FetchEnd(bool first)
{
    if (m_stmt == SQL_NULL_HSTMT)
        return kNoRow;
    bool deleted = false;
    SQLRETURN rc = FetchRow(first ? SQL_FETCH_FIRST : SQL_FETCH_LAST, 0, &deleted);
    while (deleted && (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO))
        rc = FetchRow(first ? SQL_FETCH_NEXT : SQL_FETCH_PRIOR, 0, &deleted);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return kLiveRow;
    if (rc == SQL_NO_DATA)
        return kNoRow;
    ReportStmtError(m_stmt, rc, "");
    return int16_t(rc);
}

// Moves by live rows; deleted ones are passed over without being counted. A false result can leave
// the cursor before the first or after the last row, so the caller must fetch its former row
// again.
bool DATABASECONTROL::MoveBy(int16_t count)
{
    if (count == 0)
        return true;
    if (m_stmt == SQL_NULL_HSTMT)
        return false;
    const bool forward = count > 0;
    const int steps = forward ? count : -int(count);
    int made = 0;
    uint32_t last = 0;
    for (;;) {
        bool deleted = false;
        const SQLRETURN rc = FetchRow(forward ? SQL_FETCH_NEXT : SQL_FETCH_PRIOR, 0, &deleted);
        if (!IsFetchResult(rc)) {
            ReportStmtError(m_stmt, rc, forward ? "Fetching next record" : "Fetching prior record");
            return false;
        }
        if (rc == SQL_NO_DATA) {
            // From row 5 of 8, a move by ten reaches 6, 7 and 8, then runs out of data with last
            // at 8. Row 8 is fetched again and the move succeeds. With no step made there is
            // nothing to stop on.
            if (made == 0)
                return false;
            // A move by ten near the end stops on the last row.
            return FetchBookmark(last, forward ? "Fetching next record" : "Fetching prior record");
        }
        if (deleted)
            continue;
        if (++made == steps)
            return true;
        last = GetCurrentBookmark();
    }
}

void DATABASECONTROL::OnFirstRecord()
{
    if (!SaveIfModified(true))
        return;
    // Taken after the save, because saving a changed record opens the query again and makes older
    // row numbers meaningless. The other moves and the searches keep the same order.
    const uint32_t former = GetCurrentBookmark();
    OnNewRecord(FetchEnd(true) == kLiveRow ? 0 : former);
}

void DATABASECONTROL::OnLastRecord()
{
    if (!SaveIfModified(true))
        return;
    const uint32_t former = GetCurrentBookmark();
    OnNewRecord(FetchEnd(false) == kLiveRow ? 0 : former);
}

bool DATABASECONTROL::MoveNext(bool ten)
{
    if (IsNoAccess() || IsNewRecord()) {
        // The entered data is stored and a blank record follows; a refused save keeps it.
        if (!SaveIfModified(false))
            return false;
        OnNewRecord(0);
        return true;
    }
    if (!SaveIfModified(true))
        return false;
    const uint32_t former = GetCurrentBookmark();
    if (!MoveBy(ten ? 10 : 1)) {
        ui::Services().Beep(1000, 200);
        // The failed move has left the row, so the former one is fetched again before the form is
        // filled.
        OnNewRecord(former);
        return false;
    }
    OnNewRecord(0);
    return true;
}

bool DATABASECONTROL::MovePrior(bool ten)
{
    // Without a record cursor, or while a new record is entered, there is no earlier row, so
    // nothing is saved or moved.
    if (IsNoAccess() || IsNewRecord())
        return false;
    if (!SaveIfModified(true))
        return false;
    const uint32_t former = GetCurrentBookmark();
    if (!MoveBy(ten ? -10 : -1)) {
        ui::Services().Beep(1000, 200);
        OnNewRecord(former);
        return false;
    }
    OnNewRecord(0);
    return true;
}

void DATABASECONTROL::OnNextRecord()
{
    MoveNext(false);
}

void DATABASECONTROL::OnPriorRecord()
{
    MovePrior(false);
}

void DATABASECONTROL::ClearFindHistory()
{
    // -1 in both marks an empty history. Otherwise entries 0 to m_historyLast are valid and
    // m_historyCurrent is the one last visited.
    m_historyCurrent = -1;
    m_historyLast = -1;
}

void DATABASECONTROL::PushFindBookmark(uint32_t bookmark)
{
    const int top = int(kHistoryCount) - 1;
    if (m_historyLast < 0) {
        m_history[0] = bookmark;
        m_historyCurrent = m_historyLast = 0;
        return;
    }
    if (m_historyLast == top) {
        // A full history drops its oldest front entry: with room for three, 4, 7, 9 and a new 12
        // become 7, 9, 12.
        std::move(m_history.begin() + 1, m_history.end(), m_history.begin());
        m_history[size_t(top)] = bookmark;
    } else {
        m_history[size_t(++m_historyLast)] = bookmark;
    }
    m_historyCurrent = m_historyLast;
}

void DATABASECONTROL::PushFrontFindBookmark(uint32_t bookmark)
{
    const int top = int(kHistoryCount) - 1;
    if (m_historyLast < 0) {
        m_history[0] = bookmark;
        m_historyCurrent = m_historyLast = 0;
        return;
    }
    // Moved from the back because source and target overlap. Putting 4 before 7, 9 gives 4, 7, 9;
    // in a full history the rearmost entry falls out.
    std::move_backward(m_history.begin(), m_history.end() - 1, m_history.end());
    m_history[0] = bookmark;
    m_historyCurrent = 0;
    m_historyLast = std::min(m_historyLast + 1, top);
}

// Must run on each row before MatchesSearch, which otherwise would judge a long column by the
// former row's text. One buffer is read, so a match further on in a long value is not found.
void DATABASECONTROL::ReadSearchColumn()
{
    m_searchLength = SQL_NULL_DATA;
    m_searchBuffer[0] = 0;
    const COLDESC* column = m_link ? m_link->GetColumns().FindByTag(uint16_t(m_search.fieldTag)) : nullptr;
    // Short columns are bound and already fetched into their holders.
    if (!column || column->IsShortColumn() || m_stmt == SQL_NULL_HSTMT)
        return;
    const int16_t number = m_link->GetColumns().GetPosition(column);
    const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(number), SqlTypeToCType(column->GetSqlType()),
                                    m_searchBuffer.data(), SQLLEN(m_searchBuffer.size()), &m_searchLength);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        m_searchLength = SQL_NULL_DATA;
        m_searchBuffer[0] = 0;
        ReportStmtError(m_stmt, rc, "");
    }
    // Keeps the text terminated even when the driver has filled the whole buffer.
    m_searchBuffer.back() = 0;
}

bool DATABASECONTROL::MatchesSearch() const
{
    const COLDESC* column = m_link ? m_link->GetColumns().FindByTag(uint16_t(m_search.fieldTag)) : nullptr;
    if (!column)
        return false;
    if (!column->IsShortColumn()) {
        if (m_searchLength == SQL_NULL_DATA)
            return false;
        return m_search.MatchesText(std::string(m_searchBuffer.data(), strnlen(m_searchBuffer.data(), m_searchBuffer.size())));
    }
    return m_search.MatchesSqlValue(column->GetValue());
}

uint32_t DATABASECONTROL::FindNextMatch(bool fromCurrent)
{
    // Used by a new search on its starting row: MoveBy begins with the row after, so without this
    // test a match on the first row would be missed.
    if (fromCurrent) {
        ReadSearchColumn();
        if (MatchesSearch()) {
            const uint32_t bookmark = GetCurrentBookmark();
            m_history[0] = bookmark;
            m_historyCurrent = m_historyLast = 0;
            return bookmark;
        }
    }
    // Matches found before are revisited before the cursor scans on. They are tested again, since
    // the record may have been edited since.
    while (m_historyCurrent >= 0 && m_historyCurrent < m_historyLast) {
        ++m_historyCurrent;
        bool failed = false;
        if (const uint32_t bookmark = HistoryMatch(failed))
            return bookmark;
        if (failed)
            return 0;
    }
    return ScanForMatch(1);
}

uint32_t DATABASECONTROL::FindPriorMatch()
{
    while (m_historyCurrent > 0) {
        --m_historyCurrent;
        bool failed = false;
        if (const uint32_t bookmark = HistoryMatch(failed))
            return bookmark;
        if (failed)
            return 0;
    }
    return ScanForMatch(-1);
}

// Returns 0 both for a row that no longer matches and for one that cannot be fetched; failed tells
// them apart, so the callers go on after the first and stop after the second.
uint32_t DATABASECONTROL::HistoryMatch(bool& failed)
{
    const uint32_t bookmark = m_history[size_t(m_historyCurrent)];
    failed = !FetchBookmark(bookmark, "");
    if (failed)
        return 0;
    ReadSearchColumn();
    return MatchesSearch() ? bookmark : 0;
}

// Expects a step of 1 or -1, so that no row is passed untested. Matches going forward join the end
// of the history, those going back its front.
uint32_t DATABASECONTROL::ScanForMatch(int16_t step)
{
    for (;;) {
        if (!MoveBy(step))
            return 0;
        ReadSearchColumn();
        if (MatchesSearch()) {
            const uint32_t bookmark = GetCurrentBookmark();
            if (step > 0)
                PushFindBookmark(bookmark);
            else
                PushFrontFindBookmark(bookmark);
            return bookmark;
        }
    }
}

void DATABASECONTROL::OnFind()
{
    const bool formFileOnly = HostApp().GetFormFileOnly();
    // A field tag of -1 means no search is active. In this mode a second call ends the running
    // search instead of starting another.
    if (formFileOnly && m_search.fieldTag != -1) {
        OnEndFind();
        return;
    }
    const int fieldId = m_form->GetCurrentFieldId();
    if (fieldId < 0 || !m_link)
        return;
    if (!m_link->GetColumns().FindByTag(uint16_t(fieldId))) {
        ui::AfxMessageBox(ids::FieldHasNoColumn, ui::MB_OK);
        return;
    }
    uint16_t valueClass = 0;
    GetFieldValueClass(uint16_t(fieldId), &valueClass);
    DATABASEDIALOGS* dialogs = DatabaseDialogs();
    switch (valueClass) {
    case valueclass::ShortText:
    case valueclass::LongText:
    case valueclass::Number:
    case valueclass::DateTime:
        // Set before the dialog runs, as the dialog receives m_search; a cancelled dialog resets
        // it and so ends any earlier search too.
        m_search.fieldTag = int16_t(fieldId);
        if (!dialogs || !dialogs->RunFindValue(*this, m_search)) {
            m_search.fieldTag = -1;
            return;
        }
        break;
    case valueclass::Boolean: {
        bool checked = false;
        if (!dialogs || !dialogs->RunCheckValue(*this, checked))
            return;
        m_search.fieldTag = int16_t(fieldId);
        m_search.checkValue = checked;
        break;
    }
    default:
        return;
    }

    if (!formFileOnly) {
        if (!m_navigationBar)
            m_navigationBar = MakeNavigationBar();
        if (m_navigationBar && m_navigationBar->Exists())
            m_navigationBar->Show(true);
        else if (!m_navigationBar || !m_navigationBar->Create(m_form->GetFormHostFrame(), m_form->GetFormToolbarFrame())) {
            m_search.fieldTag = -1;
            return;
        }
    }

    // Old matches belong to the former criterion, and FindNextMatch would walk through them before
    // scanning.
    ClearFindHistory();
    if (!m_form->ValidateFormFields(false, false))
        return;
    // A record that cannot be kept stops the search before the cursor moves.
    if (m_form->IsAnyFieldModified() && !SaveRecord(false))
        return;

    const uint32_t former = GetCurrentBookmark();
    if (FetchEnd(true) != kLiveRow) {
        OnNewRecord(former);
        return;
    }
    const uint32_t found = FindNextMatch(true);
    if (found == 0) {
        ui::AfxMessageBox(ids::NoRecordMatches, ui::MB_OK);
        if (!formFileOnly && m_navigationBar)
            m_navigationBar->Show(false);
        m_search.fieldTag = -1;
        OnNewRecord(former);
        return;
    }
    // The bookmark is passed rather than 0 so that the row is fetched again: the search may have
    // read the start of a long column, and SQLGetData would otherwise go on from there and lose
    // that part.
    OnNewRecord(found);
}

void DATABASECONTROL::OnFindNext()
{
    if (m_search.fieldTag == -1)
        return;
    if (!SaveIfModified(true))
        return;
    const uint32_t former = GetCurrentBookmark();
    // False starts the search beyond the current row, which would otherwise be found again.
    const uint32_t found = FindNextMatch(false);
    if (found == 0) {
        ui::AfxMessageBox(ids::NoFurtherMatch, ui::MB_OK);
        OnNewRecord(former);
        return;
    }
    OnNewRecord(found);
}

void DATABASECONTROL::OnFindPrior()
{
    if (m_search.fieldTag == -1)
        return;
    if (!m_form->ValidateFormFields(false, false))
        return;
    if (m_form->IsAnyFieldModified() && !SaveRecord(false))
        return;
    const uint32_t former = GetCurrentBookmark();
    const uint32_t found = FindPriorMatch();
    if (found == 0) {
        ui::AfxMessageBox(ids::NoFurtherMatch, ui::MB_OK);
        OnNewRecord(former);
        return;
    }
    OnNewRecord(found);
}

void DATABASECONTROL::OnEndFind()
{
    if (!HostApp().GetFormFileOnly() && m_navigationBar && m_navigationBar->Exists())
        m_navigationBar->Show(false);
    // Makes OnFindNext and OnFindPrior return at once. The history stays until the next OnFind
    // clears it.
    m_search.fieldTag = -1;
}
