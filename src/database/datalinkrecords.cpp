// The record half of a data link: the statements on its table's records and on the mapping
// table's special row (counter, owner, image store), and the binding of fetched columns.
#include "database/datalink.h"

#include <sqlext.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "database/dbcondition.h"
#include "database/docfieldsource.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "database/sqlkeywords.h"
#include "fields/sqlvalue.h"
#include "fields/valueclass.h"
#include "platform/storage/compoundstorage.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// Strings of the image-store question and of its file dialog's filter.
constexpr unsigned kImageFilterStart = 486;
constexpr unsigned kImageStoreMissing = 552;
constexpr unsigned kImageFilterEnd = 553;

constexpr uint32_t kImageStoreId = 1234567;
// The special row's texts are read into this many bytes, terminator included.
constexpr SQLLEN kSpecialTextBytes = 256;

// Appends names separated by ", "; false when one is refused.
bool AppendColumnNames(SQLTEXT& text, const COLDESCLIST& columns)
{
    for (const COLDESC* c = columns.GetFirst(); c; c = c->GetNext()) {
        if (c != columns.GetFirst())
            text.Append(", ");
        if (!text.AppendName(c->GetName()))
            return false;
    }
    return true;
}

// " WHERE " and the key column with its value as the text's parameter: the holder's number
// cut to a whole number. False when there is no key column or its holder has no such number.
bool AppendKeyCondition(SQLTEXT& text, const COLDESCLIST& columns)
{
    const COLDESC* key = columns.FindFirstKey();
    const SQLVALUE* holder = key ? key->GetValue() : nullptr;
    if (!holder || holder->GetValueClass() != valueclass::Number || holder->Indicator() == SQL_NULL_DATA)
        return false;
    const double number = std::trunc(holder->Double());
    if (!std::isfinite(number) || number < double(INT32_MIN) || number > double(INT32_MAX))
        return false;
    text.Append(SQLKEYWORDS[kw::Where]);
    // The key column by its own name: QVUNIQUEKEY wherever the table carries the program's key.
    if (!text.AppendName(key->GetName()))
        return false;
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddLong(int32_t(number));
    return true;
}

// "FROM "QVCOLNAMES" WHERE "FieldTag" = -1" after the select list of the special row.
SQLTEXT SpecialRowSelect(size_t column)
{
    SQLTEXT text(SQLKEYWORDS[kw::Select]);
    text.AppendName(SQLKEYWORDS[column]);
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(SQLKEYWORDS[kw::From]);
    text.AppendName(SQLKEYWORDS[kw::MappingTable]);
    text.Append(SQLKEYWORDS[kw::Where]);
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(" = -1");
    return text;
}

// "UPDATE "QVCOLNAMES" SET " for a statement on the special row.
SQLTEXT SpecialRowUpdate()
{
    SQLTEXT text(SQLKEYWORDS[kw::Update]);
    text.AppendName(SQLKEYWORDS[kw::MappingTable]);
    text.Append(SQLKEYWORDS[kw::Set]);
    return text;
}

void AppendSpecialRowCondition(SQLTEXT& text)
{
    text.Append(SQLKEYWORDS[kw::Where]);
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(" = -1");
}

bool Failed(SQLHSTMT stmt, SQLRETURN rc, const std::string& context)
{
    return rc != SQL_SUCCESS && !ReportStmtError(stmt, rc, context);
}

// Runs a select of the special row and reads its first column as text (a null reads as empty).
// False after a failure, which is reported, or when there is no such row.
bool ReadSpecialText(SQLHDBC dbc, SQLTEXT text, std::string& out)
{
    out.clear();
    ODBCSTATEMENT stmt(dbc);
    if (!stmt || !ExecuteDirect(stmt.Get(), text))
        return false;
    char buffer[kSpecialTextBytes + 1] = {};
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLBindCol(stmt.Get(), 1, SQL_C_CHAR, buffer, kSpecialTextBytes, &indicator);
    if (Failed(stmt.Get(), rc, text.Text()))
        return false;
    rc = SQLFetch(stmt.Get());
    if (rc == SQL_NO_DATA)
        return false;
    if (rc != SQL_SUCCESS) {
        // A text cut to the buffer comes with a warning: it is no path, so it counts as unreadable.
        ReportStmtError(stmt.Get(), rc, text.Text());
        return false;
    }
    if (indicator != SQL_NULL_DATA)
        out.assign(buffer, strnlen(buffer, kSpecialTextBytes));
    return true;
}

// Runs an UPDATE that must change exactly one row; false after a reported failure or for any
// other count.
bool ExecuteOneRowUpdate(SQLHSTMT stmt, SQLTEXT& text)
{
    if (!ExecuteDirect(stmt, text))
        return false;
    SQLLEN rows = 0;
    SQLRETURN rc = SQLRowCount(stmt, &rows);
    if (Failed(stmt, rc, text.Text()))
        return false;
    return rows == 1;
}

// Puts a connection's autocommit mode back when the scope ends, if it was changed.
class MANUALCOMMIT {
public:
    explicit MANUALCOMMIT(SQLHDBC dbc) : m_dbc(dbc)
    {
        SQLULEN mode = SQL_AUTOCOMMIT_ON;
        SQLRETURN rc = SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &mode, 0, nullptr);
        if (rc != SQL_SUCCESS && !ReportConnectError(dbc, rc, ""))
            return;
        m_wasOn = mode != SQL_AUTOCOMMIT_OFF;
        if (m_wasOn) {
            rc = SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
            if (rc != SQL_SUCCESS && !ReportConnectError(dbc, rc, "")) {
                m_wasOn = false;
                return;
            }
        }
        m_ok = true;
    }
    ~MANUALCOMMIT()
    {
        if (!m_wasOn)
            return;
        SQLRETURN rc =
            SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
        if (rc != SQL_SUCCESS)
            ReportConnectError(m_dbc, rc, "");
    }
    MANUALCOMMIT(const MANUALCOMMIT&) = delete;
    MANUALCOMMIT& operator=(const MANUALCOMMIT&) = delete;

    bool Ok() const { return m_ok; }

    // Commits, or rolls back; false when the commit failed (then rolled back).
    bool End(bool commit)
    {
        if (commit) {
            SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT);
            if (rc == SQL_SUCCESS || ReportConnectError(m_dbc, rc, ""))
                return true;
        }
        SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        if (rc != SQL_SUCCESS)
            ReportConnectError(m_dbc, rc, "");
        return false;
    }

private:
    SQLHDBC m_dbc;
    bool m_wasOn = false;
    bool m_ok = false;
};

// Raises the counter and reads the raised value back, inside the caller's transaction; the
// key is the value before the raise. 0 when anything fails.
uint32_t RaiseCounter(const DATALINK& link, SQLHDBC dbc)
{
    SQLTEXT update = link.GetCounterUpdateText(1);
    ODBCSTATEMENT stmt(dbc);
    if (!stmt || !ExecuteOneRowUpdate(stmt.Get(), update))
        return 0;
    // The same statement reads the row back: a key costs one allocation.
    SQLFreeStmt(stmt.Get(), SQL_CLOSE);
    SQLFreeStmt(stmt.Get(), SQL_RESET_PARAMS);
    SQLTEXT select = link.GetCounterSelectText();
    if (!ExecuteDirect(stmt.Get(), select))
        return 0;
    // Wide enough that a counter past the key column's range is seen, not wrapped.
    SQLBIGINT raised = 0;
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLBindCol(stmt.Get(), 1, SQL_C_SBIGINT, &raised, 0, &indicator);
    if (Failed(stmt.Get(), rc, select.Text()))
        return 0;
    rc = SQLFetch(stmt.Get());
    if (rc == SQL_NO_DATA || Failed(stmt.Get(), rc, select.Text()))
        return 0;
    // A null counter stays null when raised.
    if (indicator == SQL_NULL_DATA)
        return 0;
    // Keys are written as SQL_INTEGER, and 0 means failure.
    const SQLBIGINT key = raised - 1;
    if (key < 1 || key > INT32_MAX)
        return 0;
    return uint32_t(key);
}

}  // namespace

// ---- Statement texts ----

SQLTEXT DATALINK::GetSelectText(bool /*readOnly*/, uint16_t orderTag, DBCONDITION* filter) const
{
    const COLDESC* first = m_columns.GetFirst();
    if (!first)
        return {};
    SQLTEXT text(SQLKEYWORDS[kw::Select]);
    if (!AppendColumnNames(text, m_columns))
        return {};
    text.Append(SQLKEYWORDS[kw::From]);
    if (!text.AppendName(m_location.GetTableName()))
        return {};
    // A condition that cannot be put as a clause leaves the record set unfiltered.
    if (filter && filter->fieldTag != -1)
        text.Append(filter->GetWhereText(m_columns));
    const COLDESC* order = m_columns.FindByTag(orderTag);
    text.Append(SQLKEYWORDS[kw::OrderBy]);
    if (!text.AppendName((order ? order : first)->GetName()))
        return {};
    return text;
}

SQLTEXT DATALINK::GetUpdateText(DOCFIELDSOURCE* fields) const
{
    if (!fields)
        return {};
    SQLTEXT text(SQLKEYWORDS[kw::Update]);
    if (!text.AppendName(m_location.GetTableName()))
        return {};
    text.Append(SQLKEYWORDS[kw::Set]);
    bool any = false;
    for (const COLDESC* c = m_columns.GetFirst(); c; c = c->GetNext()) {
        // The key serves no field; a column without a field has nothing to change.
        if (c->IsKey() || c->GetFieldTag() < 0 || !fields->IsFieldModified(uint16_t(c->GetFieldTag())))
            continue;
        if (any)
            text.Append(",");
        if (!text.AppendName(c->GetName()))
            return {};
        text.Append(SQLKEYWORDS[kw::EqualsParam]);
        any = true;
    }
    // Nothing changed: no statement, rather than one with an empty SET list.
    if (!any || !AppendKeyCondition(text, m_columns))
        return {};
    return text;
}

SQLTEXT DATALINK::GetInsertText() const
{
    if (!m_columns.GetFirst())
        return {};
    SQLTEXT text(SQLKEYWORDS[kw::InsertInto]);
    if (!text.AppendName(m_location.GetTableName()))
        return {};
    text.Append("( ");
    if (!AppendColumnNames(text, m_columns))
        return {};
    text.Append(" )").Append(SQLKEYWORDS[kw::Values]).Append("( ");
    for (const COLDESC* c = m_columns.GetFirst(); c; c = c->GetNext()) {
        if (c != m_columns.GetFirst())
            text.Append(", ");
        text.Append(SQLKEYWORDS[kw::Parameter]);
    }
    text.Append(" )");
    return text;
}

SQLTEXT DATALINK::GetDeleteText() const
{
    SQLTEXT text(SQLKEYWORDS[kw::Delete]);
    text.Append(SQLKEYWORDS[kw::From]);
    if (!text.AppendName(m_location.GetTableName()) || !AppendKeyCondition(text, m_columns))
        return {};
    return text;
}

SQLTEXT DATALINK::GetCounterSelectText() const
{
    return SpecialRowSelect(kw::NextUnique);
}

SQLTEXT DATALINK::GetCounterUpdateText(uint32_t value) const
{
    SQLTEXT text = SpecialRowUpdate();
    text.AppendName(SQLKEYWORDS[kw::NextUnique]);
    text.Append(" = ");
    text.AppendName(SQLKEYWORDS[kw::NextUnique]);
    text.Append(" + ?");
    text.AddLong(int32_t(value > uint32_t(INT32_MAX) ? uint32_t(INT32_MAX) : value));
    AppendSpecialRowCondition(text);
    return text;
}

SQLTEXT DATALINK::GetOwnerSelectText() const
{
    return SpecialRowSelect(kw::Owner);
}

SQLTEXT DATALINK::GetImageFileSelectText() const
{
    return SpecialRowSelect(kw::ImageFile);
}

SQLTEXT DATALINK::GetImageFileUpdateText(const std::string& path) const
{
    SQLTEXT text = SpecialRowUpdate();
    text.AppendName(SQLKEYWORDS[kw::ImageFile]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddText(path);
    AppendSpecialRowCondition(text);
    return text;
}

// ---- Operations ----

bool DATALINK::BindColumns(SQLHSTMT stmt)
{
    SQLUSMALLINT number = 0;
    for (COLDESC* c = m_columns.GetFirst(); c; c = c->GetNext()) {
        ++number;
        if (!c->IsShortColumn())
            continue;
        SQLVALUE* holder = c->GetValue();
        // The holder's own type decides, as its buffer was laid out for it.
        const SQLSMALLINT cType = holder ? SqlTypeToCType(holder->GetSqlType()) : 0;
        void* data = holder ? holder->GetData() : nullptr;
        if (cType == 0 || !data)
            return false;
        const SQLLEN length = cType == SQL_C_CHAR || cType == SQL_C_BINARY ? SQLVALUE::kBoundSize : 0;
        holder->Indicator() = length;
        SQLRETURN rc = SQLBindCol(stmt, number, cType, data, length, &holder->Indicator());
        if (Failed(stmt, rc, ""))
            return false;
    }
    return true;
}

uint32_t DATALINK::NextUniqueKey(SQLHDBC dbc)
{
    MANUALCOMMIT transaction(dbc);
    if (!transaction.Ok())
        return 0;
    const uint32_t key = RaiseCounter(*this, dbc);
    return transaction.End(key != 0) ? key : 0;
}

std::string DATALINK::GetOwner(SQLHDBC dbc)
{
    std::string owner;
    ReadSpecialText(dbc, GetOwnerSelectText(), owner);
    return owner;
}

bool DATALINK::IsOwner(const std::string& formPath, SQLHDBC dbc)
{
    std::string owner;
    if (!ReadSpecialText(dbc, GetOwnerSelectText(), owner))
        return false;
    return owner.empty() || owner == formPath;
}

std::string DATALINK::GetImageFile(SQLHDBC dbc)
{
    if (!IsOwnTable() && !HasUniqueKey())
        return {};
    std::string path;
    if (!ResolveImageFile(path, dbc))
        return {};
    return path;
}

bool DATALINK::ResolveImageFile(std::string& path, SQLHDBC dbc)
{
    path.clear();
    std::string stored;
    if (!ReadSpecialText(dbc, GetImageFileSelectText(), stored))
        return false;
    std::string candidate = stored;
    while (!IsImageStore(candidate)) {
        if (ui::AfxMessageBox(kImageStoreMissing, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
            return false;
        if (!ChooseImageFile(candidate))
            return false;
    }
    path = candidate;
    // Only a new path is written: an unchanged row needs no write access.
    if (path != stored)
        StoreImageFile(path, dbc);
    return true;
}

bool DATALINK::IsImageStore(const std::string& path)
{
    if (path.empty())
        return false;
    const uint32_t mode = stg::STGM_READWRITE | stg::STGM_SHARE_EXCLUSIVE;
    std::unique_ptr<stg::Storage> storage = stg::Storage::Open(path, mode);
    if (!storage)
        return false;
    std::unique_ptr<stg::Stream> stream = storage->OpenStream(SQLKEYWORDS[kw::ImageIdStream], mode);
    if (!stream)
        return false;
    uint8_t bytes[4] = {};
    if (stream->Read(bytes, sizeof bytes) != sizeof bytes)
        return false;
    const uint32_t id = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                        uint32_t(bytes[3]) << 24;
    return id == kImageStoreId;
}

bool DATALINK::ChooseImageFile(std::string& path)
{
    const std::string filter =
        EngineStrings().Load(kImageFilterStart) + SQLKEYWORDS[kw::ImageExtension] + EngineStrings().Load(kImageFilterEnd);
    std::string chosen;
    if (!ui::Services().GetOpenFileName("", "", filter, chosen) || chosen.empty())
        return false;
    path = chosen;
    return true;
}

bool DATALINK::StoreImageFile(const std::string& path, SQLHDBC dbc)
{
    // The path must read back whole into the special row's buffer.
    if (path.size() >= size_t(kSpecialTextBytes))
        return false;
    SQLTEXT text = GetImageFileUpdateText(path);
    ODBCSTATEMENT stmt(dbc);
    return stmt && ExecuteOneRowUpdate(stmt.Get(), text);
}
