#include "database/databasesave.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "database/coldesc.h"
#include "database/databasecontrol.h"
#include "database/databaseform.h"
#include "database/datalink.h"
#include "database/docfieldsource.h"
#include "database/formfields.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "document/core/enginestrings.h"
#include "fields/sqlvalue.h"
#include "fields/valueclass.h"
#include "platform/uiservices/uiservices.h"

namespace {

// One parameter of the statement: a short value in a holder of its own, so that a refused
// write leaves the main cursor's holders as fetched; or a long value's pieces, sent when the
// driver asks for them.
struct PARAMVALUE {
    std::unique_ptr<SQLVALUE> holder;
    SQLLEN indicator = 0;
    SQLINTEGER key = 0;
    std::vector<std::string> pieces;
};

bool IsCharacterCType(SQLSMALLINT cType)
{
    return cType == SQL_C_CHAR;
}

// The value pieces of the field's type as it yields them. Texts end with their terminator,
// which is no part of the value: it is dropped here so that the length sent is the value's.
// False for NULL (an invalid value, or a type that has none for this column).
bool CollectPieces(RECORDVALUES& values, int16_t tag, SQLVALUE& holder, SQLSMALLINT cType,
                   std::vector<std::string>& pieces)
{
    pieces.clear();
    if (tag < 0 || !values.BeginFieldSqlTransfer(uint16_t(tag)))
        return false;
    bool isNull = false;
    // Each piece is at most a holder's buffer; a type that never says it is done is cut off
    // far beyond any column's size.
    for (int guard = 0; guard < (1 << 22); ++guard) {
        SQLLEN length = 0;
        const int16_t result = values.GetFieldParamValue(uint16_t(tag), &holder, &length);
        if (result == 0 || length == SQL_NULL_DATA) {
            isNull = true;
            break;
        }
        const void* data = holder.GetData();
        if (length > 0 && data) {
            const size_t n = size_t(std::min<SQLLEN>(length, SQLVALUE::kBoundSize));
            pieces.emplace_back(static_cast<const char*>(data), n);
        }
        if (result != 2)
            break;
    }
    values.EndFieldSqlTransfer(uint16_t(tag));
    if (isNull)
        return false;
    if (IsCharacterCType(cType)) {
        if (!pieces.empty() && !pieces.back().empty() && pieces.back().back() == '\0')
            pieces.back().pop_back();
        if (!pieces.empty() && pieces.back().empty())
            pieces.pop_back();
    }
    return true;
}

size_t TotalSize(const std::vector<std::string>& pieces)
{
    size_t total = 0;
    for (const std::string& p : pieces)
        total += p.size();
    return total;
}

// Puts the key into the key column's holder, where the statement texts take it from.
bool PutKey(DATALINK& link, int32_t key)
{
    COLDESC* column = link.GetColumns().FindFirstKey();
    if (!column)
        return false;
    if (!column->GetValue())
        column->SetValue(std::make_unique<SQLVALUE>(uint16_t(SQL_INTEGER)));
    SQLVALUE* holder = column->GetValue();
    if (!holder || holder->GetValueClass() != valueclass::Number)
        return false;
    holder->Double() = double(key);
    holder->Indicator() = SQLLEN(sizeof(double));
    return true;
}

bool Succeeded(SQLHSTMT stmt, SQLRETURN rc, const std::string& context)
{
    return rc == SQL_SUCCESS || ReportStmtError(stmt, rc, context);
}

// Binds one column's value as the parameter number; false after a reported failure.
bool BindColumnParam(SQLHSTMT stmt, SQLUSMALLINT number, const COLDESC& column, PARAMVALUE& param,
                     RECORDVALUES& values, const std::optional<int32_t>& key, bool newRecord)
{
    const SQLSMALLINT sqlType = column.GetSqlType();
    const SQLSMALLINT cType = SqlTypeToCType(sqlType);
    if (newRecord && column.IsKey() && key) {
        param.key = *key;
        param.indicator = 0;
        SQLRETURN rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &param.key, 0,
                                        &param.indicator);
        return Succeeded(stmt, rc, "Binding parameter of bound column");
    }
    param.holder = std::make_unique<SQLVALUE>(uint16_t(sqlType));
    if (cType == 0 || !param.holder->GetData()) {
        ui::AfxMessageBox(ids::RecordNotWritten, ui::MB_OK);
        return false;
    }
    const int16_t tag = column.GetFieldTag();
    SQLULEN size = column.GetPrecision();
    if (column.IsShortColumn()) {
        SQLLEN length = SQL_NULL_DATA;
        if (tag >= 0 && values.BeginFieldSqlTransfer(uint16_t(tag))) {
            if (values.GetFieldParamValue(uint16_t(tag), param.holder.get(), &length) == 0)
                length = SQL_NULL_DATA;
            values.EndFieldSqlTransfer(uint16_t(tag));
        }
        if (length != SQL_NULL_DATA && (cType == SQL_C_CHAR || cType == SQL_C_BINARY)) {
            length = std::clamp<SQLLEN>(length, 0, SQLVALUE::kBoundSize);
            const char* data = static_cast<const char*>(param.holder->GetData());
            if (cType == SQL_C_CHAR)
                length = SQLLEN(strnlen(data, size_t(length)));
        }
        param.indicator = length;
        if (size == 0)
            size = length > 0 ? SQLULEN(length) : 1;
        SQLRETURN rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, sqlType, size,
                                        SQLSMALLINT(column.GetScale()), param.holder->GetData(),
                                        cType == SQL_C_BINARY ? SQLVALUE::kBoundSize : 0, &param.indicator);
        return Succeeded(stmt, rc, "Binding parameter of bound column");
    }
    // Long values go at execution; the driver is told their whole length up front.
    if (CollectPieces(values, tag, *param.holder, cType, param.pieces))
        param.indicator = SQL_LEN_DATA_AT_EXEC(SQLLEN(TotalSize(param.pieces)));
    else
        param.indicator = SQL_NULL_DATA;
    if (size == 0)
        size = SQLULEN(std::max<size_t>(TotalSize(param.pieces), 1));
    SQLRETURN rc = SQLBindParameter(stmt, number, SQL_PARAM_INPUT, cType, sqlType, size,
                                    SQLSMALLINT(column.GetScale()), &param, SQLVALUE::kBoundSize, &param.indicator);
    return Succeeded(stmt, rc, "Binding parameter of non-bound column");
}

// Answers the driver's requests for long values. False after a reported failure; a failed
// piece cancels the statement, so no half value is ever written.
bool SendDataAtExecution(SQLHSTMT stmt, SQLRETURN rc, const std::string& text)
{
    while (rc == SQL_NEED_DATA) {
        SQLPOINTER token = nullptr;
        rc = SQLParamData(stmt, &token);
        if (rc != SQL_NEED_DATA)
            break;
        const auto* param = static_cast<const PARAMVALUE*>(token);
        if (!param) {
            SQLCancel(stmt);
            return false;
        }
        for (const std::string& piece : param->pieces) {
            SQLRETURN put = SQLPutData(stmt, const_cast<char*>(piece.data()), SQLLEN(piece.size()));
            if (put == SQL_SUCCESS || put == SQL_SUCCESS_WITH_INFO)
                continue;
            ReportStmtError(stmt, put, text);
            SQLCancel(stmt);
            return false;
        }
        rc = SQL_NEED_DATA;
    }
    return rc == SQL_SUCCESS || rc == SQL_NO_DATA || ReportStmtError(stmt, rc, text);
}

// Runs the prepared statement; false after a reported failure. rows gets the rows it changed.
bool Execute(SQLHSTMT stmt, const std::string& text, SQLLEN& rows)
{
    rows = 0;
    SQLRETURN rc = SQLExecute(stmt);
    if (rc == SQL_NEED_DATA) {
        if (!SendDataAtExecution(stmt, rc, text))
            return false;
    } else if (rc == SQL_NO_DATA) {
        // A searched statement that found nothing.
        return true;
    } else if (rc != SQL_SUCCESS && !ReportStmtError(stmt, rc, text)) {
        return false;
    }
    rc = SQLRowCount(stmt, &rows);
    return rc == SQL_SUCCESS || ReportStmtError(stmt, rc, text);
}

RecordWrite CountedOutcome(SQLLEN rows, bool newRecord)
{
    if (rows == 1)
        return RecordWrite::Written;
    if (newRecord || rows > 1) {
        // More than one row with the shown key, or an insert that added none: nothing is
        // claimed as saved.
        ui::AfxMessageBox(ids::RecordNotWritten, ui::MB_OK);
        return RecordWrite::Failed;
    }
    ui::AfxMessageBox(ids::RecordGone, ui::MB_OK);
    return RecordWrite::Gone;
}

}  // namespace

RecordWrite WriteLinkRecord(SQLHDBC dbc, DATALINK& link, FORMFIELDS* fields, RECORDVALUES& values, bool newRecord,
                            std::optional<int32_t> key)
{
    DOCFIELDSOURCE source(fields);
    // An existing record is written only under the key fetched for it.
    if (!newRecord && (!key || !PutKey(link, *key)))
        return RecordWrite::Failed;
    SQLTEXT text = newRecord ? link.GetInsertText() : link.GetUpdateText(&source);
    if (text.Empty())
        return RecordWrite::Failed;

    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return RecordWrite::Failed;
    SQLRETURN rc = SQLPrepare(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text().c_str())), SQL_NTS);
    if (!Succeeded(stmt.Get(), rc, text.Text()))
        return RecordWrite::Failed;

    // The parameters in the text's order: the columns as the text names them, then its own.
    std::vector<std::unique_ptr<PARAMVALUE>> params;
    SQLUSMALLINT number = 0;
    for (const COLDESC* c = link.GetColumns().GetFirst(); c; c = c->GetNext()) {
        if (!newRecord && (c->IsKey() || c->GetFieldTag() < 0 || !source.IsFieldModified(uint16_t(c->GetFieldTag()))))
            continue;
        params.push_back(std::make_unique<PARAMVALUE>());
        // A value that cannot be bound would leave a column unwritten: the write stops.
        if (!BindColumnParam(stmt.Get(), ++number, *c, *params.back(), values, key, newRecord))
            return RecordWrite::Failed;
    }
    if (!BindParameters(stmt.Get(), text, SQLUSMALLINT(number + 1)))
        return RecordWrite::Failed;

    SQLLEN rows = 0;
    if (!Execute(stmt.Get(), text.Text(), rows))
        return RecordWrite::Failed;
    return CountedOutcome(rows, newRecord);
}

RecordWrite DeleteLinkRecord(SQLHDBC dbc, DATALINK& link, int32_t key)
{
    if (!PutKey(link, key))
        return RecordWrite::Failed;
    SQLTEXT text = link.GetDeleteText();
    if (text.Empty())
        return RecordWrite::Failed;
    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return RecordWrite::Failed;
    SQLRETURN rc = SQLPrepare(stmt.Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.Text().c_str())), SQL_NTS);
    if (!Succeeded(stmt.Get(), rc, text.Text()) || !BindParameters(stmt.Get(), text))
        return RecordWrite::Failed;
    SQLLEN rows = 0;
    if (!Execute(stmt.Get(), text.Text(), rows))
        return RecordWrite::Failed;
    return CountedOutcome(rows, false);
}

// ---- The database control's saving and deleting ----

namespace {

// The form's values as the record writer takes them.
class FORMVALUES : public RECORDVALUES {
public:
    explicit FORMVALUES(DATABASEFORM& form) : m_form(form) {}
    bool BeginFieldSqlTransfer(uint16_t id) override { return m_form.BeginFieldSqlTransfer(id); }
    void EndFieldSqlTransfer(uint16_t id) override { m_form.EndFieldSqlTransfer(id); }
    int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) override
    {
        return m_form.GetFieldParamValue(id, holder, length);
    }

private:
    DATABASEFORM& m_form;
};

std::optional<int32_t> WholeKey(double key)
{
    if (!(key >= 1.0 && key <= double(INT32_MAX)) || double(int32_t(key)) != key)
        return std::nullopt;
    return int32_t(key);
}

// The key the main cursor holds for its current row.
std::optional<int32_t> CursorKey(const DATALINK& link)
{
    const COLDESC* column = link.GetColumns().FindFirstKey();
    const SQLVALUE* holder = column ? column->GetValue() : nullptr;
    if (!holder || holder->GetValueClass() != valueclass::Number || holder->Indicator() == SQL_NULL_DATA)
        return std::nullopt;
    return WholeKey(holder->Double());
}

}  // namespace

// Makes the row with the number current, or with 0 the next row; false past the end, or
// after a reported failure. The row number follows, so that bookmarks stay true.
bool DATABASECONTROL::FetchRowAt(SQLLEN row)
{
    const SQLRETURN rc = FetchRow(row == 0 ? SQL_FETCH_NEXT : SQL_FETCH_ABSOLUTE, row, nullptr);
    if (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO)
        return true;
    if (rc != SQL_NO_DATA)
        ReportStmtError(m_stmt, rc, "Fetching row after saving");
    return false;
}

// The cursor keeps the values it read: after a write it is opened again and shows the record
// with the key, looked for at its former row first and then row by row; the first row when
// it is not in the result any more.
void DATABASECONTROL::ReopenOnRecord(int32_t key, uint32_t row)
{
    OpenQuery();
    if (IsNoAccess() || IsNewRecord() || IsDatabaseOpening() || !m_link || m_stmt == SQL_NULL_HSTMT)
        return;
    if (row != 0 && FetchRowAt(SQLLEN(row)) && CursorKey(*m_link) == key) {
        OnNewRecord(0);
        return;
    }
    for (bool live = FetchRowAt(1); live; live = FetchRowAt(0)) {
        if (CursorKey(*m_link) == key) {
            OnNewRecord(0);
            return;
        }
    }
    if (FetchRowAt(1))
        OnNewRecord(0);
}

bool DATABASECONTROL::HasWritableKey() const
{
    double shown = 0;
    return GetShownKey(&shown) && WholeKey(shown).has_value();
}

bool DATABASECONTROL::IsAnyBoundFieldModified() const
{
    FORMFIELDS* fields = m_form ? m_form->GetFormFields() : nullptr;
    if (!m_link || !fields)
        return false;
    for (const COLDESC* c = m_link->GetColumns().GetFirst(); c; c = c->GetNext())
        if (c->GetFieldTag() >= 0 && fields->IsFieldModified(uint16_t(c->GetFieldTag())))
            return true;
    return false;
}

bool DATABASECONTROL::SaveIfModified(bool ask)
{
    if (!m_form)
        return true;
    const bool noAccess = IsNoAccess();
    if ((noAccess || IsNewRecord()) && IsModified()) {
        const bool newRecord = !noAccess;
        if (!ask)
            return m_form->ValidateFormFields(false, false) && SaveRecord(newRecord);
        m_form->ActivateFillView();
        const int answer = ui::AfxMessageBox(ids::KeepRecordChanges, ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
        if (answer == ui::IDCANCEL)
            return false;
        if (answer == ui::IDYES)
            return m_form->ValidateFormFields(false, false) && SaveRecord(newRecord);
    } else if (!noAccess && !IsNewRecord()) {
        // Changes of an existing record are saved without a question; a refused save keeps
        // the record, so the move that asked stops.
        return m_form->ValidateFormFields(false, false) && SaveRecord(false);
    }
    m_form->ValidateFormFields(true, true);
    return true;
}

bool DATABASECONTROL::SaveRecord(bool newRecord)
{
    if (!m_form)
        return false;
    if (IsNoAccess())
        return m_form->SaveOwnFillData(true);
    if (m_readOnly || !m_link)
        return true;
    // A record being entered is new whatever the caller says: it never overwrites another.
    if (IsNewRecord())
        newRecord = true;
    if (!newRecord && !IsAnyBoundFieldModified())
        return true;
    return WriteRecordSQL(newRecord);
}

bool DATABASECONTROL::WriteRecordSQL(bool newRecord)
{
    if (!m_form || !m_link || m_dbc == SQL_NULL_HDBC || !ReviveConnection())
        return false;
    std::optional<int32_t> key;
    if (newRecord) {
        if (m_link->IsOwnTable() || m_link->HasUniqueKey()) {
            const uint32_t next = m_link->NextUniqueKey(m_dbc);
            if (next == 0 || next > uint32_t(INT32_MAX)) {
                ui::AfxMessageBox(ids::RecordNotWritten, ui::MB_OK);
                return false;
            }
            key = int32_t(next);
        }
    } else {
        double shown = 0;
        if (!GetShownKey(&shown) || !(key = WholeKey(shown))) {
            // A row without a key of its own cannot be found again to be written.
            ui::AfxMessageBox(ids::RecordNotWritten, ui::MB_OK);
            return false;
        }
    }
    const uint32_t row = newRecord ? 0 : GetCurrentBookmark();
    FORMVALUES values(*m_form);
    if (WriteLinkRecord(m_dbc, *m_link, m_form->GetFormFields(), values, newRecord, key) != RecordWrite::Written)
        return false;
    if (newRecord) {
        m_form->IncrementFormCounter();
        return true;
    }
    ReopenOnRecord(*key, row);
    return true;
}

void DATABASECONTROL::DeleteRecord()
{
    if (!m_form || !m_link || IsNoAccess() || IsNewRecord() || m_readOnly)
        return;
    if (ui::AfxMessageBox(ids::DeleteRecordAsk, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    m_form->ValidateFormFields(true, true);
    double shown = 0;
    const std::optional<int32_t> key = GetShownKey(&shown) ? WholeKey(shown) : std::nullopt;
    if (!key || !ReviveConnection())
        return;
    if (DeleteLinkRecord(m_dbc, *m_link, *key) != RecordWrite::Written) {
        // A connection made again has no cursor yet: the record is shown from a new one.
        if (m_stmt == SQL_NULL_HSTMT)
            ReopenOnRecord(*key, 0);
        return;
    }
    if (m_stmt == SQL_NULL_HSTMT) {
        OpenQuery();
        return;
    }
    // The cursor still holds the deleted row: the row after it is shown, else the one before;
    // the query is then opened again on that record's key. Row numbers are no help here, as
    // not every driver tells them.
    std::optional<int32_t> neighbour;
    if (FetchRowAt(0))
        neighbour = CursorKey(*m_link);
    else if (SQL_SUCCEEDED(FetchRow(SQL_FETCH_LAST, 0, nullptr)) && SQL_SUCCEEDED(FetchRow(SQL_FETCH_PRIOR, 0, nullptr)))
        neighbour = CursorKey(*m_link);
    if (neighbour)
        ReopenOnRecord(*neighbour, 0);
    else
        OpenQuery();
}

void DATABASECONTROL::SetNewRecordMode(bool mode)
{
    if (!SaveIfModified(true))
        return;
    m_filter.fieldTag = -1;
    m_newRecordMode = mode ? 1 : 0;
    OpenQuery();
}

void DATABASECONTROL::OnNewRecordMode()
{
    if (!IsNewRecord())
        SetNewRecordMode(true);
}

void DATABASECONTROL::OnBrowseRecords()
{
    if (IsNewRecord())
        SetNewRecordMode(false);
}

void DATABASECONTROL::OnAddRecord()
{
    if (IsNewRecord() && SaveIfModified(false))
        OnNewRecord(0);
}

void DATABASECONTROL::OnClearForm()
{
    if (!m_form || !IsNoAccess())
        return;
    m_form->ValidateFormFields(true, true);
    m_form->ResetFormDefaults();
    m_form->ResetFieldChangeFlags();
    m_form->NotifyContentChanged();
}

void DATABASECONTROL::OnSaveFormData()
{
    if (!m_form || !IsNoAccess())
        return;
    // A refused field or write keeps the changes marked, so they are asked about again.
    if (!m_form->ValidateFormFields(false, false) || !m_form->SaveOwnFillData(true))
        return;
    m_form->ResetFieldChangeFlags();
    m_form->NotifyContentChanged();
}

void DATABASECONTROL::OnRevertFormData()
{
    if (!m_form || !IsNoAccess())
        return;
    m_form->ValidateFormFields(true, true);
    m_form->ResetFormDefaults();
    m_form->LoadOwnFillData();
    m_form->ResetFieldChangeFlags();
    m_form->NotifyContentChanged();
}
