// Sending a form document by mail or through the fax program.
#include <algorithm>
#include <string>

#include "document/core/cmdtarget.h"
#include "document/documentwindows.h"
#include "document/dc/viewdc.h"
#include "document/faxwait.h"
#include "document/fdocument.h"
#include "document/fieldaccess.h"
#include "document/flayout.h"
#include "document/fmapilib.h"
#include "document/fsendstate.h"
#include "document/senddialogs.h"
#include "document/sendtexts.h"
#include "fields/datatype.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/fax/faxprogram.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr unsigned kSendSubjectPrefix = 416;
constexpr unsigned kCannotPrepare = 419;
constexpr unsigned kFaxNotStarted = 583;
constexpr unsigned kSendMailFailed = 1182;
constexpr unsigned kBadRecipient = 1183;
constexpr unsigned kFaxFailed = 1184;
constexpr unsigned kNoFaxNumber = 32932;
// The kSys ids are passed to FindFieldByNameId to look up fields of the form; the ids above them
// are texts to show or load.
constexpr unsigned kSysFaxNumber = 399;
constexpr unsigned kSysMailAddress = 413;
constexpr unsigned kSysSubject = 414;
constexpr unsigned kSysFaxRecipient = 474;
constexpr unsigned kSysMailRecipient = 475;
// Bounds the display name only, in bytes; the attachment path itself stays whole.
constexpr size_t kMaxPathText = 259;

// The text of the system field named by that string, empty when there is none.
std::string SystemFieldText(const FDOCUMENT& doc, unsigned nameId)
{
    FieldAccess* field = doc.FindFieldByNameId(nameId);
    DATATYPE* type = field ? field->GetDataType() : nullptr;
    std::string text;
    // A failed read may have left something in text, so an empty string is returned instead of it.
    if (!type || !type->GetValueText(text))
        return {};
    return text;
}

// The recipient from the form's system fields, else from the dialog; false when cancelled.
bool PromptRecipient(const FDOCUMENT& doc, bool fax, std::string& name, std::string& address)
{
    // The prefix goes on only when there is an address: fax number 5551234 becomes "FAX:5551234",
    // while an empty one stays empty and still counts as missing.
    const std::string prefix = fax ? "FAX:" : "";
    name.clear();
    address.clear();
    const std::string fieldAddress = SystemFieldText(doc, fax ? kSysFaxNumber : kSysMailAddress);
    if (!fieldAddress.empty())
        address = prefix + fieldAddress;
    name = SystemFieldText(doc, fax ? kSysFaxRecipient : kSysMailRecipient);
    // One of the two is enough to skip the dialog, so a form that fills only the recipient's name
    // returns true with an empty address.
    if (!name.empty() || !address.empty())
        return true;
    SENDDIALOGS* dialogs = InstalledSendDialogs::Get();
    std::string typedName, typedAddress;
    // With no dialogs installed this ends like a cancel, and both outputs stay empty.
    if (!dialogs || !dialogs->AskRecipient(!fax, typedName, typedAddress))
        return false;
    name = typedName;
    if (!typedAddress.empty())
        address = prefix + typedAddress;
    return true;
}

// The folder is cut off first, so a dot in a folder name is not taken for the extension.
// "C:\forms\order.v2.qvm" gives "order.v2"; a name whose only dot comes first, such as ".qvm", is
// kept whole.
std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    if (dot != std::string::npos && dot > 0)
        file.erase(dot);
    return file;
}

std::string FileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Made on first use and then kept, so the references that SendDocument, SaveSendCopy and
// SendPreparedMessage hold all reach the same message and paths.
FSENDSTATE& FDOCUMENT::SendState()
{
    if (!m_sendState)
        m_sendState = std::make_shared<FSENDSTATE>();
    return *m_sendState;
}

const mail::MapiMessage& FDOCUMENT::GetSendMessage()
{
    return SendState().message;
}

std::string FDOCUMENT::LoadSendSubject() const
{
    return EngineStrings().Load(kSendSubjectPrefix);
}

// The first non-empty choice wins: the form's subject field, the file's name without extension,
// then a fixed word for a document that has no path.
std::string FDOCUMENT::SendTitle() const
{
    std::string subject = SystemFieldText(*this, kSysSubject);
    if (!subject.empty())
        return subject;
    if (!GetPathName().empty())
        return BaseName(GetPathName());
    return "Temp";
}

// Returns an empty string when the folder cannot be made or its path cannot be spelled in the
// engine's code page. The counter rises with each call that has a folder, so a second copy gets a
// new name: after afx4.qvm comes afx5.qvm.
std::string FDOCUMENT::NewSendFilePath(const std::string& extension)
{
    FSENDSTATE& state = SendState();
    if (!state.folder)
        state.folder = mail::PrivateFolder::Create();
    if (!state.folder)
        return {};
    // Engine paths are Windows-1252 text; a folder that has no such spelling cannot be used.
    const std::string path = state.folder->FilePath("afx" + std::to_string(++state.counter) + extension);
    std::string text = cp1252::FromUtf8(path);
    // Converting back and comparing shows whether the first conversion lost a character; a lossy
    // path would name another place.
    return cp1252::ToUtf8(text) == path ? text : std::string();
}

bool FDOCUMENT::SaveTempCopy(bool fax)
{
    // An installed fax program gets pages drawn from the open document, so no copy is made for it.
    // Otherwise a copy is needed when the document has no file or has changes the file lacks; an
    // unmodified file is attached itself.
    return SaveSendCopy(!(fax && fax::IsFaxInstalled()) && (GetPathName().empty() || IsModified()));
}

// Fills in the attachment's path, its display name and the message's file entry. It fails only
// while making the copy; without one, the document's own path is used as it stands.
bool FDOCUMENT::SaveSendCopy(bool copy)
{
    FSENDSTATE& state = SendState();
    state.RemoveTempCopy();
    state.attachmentPath.clear();
    const DOCTEMPLATE* docTemplate = GetDocTemplate();
    const std::string extension =
        docTemplate && !docTemplate->defaultExtension.empty() ? docTemplate->defaultExtension : ".qvm";
    if (copy) {
        const std::string path = NewSendFilePath(extension);
        if (path.empty())
            return false;
        const bool wasModified = IsModified();
        m_imageSourceStorage = m_rootStorage.get();
        // With remembering off, the save leaves the document's path alone and, if a file was
        // loaded, returns to that file afterwards.
        SetRemember(false);
        const bool saved = SaveFormStorage(path);  // puts the save options back
        // Sending must not change whether the document counts as modified, so the flag is restored
        // after a failed save too.
        SetModifiedFlag(wasModified);
        if (!saved) {
            state.RemoveTempCopy();
            return false;
        }
        // Set only once the copy is complete. It tells a file made here from the document's own
        // file, which attachmentPath names in the other branch.
        state.madeTempCopy = true;
        state.attachmentPath = path;
    } else {
        // The whole path: a shortened one would name another file.
        state.attachmentPath = GetPathName();
    }
    if (!GetPathName().empty()) {
        state.displayName = FileName(GetPathName());
    } else {
        state.displayName = GetTitle();
        // Every asterisk is dropped from the title, and the template's extension is added only if
        // no dot is left: "Order 7*" becomes "Order 7.qvm" with that extension, while "Offer 1.2"
        // stays as it is.
        state.displayName.erase(std::remove(state.displayName.begin(), state.displayName.end(), '*'),
                                state.displayName.end());
        if (state.displayName.find('.') == std::string::npos && docTemplate)
            state.displayName += docTemplate->defaultExtension;
    }
    state.displayName = state.displayName.substr(0, kMaxPathText);
    mail::MapiFileDesc file;
    file.lpszPathName = state.attachmentPath;
    file.lpszFileName = state.displayName;
    state.message.lpFiles.assign(1, file);
    return true;
}

// Returns true only when the message or fax went out. The order matters: fields are validated, the
// recipient settled, the attachment made, and the subject and recipient entered before
// SendPreparedMessage reads the shared state.
bool FDOCUMENT::SendDocument(bool skipSave, bool fax, const std::string* name, const std::string* address)
{
    DOCUMENTWINDOWS& windows = GetWindows();
    // Noted before validation and sending, so that editing can resume in the same field at the
    // end; null without a fill view.
    FieldAccess* active = windows.HasFillView() ? windows.GetActiveField() : nullptr;
    if (!ValidateFields(false, false))
        return false;
    FSENDSTATE& state = SendState();
    // Either argument being non-empty bypasses the form's fields and the dialog; the other is then
    // taken as empty, not looked up.
    if ((name && !name->empty()) || (address && !address->empty())) {
        state.name = name ? *name : std::string();
        state.address = address ? *address : std::string();
    } else if (!PromptRecipient(*this, fax, state.name, state.address)) {
        return false;
    }
    // Texts from fields or the user go into mail headers and command lines.
    state.name = FoldLineEnds(state.name);
    // Fax recipients are not checked here; SendByFax has MakeRecipientCommand do it.
    if (!fax && !IsUsableMailAddress(state.address)) {
        ui::AfxMessageBox(kBadRecipient);
        return false;
    }
    // Clears the recipients and files of an earlier send. It must precede SaveTempCopy, which puts
    // the attachment into this message; with skipSave the message has none.
    state.message = mail::MapiMessage{};
    if (!skipSave && !SaveTempCopy(fax)) {
        ui::AfxMessageBox(kCannotPrepare);
        return false;
    }
    state.subject = FoldLineEnds(LoadSendSubject() + SendTitle());
    state.message.lpszSubject = state.subject;
    // A fax dialog confirmed with both boxes blank gets here with nothing to add, so the recipient
    // list can be empty.
    if (!state.name.empty() || !state.address.empty()) {
        mail::MapiRecipDesc recipient;
        recipient.ulRecipClass = mail::MAPI_TO;
        recipient.lpszName = state.name;
        recipient.lpszAddress = state.address;
        state.message.lpRecips.assign(1, recipient);
    }
    bool sent = false;
    try {
        ui::WaitCursor wait;
        sent = SendPreparedMessage(fax);
    } catch (...) {
        // The temporary copy has to last until sending ends, so it is removed here on an exception
        // and below on a normal return.
        state.RemoveTempCopy();
        throw;
    }
    state.RemoveTempCopy();
    if (active)
        windows.BeginFieldEdit(active);
    return sent;
}

bool FDOCUMENT::SendPreparedMessage(bool fax)
{
    // The same test as in SaveTempCopy, and the two must agree: that one skips the copy because
    // this path needs no file. A fax without the program goes out as mail.
    if (fax && fax::IsFaxInstalled())
        return SendByFax();
    FMAPILIB lib;
    if (!lib.Load()) {
        ui::AfxMessageBox(1180);
        return false;
    }
    const mail::MapiMessage& message = SendState().message;
    const mail::ULONG result = lib.Mapi()->MAPISendMail(0, 0, message, SendMailFlags(message), 0);
    if (result == mail::SUCCESS_SUCCESS)
        return true;
    // A user who cancels or does not log in gets no error box, but the result is still false.
    if (result != mail::MAPI_USER_ABORT && result != mail::MAPI_E_LOGIN_FAILURE)
        ui::AfxMessageBox(kSendMailFailed);
    return false;
}

bool FDOCUMENT::SendByFax()
{
    const mail::MapiMessage& message = SendState().message;
    const std::string address = message.lpRecips.empty() ? std::string() : message.lpRecips[0].lpszAddress;
    const std::string name = message.lpRecips.empty() ? std::string() : message.lpRecips[0].lpszName;
    std::string number, command;
    switch (MakeRecipientCommand(address, name, number, command)) {
    case RecipientCheck::Refused:
        ui::AfxMessageBox(kBadRecipient);
        return false;
    case RecipientCheck::EmptyNumber:
        ui::AfxMessageBox(kNoFaxNumber);
        return false;
    case RecipientCheck::Ok:
        break;
    }
    SIZE pageSize{};
    GetPageSize(&pageSize);
    // The program is told of at least one page, even if the count is zero or negative.
    const int pages = std::max<int>(GetPageCount(), 1);
    fax::FaxProgram program(fax::FaxCommandFromProfile());
    // Draws one page on the device context it is handed; the document must stay alive while Send
    // can call it.
    const fax::FaxResult started = program.Send(number, name, command, pages, pageSize, [this, pageSize](CDC& dc, int page) {
        VIEWDC vdc;
        vdc.SetDC(&dc);
        vdc.SetKind(kDcPrinter);
        // Clamped before narrowing: a width of 40000 becomes 32767 instead of wrapping to -25536.
        vdc.SetPageSize(int16_t(std::clamp<int32_t>(pageSize.cx, 0, 32767)), int16_t(std::clamp<int32_t>(pageSize.cy, 0, 32767)));
        vdc.SetMapMode(MM_ANISOTROPIC);
        vdc.SetWindowOrg(0, 0);
        vdc.SetViewportOrg(0, 0);
        // Maps 1440 logical units to one inch of the device, so at 600 dots per inch 720 units
        // cover 300 pixels. The mapping mode is set first because extents take effect only in a
        // scalable mode.
        vdc.SetWindowExt(1440, 1440);
        vdc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), dc.GetDeviceCaps(LOGPIXELSY));
        return GetMainObjects().DrawPage(&vdc, int16_t(page));
    });
    switch (started) {
    case fax::FaxResult::Started:
        break;
    case fax::FaxResult::BadRecipient:
        ui::AfxMessageBox(kBadRecipient);
        return false;
    case fax::FaxResult::NotStarted:
        ui::AfxMessageBox(kFaxNotStarted);
        return false;
    case fax::FaxResult::PrintFailed:
        ui::AfxMessageBox(kFaxFailed);
        return false;
    }
    // A successful start is not yet a sent fax; the result comes from this wait, and a cancel
    // returns false without a message.
    switch (WaitForFax(program)) {
    case FaxWaitResult::Succeeded:
        return true;
    case FaxWaitResult::Cancelled:
        return false;
    case FaxWaitResult::Failed:
        ui::AfxMessageBox(kFaxFailed);
        return false;
    }
    return false;
}
