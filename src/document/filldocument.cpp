/*
 * Carries the fill-in side of the form: it walks the fields to read or reset their change marks,
 * SQL types, locks and defaults, and ties opening, saving, embedding and activation to the fill
 * data and the database control. The control in m_database is the shared state: opening a file
 * replaces it, deactivation drops it, and the next frame activation makes a new one. Text in an
 * open editor is not part of its field's value until the edit ends, so Serialize stores it before
 * writing the stream, and the tests for modified fields ask the windows as well.
 */
#include "document/filldocument.h"

#include <new>

#include "database/databasecontrol.h"
#include "document/core/cintexception.h"
#include "document/core/cmdtarget.h"
#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "document/core/hvlist.h"
#include "document/documentwindows.h"
#include "document/fieldaccess.h"
#include "document/fobjrefarray.h"
#include "document/formobj.h"
#include "fields/datatype.h"
#include "platform/storage/bytearchive.h"
#include "platform/storage/compoundstorage.h"
#include "platform/uiservices/uiservices.h"

FILLDOCUMENT::FILLDOCUMENT() = default;

FILLDOCUMENT::~FILLDOCUMENT() = default;

// Null entries in the field order and objects that are not fields are passed over. The system
// fields hang in a linked list of their own, so a loop over the field order alone, as in
// RedrawAllFields, does not reach them.
template <class Action>
void FILLDOCUMENT::ForEachField(Action action)
{
    for (int16_t i = 0; i < GetFieldOrder().GetCount(); ++i) {
        FORMOBJ* o = GetFieldOrder().GetAt(i);
        if (FieldAccess* field = o ? o->AsField() : nullptr)
            action(*field);
    }
    for (FORMOBJ* o = GetSystemFields().GetHead(); o; o = o->GetNext()) {
        if (FieldAccess* field = o->AsField())
            action(*field);
    }
}

std::string FILLDOCUMENT::FormPathName() const
{
    // The file last opened or saved stands in while the document has no path name yet.
    return GetPathName().empty() ? GetFormPath() : GetPathName();
}

bool FILLDOCUMENT::FillFilePath(const std::string* path, std::string& out) const
{
    if (path) {
        // A given path is used as it stands, extension included. An empty one is refused, not
        // replaced by the form's path.
        out = *path;
        return !out.empty();
    }
    // Without a path of its own the form has no fill-data file: the working directory is
    // no place for one.
    const std::string form = FormPathName();
    if (form.empty())
        return false;
    const size_t slash = form.rfind('/');
    const size_t dot = form.rfind('.');
    // A dot starts an extension only when it stands in the last part of the path.
    // "/forms/order.v2.abc" becomes "/forms/order.v2.qvx"; in "/forms.v2/order" the dot lies
    // before the last slash, so nothing is cut and the result is "/forms.v2/order.qvx".
    const size_t baseEnd = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : form.size();
    out = form.substr(0, baseEnd) + ".qvx";
    return true;
}

void FILLDOCUMENT::StoreEditorText()
{
    DOCUMENTWINDOWS& windows = GetWindows();
    FieldAccess* active = windows.GetActiveField();
    if (!active)
        return;
    // Stored without the type's check, so that half-typed text is kept as it stands.
    windows.EndFieldEdit(true, false);
    // Storing the text ended the edit, so the editor is opened again on the same field and the
    // user can go on typing after a save.
    windows.BeginFieldEdit(active);
}

// ---- fields ----

int FILLDOCUMENT::GetCurrentFieldId()
{
    FieldAccess* active = GetWindows().GetActiveField();
    // The lookups by id take unsigned 16-bit values, so -1 cannot be mistaken for a field.
    return active ? active->GetFieldId() : -1;
}

void FILLDOCUMENT::ResetFieldChangeFlags()
{
    // Every field, not just the system fields: afterwards no field counts as changed.
    ForEachField([](FieldAccess& field) {
        if (DATATYPE* type = field.GetDataType())
            type->m_modified = 0;
    });
    GetWindows().ActivateFirstField();
    // An embedded form keeps its own modified mark although its fields no longer count as changed.
    if (!IsEmbedded())
        SetModified(false);
    NotifyChanged();
}

bool FILLDOCUMENT::RedrawField(uint16_t id)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    GetWindows().RedrawField(field);
    return true;
}

void FILLDOCUMENT::RedrawAllFields()
{
    // The system fields stand on no page.
    DOCUMENTWINDOWS& windows = GetWindows();
    for (int16_t i = 0; i < GetFieldOrder().GetCount(); ++i) {
        FORMOBJ* o = GetFieldOrder().GetAt(i);
        if (FieldAccess* field = o ? o->AsField() : nullptr)
            windows.RedrawField(field);
    }
}

void FILLDOCUMENT::SetFieldSqlType(uint16_t id, int16_t sqlType, uint32_t precision, int16_t scale)
{
    FieldAccess* field = FindFieldById(id);
    if (DATATYPE* type = field ? field->GetDataType() : nullptr)
        type->SetSqlType(sqlType, precision, scale);
}

void FILLDOCUMENT::ResetFieldSqlTypes()
{
    ForEachField([](FieldAccess& field) {
        if (DATATYPE* type = field.GetDataType())
            type->SetSqlType(0, 0, 0);
    });
}

bool FILLDOCUMENT::IsAnyFieldModified()
{
    DOCUMENTWINDOWS& windows = GetWindows();
    // Text still in the editor has not reached its field's value, so m_modified alone would miss
    // it.
    if (windows.GetActiveField() && windows.IsEditorTextChanged())
        return true;
    bool modified = false;
    ForEachField([&](FieldAccess& field) {
        if (DATATYPE* type = field.GetDataType())
            modified = modified || type->m_modified != 0;
    });
    return modified;
}

bool FILLDOCUMENT::IsFieldModified(uint16_t id)
{
    FieldAccess* field = FindFieldById(id);
    if (!field)
        return false;
    DOCUMENTWINDOWS& windows = GetWindows();
    // The changed editor text belongs to the active field; for another id the stored mark alone
    // decides.
    if (windows.GetActiveField() == field && windows.IsEditorTextChanged())
        return true;
    DATATYPE* type = field->GetDataType();
    return type && type->m_modified != 0;
}

bool FILLDOCUMENT::IsDatabaseOpening() const
{
    return m_database && m_database->IsDatabaseOpening();
}

bool FILLDOCUMENT::IsDatabaseTableMissing() const
{
    return m_database && m_database->IsTableMissing();
}

void FILLDOCUMENT::SetFieldLocked(uint16_t id, bool locked)
{
    if (FieldAccess* field = FindFieldById(id))
        field->SetLocked(locked);
}

void FILLDOCUMENT::SetAllFieldsLocked(bool locked)
{
    ForEachField([&](FieldAccess& field) { field.SetLocked(locked); });
}

void FILLDOCUMENT::ActivateFillView(void* view)
{
    (void)view;  // the windows know the document's first view
    DOCUMENTWINDOWS& windows = GetWindows();
    if (!windows.HasFillView())
        windows.ActivateView();
}

// ---- the document ----

void FILLDOCUMENT::Serialize(stg::CArchive& ar)
{
    FDOCUMENT::Serialize(ar);
    if (!ar.IsStoring())
        return;
    // The save that is under way commits the file with "Contents": one commit for both.
    StoreEditorText();
    // The stream is keyed by field id and left uncommitted here. Serialize returns nothing, so a
    // failure has to leave as an exception.
    if (!StoreFillDataStream(kModeById))
        throw CUserException();
}

void FILLDOCUMENT::ResetFieldDefaults(bool flag)
{
    (void)flag;
    DOCUMENTWINDOWS& windows = GetWindows();
    // Read once, so that all fields of one reset are given the same counter value.
    const uint32_t counter = GetCounter();
    for (int16_t i = 0; i < GetFieldOrder().GetCount(); ++i) {
        FORMOBJ* o = GetFieldOrder().GetAt(i);
        FieldAccess* field = o ? o->AsField() : nullptr;
        if (!field)
            continue;
        // A field without a data type has no value to reset but is still redrawn.
        if (field->GetDataType())
            field->ResetValue(counter);
        windows.RedrawField(field);
    }
}

bool FILLDOCUMENT::OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
{
    if (!m_database)
        return true;
    // The order decides who gets a command: what the control handles ends here, then comes the one
    // command of this class, and the rest goes to the base document.
    if (m_database->OnCmdMsg(id, code, extra, handlerInfo))
        return true;
    if (id == cmd::ReadReturnedForm) {
        if (code == CN_COMMAND)
            OnReadReturnedForm();
        else if (code == CN_UPDATE_COMMAND_UI && extra)
            static_cast<CCmdUI*>(extra)->Enable(CanReadReturnedForm());
        // Other codes for this id come back as unhandled without the base class being asked.
        return code == CN_COMMAND || code == CN_UPDATE_COMMAND_UI;
    }
    return FDOCUMENT::OnCmdMsg(id, code, extra, handlerInfo);
}

bool FILLDOCUMENT::AttachNewControl()
{
    // The assignment frees a control already held. If attaching fails the new one is dropped as
    // well, so after this method a non-null m_database means an attached control.
    m_database = DATABASECONTROL::CreateObject();
    if (m_database && !m_database->AttachDatabase(&GetDataLinks(), this))
        m_database.reset();
    return m_database != nullptr;
}

bool FILLDOCUMENT::OnOpenDocument(const std::string& path)
{
    // The host's linking option would renew the document's running-object registration;
    // there is no running-object table here, so there is nothing to renew.
    (void)HostApp().GetLinkingOption();

    // A file whose owner may not write it is opened for reading only.
    const bool readOnly = IsReadOnlyFile(path);
    // Shared reading is meant for the base class's opening alone. It is switched off before the
    // result is looked at, so a failed opening resets it too.
    if (readOnly)
        SetShareRead(true);
    const bool opened = FDOCUMENT::OnOpenDocument(path);
    if (readOnly)
        SetShareRead(false);
    if (!opened)
        return false;

    // The control of the form opened before goes first, so the new one does not attach beside it.
    m_database.reset();
    // The control attaches to the opened file's data source.
    const std::string pathName = GetPathName();
    const std::string title = GetTitle();
    // AttachDatabase is given this document, which answers GetFormPathName from the path set here,
    // so the opened file's path must be in place during the attach. Afterwards the former path
    // returns, and the title last, so that a title changed along with the path does not stay.
    SetPathName(path, false);
    if (!AttachNewControl())
        return false;
    SetPathName(pathName, false);
    SetTitleText(title);

    GetWindows().EnableViews(false);
    stg::Storage* root = GetRootStorage();
    // A form without the stream skips the loading and opens without a message; the message is for
    // a stream that is present but cannot be read.
    if (root && root->HasElement("DataStream") && !LoadFillData(false, nullptr)) {
        // The fields keep what the form gave them; the form opens all the same.
        ui::AfxMessageBox(ids::FillDataDamaged, ui::MB_ICONEXCLAMATION);
    }
    return true;
}

bool FILLDOCUMENT::SaveModified()
{
    // A false from the control ends the matter before the base class is asked about the document
    // itself.
    if (m_database && !m_database->SaveIfModified(true))
        return false;
    return FDOCUMENT::SaveModified();
}

bool FILLDOCUMENT::OnUpdateDocument()
{
    // The change is announced even after a failed save; the caller learns of the failure from the
    // result.
    const bool saved = SaveFillData(kModeById, nullptr, true);
    NotifyChanged();
    return saved;
}

void FILLDOCUMENT::OnDeactivate()
{
    // The fill data is stored while the control still exists, and a failed save does not hold up
    // the deactivation. Releasing the control afterwards is what lets OnFrameWindowActivate attach
    // a new one later.
    SaveFillData(kModeById, nullptr, true);
    NotifyChanged();
    m_database.reset();
    FDOCUMENT::OnDeactivate();
}

bool FILLDOCUMENT::OnSaveEmbedding(stg::Storage* storage)
{
    const bool saved = SaveFillData(kModeById, nullptr, true);
    NotifyChanged();
    // The base class gets the storage only once the fill data is stored; otherwise the result is
    // false and it is not called.
    return saved && FDOCUMENT::OnSaveEmbedding(storage);
}

void FILLDOCUMENT::OnShowDocument(bool show)
{
    if (show)
        GetWindows().PostCommand(cmd::OpenQuery);
    FDOCUMENT::OnShowDocument(show);
}

void* FILLDOCUMENT::CreateInPlaceFrame(void* parent)
{
    void* frame = FDOCUMENT::CreateInPlaceFrame(parent);
    // Without a frame no command is posted, and the null goes back to the caller.
    if (frame)
        GetWindows().PostCommand(cmd::OpenQuery);
    return frame;
}

void FILLDOCUMENT::OnFrameWindowActivate(bool activate)
{
    FDOCUMENT::OnFrameWindowActivate(activate);
    // A failed attach leaves m_database empty, so the next activation tries again. With a control
    // already in place the query is not opened anew.
    if (activate && !m_database && AttachNewControl())
        m_database->OpenQuery();
}

bool FILLDOCUMENT::OnOpenEmbedding(stg::Storage* storage)
{
    const bool opened = FDOCUMENT::OnOpenEmbedding(storage);
    SetModifiedFlag(true);
    return opened;
}

void FILLDOCUMENT::EnableViews(bool enable)
{
    GetWindows().EnableViews(enable);
}

void FILLDOCUMENT::EmptyOwnedList(HVLIST& list)
{
    // Each element is unlinked before it is deleted, so the list does not point at freed memory.
    // Removing the head also moves the loop on until GetFirst gives null.
    while (HVELEMENT* element = list.GetFirst()) {
        list.Remove(element);
        delete element;
    }
}

void FILLDOCUMENT::DestroyOwnedList(HVLIST* list)
{
    if (!list)
        return;
    EmptyOwnedList(*list);
    delete list;
}
