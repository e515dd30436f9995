// Writing one record of a form to its link's table and deleting one: a statement of its own
// on the connection, the form's values as parameters (long texts passed at execution), and a
// write that counts only when it changed exactly the one row meant. The database control saves
// and deletes through these; the main cursor is left alone.
#pragma once

#include <sql.h>

#include <cstdint>
#include <optional>

class DATALINK;
class FORMFIELDS;
class SQLVALUE;

// The form's values by field id, handed out as statement parameters by the field's data type.
class RECORDVALUES {
public:
    // Starts and ends handing the value out; false without a field.
    virtual bool BeginFieldSqlTransfer(uint16_t id) = 0;
    virtual void EndFieldSqlTransfer(uint16_t id) = 0;
    // The value (or its next piece for a long one): 1 when it is complete, 2 when a piece
    // went and more follow, 0 without a field. SQL_NULL_DATA for a value that failed its check.
    virtual int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) = 0;

protected:
    ~RECORDVALUES() = default;
};

enum class RecordWrite {
    Written,  // the one row was inserted, changed or deleted
    Failed,   // refused or not possible (already told to the user); nothing was written
    Gone,     // no row has the shown record's key any more (told to the user)
};

// A new record is inserted with every column, its key (when given) taken by the link's key
// column. An existing one is updated in its changed columns only, found by key: the key
// fetched for the row on screen, never whatever a holder last held. Without a key an
// existing record cannot be written: Failed, no statement prepared.
RecordWrite WriteLinkRecord(SQLHDBC dbc, DATALINK& link, FORMFIELDS* fields, RECORDVALUES& values, bool newRecord,
                            std::optional<int32_t> key);
// Deletes the row with the key.
RecordWrite DeleteLinkRecord(SQLHDBC dbc, DATALINK& link, int32_t key);
