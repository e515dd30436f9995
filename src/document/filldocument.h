// The form document for filling a form in: the values typed into its fields are kept apart from
// the design as fill data, in the stream "DataStream" of the form's own file or in a plain file
// beside it (".qvx"), and a database control sees the document's commands first. The views and
// the database binding reach the fields through its field helpers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "database/databaseform.h"
#include "document/fdocument.h"

class DATABASECONTROL;
class HVLIST;
namespace stg {
class CArchive;
class Storage;
}

class FILLDOCUMENT : public FDOCUMENT, public DATABASEFORM {
public:
    // Fill data keyed by field id; any other mode is keyed by field name.
    static constexpr uint32_t kModeById = 0;
    static constexpr uint32_t kModeByName = 1;
    static constexpr uint16_t kEndId = 0xFFFF;

    FILLDOCUMENT();
    ~FILLDOCUMENT() override;

    // ---- Fill data ----
    // Null path: the stream "DataStream"; otherwise that file. With asChanges every value read
    // counts as changed and its field redraws.
    bool LoadFillData(bool asChanges, const std::string* path);
    // Null path: the form's path with the extension ".qvx". False, without a message, when the
    // file cannot be opened or the form has no path.
    bool LoadFillDataFromFile(bool asChanges, const std::string* path);
    // False, without a message, when the form has no "DataStream".
    bool LoadFillDataFromStream(bool asChanges);
    // All or nothing: a reading that fails leaves every field as it was.
    bool ReadFillData(stg::CArchive& ar, bool asChanges);
    // Stores the open editor's text first. With a path, that file; otherwise "DataStream",
    // with the auto-increment counter raised for a new record, in one commit.
    bool SaveFillData(uint32_t mode, const std::string* path, bool newRecord);
    // Written beside the file and renamed over it, so that a failed write keeps the old data.
    bool SaveFillDataToFile(uint32_t mode, const std::string* path);
    // "DataStream" written anew, then the form's file committed.
    bool SaveFillDataToStream(uint32_t mode);
    void WriteFillData(stg::CArchive& ar, uint32_t mode);

    // ---- Fields, for the views and the database binding ----
    // The id of the field open in the fill view, -1 without one.
    int GetCurrentFieldId() override;
    void ResetFieldChangeFlags() override;
    bool RedrawField(uint16_t id) override;
    void RedrawAllFields() override;
    void SetImageFieldStorage(const std::string& source) override { FDOCUMENT::SetImageFieldStorage(source); }
    void SetFieldSqlType(uint16_t id, int16_t sqlType, uint32_t precision, int16_t scale) override;
    void ResetFieldSqlTypes() override;
    bool IsAnyFieldModified() override;
    bool IsFieldModified(uint16_t id) override;
    bool IsDatabaseOpening() const;
    bool IsDatabaseTableMissing() const;
    void SetFieldLocked(uint16_t id, bool locked) override;
    void SetAllFieldsLocked(bool locked) override;

    // ---- The rest of what the database control reaches (filldocumentdb.cpp) ----
    FORMFIELDS* GetFormFields() override { return this; }
    std::string GetFormPathName() const override { return FormPathName(); }
    bool IsEmbeddedForm() const override { return IsEmbedded(); }
    void ResetFormDefaults() override;
    bool LoadOwnFillData() override { return LoadFillData(false, nullptr); }
    bool HasOwnFillData() override;
    bool SaveOwnFillData(bool newRecord) override { return SaveFillData(kModeById, nullptr, newRecord); }
    bool ValidateFormFields(bool editOnly, bool flag) override { return ValidateFields(editOnly, flag); }
    void IncrementFormCounter() override { IncrementCounter(); }
    void ActivateFillView() override { ActivateFillView(nullptr); }
    bool ClearFieldForFetch(uint16_t id) override;
    bool SetFieldFromBoundColumn(uint16_t id, const SQLVALUE* holder) override;
    bool SetFieldFromColumnData(uint16_t id, const SQLVALUE* piece, SQLLEN length) override;
    bool BeginFieldSqlTransfer(uint16_t id) override;
    void EndFieldSqlTransfer(uint16_t id) override;
    int16_t GetFieldParamValue(uint16_t id, SQLVALUE* holder, SQLLEN* length) override;
    int32_t GetFieldTextLength(uint16_t id) override;
    void* GetFormHostFrame() override { return GetHostFrame(); }
    // Without a fill view, makes the document's first view the active one.
    void ActivateFillView(void* view);
    DATABASECONTROL* GetDatabaseControl() const { return m_database.get(); }

    // ---- The document ----
    // Storing also writes the fill data into "DataStream"; a failure aborts the save.
    void Serialize(stg::CArchive& ar) override;
    // Every field takes its default anew (nothing is checked) and redraws.
    void ResetFieldDefaults(bool flag) override;
    // The database control sees every command first; without one every command counts as
    // handled and does nothing.
    bool OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo) override;
    // Opens the form, attaches a database control and reads the fill data from the form's own
    // file; damaged fill data is told, and the form opens with its fields' defaults.
    bool OnOpenDocument(const std::string& path) override;
    bool SaveModified() override;
    // Each of these stores the fill data as a new record and tells the server items.
    bool OnUpdateDocument() override;
    void OnDeactivate() override;
    bool OnSaveEmbedding(stg::Storage* storage) override;
    // Showing the form, or giving it an in-place frame, posts the command that opens the
    // database control's query.
    void OnShowDocument(bool show) override;
    void* CreateInPlaceFrame(void* parent) override;
    // An activation without a database control attaches a new one and opens its query.
    void OnFrameWindowActivate(bool activate) override;
    // The embedding counts as modified once it is read.
    bool OnOpenEmbedding(stg::Storage* storage) override;
    void EnableViews(bool enable) override;

    // ---- Sending and returned forms ----
    std::string LoadSendSubject() const override;
    // Whole form: a copy of the form with its fill data (the form's own file is left as it
    // is); otherwise the fill data alone, keyed by name, as "<base name>.qvx".
    bool SaveTempCopy(bool wholeForm) override;
    // Reads a returned form chosen from the inbox into the fields, as changes; the message is
    // deleted, when asked, only once its attachment has been read.
    void OnReadReturnedForm();
    bool CanReadReturnedForm() const;

    // The formula library's element lists own their elements: emptied from the head, each
    // deleted; the second is the list's destruction.
    static void EmptyOwnedList(HVLIST& list);
    static void DestroyOwnedList(HVLIST* list);

private:
    // The fill-data file of the path, or of the form's; false when there is none.
    bool FillFilePath(const std::string* path, std::string& out) const;
    // The form's own path, empty when it has none.
    std::string FormPathName() const;
    // A new control, attached to the form's data links; none when that fails.
    bool AttachNewControl();
    // Writes "DataStream" anew, uncommitted: the caller's commit takes it along.
    bool StoreFillDataStream(uint32_t mode);
    // "DataStream", with the raised counter for a new record, committed at once; on failure
    // the streams and the counter stay as they were.
    bool StoreOwnFillData(uint32_t mode, bool newRecord);
    // Commits the field pictures into the form: before a fill-data file names new ones, and
    // once it is saved (then the given-up ones go).
    bool CommitImageValues(bool saved);
    // The open editor's text becomes its field's value before the fill data is written.
    void StoreEditorText();
    // The fields of the field order, then the system fields.
    template <class Action>
    void ForEachField(Action action);

    std::unique_ptr<DATABASECONTROL> m_database;
};
