// The in-place editor: opening and closing over a text block, the drawing context, the caret's
// placement and scrolling, key and character dispatch, the clipboard commands.
#include "text/feditwnd.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "platform/uiservices/uiservices.h"
#include "text/fedithost.h"
#include "text/ftextblock.h"
#include "text/textbuffer.h"
#include "text/textengine.h"

namespace {

// Shared by all editors and not reset when an edit ends. While it is true, OnSetFocus leaves the
// caret hidden; a click that ends without a selection clears it.
bool g_mouseSelectionMade = false;

// Half of the scroll step and the least step, in twips.
constexpr int32_t kScrollMargin = 360;

int16_t ClampExtent(int32_t v)
{
    return int16_t(std::clamp<int32_t>(v, 0, 32767));
}

int32_t MulDivOrZero(int64_t a, int64_t b, int64_t c)
{
    // The product is formed in 64 bits before the division, so small values keep their precision.
    // A zero divisor, as from a zoom value of 0, gives 0 instead of a fault.
    return c == 0 ? 0 : int32_t(a * b / c);
}

}  // namespace

// The host may be null: it is tested before each use.
FEDITWND::FEDITWND(FEDITHOST* host) : m_host(host) {}

FEDITWND::~FEDITWND()
{
    // The window flag matters after a BeginEdit that created the window and then failed, when
    // m_editing is still 0.
    if (m_editing || m_windowCreated)
        EndEdit();
}

bool FEDITWND::MouseSelectionWasMade()
{
    return g_mouseSelectionMade;
}

bool FEDITWND::BeginEdit(uint8_t kind, int16_t layoutByte, uint16_t printerId, int32_t zoomNumX, int32_t zoomNumY,
                         int32_t zoomDenX, int32_t zoomDenY, const char* flatText, const FCHARFMT& format,
                         uint8_t alignment, uint16_t lineHeight, const RECT& deviceRect, const RECT& textRect,
                         CWnd* parent, bool firstPaintKeeps)
{
    // One edit at a time. After a failure later in this method the window may remain, and EndEdit
    // has to run before another attempt; FEDITHANDLE deletes the editor instead.
    if (m_editing || m_block || m_windowCreated)
        return false;
    m_firstPaintPending = 1;
    EDITORWINDOWFACTORY* factory = EditorWindowFactory();
    if (!factory)
        return false;
    // EndEdit destroys the window but keeps its object, so one from an earlier edit is released
    // here.
    m_window.reset();
    m_parent = parent;
    m_window = factory->MakeEditorWindow(*this, parent);
    if (!m_window || !m_window->Create(deviceRect, m_createHidden == 0))
        return false;
    // Set as soon as the window exists: MakeDrawCtx needs it to fetch the device context, and
    // EndEdit needs it to destroy the window on the failure paths below.
    m_windowCreated = true;
    m_dcKind = kind;
    m_printerId = printerId;
    m_layoutByte = layoutByte;
    m_zoomNumX = zoomNumX;
    m_zoomNumY = zoomNumY;
    m_zoomDenX = zoomDenX;
    m_zoomDenY = zoomDenY;
    // The context comes after the zoom and printer values are stored, because it is built from
    // them and also sets the window's twips mapping.
    FDRAWCTX ctx = MakeDrawCtx(true);
    try {
        auto block = std::make_unique<FTEXTBLOCK>(format, alignment, ClampExtent(textRect.right - textRect.left),
                                                  ClampExtent(textRect.bottom - textRect.top), 0);
        if (!block->LoadText(flatText))
            return false;
        // The engine takes the block's bare address. Moving the unique_ptr into m_block afterwards
        // does not move the block, so that address stays good.
        m_engine = std::make_unique<TEXTENGINE>(this, block.get());
        m_block = std::move(block);
    } catch (const std::bad_alloc&) {
        m_engine.reset();
        return false;
    }
    m_block->SetLineHeight(lineHeight);
    // The key and mouse handlers test this flag, so it is set only once window, block and engine
    // are all there.
    m_editing = 1;
    // With full repaint off, the first OnPaint does not fill the background, and what the parent
    // drew remains under the text.
    m_block->SetFullRepaint(!firstPaintKeeps);
    m_engine->BeginAtPoint(&ctx, 0, 0);
    return true;
}

void FEDITWND::EndEdit()
{
    if (m_block) {
        // Full repaint still off means that the background was not cleared during this edit, so
        // the host can be told that the area needs no new painting. The corners are converted
        // while the window still exists.
        if (m_host && !m_block->GetFullRepaint() && m_windowCreated) {
            const RECT client = m_window->GetClientTwips();
            const POINT tl = m_window->TwipsToScreen(POINT{client.left, client.top});
            const POINT br = m_window->TwipsToScreen(POINT{client.right, client.bottom});
            const RECT screen{tl.x, tl.y, br.x, br.y};
            m_host->SetCaretRect(&screen);
        }
        FDRAWCTX ctx = MakeDrawCtx(false);
        m_block->Layout(&ctx, nullptr, false);
    }
    // The engine holds the block: it goes with it, so nothing can reach a freed text.
    m_engine.reset();
    m_block.reset();
    m_editing = 0;
    // The filler belongs to the field, which may go once the edit is over.
    DestroyListWindows();
    m_list = FDROPLISTDESC{};
    m_listSynced = 0;
    if (m_windowCreated) {
        m_window->SetCaretPos(POINT{-20000, -20000});
        m_window->HideCaret();
        m_window->DestroyCaret();
        m_window->Destroy();
        // The window object stays allocated, so it is this flag, not m_window, that tells whether
        // there is a window to work on.
        m_windowCreated = false;
    }
}

// Without a window the context carries a null device context. Callers pass true where the mapping
// has to be set anew: on opening, on a zoom change, in Reformat and when the focus arrives.
FDRAWCTX FEDITWND::MakeDrawCtx(bool setMapping)
{
    CDC* dc = m_windowCreated ? m_window->GetDC() : nullptr;
    if (setMapping && m_windowCreated)
        m_window->SetTwipsMapping(m_zoomNumX, m_zoomNumY, m_zoomDenX, m_zoomDenY);
    return FDRAWCTX(dc, 0, 0, m_dcKind, uint8_t(m_layoutByte), m_printerId, m_zoomNumX, m_zoomNumY, m_zoomDenX,
                    m_zoomDenY, 0, 0, 0, 0, 0);
}

void FEDITWND::Reformat()
{
    if (!m_block || !m_engine)
        return;
    m_editing = 1;
    FDRAWCTX ctx = MakeDrawCtx(true);
    // The lines are not laid out again here, only the mapping and the caret are renewed;
    // SetAlignment therefore calls Relayout first.
    m_engine->PlaceCaret(&ctx);
}

void FEDITWND::SetZoom(int32_t zoomNumX, int32_t zoomNumY, int32_t zoomDenX, int32_t zoomDenY)
{
    m_zoomNumX = zoomNumX;
    m_zoomNumY = zoomNumY;
    m_zoomDenX = zoomDenX;
    m_zoomDenY = zoomDenY;
    // Called only for its side effect: the window takes the new zoom's mapping before its client
    // area is read in twips.
    MakeDrawCtx(true);
    if (m_block && m_windowCreated) {
        // The old rectangle is kept because RebuildDropList measures the list's distance from the
        // old edges, which SetRect overwrites.
        const RECT oldBlock = m_block->GetRect();
        m_block->SetRect(m_window->GetClientTwips());
        RebuildDropList(oldBlock);
    }
}

void FEDITWND::SetAlignment(uint8_t alignment)
{
    if (!m_block || !m_engine)
        return;
    if (m_block->SetAlignment(alignment) != alignment) {
        FDRAWCTX ctx = MakeDrawCtx(false);
        m_engine->Relayout(&ctx);
        Reformat();
    }
}

bool FEDITWND::ApplyCharFormat(const FCHARFMT& request)
{
    if (!m_engine)
        return false;
    // The request is merged into the selection's present format, and the engine gets both that
    // result and the starting format. The caret stays hidden while the text changes. The answer is
    // true whenever there is an engine, even if nothing changed.
    const FCHARFMT current = m_engine->GetSelectionFormat();
    FCHARFMT wanted = current;
    wanted.Merge(&request);
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->ShowCaret(&ctx, false);
    m_engine->ApplyCharFormat(&ctx, wanted, current);
    m_engine->ShowCaret(&ctx, true);
    m_window->Update();
    return true;
}

void FEDITWND::ReportCharFormat()
{
    if (!m_engine || !m_host)
        return;
    // The block is not tested because, once an edit is open, it lives exactly as long as the
    // engine.
    m_host->ShowCharFormat(m_block->ResolveFormat(m_engine->TypingFormatAt(m_engine->GetCaret())));
}

void FEDITWND::SelectAll()
{
    if (!m_engine)
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->SelectAll(&ctx);
}

void FEDITWND::StripFormatCodes()
{
    if (!m_engine)
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->StripFormatCodes(&ctx);
}

std::string FEDITWND::GetText() const
{
    if (!m_block || !m_block->GetText())
        return {};
    return m_block->GetText()->GetText();
}

int32_t FEDITWND::GetTextLength() const
{
    // Counts the bytes of the flat text, format codes included, and makes a copy of the whole text
    // to do so.
    return int32_t(GetText().size());
}

void FEDITWND::GetText(char* buffer) const
{
    // The buffer has to hold GetTextLength() + 1 bytes, the last one for the end mark.
    if (!buffer)
        return;
    const std::string text = GetText();
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
}

int FEDITWND::GetNextSpellWord(std::string& word, size_t size)
{
    if (!m_engine)
        return TEXTENGINE::kWordsDone;
    int answer;
    // Answers of kWordSkip are passed over here, so the caller sees only the others.
    do
        answer = m_engine->GetNextWord(word, size);
    while (answer == TEXTENGINE::kWordSkip);
    return answer;
}

void FEDITWND::ReplaceSpellWord(const char* text)
{
    if (!m_engine || !text)
        return;
    const int32_t walk = m_engine->GetWordsOffset();
    // The texts are compared afterwards to tell whether the replacement went in. One equal to the
    // old word counts as unchanged, and the walk then goes back to the offset saved above.
    const std::string before = GetText();
    FDRAWCTX ctx = MakeDrawCtx(false);
    // The word replaced is the current one, whether or not it was shown first, and the
    // replacement keeps the word's format.
    m_engine->ShowWord(&ctx);
    const bool onWord = m_engine->HasSelection();
    // The format is read before the insertion replaces the selection it belongs to. Without a
    // selection the text goes in at the caret with no format given.
    const FCHARFMT wordFormat = m_engine->GetSelectionCodeFormat();
    m_engine->InsertString(&ctx, text, onWord ? &wordFormat : nullptr);
    // The walk goes on behind the replacement, so that the next word is read whole whatever
    // the replacement's length; a refused replacement leaves it behind the old word.
    if (GetText() != before)
        m_engine->SetWordsOffset(m_engine->GetCaretOffset());
    else if (walk >= 0)
        m_engine->SetWordsOffset(walk);
    m_window->Update();
}

void FEDITWND::ShowSpellWord()
{
    if (!m_engine)
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->ShowWord(&ctx);
    // An editor created hidden becomes visible here, and it has to before the scroll, because
    // ScrollCaretIntoView gives up on a hidden window.
    m_window->Show(true);
    const POINT caret = m_engine->GetCaretPoint(&ctx);
    ScrollCaretIntoView(caret.x, caret.y, kMovedLeft);
}

void FEDITWND::MoveEditor(const RECT& deviceRect, bool repaint)
{
    if (!m_windowCreated)
        return;
    m_window->Move(deviceRect, repaint);
    if (!m_listWindows || !m_listWindows->HasPopup())
        return;
    // The popup's old place is invalidated before the popup moves, so that the parent paints over
    // what it leaves. PlaceListPopup in turn relies on the editor having moved already.
    m_window->InvalidateParent(m_listWindows->GetPopupRect());
    PlaceListPopup();
    m_listWindows->InvalidatePopup();
    m_listWindows->InvalidateButton();
}

void FEDITWND::Focus()
{
    if (m_windowCreated)
        m_window->SetFocus();
}

void FEDITWND::InsertText(const char* text)
{
    if (!m_engine || !text || IsRestrictedToList())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->InsertString(&ctx, text, nullptr);
    m_window->Update();
}

std::string FEDITWND::GetCurrentWord()
{
    std::string word;
    if (!m_engine)
        return word;
    // Reading the word selects it; the view should not follow.
    m_followCaret = false;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->GetCurrentWord(&ctx, word);
    m_followCaret = true;
    return word;
}

uint32_t FEDITWND::GetEffectiveBackColor() const
{
    if (!m_block)
        return m_backColor;
    const uint32_t c = m_block->GetDefaultFormat().color;
    // The background must differ from the text's default colour: first m_backColor is tried, then
    // m_altBackColor. If both equal it, the sum of the colour's three bytes decides: 0x0000FF
    // gives 255 and a white ground, 0x00FFFF gives 510 and a black one.
    if (c != m_backColor)
        return m_backColor;
    if (c != m_altBackColor)
        return m_altBackColor;
    const uint32_t sum = (c & 0xFF) + ((c >> 8) & 0xFF) + ((c >> 16) & 0xFF);
    return sum < 385 ? 0xFFFFFF : 0x000000;
}

bool FEDITWND::PointInRect(int32_t x, int32_t y, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    // All four edges count as inside.
    return left <= x && x <= right && top <= y && y <= bottom;
}

int32_t FEDITWND::TwipsToDeviceX(int32_t twips) const
{
    if (!m_window)
        return 0;
    // At 96 dots per inch and a zoom of 150/100, 720 twips give 72 pixels.
    return MulDivOrZero(twips, int64_t(m_window->GetLogPixelsX()) * m_zoomNumX, int64_t(1440) * m_zoomDenX);
}

int32_t FEDITWND::DeviceToTwipsX(int32_t device) const
{
    if (!m_window)
        return 0;
    // Both directions cut off fractions, so a round trip can lose a little: at 96 dots per inch
    // and full zoom 10 twips become pixel 0 and come back as 0.
    return MulDivOrZero(device, int64_t(1440) * m_zoomDenX, int64_t(m_window->GetLogPixelsX()) * m_zoomNumX);
}

void FEDITWND::SetCaretPos(POINT p)
{
    if (!m_window)
        return;
    // Only a caret in the last tenth of the way to the right edge needs the pixel test. With the
    // edge at 2880 twips, 192 pixels at 96 dots per inch and full zoom, a caret on it moves to
    // pixel 191, that is 2865 twips, and stays inside the block.
    if (m_block && int64_t(p.x) * 10 > int64_t(m_block->GetRect().right) * 9) {
        const int32_t x = TwipsToDeviceX(p.x);
        const int32_t edge = TwipsToDeviceX(m_block->GetRect().right);
        if (edge <= x)
            p.x = DeviceToTwipsX(edge - 1);
    }
    m_window->SetCaretPos(p);
}

void FEDITWND::ScrollCaretIntoView(int32_t x, int32_t y, uint8_t direction)
{
    if (!m_block || !m_engine || !m_followCaret)
        return;
    // A scroll by nothing gives the host a chance to show the window; if it stays hidden, the view
    // does not follow the caret.
    if (!m_window->IsVisible()) {
        if (m_host)
            m_host->ScrollBy(0, 0);
        if (!m_window->IsVisible())
            return;
    }
    FDRAWCTX ctx = MakeDrawCtx(false);
    // The middle of the caret is tested, so a line cut by less than half does not make the view
    // scroll.
    const int32_t yMid = y + m_engine->GetCaretMetrics(&ctx).cy / 2;
    RECT clip;
    if (!m_window->GetClipBox(clip))
        return;
    // With a list the caret keeps clear of the list's button.
    const bool hasList = m_listWindows && m_listWindows->HasList();
    const int32_t rightLimit = hasList ? m_list.buttonRect.left : m_block->GetRect().right;
    const int32_t bottomLimit = m_block->GetRect().bottom;
    // Half an inch on the screen, in twips: 720 at full zoom, 360 at 200 percent.
    const int32_t lookahead = DeviceToTwipsX(m_window->GetLogPixelsX() / 2);

    int32_t dx = 0, dy = 0;
    // Moving right looks ahead, so that the text to come is in view. With x 5000, the visible edge
    // at 5200 and a lookahead of 720, ahead is 5720 and dx is 520 + 360 = 880.
    const int32_t ahead = direction == kMovedRight ? x + lookahead : x;
    if (x < rightLimit && x >= 0) {
        if (ahead > clip.right)
            dx = ahead - clip.right + kScrollMargin;
        else if (x < clip.left)
            dx = x - clip.left - kScrollMargin;
    }
    if (yMid < bottomLimit && yMid >= 0) {
        if (yMid < clip.top)
            dy = yMid - clip.top - kScrollMargin;
        else if (yMid > clip.bottom)
            dy = yMid - clip.bottom + kScrollMargin;
    }
    const bool inside = clip.left < x && x < clip.right;
    // Sideways scrolling is dropped where it would only unsettle the view: against the caret's
    // movement while the caret is visible, for a change of line within the text, when the view's
    // edge is within 20 twips of the right limit, and to the left when that limit is 0.
    if ((direction == kMovedRight && dx < 0 && inside) || (direction == kMovedLeft && dx > 0 && inside) ||
        (direction == kMovedSameX && 0 < x && x < rightLimit) || (dx > 0 && std::abs(rightLimit - clip.right) < 20) ||
        (dx < 0 && rightLimit == 0))
        dx = 0;
    if (dx > 0 && dx < kScrollMargin)
        dx = kScrollMargin;
    else if (dx < 0 && dx > -kScrollMargin)
        dx = -kScrollMargin;
    if ((dx != 0 || dy != 0) && m_host && m_host->ScrollBy(dx, dy) != 0)
        InvalidateText();
}

void FEDITWND::InvalidateText()
{
    if (m_block)
        m_block->SetFullRepaint(true);
    if (m_windowCreated)
        m_window->Invalidate();
}

void FEDITWND::OnPaint()
{
    // Returning here leaves m_firstPaintPending set, so a paint that comes before the text exists
    // does not use up the first one.
    if (!m_block || !m_engine)
        return;
    // Only the first paint may keep what lies under the text.
    if (!m_block->GetFullRepaint() && !m_firstPaintPending)
        m_block->SetFullRepaint(true);
    const bool first = m_firstPaintPending != 0;
    m_firstPaintPending = 0;
    if (m_block->GetFullRepaint())
        m_window->FillRect(m_block->GetRect(), GetEffectiveBackColor());
    FDRAWCTX ctx = MakeDrawCtx(false);
    const TEXTSELECTION selection = m_engine->GetSelection();
    m_block->Layout(&ctx, &selection, true);
    m_window->SetFocus();
    // The caret is created, placed and then shown, in that order, so that it does not appear in an
    // old place.
    if (first) {
        m_engine->ForgetCaret();
        m_engine->CreateCaret(&ctx);
        SetCaretPos(m_engine->GetCaretPoint(&ctx));
        m_engine->ShowCaret(&ctx, true);
    }
}

// Keys and characters.

void FEDITWND::DeleteSelectionOrAt(bool (TEXTENGINE::*single)(FDRAWCTX*))
{
    FDRAWCTX ctx = MakeDrawCtx(false);
    // A selection takes precedence: Ctrl+Backspace deletes just the selection, not the word before
    // it as well. Callers have tested m_engine.
    if (m_engine->HasSelection())
        m_engine->DeleteSelection(&ctx, true, true);
    else
        (m_engine.get()->*single)(&ctx);
    m_window->Update();
}

bool FEDITWND::OnKeyDown(int key)
{
    const bool shift = IsKeyDown(vk::kShift);
    const bool ctrl = IsKeyDown(vk::kControl);
    // Tab comes before the editing test, so it reaches the host even when no edit is open.
    if (key == kKeyTab) {
        if (m_host)
            m_host->MoveToNextField(shift);
        return false;
    }
    if (!m_editing || !m_engine)
        return true;
    // The list sees the key first. In a field restricted to its list the remaining keys stop here,
    // so they cannot change the text.
    if (HandleListKey(key, false) || IsRestrictedToList())
        return false;
    switch (key) {
    case kKeyBack:
        ResetListSelection();
        DeleteSelectionOrAt(ctrl ? &TEXTENGINE::DeletePrevWord : &TEXTENGINE::Backspace);
        return true;
    case kKeyReturn: {
        FDRAWCTX ctx = MakeDrawCtx(false);
        m_engine->ShowCaret(&ctx, false);
        // The line break goes in here and not in OnChar, which drops character codes below 32;
        // otherwise it would come twice.
        m_engine->InsertChar(&ctx, '\n');
        m_engine->ShowCaret(&ctx, true);
        m_window->Update();
        return true;
    }
    case vk::kEnd:
    case vk::kHome:
    case vk::kLeft:
    case vk::kUp:
    case vk::kRight:
    case vk::kDown: {
        FDRAWCTX ctx = MakeDrawCtx(false);
        // False means that the caret could not move. For Up and Down the host may then go to the
        // neighbouring table cell.
        if (m_engine->OnCaretKey(&ctx, key))
            return true;
        if (m_host && key == vk::kDown)
            m_host->MoveToCellBelow();
        else if (m_host && key == vk::kUp)
            m_host->MoveToCellAbove();
        return false;
    }
    case kKeyDelete: {
        // A deletion is never refused, even where the text no longer fits.
        ResetListSelection();
        const uint32_t fit = m_engine->GetFitCheck();
        m_engine->SetFitCheck(0);
        DeleteSelectionOrAt(&TEXTENGINE::DeleteForward);
        m_engine->SetFitCheck(fit);
        return true;
    }
    default:
        return true;
    }
}

void FEDITWND::OnChar(uint8_t ch)
{
    if (!m_editing || !m_engine)
        return;
    // Only Enter and Escape are the list's among the characters: '&' and '(' share the codes
    // of Up and Down and are typed.
    if ((ch == kKeyReturn || ch == kKeyEscape) && HandleListKey(ch, false))
        return;
    if (IsRestrictedToList())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    // Codes below 32 are control characters such as Backspace, which OnKeyDown has dealt with. 127
    // is what Ctrl+Backspace sends as a character, after the word is already gone.
    if (ch >= 32 && ch != 127) {
        m_engine->ShowCaret(&ctx, false);
        if (m_engine->HasSelection())
            m_engine->DeleteSelection(&ctx, true, true);
        m_engine->InsertChar(&ctx, ch);
        m_engine->ShowCaret(&ctx, true);
    }
    ResetListSelection();
    m_window->Update();
}

bool FEDITWND::PreTranslateKeyDown(int key)
{
    if (key == kKeyEscape) {
        // The list closes if it is open, and the key counts as used even without a list.
        OnKeyDown(kKeyEscape);
        return true;
    }
    if (key == kKeyF1) {
        if (m_host && m_engine) {
            FDRAWCTX ctx = MakeDrawCtx(false);
            const POINT caret = m_engine->GetCaretPoint(&ctx);
            const int32_t height = m_engine->GetCaretMetrics(&ctx).cy;
            // The rectangle is as wide as the block and as high as the caret.
            const POINT tl = m_window->TwipsToScreen(POINT{m_block->GetRect().left, caret.y});
            const POINT br = m_window->TwipsToScreen(POINT{m_block->GetRect().right, caret.y + height});
            m_host->ShowHelp(this, tl.x, tl.y, br.x, br.y);
        } else if (m_host) {
            m_host->ShowHelp(this, 0, 0, 0, 0);
        }
        return true;
    }
    return HandlePhraseHotkey(key, true) != 0;
}

bool FEDITWND::PreTranslateKeyUp(int key, uint16_t repeatCount, uint16_t flags)
{
    if (key != kKeyPageUp && key != kKeyPageDown)
        return false;
    if (m_host)
        m_host->PageKey(uint8_t(key), repeatCount, flags);
    return true;
}

int FEDITWND::HandlePhraseHotkey(int key, bool insert)
{
    const bool ctrl = IsKeyDown(vk::kControl);
    const bool shift = IsKeyDown(vk::kShift);
    const bool alt = IsKeyDown(kKeyMenu);
    if (!ctrl && !alt)
        return 0;
    // Ctrl, Shift or Alt alone is no hotkey, and the host takes the key as one byte, so larger
    // codes are refused.
    if (key <= 0 || key > 0xFF || key == vk::kControl || key == vk::kShift || key == kKeyMenu || !m_host)
        return 0;
    const uint8_t k = uint8_t(key);
    return (insert ? m_host->InsertPhrase(alt, ctrl, shift, k) : m_host->IsPhraseHotkey(alt, ctrl, shift, k)) ? 1 : 0;
}

bool FEDITWND::OnSysChar(uint8_t ch)
{
    // The character inserts the phrase, while OnSysKeyDown only asks whether there is one. True
    // means that the key was not a hotkey and normal handling goes on.
    return HandlePhraseHotkey(ch, true) == 0;
}

bool FEDITWND::OnSysKeyDown(int key)
{
    return HandlePhraseHotkey(key, false) == 0;
}

bool FEDITWND::OnSysKeyUp(int key)
{
    // System keys come with Alt held, so Alt+Up and Alt+Down open or close the list, and they do
    // so when the key is released.
    if ((key == vk::kUp || key == vk::kDown) && HandleListKey(key, true))
        return false;
    return true;
}

// The mouse.

FCHARFMT FEDITWND::FormatAt(const TEXTCURSOR& at) const
{
    return m_block->ResolveFormat(m_engine->TypingFormatAt(at));
}

void FEDITWND::OnLButtonDown(POINT point)
{
    if (!m_editing || !m_engine || IsRestrictedToList())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->ShowCaret(&ctx, false);
    // The old selection is cleared before the caret moves to the click; the new one is then
    // anchored at the caret, where OnMouseMove extends it.
    m_engine->ClearSelection(&ctx);
    m_engine->SetKeyboardSelecting(false);
    m_engine->SetWordMode(false);
    m_engine->BeginAtPoint(&ctx, point.x, point.y);
    if (!m_engine->HasSelection()) {
        m_engine->AnchorSelectionAtCaret();
        m_engine->SetMouseSelecting(true);
        m_engine->ShowCaret(&ctx, false);
    }
    // The capture keeps mouse moves coming when the pointer leaves the window, which scrolling
    // during a drag needs. OnLButtonUp releases it.
    m_window->SetCapture();
}

void FEDITWND::OnMouseMove(POINT point)
{
    if (!m_editing || !m_engine || IsRestrictedToList() || !m_engine->IsMouseSelecting())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    // The engine works on a copy, so point is still the mouse's own position for the scroll test
    // below.
    POINT cell = point;
    int32_t lineHeight = 0;
    const TEXTCURSOR at = m_engine->PositionFromPoint(&ctx, cell, &lineHeight, true);
    if (!at.IsSet())
        return;
    m_engine->ExtendSelection(&ctx, at);
    if (m_host)
        m_host->SetCharFormat(FormatAt(at));
    RECT clip;
    if (!m_window->HasCapture() || !m_window->GetClipBox(clip))
        return;
    int32_t dx = 0, dy = 0;
    if (0 < point.x && point.x < m_block->GetRect().right) {
        // With the visible edge at 3000, a pointer at 3100 scrolls by 100 + 360 = 460 twips.
        // Positions outside the block do not scroll.
        if (point.x > clip.right)
            dx = point.x - clip.right + kScrollMargin;
        else if (point.x < clip.left)
            dx = point.x - clip.left - kScrollMargin;
    }
    if (0 < point.y && point.y < m_block->GetRect().bottom) {
        if (point.y < clip.top)
            dy = point.y - clip.top - kScrollMargin;
        else if (point.y > clip.bottom)
            dy = point.y - clip.bottom + kScrollMargin;
    }
    if ((dx != 0 || dy != 0) && m_host)
        m_host->ScrollBy(dx, dy);
}

void FEDITWND::OnLButtonUp(POINT)
{
    if (!m_editing || !m_engine || IsRestrictedToList())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    if (m_engine->IsMouseSelecting()) {
        m_engine->SetMouseSelecting(false);
        if (m_engine->HasSelection()) {
            g_mouseSelectionMade = true;
        } else {
            m_engine->ClearSelection(&ctx);
            g_mouseSelectionMade = false;
        }
    }
    // With a selection the format was already reported while the mouse was dragged.
    if (!m_engine->HasSelection() && m_host)
        m_host->SetCharFormat(FormatAt(m_engine->GetCaret()));
    m_window->SetFocus();
    m_engine->ShowCaret(&ctx, true);
    m_window->ReleaseCapture();
}

void FEDITWND::OnLButtonDblClk(POINT)
{
    if (!m_editing || !m_engine || IsRestrictedToList())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    // The click before showed the caret; it would blink inside the selected word.
    m_engine->ShowCaret(&ctx, false);
    m_engine->SelectWord(&ctx);
    m_window->SetCapture();
}

void FEDITWND::OnSetFocus()
{
    // The focus may come back in the middle of a paste, and the caret is then left alone.
    if (!m_editing || !m_engine || m_engine->IsPasting())
        return;
    // OnKillFocus destroyed the window's caret, so the engine drops what it knew of it before a
    // new one is made. The caret stays hidden while a selection is being made or a mouse selection
    // stands.
    m_engine->ForgetCaret();
    FDRAWCTX ctx = MakeDrawCtx(true);
    m_engine->CreateCaret(&ctx);
    SetCaretPos(m_engine->GetCaretPoint(&ctx));
    if (!m_engine->IsKeyboardSelecting() && !m_engine->IsMouseSelecting() && !m_engine->IsWordMode() &&
        !g_mouseSelectionMade)
        m_engine->ShowCaret(&ctx, true);
}

void FEDITWND::OnKillFocus()
{
    if (m_engine)
        m_engine->ForgetCaret();
    if (m_windowCreated)
        m_window->DestroyCaret();
}

// The clipboard commands.

bool FEDITWND::CanCopy() const
{
    return m_editing && m_engine && m_engine->HasSelection();
}

bool FEDITWND::CanCut() const
{
    return CanCopy() && !IsRestrictedToList();
}

bool FEDITWND::CanClear() const
{
    return CanCopy() && !IsRestrictedToList();
}

bool FEDITWND::CanPaste() const
{
    return m_editing && m_engine && !IsRestrictedToList() && (ui::ClipboardHas(textclip::kNativeText) || ui::ClipboardHas(textclip::kPlainText));
}

void FEDITWND::OnEditCopy()
{
    if (CanCopy())
        m_engine->CopyToClipboard();
}

void FEDITWND::OnEditCut()
{
    // What could not be copied is not deleted: it would be lost.
    if (!CanCut() || !m_engine->CopyToClipboard())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->DeleteSelection(&ctx, true, true);
    m_window->Update();
}

void FEDITWND::OnEditPaste()
{
    if (!CanPaste())
        return;
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->PasteFromClipboard(&ctx);
    m_window->Update();
}

void FEDITWND::OnEditClear()
{
    if (!CanClear())
        return;
    // The deleted text may have come from the list, so its selection is dropped and the next arrow
    // key looks the text up again.
    ResetListSelection();
    FDRAWCTX ctx = MakeDrawCtx(false);
    m_engine->DeleteSelection(&ctx, true, true);
    m_window->Update();
}

// What the engine asks of the window and its host.

bool FEDITWND::HasFocus() const
{
    return m_windowCreated && m_window->HasFocus();
}

bool FEDITWND::IsKeyDown(int virtualKey) const
{
    return m_window && m_window->IsKeyDown(virtualKey);
}

void FEDITWND::CreateCaret(int32_t width, int32_t height)
{
    if (m_windowCreated)
        m_window->CreateCaret(width, height);
}

void FEDITWND::ShowCaret()
{
    if (m_windowCreated)
        m_window->ShowCaret();
}

void FEDITWND::HideCaret()
{
    if (m_windowCreated)
        m_window->HideCaret();
}

void FEDITWND::CaretMoved(POINT blockPoint, uint8_t direction)
{
    ScrollCaretIntoView(blockPoint.x, blockPoint.y, direction);
}

void FEDITWND::ScrollIntoView(const RECT& caret)
{
    // kMovedSameX leaves the view's sideways position alone while the caret lies within the text,
    // so mostly the height is corrected.
    ScrollCaretIntoView(caret.left, caret.top, kMovedSameX);
}

void FEDITWND::MouseSelectionMade()
{
    g_mouseSelectionMade = true;
}

bool FEDITWND::AllowGrow(const RECT& needed)
{
    // Without a host, growth is refused.
    return m_host && m_host->AllowGrow(needed.left, needed.top, needed.right, needed.bottom);
}

void FEDITWND::SetCharFormat(const FCHARFMT& format)
{
    if (m_host)
        m_host->SetCharFormat(format);
}

void FEDITWND::ShowCharFormat(const FCHARFMT& format)
{
    if (m_host)
        m_host->ShowCharFormat(format);
}

void FEDITWND::SelectionChanged(bool active)
{
    if (m_host)
        m_host->SelectionChanged(active);
}

void FEDITWND::ShowMessage(unsigned stringId, unsigned type)
{
    ui::AfxMessageBox(stringId, type);
}
