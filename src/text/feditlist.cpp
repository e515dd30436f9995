// The in-place editor's drop-down value list: its popup below the field, the list box in it,
// the button at the field's right edge, the keys that open, move through and take the list, and
// the list's rebuild at a new zoom.
#include <algorithm>
#include <cstdlib>

#include "platform/drawing/cdc.h"
#include "text/feditwnd.h"
#include "text/ftextblock.h"
#include "text/textengine.h"

namespace {

// The list's font: 10 points.
constexpr int32_t kListFontTwips = 200;
// The button's inset from the editor's edges and its widest size, in twips.
constexpr int32_t kButtonInset = 15;
// A quarter of an inch: 24 pixels at 96 dots per inch and full zoom.
constexpr int32_t kButtonMaxWidth = 360;

// A rectangle whose right or bottom lies before its left or top is empty there.
RECT Ordered(RECT r)
{
    // The sides are not swapped: left 100 and right 40 give right 100, a width of 0.
    r.right = std::max(r.right, r.left);
    r.bottom = std::max(r.bottom, r.top);
    return r;
}

}  // namespace

RECT FEDITWND::TwipsToDevice(const RECT& twips) const
{
    RECT r = twips;
    // With a window open its device context does the conversion, so the result follows the mapping
    // MakeDrawCtx last set there.
    if (CDC* dc = m_windowCreated ? m_window->GetDC() : nullptr) {
        dc->LPtoDP(&r);
        return r;
    }
    // Without a device context the mapping is the window's resolution at the zoom.
    const int64_t px = m_window ? m_window->GetLogPixelsX() : 96;
    // At 96 dots per inch and a zoom of 150/100, 1440 twips give 144 pixels. px is 64 bits wide,
    // so the product does not overflow before the division, and a zero denominator gives 0.
    auto x = [&](int32_t v) { return m_zoomDenX == 0 ? 0 : int32_t(v * px * m_zoomNumX / (int64_t(1440) * m_zoomDenX)); };
    auto y = [&](int32_t v) { return m_zoomDenY == 0 ? 0 : int32_t(v * px * m_zoomNumY / (int64_t(1440) * m_zoomDenY)); };
    return RECT{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

int32_t FEDITWND::ListFontHeight() const
{
    const RECT r = TwipsToDevice(RECT{0, 0, 0, kListFontTwips});
    // 200 twips are 13 pixels at 96 dots per inch and full zoom. abs covers a mapping whose y axis
    // runs upward, and the 1 a zoom so small that the height rounds to 0.
    return std::max<int32_t>(std::abs(r.bottom - r.top), 1);
}

RECT FEDITWND::ListRectInParent() const
{
    const RECT list = Ordered(m_list.listRect);
    // The list's rectangle is in the editor's twips, but the popup is placed in the parent's
    // client area, so each corner goes through screen coordinates. The result depends on where the
    // editor window lies at this moment.
    const POINT tl = m_window->ScreenToParentClient(m_window->TwipsToScreen(POINT{list.left, list.top}));
    const POINT br = m_window->ScreenToParentClient(m_window->TwipsToScreen(POINT{list.right, list.bottom}));
    return Ordered(RECT{tl.x, tl.y, br.x, br.y});
}

bool FEDITWND::BuildListWindows(bool integralHeight)
{
    RECT popup = ListRectInParent();
    // The popup ends at the parent's lower edge but not above its own top. With top 300, bottom
    // 500 and a parent 400 high, the bottom becomes 400, then 401 by the pixel added below.
    popup.bottom = std::max(std::min(popup.bottom, m_window->GetParentClientBottom()), popup.top);
    popup.right += 1;
    popup.bottom += 1;
    if (!m_listWindows->CreatePopup(popup) || !m_listWindows->CreateList(integralHeight))
        return false;
    m_listWindows->SetListFont(ListFontHeight());
    return true;
}

void FEDITWND::FillList()
{
    DROPLISTWINDOWS* windows = m_listWindows.get();
    // Both callbacks hold a bare pointer to the list windows, so a filler may not keep them beyond
    // the life of those windows.
    m_list.filler->Fill([windows] { windows->ResetList(); },
                        [windows](const std::string& value) { windows->AddItem(value); });
}

void FEDITWND::CreateDropList(const FDROPLISTDESC& desc)
{
    // This works only between BeginEdit and EndEdit, and a second call while a list exists changes
    // nothing.
    if (!m_editing || !m_windowCreated || m_listWindows)
        return;
    m_list = desc;
    m_listSynced = 0;
    // Without a filler the field has no list; without windows the restriction still holds.
    EDITORWINDOWFACTORY* factory = EditorWindowFactory();
    if (!m_list.filler || !factory)
        return;
    m_listWindows = factory->MakeDropListWindows(*this, m_parent);
    if (!m_listWindows || !BuildListWindows(true)) {
        DestroyListWindows();
        return;
    }
    // The list box cuts its height to whole items: the popup follows it.
    RECT popup = m_listWindows->GetPopupRect();
    popup.bottom = popup.top + m_listWindows->GetListClientHeight() + 2;
    m_listWindows->MovePopup(popup, false);
    m_listWindows->CreateButton(TwipsToDevice(Ordered(m_list.buttonRect)));
    FillList();
    m_listWindows->EnableList(true);
    // A value already there is selected whole. OnChar deletes a selection before it inserts, so
    // where typing is allowed the first character replaces the value.
    if (GetTextLength() > 0) {
        SelectAll();
        m_window->Update();
    }
}

void FEDITWND::DestroyListWindows()
{
    if (!m_listWindows)
        return;
    // The list box goes before the popup that holds it. The null pointer left at the end is what
    // the other list methods test.
    m_listWindows->DestroyList();
    m_listWindows->DestroyButton();
    m_listWindows->DestroyPopup();
    m_listWindows.reset();
}

void FEDITWND::HideList()
{
    // Callers have tested m_listWindows; there is no test here.
    m_listWindows->ShowList(false);
    m_listWindows->ShowPopup(false);
}

void FEDITWND::ToggleDropList()
{
    if (!m_listWindows || !m_listWindows->HasPopup())
        return;
    if (!m_listWindows->IsPopupVisible()) {
        m_listWindows->ShowPopup(true);
        m_listWindows->ShowList(true);
    } else {
        HideList();
    }
    Focus();
}

// True means the list has used the key and the editor must not act on it. toggle is set for Up and
// Down with Alt, which open or close the popup instead of moving the selection.
bool FEDITWND::HandleListKey(int key, bool toggle)
{
    if (!m_listWindows || !m_listWindows->HasList())
        return false;
    const bool upOrDown = key == vk::kUp || key == vk::kDown;
    if (upOrDown && toggle) {
        if (!m_listWindows->IsPopupVisible()) {
            m_listWindows->ShowPopup(true);
            m_listWindows->ShowList(true);
        } else {
            HideList();
        }
        if (!m_listSynced)
            SyncListToText();
        Focus();
        return true;
    }
    if (key == kKeyEscape) {
        HideList();
        Focus();
        return true;
    }
    if (key == kKeyReturn) {
        // Return takes the selected value, so in a field with a list it does not break the line.
        OnListSelChange();
        return true;
    }
    if (!upOrDown)
        return false;
    // The first arrow key after the text has changed only finds the text's place in the list; the
    // next one moves from there.
    if (!m_listSynced) {
        SyncListToText();
        return true;
    }
    const int32_t count = m_listWindows->GetCount();
    if (count > 0) {
        // No selection (-1) counts as item 0. The ends do not wrap: with 5 items, Down on item 4
        // stays at 4.
        int32_t selection = std::clamp<int32_t>(m_listWindows->GetCurSel(), 0, count - 1);
        selection = key == vk::kUp ? std::max(selection - 1, 0) : std::min(selection + 1, count - 1);
        m_listWindows->SetCurSel(selection);
        TakeListSelection();
    }
    return true;
}

void FEDITWND::SyncListToText()
{
    if (!m_listWindows || !m_listWindows->HasList())
        return;
    const int32_t found = m_listWindows->FindExact(GetText());
    if (found >= 0) {
        m_listWindows->SetCurSel(found);
        TakeListSelection();
    } else if (m_listWindows->GetCount() > 0) {
        // A text that is not in the list stays as it is; only the first item is marked, as a place
        // to start from.
        m_listWindows->SetCurSel(0);
    }
    m_listSynced = 1;
}

void FEDITWND::ResetListSelection()
{
    if (!m_listWindows || !m_listWindows->HasList())
        return;
    if (m_listWindows->GetCurSel() != -1)
        m_listWindows->SetCurSel(-1);
    // The text no longer comes from the list, so the next arrow key has to look it up again.
    m_listSynced = 0;
    Focus();
}

void FEDITWND::TakeListSelection()
{
    if (!m_listWindows || !m_listWindows->HasList())
        return;
    const int32_t selection = m_listWindows->GetCurSel();
    // -1 means that nothing is selected, and the text then stays unchanged.
    if (selection < 0 || selection >= m_listWindows->GetCount())
        return;
    SetTextFromList(m_listWindows->GetItemText(selection));
}

void FEDITWND::SetTextFromList(const std::string& text)
{
    if (!m_engine)
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    // The whole old text is replaced, so an empty item simply clears the field. The new value is
    // left selected, ready to be typed over.
    m_engine->SelectAll(&ctx);
    m_engine->DeleteSelection(&ctx, true, true);
    if (!text.empty()) {
        // A value from the list is never refused for lack of room.
        const uint32_t fit = m_engine->GetFitCheck();
        m_engine->SetFitCheck(0);
        m_engine->InsertString(&ctx, text, nullptr);
        m_engine->SetFitCheck(fit);
        if (GetTextLength() > 0)
            m_engine->SelectAll(&ctx);
    }
    m_window->Update();
}

void FEDITWND::OnListSelChange()
{
    if (!m_listWindows)
        return;
    TakeListSelection();
    // The text now equals the selected item, so the next arrow key can move at once.
    m_listSynced = 1;
    HideList();
    Focus();
}

void FEDITWND::PlaceListPopup()
{
    if (!m_listWindows || !m_listWindows->HasPopup())
        return;
    RECT popup = ListRectInParent();
    popup.right += 1;
    popup.bottom += 1;
    m_listWindows->MovePopup(popup, true);
}

void FEDITWND::MoveDropButton(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (m_listWindows && m_listWindows->HasButton())
        m_listWindows->MoveButton(TwipsToDevice(Ordered(RECT{left, top, right, bottom})));
}

void FEDITWND::RebuildDropList(const RECT& oldBlock)
{
    if (!m_listWindows || !m_listWindows->HasList() || !m_block)
        return;
    const RECT client = m_window->GetClientTwips();
    const RECT block = m_block->GetRect();
    RECT button{client.left, client.top + kButtonInset, client.right - kButtonInset, client.bottom - kButtonInset};
    // The button is square unless half the block or kButtonMaxWidth is less. A client 300 twips
    // high gives 270 after both insets; in a block 400 wide the width is 200.
    const int32_t width = std::max<int32_t>(
        std::min({button.bottom - button.top, (block.right - block.left) / 2, kButtonMaxWidth}), 0);
    button.left = button.right - width;
    m_list.buttonRect = button;
    // The list keeps its size and where it lies from the block's left and bottom edges.
    const RECT list = Ordered(m_list.listRect);
    // With the old block's bottom at 300 and the list's top at 310, a new bottom of 600 puts the
    // list at 610.
    const int32_t left = block.left + (list.left - oldBlock.left);
    const int32_t top = block.bottom + (list.top - oldBlock.bottom);
    m_list.listRect = RECT{left, top, left + (list.right - list.left), top + (list.bottom - list.top)};

    m_listWindows->DestroyButton();
    m_listWindows->CreateButton(TwipsToDevice(Ordered(button)));
    // The selection is read before its list box is destroyed, and set again by index once the new
    // one is filled. It marks the same value only if the filler gives its items in the same order.
    const int32_t selection = m_listWindows->GetCurSel();
    m_listWindows->DestroyList();
    m_listWindows->DestroyPopup();
    if (!BuildListWindows(false))
        return;
    FillList();
    m_listWindows->EnableList(true);
    m_listWindows->SetCurSel(selection);
}
