// Sending a filled form, and reading a returned one back from the inbox.
#include <unistd.h>

#include <string>

#include "database/databasecontrol.h"
#include "document/core/enginestrings.h"
#include "document/documentwindows.h"
#include "document/filldocument.h"
#include "document/fmapilib.h"
#include "document/fsendstate.h"
#include "document/senddialogs.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr unsigned kFillDataExtension = 460;
constexpr unsigned kMailSystemInvalid = 1181;
constexpr unsigned kReturnedFormUnreadable = 1185;
constexpr unsigned kNoMailFolder = 1186;

// Both kinds of slash end a folder name, and only the last extension goes: "C:\forms\order.v2.abc"
// gives "order.v2". A dot in first place is part of the name, so ".abc" stays whole.
std::string BaseNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0)
        file.erase(dot);
    return file;
}

}  // namespace

std::string FILLDOCUMENT::LoadSendSubject() const
{
    return EngineStrings().Load(ids::FillSubjectPrefix);
}

bool FILLDOCUMENT::SaveTempCopy(bool wholeForm)
{
    // The copy carries the fill data in its own "DataStream"; the user's file is not touched.
    if (wholeForm)
        return SaveSendCopy(true);
    FSENDSTATE& state = SendState();
    // The copy of an earlier sending goes before the state is filled for the new one.
    state.RemoveTempCopy();
    std::string extension = EngineStrings().Load(kFillDataExtension);
    // The string table may yield no extension; the file then gets the usual one.
    if (extension.empty())
        extension = ".qvx";
    const std::string path = NewSendFilePath(extension);
    if (path.empty())
        return false;
    state.madeTempCopy = true;
    // Passing false for the new record keeps this a plain copy of the values: sending is not a
    // reason to raise the form's counter.
    if (!SaveFillData(kModeByName, &path, false)) {
        state.RemoveTempCopy();
        return false;
    }
    state.attachmentPath = path;
    // A form without a path is named by its title. With the extension ".qvx", "/forms/order.abc"
    // is shown to the receiver as "order.qvx", whatever the temporary file is called.
    state.displayName = BaseNameOf(GetPathName().empty() ? GetTitle() : GetPathName()) + extension;
    mail::MapiFileDesc file;
    file.lpszPathName = path;
    file.lpszFileName = state.displayName;
    // Replaces the whole attachment list, so files from an earlier sending do not go along.
    state.message.lpFiles.assign(1, file);
    return true;
}

bool FILLDOCUMENT::CanReadReturnedForm() const
{
    // With a control attached, the command is open on a new record or without access; OnCmdMsg
    // uses this answer to enable it.
    return !m_database || m_database->IsNewRecord() || m_database->IsNoAccess();
}

void FILLDOCUMENT::OnReadReturnedForm()
{
    FMAPILIB lib;
    if (!lib.Load()) {
        ui::AfxMessageBox(kMailSystemInvalid);
        return;
    }
    if (!lib.Logon()) {
        ui::AfxMessageBox(kNoMailFolder);
        return;
    }
    SENDDIALOGS* dialogs = InstalledSendDialogs::Get();
    std::string id;
    bool deleteAfterReading = false;
    // Missing dialogs and a cancelled choice both end the command without a message.
    if (!dialogs || !dialogs->ChooseReturnedForm(lib, BaseNameOf(GetPathName()), id, deleteAfterReading))
        return;
    mail::SimpleMapi& mapi = *lib.Mapi();
    mail::MapiMessage* message = nullptr;
    // On success the message belongs to the caller until MAPIFreeBuffer, so the later steps run
    // through to the end of the method and do not return early.
    if (mapi.MAPIReadMail(lib.Session(), 0, id, 0, 0, &message) != mail::SUCCESS_SUCCESS) {
        ui::AfxMessageBox(kReturnedFormUnreadable);
        return;
    }
    DOCUMENTWINDOWS& windows = GetWindows();
    FieldAccess* active = windows.HasFillView() ? windows.GetActiveField() : nullptr;
    // The edit ends with the type's check before the values are loaded, so that old editor text is
    // not stored over a value just read. The editor opens again afterwards, whether or not the
    // loading worked.
    if (active)
        windows.EndFieldEdit(true, true);
    GetFormulas().SetAllOutOfDate();
    bool loaded = false;
    // The first attachment alone is read. A message without one leaves loaded false and is
    // reported as unreadable.
    if (!message->lpFiles.empty()) {
        const std::string& path = message->lpFiles[0].lpszPathName;
        loaded = LoadFillData(true, &path);
    }
    if (active)
        windows.BeginFieldEdit(active);
    // The decoded files are the mail layer's; a file that cannot be removed goes with its folder.
    for (const mail::MapiFileDesc& file : message->lpFiles)
        unlink(cp1252::ToUtf8(file.lpszPathName).c_str());
    if (!loaded)
        ui::AfxMessageBox(kReturnedFormUnreadable);
    else if (deleteAfterReading)
        mapi.MAPIDeleteMail(lib.Session(), 0, id, 0, 0);
    // Freed last, because the path and the loop over the files refer to strings inside the
    // message.
    mapi.MAPIFreeBuffer(message);
}
