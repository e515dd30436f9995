/*
 * Carries a document through new, open, save and close, tracking its path, title and modified
 * flag. Saving runs from DoFileSave or DoSave into SaveUnderName, which settles the name, calls
 * OnSaveDocument and then may adopt the name. OnOpenDocument and OnSaveDocument leave the file
 * itself to ReadDocumentFile and WriteDocumentFile, which here only report a failure.
 */
#include "document/core/cdocument.h"

#include <sys/stat.h>
#include <unistd.h>

#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

// Hide read-only, path must exist.
constexpr uint32_t kSavePromptFlags = 0x804;

// The file system's paths are UTF-8.
std::string FileSystemPath(const std::string& path)
{
    return cp1252::ToUtf8(path);
}

}  // namespace

CDocument::CDocument() = default;
CDocument::~CDocument() = default;

void CDocument::SetTitle(const std::string& title)
{
    m_title = title;
}

void CDocument::SetPathName(const std::string& path, bool addToRecent)
{
    m_pathName = path;
    // The title is the part after the last slash, or the whole path without one:
    // "/cards/spring.doc" gives "spring.doc".
    size_t slash = path.rfind('/');
    SetTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    if (addToRecent)
        HostApp().AddToRecentFileList(path);
}

void CDocument::SetModifiedFlag(bool modified)
{
    m_modified = modified;
}

void CDocument::Serialize(stg::CArchive& ar)
{
    (void)ar;
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_pathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path)
{
    ui::WaitCursor wait;
    // The old contents go before reading starts, so a failed open leaves an empty document, not
    // the previous one. Path and title are not touched here.
    DeleteContents();
    // Whatever the reading leaves behind differs from any file.
    SetModifiedFlag(true);
    if (!ReadDocumentFile(path)) {
        DeleteContents();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string& path)
{
    ui::WaitCursor wait;
    // After a failed write the modified flag stays as it was, so the changes still count as
    // unsaved.
    if (!WriteDocumentFile(path))
        return false;
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    DeleteContents();
}

// True means the caller may go on and discard the contents; false means stop.
bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    std::string question = EngineStrings().Load(ids::AskToSave);
    size_t at = question.find("%1");
    if (at != std::string::npos)
        question.replace(at, 2, m_title);
    switch (ui::AfxMessageBox(question, ui::MB_YESNOCANCEL | ui::MB_ICONEXCLAMATION)) {
    case ui::IDCANCEL:
        return false;
    case ui::IDYES:
        // A save that fails or is cancelled answers false, which also stops the closing.
        return DoFileSave();
    default:
        return true;
    }
}

void CDocument::DeleteContents() {}

bool CDocument::OnUpdateDocument()
{
    // Only an embedded document has a container to update.
    return true;
}

void CDocument::OnShowDocument(bool show)
{
    (void)show;
}

void CDocument::OnDeactivate() {}

void CDocument::OnFrameWindowActivate(bool activate)
{
    (void)activate;
}

void* CDocument::CreateInPlaceFrame(void* parent)
{
    (void)parent;
    return nullptr;
}

void CDocument::OnNewEmbedding()
{
    OnNewDocument();
}

bool CDocument::OnOpenEmbedding(stg::Storage* storage)
{
    (void)storage;
    return false;
}

bool CDocument::OnSaveEmbedding(stg::Storage* storage)
{
    (void)storage;
    return false;
}

void CDocument::NotifyChanged() {}

bool CDocument::OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
{
    (void)handlerInfo;
    // False tells the caller that the command was not handled here.
    if (id != cmd::FileSave && id != cmd::FileSaveAs && id != cmd::FileClose)
        return false;
    // For this code extra must point to a CCmdUI or be null; the cast is unchecked.
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra)
            static_cast<CCmdUI*>(extra)->Enable(true);
        return true;
    }
    if (code != CN_COMMAND)
        return false;
    // The command counts as handled even when saving fails or the user cancels. Closing goes ahead
    // only when SaveModified allows it.
    if (id == cmd::FileSave)
        DoFileSave();
    else if (id == cmd::FileSaveAs)
        DoSave(nullptr, true);
    else if (SaveModified())
        OnCloseDocument();
    return true;
}

void CDocument::ReportSaveLoadException(const std::string& path, bool saving, unsigned messageId)
{
    (void)path;
    // 0 stands for no particular message and selects the general one for the direction.
    if (messageId == 0)
        messageId = saving ? ids::SaveFailed : ids::OpenFailed;
    ui::AfxMessageBox(messageId);
}

bool CDocument::IsReadOnlyFile(const std::string& path)
{
    struct stat st;
    // Only the owner's write bit is tested, and a file that cannot be examined answers false, so a
    // missing file is not read-only.
    return ::stat(FileSystemPath(path).c_str(), &st) == 0 && (st.st_mode & S_IWUSR) == 0;
}

bool CDocument::FileExists(const std::string& path)
{
    struct stat st;
    // Unlike stat, lstat does not follow a symbolic link, so a link whose target is gone still
    // counts as existing.
    return ::lstat(FileSystemPath(path).c_str(), &st) == 0;
}

bool CDocument::DoFileSave()
{
    // Without a name, or with a file that has vanished or is read-only, saving falls back to
    // asking for a name.
    if (m_pathName.empty() || !FileExists(m_pathName) || IsReadOnlyFile(m_pathName))
        return DoSave(nullptr, true);
    return DoSave(&m_pathName, true);
}

bool CDocument::DoSave(const std::string* path, bool replace)
{
    // The last argument means no limit on the length of the proposed name.
    return SaveUnderName(path, replace, ids::SaveAsTitle, nullptr, std::string::npos);
}

std::string CDocument::ProposedFileName(size_t maxNameLength) const
{
    std::string name = m_title.substr(0, maxNameLength);
    // The name is cut at the first of these characters, not cleaned of them: "Spring card"
    // proposes "Spring". The extension is added afterwards and does not count towards the maximum
    // length.
    size_t bad = name.find_first_of(" #%;/\\");
    if (bad != std::string::npos)
        name.resize(bad);
    if (m_template)
        name += m_template->defaultExtension;
    return name;
}

bool CDocument::SaveUnderName(const std::string* path, bool replace, unsigned titleId,
                              const std::string* directory, size_t maxNameLength)
{
    std::string name = path ? *path : m_pathName;
    // A null path means asking the user, starting from the current path; only when that is empty
    // and the name is to be adopted is one proposed from the title.
    if (!path) {
        if (name.empty() && replace)
            name = ProposedFileName(maxNameLength);
        if (!HostApp().PromptFileName(name, titleId, kSavePromptFlags, false, directory))
            return false;
    }
    // No name is no file (an empty path would mean the document's own storage below).
    if (name.empty())
        return false;

    ui::WaitCursor wait;
    // A failed save must not cost a file that was there before it.
    const bool existed = FileExists(name);
    if (!OnSaveDocument(name)) {
        // Only a file under a name just asked for, and absent before, is removed. A path passed in
        // by the caller is never deleted.
        if (!path && !existed)
            ::unlink(FileSystemPath(name).c_str());
        return false;
    }
    // Without replace the document keeps its own path and title, as when writing a copy.
    if (replace)
        SetPathName(name);
    return true;
}

bool CDocument::ReadDocumentFile(const std::string& path)
{
    ReportSaveLoadException(path, false);
    return false;
}

bool CDocument::WriteDocumentFile(const std::string& path)
{
    ReportSaveLoadException(path, true);
    return false;
}
