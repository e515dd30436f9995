// The form document as a document of the class library: its title, its file commands and
// the class library's steps it replaces.
#include "document/core/enginestrings.h"
#include "document/core/hostapp.h"
#include "document/documentwindows.h"
#include "document/faxwait.h"
#include "document/fdocument.h"
#include "document/flayout.h"
#include "document/fpage.h"
#include "document/fmapilib.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/muldiv.h"
#include "platform/storage/compoundstorage.h"

namespace {

// The longest name a form never saved proposes from its title.
constexpr size_t kDefaultNameLength = 8;

// A new embedding's page: 6 by 2 inches.
constexpr uint16_t kEmbeddingWidth = 8640;
constexpr uint16_t kEmbeddingHeight = 2880;

// Answers 0 to 4. Dragging one side of a rectangle leaves three sides shared and dragging a corner
// leaves two, so OnSetItemRects takes two or more as a resize. A purely sideways move also shares
// two, but its unchanged width and height scale the page by 1.
int SharedEdges(const RECT& a, const RECT& b)
{
    return int(a.left == b.left) + int(a.top == b.top) + int(a.right == b.right) + int(a.bottom == b.bottom);
}

}  // namespace

const DOCTEMPLATE& FormDocTemplate()
{
    // Built at the first call and kept until the program ends, so the reference handed out stays
    // valid and every caller sees the same object.
    static const DOCTEMPLATE formTemplate;
    return formTemplate;
}

void FDOCUMENT::SetModified(bool modified)
{
    SetModifiedFlag(modified);
    // The flag must be set first: SetTitle reads it to decide on the "*", so passing the present
    // title through again is enough to add or drop the mark. A document active in place keeps its
    // title untouched.
    if (!IsInPlaceActive())
        SetTitle(GetTitle());
    NotifyChanged();
}

void FDOCUMENT::RemoveModifiedMark()
{
    const std::string& title = GetTitle();
    // SetTitleText and not SetTitle, which would put the "*" straight back while the flag is still
    // set.
    if (!title.empty() && title[0] == '*')
        SetTitleText(title.substr(1));
}

void FDOCUMENT::SetTitle(const std::string& title)
{
    // One leading "*" is taken off before one may be added, so repeated calls don't pile up marks.
    // The length limit applies to the rest, without the mark.
    std::string body = !title.empty() && title[0] == '*' ? title.substr(1) : title;
    if (body.size() > kMaxTitleLength)
        body.resize(kMaxTitleLength);
    CDocument::SetTitle(IsModified() ? "*" + body : body);
}

bool FDOCUMENT::SaveWithDefaultName(const std::string* path, bool replace, uint32_t titleId,
                                    const std::string* directory)
{
    return SaveUnderName(path, replace, titleId, directory, kDefaultNameLength);
}

bool FDOCUMENT::DoSave(const std::string* path, bool replace)
{
    return SaveWithDefaultName(path, replace, ids::SaveAsTitle, HostApp().GetDefaultDirectory());
}

void* FDOCUMENT::GetHostFrame()
{
    return GetWindows().GetActiveFrame();
}

void* FDOCUMENT::GetBarsFrame()
{
    return GetWindows().GetActiveFrame();
}

void FDOCUMENT::OnFileSave()
{
    DoFileSave();
}

bool FDOCUMENT::DoFileSave()
{
    // Read before saving, because a failed save has to bring back both the flag and the "*" that
    // RemoveModifiedMark takes away.
    const bool wasModified = IsModified();
    RemoveModifiedMark();
    // A copy, so that the name handed to the save stays the same even if the document's own path
    // is replaced meanwhile.
    const std::string path = GetPathName();
    const std::string* directory = HostApp().GetDefaultDirectory();
    bool saved;
    if (path.empty() || !FileExists(path) || IsReadOnlyFile(path)) {
        // The new file takes the images of the one it was loaded from.
        if (!path.empty())
            m_imageSourceStorage = m_rootStorage.get();
        saved = SaveWithDefaultName(nullptr, true, ids::SaveAsTitle, directory);
    } else {
        saved = SaveWithDefaultName(&path, true, ids::SaveAsTitle, directory);
    }
    // A borrowed pointer into m_rootStorage, meant for this one save. It is cleared on success and
    // failure alike, since a save may put another root in place and leave it dangling.
    m_imageSourceStorage = nullptr;
    if (!saved && wasModified)
        SetModified(true);
    return saved;
}

void FDOCUMENT::OnFileSaveAs()
{
    const bool wasModified = IsModified();
    RemoveModifiedMark();
    // A form that already has a path is saved without a suggested directory; the default one is
    // offered only to a form never saved.
    const std::string* directory = nullptr;
    if (!GetPathName().empty())
        m_imageSourceStorage = m_rootStorage.get();
    else
        directory = HostApp().GetDefaultDirectory();
    const bool saved = SaveWithDefaultName(nullptr, true, ids::SaveAsTitle, directory);
    m_imageSourceStorage = nullptr;
    if (!saved) {
        if (wasModified)
            SetModified(true);
        return;
    }
    if (std::string* defaultDirectory = HostApp().GetDefaultDirectory()) {
        // The path just saved to, hiding the bool of the same name. Its folder becomes the default
        // directory: "/forms/a.qvm" gives "/forms", and "/a.qvm" gives "/" because the slash at 0
        // is kept. A path without a slash changes nothing.
        const std::string& saved = GetPathName();
        size_t slash = saved.rfind('/');
        if (slash != std::string::npos)
            *defaultDirectory = saved.substr(0, slash == 0 ? 1 : slash);
    }
}

// Turns the container's pixels into a page size in twips. A rectangle that shares two sides with
// the last one scales the page by the change; any other takes its width as a zoom and derives only
// the page height from it.
void FDOCUMENT::OnSetItemRects(const RECT& position, const RECT& clip)
{
    (void)clip;
    SIZE page;
    GetPageSize(&page);
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    const int pixelsX = screen.GetDeviceCaps(LOGPIXELSX);
    const int pixelsY = screen.GetDeviceCaps(LOGPIXELSY);
    // 1440 twips make an inch: a page 8640 twips wide is 576 pixels at 96 per inch.
    const int32_t pageWidthPixels = MulDiv(page.cx, pixelsX, 1440);
    const int32_t width = position.right - position.left;
    const int32_t height = position.bottom - position.top;

    // A rectangle of no size, or a scale that cannot be worked out, keeps the size it had.
    if (m_itemRectKnown && SharedEdges(m_itemRect, position) >= 2) {
        // Each direction scales by itself: an item going from 400 to 500 pixels wide takes a page
        // of 8640 twips to 10800, whatever its height does.
        const int32_t oldWidth = m_itemRect.right - m_itemRect.left;
        const int32_t oldHeight = m_itemRect.bottom - m_itemRect.top;
        if (oldWidth > 0 && width > 0)
            page.cx = MulDiv(page.cx, width, oldWidth);
        if (oldHeight > 0 && height > 0)
            page.cy = MulDiv(page.cy, height, oldHeight);
    } else if (pageWidthPixels > 0 && width > 0 && height > 0) {
        // The page width stays. With 576 page pixels, an item of 288 by 96 is at zoom 50, so its
        // height is 192 pixels unzoomed, or 2880 twips at 96 per inch. A zoom rounded to 0 would
        // be a division by zero below.
        const int16_t zoom = int16_t(MulDiv(100, width, pageWidthPixels));
        if (zoom > 0)
            page.cy = MulDiv(MulDiv(height, 100, zoom), 1440, pixelsY);
    }
    // MulDiv answers -1 when it cannot compute; one negative side then leaves both stored sides as
    // they were.
    if (page.cx >= 0 && page.cy >= 0)
        SetPageSize(page.cx, page.cy);
    m_itemRect = position;
    m_itemRectKnown = true;
}

bool FDOCUMENT::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

bool FDOCUMENT::OnOpenDocument(const std::string& path)
{
    // The last rectangle belonged to the form shown before; without this the new form's page could
    // be scaled against it.
    m_itemRectKnown = false;
    if (!CDocument::OnOpenDocument(path))
        return false;
    GetWindows().SetFirstViewLayout(int16_t(m_pages->GetPageLayout(1)));
    m_formPath = path;
    return true;
}

bool FDOCUMENT::ReadDocumentFile(const std::string& path)
{
    // The file of an earlier open is let go: the load opens the one asked for.
    m_imageCache.SetStorage(nullptr);
    // The cache and the image list let go before the root is closed, as they may still hold
    // storages inside it.
    m_imageList.ReleaseStorage();
    m_rootStorage.reset();
    return LoadFormStorage(path);
}

bool FDOCUMENT::OnSaveDocument(const std::string& path)
{
    // A save that fails leaves the form where it was, for what is kept beside it.
    std::string previous = m_formPath;
    // Already the new path while the base class saves; put back below if that fails.
    m_formPath = path;
    if (CDocument::OnSaveDocument(path))
        return true;
    m_formPath = std::move(previous);
    return false;
}

bool FDOCUMENT::WriteDocumentFile(const std::string& path)
{
    return SaveFormStorage(path);
}

void FDOCUMENT::OnCloseDocument()
{
    // Field pictures made since the fill data was last saved are no value of any field.
    m_imageCache.OnCloseUnsaved();
    m_imageCache.SetStorage(nullptr);
    // Comes after the cache has dropped its unsaved pictures, so the commit takes that along. A
    // form opened for reading only is skipped. STGC_ONLYIFCURRENT refuses to overwrite changes
    // that another opener committed in the meantime.
    if (m_rootStorage && m_rootStorage->IsWritable())
        m_rootStorage->Commit(stg::STGC_ONLYIFCURRENT);
    CDocument::OnCloseDocument();
    m_rootStorage.reset();
}

bool FDOCUMENT::SaveModified()
{
    // The question names the form without its "*"; a close that does not go on puts it back.
    RemoveModifiedMark();
    if (!CDocument::SaveModified()) {
        // Leaves the flag as it is; called only to rebuild the title from it.
        SetModified(IsModified());
        return false;
    }
    return true;
}

bool FDOCUMENT::OnUpdateDocument()
{
    // Read beforehand, since the update itself may clear the flag.
    const bool wasModified = IsModified();
    const bool updated = CDocument::OnUpdateDocument();
    if (wasModified)
        NotifyChanged();
    return updated;
}

void FDOCUMENT::OnDeactivate()
{
    // Forgotten so that the next activation's first rectangle is read as a zoom, not as a resize
    // of the old one.
    m_itemRectKnown = false;
    NotifyChanged();
    CDocument::OnDeactivate();
    NotifyChanged();
}

void FDOCUMENT::OnNewEmbedding()
{
    CDocument::OnNewEmbedding();
    // Done after the base class's step, so these values stand. The print area is given as edges,
    // not margins, and covers the whole paper.
    if (FLAYOUT* layout = m_layouts->GetFirstLayout()) {
        layout->m_paperWidth = kEmbeddingWidth;
        layout->m_paperHeight = kEmbeddingHeight;
        layout->m_printLeft = 0;
        layout->m_printTop = 0;
        layout->m_printRight = kEmbeddingWidth;
        layout->m_printBottom = kEmbeddingHeight;
    }
}

bool FDOCUMENT::OnSaveEmbedding(stg::Storage* storage)
{
    // The embedding is written to the container's storage, so the images have to be found in the
    // form's own root. Cleared again whatever the outcome.
    m_imageSourceStorage = m_rootStorage.get();
    const bool saved = CDocument::OnSaveEmbedding(storage);
    m_imageSourceStorage = nullptr;
    return saved;
}

// True means the message is dealt with, false lets it travel on. Cases that break, rather than
// return, share the enabling at the end.
bool FDOCUMENT::OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
{
    switch (id) {
    case cmd::FileSave:
    case cmd::FileSaveAs:
        if (code == CN_COMMAND) {
            if (id == cmd::FileSave)
                OnFileSave();
            else
                OnFileSaveAs();
            // Handled even when the save failed or was cancelled; otherwise the command would be
            // offered to another handler.
            return true;
        }
        break;
    case cmd::FileNew:
    case cmd::FileOpen:
    case cmd::AppExit:
        // The application's commands; the document only keeps them enabled.
        if (code == CN_COMMAND)
            return false;
        break;
    case cmd::FileClose:
        return CDocument::OnCmdMsg(id, code, extra, handlerInfo);
    case cmd::SendMail:
    case cmd::SendFax:
        if (code == CN_COMMAND) {
            SendDocument(false, id == cmd::SendFax, nullptr, nullptr);
            return true;
        }
        if (code == CN_UPDATE_COMMAND_UI) {
            // No mail-system fax addressing here: a fax needs the fax command.
            const bool enabled = id == cmd::SendFax ? IsWinFaxInstalled() : MailSystem().IsMailAvailable();
            if (extra)
                static_cast<CCmdUI*>(extra)->Enable(enabled);
            return true;
        }
        return false;
    case cmd::FileUpdate:
    case cmd::EditPaste:
    case cmd::EditPasteLink:
    case cmd::OleEditLinks:
    case cmd::OleEditConvert:
    case cmd::OleVerbFirst:
        // Never embedded, with no OLE items to paste or link.
        if (code == CN_UPDATE_COMMAND_UI) {
            if (extra)
                static_cast<CCmdUI*>(extra)->Enable(false);
            return true;
        }
        return false;
    default:
        return CDocument::OnCmdMsg(id, code, extra, handlerInfo);
    }
    // Reached only by Save, Save As, New, Open and Exit, for codes other than CN_COMMAND.
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra)
            static_cast<CCmdUI*>(extra)->Enable(true);
        return true;
    }
    return false;
}
