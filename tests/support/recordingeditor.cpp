/*
 * Takes the place of the windows an FEDITWND works with. Calls from the editor change public state
 * that a test can read, and its drawing lands in a QImage through a CDC. In the other direction,
 * the input methods call the editor's handlers directly, mouse points being turned from pixels
 * into twips first. The factory gives ownership of what it makes to the caller and keeps plain
 * pointers to the living objects. Either side may be destroyed first, since each destructor clears
 * the pointer the other holds.
 */
#include "support/recordingeditor.h"

#include <algorithm>
#include <stdexcept>

#include "platform/codepage/cp1252.h"
#include "platform/drawing/gdidefs.h"
#include "text/feditwnd.h"

namespace {

int32_t Scale(int32_t v, int32_t num, int32_t den)
{
    // The product is taken in 64 bits so that it cannot overflow before the division.
    return den == 0 ? 0 : int32_t(int64_t(v) * num / den);
}

}  // namespace

// ---- RecordingEditorWindow ----

RecordingEditorWindow::RecordingEditorWindow(FEDITWND& editor, CWnd* parent, RecordingEditorFactory* factory)
    : canCreate(factory ? factory->canCreate : true), m_editor(editor), m_parent(parent), m_factory(factory)
{
    // A one-pixel canvas gives the editor a device context and a mapping even before Create.
    MakeCanvas(1, 1);
}

RecordingEditorWindow::~RecordingEditorWindow()
{
    if (!m_factory)
        return;
    m_factory->m_live.erase(this);
    if (m_factory->m_last == this)
        m_factory->m_last = nullptr;
}

void RecordingEditorWindow::MakeCanvas(int widthPx, int heightPx)
{
    // The context paints on m_image, so it has to go before the image is replaced.
    m_dc.reset();
    m_image = QImage(std::clamp(widthPx, 1, kMaxSide), std::clamp(heightPx, 1, kMaxSide), QImage::Format_RGB32);
    m_image.fill(Qt::white);
    // 96 dots per inch come to 3779.5 per metre, rounded to 3780.
    const int dotsPerMeter = int(kLogPixels / 0.0254 + 0.5);
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_dc = std::make_unique<CDC>(&m_image, DeviceKind::Display, kLogPixels, kLogPixels);
    // The new context knows nothing of the mapping last asked for, so it is applied again.
    SetTwipsMapping(m_map[0], m_map[1], m_map[2], m_map[3]);
    --mappings;  // not the editor's
}

bool RecordingEditorWindow::Create(const RECT& deviceRect, bool v)
{
    ++creates;
    // The rectangle and visibility are recorded even when creation is refused below.
    rect = deviceRect;
    visible = v;
    if (!canCreate)
        return false;
    created = true;
    // Width and height are taken in 64 bits and limited before narrowing: from -2000000000 to
    // 2000000000 becomes 2000. MakeCanvas raises anything below 1 to 1.
    MakeCanvas(int(std::min<int64_t>(int64_t(deviceRect.right) - deviceRect.left, kMaxSide)),
               int(std::min<int64_t>(int64_t(deviceRect.bottom) - deviceRect.top, kMaxSide)));
    return true;
}

void RecordingEditorWindow::Destroy()
{
    ++destroys;
    // The factory's count remains readable after the window is deleted. The image is left alone,
    // so what was painted can still be examined.
    if (m_factory)
        ++m_factory->destroys;
    created = visible = focus = capture = false;
}

void RecordingEditorWindow::Move(const RECT& deviceRect, bool)
{
    // Only the rectangle changes; the canvas keeps the size it got in Create.
    moves.push_back(deviceRect);
    rect = deviceRect;
}

void RecordingEditorWindow::Show(bool show)
{
    if (show)
        ++shows;
    // Showing a window that was not created is counted but does not make it visible.
    if (created)
        visible = show;
}

void RecordingEditorWindow::SetFocus()
{
    ++focusCalls;
    if (created)
        focus = true;
}

void RecordingEditorWindow::SetTwipsMapping(int32_t numX, int32_t numY, int32_t denX, int32_t denY)
{
    ++mappings;
    m_map[0] = numX;
    m_map[1] = numY;
    m_map[2] = denX;
    m_map[3] = denY;
    // Extents take effect only in a scalable mode, so the mode is set first.
    m_dc->SetMapMode(MM_ANISOTROPIC);
    m_dc->SetWindowOrg(0, 0);
    m_dc->SetViewportOrg(0, 0);
    // At 100/100 on both axes, 1440 twips cover 96 pixels, 15 twips to a pixel. With a numerator
    // of 200 they cover 192 pixels.
    m_dc->SetWindowExt(Scale(1440, denX, 100), Scale(1440, denY, 100));
    m_dc->SetViewportExt(Scale(kLogPixels, numX, 100), Scale(kLogPixels, numY, 100));
}

POINT RecordingEditorWindow::PixelToTwips(POINT pixel) const
{
    POINT p = pixel;
    m_dc->DPtoLP(&p);
    return p;
}

RECT RecordingEditorWindow::GetClientTwips() const
{
    if (client)
        return *client;
    // At 100/100, an image 100 pixels wide gives a right edge of 1500.
    const POINT br = PixelToTwips(POINT{m_image.width(), m_image.height()});
    return RECT{0, 0, br.x, br.y};
}

bool RecordingEditorWindow::GetClipBox(RECT& twips) const
{
    twips = clip ? *clip : GetClientTwips();
    return true;
}

POINT RecordingEditorWindow::TwipsToScreen(POINT twips) const
{
    // With the parent at (1000, 2000), the window at (10, 20) and a 100/100 mapping, twips (150,
    // 300) become pixel (10, 20) and screen point (1020, 2040).
    POINT p = twips;
    m_dc->LPtoDP(&p);
    return POINT{parentScreen.x + rect.left + p.x, parentScreen.y + rect.top + p.y};
}

POINT RecordingEditorWindow::ScreenToParentClient(POINT screen) const
{
    // Takes off only the parent's origin; the window's own offset stays in the result.
    return POINT{screen.x - parentScreen.x, screen.y - parentScreen.y};
}

void RecordingEditorWindow::CreateCaret(int32_t width, int32_t height)
{
    ++caretCreates;
    caretSize = SIZE{width, height};
}

void RecordingEditorWindow::FillRect(const RECT& twips, uint32_t color)
{
    fills.push_back({twips, color});
    m_dc->FillSolidRect(twips, color);
}

bool RecordingEditorWindow::Key(int key, std::set<int> down)
{
    // Set before the editor is called, because its handlers ask IsKeyDown. The key itself counts
    // as held only if the test lists it in down.
    held = std::move(down);
    bool goesOn = false;
    // A key taken before translation never reaches OnKeyDown, and the answer is then false.
    if (!m_editor.PreTranslateKeyDown(key))
        goesOn = m_editor.OnKeyDown(key);
    held.clear();
    return goesOn;
}

void RecordingEditorWindow::Char(uint8_t ch)
{
    m_editor.OnChar(ch);
}

void RecordingEditorWindow::Type(const std::string& chars)
{
    for (char c : chars)
        m_editor.OnChar(uint8_t(c));
}

bool RecordingEditorWindow::SysKeyUp(int key)
{
    // Alt is the sole key held during the call.
    held = {FEDITWND::kKeyMenu};
    const bool goesOn = m_editor.OnSysKeyUp(key);
    held.clear();
    return goesOn;
}

void RecordingEditorWindow::MouseDown(POINT pixel)
{
    m_editor.OnLButtonDown(PixelToTwips(pixel));
}

void RecordingEditorWindow::MouseMove(POINT pixel)
{
    m_editor.OnMouseMove(PixelToTwips(pixel));
}

void RecordingEditorWindow::MouseUp(POINT pixel)
{
    m_editor.OnLButtonUp(PixelToTwips(pixel));
}

void RecordingEditorWindow::DoubleClick(POINT pixel)
{
    m_editor.OnLButtonDblClk(PixelToTwips(pixel));
}

void RecordingEditorWindow::Paint()
{
    m_editor.OnPaint();
}

QImage& RecordingEditorWindow::Image()
{
    // The image the context reports is preferred, with m_image as the fallback. The cast is there
    // because the context offers it as const.
    if (const QImage* drawn = m_dc->GetImage())
        return const_cast<QImage&>(*drawn);
    return m_image;
}

int RecordingEditorWindow::InkCount()
{
    const QImage& img = Image();
    int n = 0;
    // The mask leaves out the alpha byte, so only the colour decides whether a pixel counts.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// ---- RecordingDropList ----

RecordingDropList::RecordingDropList(FEDITWND& editor, CWnd* parent, RecordingEditorFactory* factory)
    : canCreate(factory ? factory->listsCanCreate : true), m_editor(editor), m_parent(parent), m_factory(factory)
{
}

RecordingDropList::~RecordingDropList()
{
    if (!m_factory)
        return;
    m_factory->m_liveLists.erase(this);
    if (m_factory->m_lastList == this)
        m_factory->m_lastList = nullptr;
}

bool RecordingDropList::CreatePopup(const RECT& parentRect)
{
    ++popupCreates;
    // A second popup is refused while one exists, though the attempt is still counted.
    if (!canCreate || popup)
        return false;
    popup = true;
    popupVisible = false;
    popupRect = parentRect;
    return true;
}

void RecordingDropList::DestroyPopup()
{
    // The list's own state is untouched; DestroyList clears that.
    popup = popupVisible = false;
}

void RecordingDropList::MovePopup(const RECT& parentRect, bool)
{
    if (!popup)
        return;
    popupMoves.push_back(parentRect);
    popupRect = parentRect;
}

bool RecordingDropList::CreateList(bool integralHeight)
{
    ++listCreates;
    // The list needs its popup first, and an old list has to be destroyed before a new one.
    if (!canCreate || !popup || list)
        return false;
    list = true;
    listVisible = enabled = false;
    integral = integralHeight;
    items.clear();
    selection = -1;
    return true;
}

void RecordingDropList::DestroyList()
{
    list = listVisible = enabled = false;
    // CreateList does not reset the font height, so it is cleared here for the next list.
    fontHeight = 0;
    items.clear();
    selection = -1;
}

void RecordingDropList::SetListFont(int32_t characterHeight)
{
    if (!list)
        return;
    ++fontsSet;
    fontHeight = characterHeight;
}

int32_t RecordingDropList::GetListClientHeight() const
{
    if (!list)
        return 0;
    // The popup's height less the list's border.
    const int32_t height = std::max<int32_t>(popupRect.bottom - popupRect.top - 2, 0);
    const int32_t item = std::max<int32_t>(fontHeight, 1) + 2;
    // With a popup 100 high and a font of 13, 98 remain and an item takes 15, so an integral list
    // is 90 high and any other 98.
    return integral ? height / item * item : height;
}

void RecordingDropList::ResetList()
{
    if (!list)
        return;
    ++resets;
    items.clear();
    selection = -1;
}

int32_t RecordingDropList::AddItem(const std::string& text)
{
    if (!list)
        return -1;
    items.push_back(text);
    return int32_t(items.size()) - 1;
}

void RecordingDropList::SetCurSel(int32_t index)
{
    if (!list)
        return;
    // An index outside the items clears the selection.
    selection = index >= 0 && index < GetCount() ? index : -1;
}

std::string RecordingDropList::GetItemText(int32_t index) const
{
    return index >= 0 && index < GetCount() ? items[size_t(index)] : std::string();
}

int32_t RecordingDropList::FindExact(const std::string& text) const
{
    // Compares whole texts without regard to case; the first match wins.
    for (size_t i = 0; i < items.size(); ++i)
        if (cp1252::CompareNoCase(items[i], text) == 0)
            return int32_t(i);
    return -1;
}

bool RecordingDropList::CreateButton(const RECT& editorRect)
{
    ++buttonCreates;
    if (!canCreate || button)
        return false;
    button = true;
    buttonRect = editorRect;
    return true;
}

void RecordingDropList::DestroyButton()
{
    button = false;
}

void RecordingDropList::MoveButton(const RECT& editorRect)
{
    if (button)
        buttonRect = editorRect;
}

void RecordingDropList::ClickButton()
{
    if (button)
        m_editor.ToggleDropList();
}

void RecordingDropList::Pick(int32_t index)
{
    if (!list || !listVisible)
        return;
    // The selection changes before the editor is told, so its handler sees the new one. An index
    // beside the items still notifies, with -1 selected.
    SetCurSel(index);
    m_editor.OnListSelChange();
}

// ---- RecordingEditorFactory ----

RecordingEditorFactory::RecordingEditorFactory() : m_previous(EditorWindowFactory())
{
    // The initialiser has already saved the factory installed before, which this call replaces.
    Installed<EDITORWINDOWFACTORY>::Set(this);
}

RecordingEditorFactory::~RecordingEditorFactory()
{
    // Objects that outlive the factory must forget it, or their destructors would reach into a
    // destroyed set.
    for (RecordingEditorWindow* window : m_live)
        window->m_factory = nullptr;
    for (RecordingDropList* list : m_liveLists)
        list->m_factory = nullptr;
    // Nested factories must therefore be destroyed in reverse order of construction, or a dead one
    // would be installed again.
    Installed<EDITORWINDOWFACTORY>::Set(m_previous);
}

std::unique_ptr<EDITORWINDOW> RecordingEditorFactory::MakeEditorWindow(FEDITWND& editor, CWnd* parent)
{
    if (!makes)
        return nullptr;
    ++made;
    auto window = std::make_unique<RecordingEditorWindow>(editor, parent, this);
    // When this window goes, Last() becomes null even if an older one still lives.
    m_last = window.get();
    m_live.insert(m_last);
    return window;
}

std::unique_ptr<DROPLISTWINDOWS> RecordingEditorFactory::MakeDropListWindows(FEDITWND& editor, CWnd* parent)
{
    if (!makesLists)
        return nullptr;
    // Lists are not included in made, which counts editor windows.
    auto list = std::make_unique<RecordingDropList>(editor, parent, this);
    m_lastList = list.get();
    m_liveLists.insert(m_lastList);
    return list;
}

RecordingDropList& RecordingEditorFactory::List() const
{
    // Throwing ends the test step with a message instead of dereferencing null; LastList() suits
    // tests that expect no list.
    if (!m_lastList)
        throw std::logic_error("no drop-down list is open");
    return *m_lastList;
}

RecordingEditorWindow& RecordingEditorFactory::Window() const
{
    if (!m_last)
        throw std::logic_error("no editor window is open");
    return *m_last;
}
