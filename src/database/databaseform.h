// What the database control reaches of the form it fills: the fill document implements it,
// so that the control needs no document class. Fields are named by their ids; an id without
// a field makes the field operations answer false and change nothing.
#pragma once

#include <cstdint>
#include <string>

#include <sql.h>

class FORMFIELDS;
class SQLVALUE;

class DATABASEFORM {
public:
    // ---- The form ----
    // The fields as the database binding sees them (names, value classes, change flags).
    virtual FORMFIELDS* GetFormFields() = 0;
    // The form's own path, empty when it has none.
    virtual std::string GetFormPathName() const = 0;
    // Embedded forms keep their data in the form file.
    virtual bool IsEmbeddedForm() const { return false; }
    // No field counts as changed any more; the fill view shows the values anew.
    virtual void ResetFieldChangeFlags() = 0;
    // Every field of the form redraws.
    virtual void RedrawAllFields() = 0;
    virtual bool RedrawField(uint16_t id) = 0;
    // The windows that show the form take input, or not while the query opens.
    virtual void EnableViews(bool enable) = 0;
    // Where the values of image fields live: "NoAccess" the form's own "ImageFieldStorage",
    // another text the file of that name, empty none.
    virtual void SetImageFieldStorage(const std::string& source) = 0;
    // Every field takes its default anew; the formulas count as out of date.
    virtual void ResetFormDefaults() = 0;
    // The form's own fill data ("DataStream"): read without marking changes, or written as
    // the current record (the counter raised for a new one).
    virtual bool LoadOwnFillData() = 0;
    virtual bool HasOwnFillData() = 0;
    virtual bool SaveOwnFillData(bool newRecord) = 0;
    // Ends or checks the field being edited; false when a field refuses (it has told why).
    virtual bool ValidateFormFields(bool editOnly, bool flag) = 0;
    virtual bool IsAnyFieldModified() = 0;
    // Raises the form's auto-increment counter after a new record was written.
    virtual void IncrementFormCounter() = 0;
    // The field open in the fill view, -1 without one.
    virtual int GetCurrentFieldId() = 0;
    // Makes the fill view (or the first view) active before a question.
    virtual void ActivateFillView() = 0;
    // The form's content changed for its server items (embedded copies redraw).
    virtual void NotifyContentChanged() {}

    // ---- Field locks and column types ----
    virtual void SetFieldLocked(uint16_t id, bool locked) = 0;
    virtual void SetAllFieldsLocked(bool locked) = 0;
    virtual void SetFieldSqlType(uint16_t id, int16_t sqlType, uint32_t precision, int16_t scale) = 0;
    virtual void ResetFieldSqlTypes() = 0;

    // ---- Column transfer (the field's data type does the work) ----
    // Empties the value before a fetch; the field counts as holding a value.
    virtual bool ClearFieldForFetch(uint16_t id) = 0;
    // A fetched short column; a NULL one changes nothing.
    virtual bool SetFieldFromBoundColumn(uint16_t id, const SQLVALUE* holder) = 0;
    // One piece of a long column, length bytes in the holder's buffer; SQL_NULL_DATA clears
    // the value-set flag.
    virtual bool SetFieldFromColumnData(uint16_t id, const SQLVALUE* piece, SQLLEN length) = 0;
    // Starts and ends handing the value out as a statement parameter.
    virtual bool BeginFieldSqlTransfer(uint16_t id) = 0;
    virtual void EndFieldSqlTransfer(uint16_t id) = 0;
    // The value (or its next piece for a long one) as a parameter: 1 when it is complete
    // (no piece left), 2 when a piece went and more follow, 0 without a field. The length
    // is SQL_NULL_DATA for a value that failed its check.
    virtual int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) = 0;
    // The length of the value as text, -1 without a field.
    virtual int32_t GetFieldTextLength(uint16_t id) = 0;

    // ---- Frames ----
    // The frame that holds the document's toolbars and the host frame, as opaque handles.
    virtual void* GetFormToolbarFrame() { return nullptr; }
    virtual void* GetFormHostFrame() { return nullptr; }
    // The database toolbar: absent, hidden or shown; toggled through the main frame.
    enum class ToolbarState { Absent, Hidden, Shown };
    virtual ToolbarState GetDatabaseToolbarState() { return ToolbarState::Absent; }
    virtual void ToggleDatabaseToolbar() {}

protected:
    ~DATABASEFORM() = default;
};
