/*
 * Answers the database control's requests about single fields, which it names by id. Most methods
 * look the field up, take its data type and hand the work on to it, while the field itself keeps
 * the mark of whether it has a value. An unknown id is reported through the return value or, where
 * there is none, ignored.
 */
#include "document/fieldaccess.h"
#include "document/filldocument.h"
#include "fields/ccinterface.h"
#include "fields/datatype.h"
#include "fields/sqlvalue.h"
#include "platform/storage/compoundstorage.h"

namespace {

// Accepts null, so the result of FindFieldById can be passed straight in and one test covers both
// a missing field and a missing type.
DATATYPE* TypeOf(FieldAccess* field)
{
    return field ? field->GetDataType() : nullptr;
}

}  // namespace

void FILLDOCUMENT::ResetFormDefaults()
{
    ResetFieldDefaults(false);
    // The defaults have just replaced the values formulas may have been calculated from, so this
    // comes after the reset.
    GetFormulas().SetAllOutOfDate();
}

bool FILLDOCUMENT::HasOwnFillData()
{
    stg::Storage* root = GetRootStorage();
    return root && root->HasElement("DataStream");
}

bool FILLDOCUMENT::ClearFieldForFetch(uint16_t id)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    if (DATATYPE* type = TypeOf(field))
        type->ClearForFetch();
    // The field counts as having a value from here on; SetFieldFromColumnData takes the mark back
    // when the column is NULL.
    field->SetValueSet(1);
    return true;
}

bool FILLDOCUMENT::SetFieldFromBoundColumn(uint16_t id, const SQLVALUE* holder)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    DATATYPE* type = TypeOf(field);
    // A NULL column, a missing holder or a field without a type leaves value and mark untouched
    // and still counts as success; false is kept for an unknown id.
    if (!holder || holder->Indicator() == SQL_NULL_DATA || !type)
        return true;
    type->SetFromSqlValue(holder);
    field->SetValueSet(1);
    return true;
}

bool FILLDOCUMENT::SetFieldFromColumnData(uint16_t id, const SQLVALUE* piece, SQLLEN length)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    if (length == SQL_NULL_DATA) {
        field->SetValueSet(0);
        return true;
    }
    // Data is appended, not replaced, so a long value can arrive in several calls.
    if (DATATYPE* type = TypeOf(field))
        type->AppendSqlData(piece, length);
    return true;
}

bool FILLDOCUMENT::BeginFieldSqlTransfer(uint16_t id)
{
    DATATYPE* type = TypeOf(FindFieldById(id));
    if (!type)
        return false;
    type->BeginSqlTransfer();
    return true;
}

void FILLDOCUMENT::EndFieldSqlTransfer(uint16_t id)
{
    if (DATATYPE* type = TypeOf(FindFieldById(id)))
        type->EndSqlTransfer();
}

int16_t FILLDOCUMENT::GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length)
{
    DATATYPE* type = TypeOf(FindFieldById(id));
    if (!type)
        return 0;
    if (type->m_errorId != 0) {
        // A value that failed its check goes as NULL rather than as its text.
        *length = SQL_NULL_DATA;
        // The holder is left unfilled in this case; the length alone carries the NULL.
        return 1;
    }
    return type->GetSqlValue(holder, length);
}

int32_t FILLDOCUMENT::GetFieldTextLength(uint16_t id)
{
    DATATYPE* type = TypeOf(FindFieldById(id));
    // -1 tells a missing field or type apart from an empty text of length 0.
    return type ? type->GetTextLength() : -1;
}
