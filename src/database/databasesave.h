// Writing one record of a form to its link's table and deleting one: a statement of its own
// on the connection, the form's values as parameters (long texts passed at execution), and a
// write that counts only when it changed exactly the one row meant. The database control saves
// and deletes through these; the main cursor is left alone.
#pragma once

#include <sql.h>

#include <cstdint>
#include <optional>

class DATALINK;
class DATATYPE;
class FORMFIELDS;

// The form's values by field tag, as the writer reads them for the parameters.
class RECORDVALUES {
public:
    // The data type of the field with the tag, null when the form has no such field.
    virtual DATATYPE* GetFieldDataType(uint16_t tag) = 0;

protected:
    ~RECORDVALUES() = default;
};

enum class RecordWrite {
    Written,  // the one row was inserted, changed or deleted
    Failed,   // refused or not possible (already told to the user); nothing was written
    Gone,     // no row has the shown record's key any more (told to the user)
};

// A new record is inserted with every column, its key (when given) taken by the link's key
// column. An existing one is updated in its changed columns only, found by shownKey: the key
// fetched for the row on screen, never whatever a holder last held. Without shownKey an
// existing record cannot be written: Failed, no statement prepared.
RecordWrite WriteRecordSQL(SQLHDBC dbc, DATALINK& link, FORMFIELDS* fields, RECORDVALUES& values, bool newRecord,
                           std::optional<int32_t> key);
// Deletes the row with the key.
RecordWrite DeleteRecordSQL(SQLHDBC dbc, DATALINK& link, int32_t key);
