// The synchronisation half of DATALINK: the form's own data table follows the form's fields
// (columns added and replaced, the mapping table "QVCOLNAMES" kept up to date, indexes made),
// or, for a form that does not own the table, the fields are only mapped onto its columns.
#include "database/datalink.h"

#include <sqlext.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "database/catalog.h"
#include "database/catcolumn.h"
#include "database/docfieldsource.h"
#include "database/odbcconnect.h"
#include "database/odbcstatement.h"
#include "database/odbctransaction.h"
#include "database/sqlerrordlg.h"
#include "database/sqlkeywords.h"
#include "document/core/enginestrings.h"
#include "fields/valueclass.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr std::string_view kIndexSuffix = "Unique";

int16_t ValueClassOf(const COLDESC& column)
{
    return SqlTypeToValueClass(column.GetSqlType());
}

// The column type of a value class in the connected database; null for a class without one.
const char* ColumnTypeText(int16_t valueClass)
{
    if (valueClass < valueclass::ShortText || valueClass > valueclass::Binary)
        return nullptr;
    const size_t i = size_t(valueClass - valueclass::ShortText);
    static constexpr const char* kSqlite[] = {" VARCHAR(255) ", " TEXT ", " DOUBLE ", " BIT ", " TIMESTAMP ",
                                              " VARBINARY(255) "};
    static constexpr const char* kPostgres[] = {" VARCHAR(255) ", " TEXT ", " DOUBLE PRECISION ", " BOOLEAN ",
                                                " TIMESTAMP ", " BYTEA "};
    // Everything else gets the keyword table's types, in the order of the classes but for
    // the date, which the table keeps before the number.
    static constexpr size_t kOther[] = {kw::Text, kw::LongText, kw::Double, kw::Bit, kw::Timestamp, kw::VarBinary};
    switch (ConnectedDbms()) {
    case DbmsKind::Sqlite:
        return kSqlite[i];
    case DbmsKind::Postgres:
        return kPostgres[i];
    case DbmsKind::Other:
        break;
    }
    return SQLKEYWORDS[kOther[i]];
}

std::string CodeOf(const COLDESC& column)
{
    std::string code;
    GetValueClassCode(code, column.GetSqlType());
    return code;
}

// The name the column gets in the table: its field's column name and its class's code.
std::string FullName(const COLDESC& column)
{
    return column.GetName() + CodeOf(column);
}

// Whether the name can be written into a statement of the connected database.
bool IsUsableName(std::string_view name)
{
    std::string scratch;
    return name.size() <= COLDESC::kNameChars && AppendSqlName(scratch, name);
}

// Tells the user that a field's column name cannot be used; false to pass on.
bool RefuseName(const std::string& name)
{
    FSQLERRORDLG dialog;
    dialog.SetError("", EngineStrings().Load(ids::ColumnNameRefused), name);
    dialog.DoModal();
    return false;
}

// Runs a finished text on a statement of its own; false after the report of a failure.
bool RunStatement(SQLHDBC dbc, SQLTEXT text)
{
    if (text.Empty())
        return false;
    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return false;
    return ExecuteDirect(stmt.Get(), text);
}

// The index this program makes for a column: named by the column and "Unique"; empty when a
// name cannot be written.
SQLTEXT IndexText(bool unique, const std::string& table, const std::string& column)
{
    SQLTEXT text(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ");
    if (!text.AppendName(column + std::string(kIndexSuffix)))
        return {};
    text.Append(" ON ");
    if (!text.AppendName(table))
        return {};
    text.Append(" (");
    if (!text.AppendName(column))
        return {};
    text.Append(" )");
    return text;
}

// SQLite refuses to drop an indexed column: the index this program made for it goes first (in
// the same transaction). Other systems drop a column's indexes with it.
bool DropOwnIndexOf(SQLHDBC dbc, const std::string& column)
{
    if (ConnectedDbms() != DbmsKind::Sqlite)
        return true;
    SQLTEXT text("DROP INDEX IF EXISTS ");
    if (!text.AppendName(column + std::string(kIndexSuffix)))
        return true;  // no such index can exist
    return RunStatement(dbc, std::move(text));
}

// Whether the table already has a unique index on exactly the key column.
bool HasUniqueIndexOn(SQLHDBC dbc, const DBLOCATION& location, const std::string& key, bool& found)
{
    found = false;
    ODBCSTATEMENT stmt(dbc);
    if (!stmt)
        return false;
    std::string table = location.GetTableName();
    SQLRETURN rc = SQLStatistics(stmt.Get(), nullptr, 0, nullptr, 0,
                                 reinterpret_cast<SQLCHAR*>(table.data()), SQL_NTS, SQL_INDEX_UNIQUE, SQL_QUICK);
    if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
        return false;
    SQLSMALLINT nonUnique = 0, type = 0;
    char index[COLDESC::kNameChars + 2] = {}, column[COLDESC::kNameChars + 2] = {};
    SQLLEN nonUniqueInd = 0, typeInd = 0, indexInd = 0, columnInd = 0;
    const struct {
        SQLUSMALLINT number;
        SQLSMALLINT cType;
        SQLPOINTER value;
        SQLLEN size;
        SQLLEN* indicator;
    } bindings[] = {
        {4, SQL_C_SSHORT, &nonUnique, 0, &nonUniqueInd},
        {6, SQL_C_CHAR, index, sizeof index, &indexInd},
        {7, SQL_C_SSHORT, &type, 0, &typeInd},
        {9, SQL_C_CHAR, column, sizeof column, &columnInd},
    };
    for (const auto& b : bindings) {
        rc = SQLBindCol(stmt.Get(), b.number, b.cType, b.value, b.size, b.indicator);
        if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, ""))
            return false;
    }
    // Each index counts its columns; the key's own index has just the one.
    struct INDEX {
        std::string name;
        int columns = 0;
        bool onKey = false;
    };
    std::vector<INDEX> indexes;
    for (;;) {
        index[0] = column[0] = 0;
        rc = SQLFetch(stmt.Get());
        if (rc == SQL_NO_DATA_FOUND)
            break;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            ReportStmtError(stmt.Get(), rc, "");
            return false;
        }
        if (typeInd == SQL_NULL_DATA || type == SQL_TABLE_STAT || nonUniqueInd == SQL_NULL_DATA || nonUnique != 0 ||
            indexInd == SQL_NULL_DATA || columnInd == SQL_NULL_DATA)
            continue;
        const std::string name(index, strnlen(index, sizeof index));
        INDEX* entry = nullptr;
        for (INDEX& i : indexes)
            if (i.name == name)
                entry = &i;
        if (!entry)
            entry = &indexes.emplace_back(INDEX{name});
        ++entry->columns;
        entry->onKey = entry->onKey || cp1252::EqualsNoCase(std::string_view(column, strnlen(column, sizeof column)), key);
    }
    for (const INDEX& i : indexes)
        found = found || (i.onKey && i.columns == 1);
    return true;
}

// Keys drawn from the counter are unique only when the table refuses a second row with the
// same key: the key column gets a unique index of its own when it has none.
bool EnsureUniqueKeyIndex(SQLHDBC dbc, const DBLOCATION& location, const std::string& key)
{
    bool found = false;
    if (!HasUniqueIndexOn(dbc, location, key, found))
        return false;
    if (found)
        return true;
    return RunStatement(dbc, IndexText(true, location.GetTableName(), key));
}

// The mapping row's column must be a name this program can use again; anything else counts as
// no row at all.
bool IsUsableMapping(SQLLEN tagInd, SQLLEN nameInd, SQLLEN typeInd, const char* name)
{
    if (tagInd == SQL_NULL_DATA || nameInd == SQL_NULL_DATA || typeInd == SQL_NULL_DATA)
        return false;
    // A name cut to the buffer would name another column.
    if (nameInd < 0 || nameInd > SQLLEN(COLDESC::kNameChars))
        return false;
    return name[0] != 0 && IsUsableName(name);
}

// A lookup finds a row, finds none, or fails (reported).
enum class MAPPING { Found, Missing, Failed };

// Reads the first usable mapping row of the field that the text selects into out.
MAPPING ReadMapping(SQLHDBC dbc, SQLTEXT text, int16_t fieldTag, COLDESC* out)
{
    if (text.Empty())
        return MAPPING::Failed;
    ODBCSTATEMENT stmt(dbc);
    if (!stmt || !ExecuteDirect(stmt.Get(), text))
        return MAPPING::Failed;
    SQLSMALLINT tag = 0, type = 0;
    char name[COLDESC::kNameChars + 1] = {};
    SQLLEN tagInd = 0, nameInd = 0, typeInd = 0;
    SQLRETURN rc = SQLBindCol(stmt.Get(), 1, SQL_C_SSHORT, &tag, 0, &tagInd);
    if (rc == SQL_SUCCESS)
        rc = SQLBindCol(stmt.Get(), 2, SQL_C_CHAR, name, sizeof name, &nameInd);
    if (rc == SQL_SUCCESS)
        rc = SQLBindCol(stmt.Get(), 3, SQL_C_SSHORT, &type, 0, &typeInd);
    if (rc != SQL_SUCCESS && !ReportStmtError(stmt.Get(), rc, text.Text()))
        return MAPPING::Failed;
    for (;;) {
        tag = type = 0;
        name[0] = 0;
        rc = SQLFetch(stmt.Get());
        if (rc == SQL_NO_DATA_FOUND)
            return MAPPING::Missing;
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            ReportStmtError(stmt.Get(), rc, text.Text());
            return MAPPING::Failed;
        }
        if (tag != fieldTag || !IsUsableMapping(tagInd, nameInd, typeInd, name))
            continue;
        out->SetFieldTag(tag);
        out->SetName(std::string_view(name, strnlen(name, sizeof name)));
        out->SetSqlType(type);
        return MAPPING::Found;
    }
}

// The form's columns for the table: the key first, then the short columns, then the long ones.
void TakeColumns(COLDESCLIST& linkColumns, COLDESCLIST& form)
{
    linkColumns.Assign(form);
    linkColumns.Reorder();
}

// A short text column the table already had keeps its own length, so that a value too long
// for it is known before it is sent.
void TakeTextLengths(COLDESCLIST& form, const CATCOLUMNLIST& catalog)
{
    for (COLDESC* c = form.GetFirst(); c; c = c->GetNext()) {
        const CATCOLUMN* column = catalog.FindByName(c->GetName());
        // The precision counts characters; the length may count the bytes of a wider encoding.
        if (c->IsKey() || !column || ValueClassOf(*c) != valueclass::ShortText || column->GetPrecision() <= 0 ||
            (column->GetSqlType() != SQL_CHAR && column->GetSqlType() != SQL_VARCHAR))
            continue;
        c->SetCharLength(column->GetPrecision());
        c->SetPrecision(uint32_t(column->GetPrecision()));
    }
}

// Columns of fields without a value class cannot be stored: they get no column.
void DropClasslessColumns(COLDESCLIST& form)
{
    for (COLDESC* c = form.GetFirst(); c;) {
        COLDESC* next = c->GetNext();
        if (!c->IsKey() && ValueClassOf(*c) == valueclass::None)
            form.Remove(c);
        c = next;
    }
}

}  // namespace

// ---- Texts ----

SQLTEXT DATALINK::GetAddColumnText(COLDESC* column) const
{
    const char* type = ColumnTypeText(ValueClassOf(*column));
    const std::string name = FullName(*column);
    if (!type || !IsUsableName(name))
        return {};
    column->SetName(name);
    SQLTEXT text(SQLKEYWORDS[kw::AlterTable]);
    text.AppendName(SQLKEYWORDS[kw::DataTable]);
    text.Append(SQLKEYWORDS[kw::Add]);
    text.AppendName(name);
    text.Append(type);
    return text;
}

SQLTEXT DATALINK::GetDropColumnText(const COLDESC* column, bool withCode) const
{
    const std::string name = withCode ? FullName(*column) : column->GetName();
    SQLTEXT text(SQLKEYWORDS[kw::AlterTable]);
    text.AppendName(SQLKEYWORDS[kw::DataTable]);
    text.Append(SQLKEYWORDS[kw::DropColumn]);
    if (!text.AppendName(name))
        return {};
    return text;
}

SQLTEXT DATALINK::GetMappingSelectByTagText(int16_t fieldTag) const
{
    SQLTEXT text(SQLKEYWORDS[kw::Select]);
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::ColumnName]);
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::FieldType]);
    text.Append(SQLKEYWORDS[kw::From]);
    text.AppendName(SQLKEYWORDS[kw::MappingTable]);
    text.Append(SQLKEYWORDS[kw::Where]);
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddLong(fieldTag);
    return text;
}

SQLTEXT DATALINK::GetMappingSelectText(int16_t fieldTag, int16_t sqlType) const
{
    SQLTEXT text = GetMappingSelectByTagText(fieldTag);
    text.Append(SQLKEYWORDS[kw::And]);
    text.AppendName(SQLKEYWORDS[kw::FieldType]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddShort(sqlType);
    return text;
}

SQLTEXT DATALINK::GetMappingUpdateText(const COLDESC* column) const
{
    if (!IsUsableName(column->GetName()))
        return {};
    SQLTEXT text(SQLKEYWORDS[kw::Update]);
    text.AppendName(SQLKEYWORDS[kw::MappingTable]);
    text.Append(SQLKEYWORDS[kw::Set]);
    text.AppendName(SQLKEYWORDS[kw::ColumnName]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddText(column->GetName());
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::FieldType]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddShort(column->GetSqlType());
    text.Append(SQLKEYWORDS[kw::Where]);
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(SQLKEYWORDS[kw::EqualsParam]);
    text.AddLong(column->GetFieldTag());
    return text;
}

SQLTEXT DATALINK::GetMappingInsertText(const COLDESC* column) const
{
    if (!IsUsableName(column->GetName()))
        return {};
    SQLTEXT text(SQLKEYWORDS[kw::InsertInto]);
    text.AppendName(SQLKEYWORDS[kw::MappingTable]);
    text.Append(" (");
    text.AppendName(SQLKEYWORDS[kw::FieldTag]);
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::FieldType]);
    text.Append(", ");
    text.AppendName(SQLKEYWORDS[kw::ColumnName]);
    text.Append(")");
    text.Append(SQLKEYWORDS[kw::Values]);
    text.Append("(").Append(SQLKEYWORDS[kw::Parameter]).Append(", ").Append(SQLKEYWORDS[kw::Parameter]).Append(", ").Append(SQLKEYWORDS[kw::Parameter]).Append(")");
    text.AddLong(column->GetFieldTag());
    text.AddShort(column->GetSqlType());
    text.AddText(column->GetName());
    return text;
}

// ---- Mapping rows and indexes ----

bool DATALINK::LookupMapping(int16_t fieldTag, int16_t sqlType, COLDESC* out, SQLHDBC dbc)
{
    if (fieldTag == -1)
        return false;
    return ReadMapping(dbc, GetMappingSelectText(fieldTag, sqlType), fieldTag, out) == MAPPING::Found;
}

bool DATALINK::LookupMappingByTag(int16_t fieldTag, COLDESC* out, SQLHDBC dbc)
{
    if (fieldTag == -1)
        return false;
    return ReadMapping(dbc, GetMappingSelectByTagText(fieldTag), fieldTag, out) == MAPPING::Found;
}

bool DATALINK::UpdateMappingRow(const COLDESC* column, SQLHDBC dbc)
{
    return RunStatement(dbc, GetMappingUpdateText(column));
}

bool DATALINK::InsertMappingRow(const COLDESC* column, SQLHDBC dbc)
{
    return RunStatement(dbc, GetMappingInsertText(column));
}

bool DATALINK::CreateIndex(const COLDESC* column, SQLHDBC dbc)
{
    return RunStatement(dbc, IndexText(false, m_location.GetTableName(), column->GetName()));
}

bool DATALINK::IsIndexedField(uint16_t tag) const
{
    if (tag == kEmptyIndexSlot)
        return false;
    for (uint16_t slot : m_indexSlots)
        if (slot == tag)
            return true;
    return false;
}

bool DATALINK::WasIndexedField(uint16_t tag) const
{
    if (tag == kEmptyIndexSlot)
        return false;
    for (uint16_t slot : m_loadedIndexSlots)
        if (slot == tag)
            return true;
    return false;
}

// ---- The two operations ----

bool DATALINK::SynchroniseTable(DOCFIELDSOURCE* fields, SQLHDBC dbc)
{
    COLDESCLIST form;
    if (!fields->BuildColumnList(form))
        ui::AfxMessageBox(ids::TooManyTableFields, ui::MB_OK);
    DropClasslessColumns(form);

    COLDESC key;
    if (!FindKeyColumn(dbc, &m_location, IsOwnTable() || HasUniqueKey(), &key))
        return false;
    if (!EnsureUniqueKeyIndex(dbc, m_location, key.GetName()))
        return false;
    form.Append(key);

    CATCOLUMNLIST catalog;
    const bool catalogRead = ReadTableColumns(dbc, &m_location, &catalog);
    if (!catalogRead)
        catalog.RemoveAll();

    // Where the driver cannot take back a schema change, each statement stands on its own.
    const bool atomic = ODBCTRANSACTION::CoversSchemaChanges(dbc);

    // A name the database cannot take stops the whole operation before anything changes.
    for (const COLDESC* c = form.GetFirst(); c; c = c->GetNext())
        if (!c->IsKey() && !IsUsableName(FullName(*c)))
            return RefuseName(FullName(*c));

    for (COLDESC* c = form.GetFirst(); c; c = c->GetNext()) {
        if (c->IsKey())
            continue;
        const int16_t valueClass = ValueClassOf(*c);
        COLDESC mapped;
        // A mapping table that cannot be read stops the operation: the field may well have a row.
        MAPPING row = ReadMapping(dbc, GetMappingSelectText(c->GetFieldTag(), c->GetSqlType()), c->GetFieldTag(),
                                  &mapped);
        if (row == MAPPING::Missing)
            row = ReadMapping(dbc, GetMappingSelectByTagText(c->GetFieldTag()), c->GetFieldTag(), &mapped);
        if (row == MAPPING::Failed)
            return false;
        const bool hasRow = row == MAPPING::Found;
        // Rows are compared by value class: a column read back under another code of the same
        // class still holds the field's values.
        if (hasRow && ValueClassOf(mapped) == valueClass) {
            c->SetName(mapped.GetName());
            continue;
        }
        // Each field's changes take effect together or not at all: a failure keeps the old
        // column, its values and its mapping row.
        ODBCTRANSACTION transaction(dbc, atomic);
        if (!transaction.Started())
            return false;
        if (hasRow) {
            // The field changed its class: its old column goes (when the table still has it).
            if (!catalogRead || catalog.FindByName(mapped.GetName())) {
                if (!DropOwnIndexOf(dbc, mapped.GetName()) || !RunStatement(dbc, GetDropColumnText(&mapped, false)))
                    return false;
            }
            if (!RunStatement(dbc, GetAddColumnText(c)) || !UpdateMappingRow(c, dbc))
                return false;
        } else {
            // An unmapped column already named for the field is the field's own when it holds
            // values of its class; only one of another class is replaced.
            const CATCOLUMN* stale = catalog.FindByName(FullName(*c));
            if (stale && SqlTypeToValueClass(stale->GetSqlType()) == valueClass) {
                c->SetName(stale->GetName());
            } else {
                if (stale) {
                    COLDESC old;
                    old.SetFromCatalog(*stale);
                    if (!DropOwnIndexOf(dbc, old.GetName()) || !RunStatement(dbc, GetDropColumnText(&old, false)))
                        return false;
                }
                if (!RunStatement(dbc, GetAddColumnText(c)))
                    return false;
            }
            if (!InsertMappingRow(c, dbc))
                return false;
        }
        if (!transaction.Commit())
            return false;
    }

    TakeTextLengths(form, catalog);
    TakeColumns(m_columns, form);

    for (size_t i = 0; i < kIndexSlotCount; ++i) {
        const uint16_t tag = m_indexSlots[i];
        if (!IsIndexedField(tag) || WasIndexedField(tag))
            continue;
        if (const COLDESC* column = m_columns.FindByTag(tag))
            CreateIndex(column, dbc);
    }
    return true;
}

bool DATALINK::MapColumns(DOCFIELDSOURCE* fields, SQLHDBC dbc)
{
    COLDESCLIST form;
    fields->BuildColumnList(form);
    DropClasslessColumns(form);

    COLDESC key;
    if (!FindKeyColumn(dbc, &m_location, IsOwnTable() || HasUniqueKey(), &key))
        return false;
    form.Append(key);

    for (COLDESC* c = form.GetFirst(); c; c = c->GetNext()) {
        if (c->IsKey())
            continue;
        COLDESC mapped;
        if (!LookupMapping(c->GetFieldTag(), c->GetSqlType(), &mapped, dbc) &&
            !(LookupMappingByTag(c->GetFieldTag(), &mapped, dbc) && ValueClassOf(mapped) == ValueClassOf(*c)))
            return false;
        c->SetName(mapped.GetName());
    }

    TakeColumns(m_columns, form);
    return true;
}
