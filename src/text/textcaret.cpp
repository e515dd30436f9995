// The editing engine's caret: the caret keys, line stepping, and the window's caret.
#include <limits>

#include "document/dc/fdrawctx.h"
#include "text/ftextblock.h"
#include "text/texteditsite.h"
#include "text/textbuffer.h"
#include "text/textengine.h"

namespace {
// Farther right than any line reaches: the line's last character.
constexpr int32_t kFarRight = std::numeric_limits<int32_t>::max() / 4;
}  // namespace

// Measures the format the next typed character would get: the caret's own format with the parts
// held in m_typingFormat laid over it. When ctx is null a default-constructed context stands in,
// so callers may measure without a drawing context.
FONTHEIGHTS TEXTENGINE::TypingHeights(FDRAWCTX* ctx) const
{
    FCHARFMT f = m_caret.GetFormat();
    f.Merge(&m_typingFormat);
    FDRAWCTX none;
    return CurrentTextMeasure().Heights(ctx ? *ctx : none, m_block->ResolveFormat(f), m_block->GetRotation());
}

// Measures on a copy of the caret's line record, so this const method leaves m_lines alone.
// m_lines[2] must already be the line the caret stands on, as both x and top are taken from it. An
// unset caret gets x 0.
POINT TEXTENGINE::GetCaretPoint(FDRAWCTX* ctx) const
{
    TEXTLINE line = m_lines[2];
    int32_t x = 0;
    if (m_caret.IsSet())
        line.XOfPosition(m_caret, ctx, *m_block, &x);
    const FONTHEIGHTS h = TypingHeights(ctx);
    // The caret's foot sits at the descent below the baseline: with baseline 100, height 20 and
    // descent 5 the top is 85. If the line is only 12 high under natural line height, that top
    // could lie above the line, so the line's own top is used; GetCaretMetrics cuts the height to
    // match.
    int32_t top = line.GetBaseline() - (h.height - h.descent);
    if (line.GetHeight() < h.height && m_block->GetLineHeight() == FTEXTBLOCK::kNaturalLineHeight)
        top = line.GetTop();
    return POINT{x, top};
}

void TEXTENGINE::UpdateCaretPoint(FDRAWCTX* ctx)
{
    // Without a text or a set caret the former point stays. Callers put m_lines[2] and m_caret in
    // place first, because the point is computed from both.
    if (!HasText() || !m_caret.IsSet())
        return;
    m_caretPoint = GetCaretPoint(ctx);
}

FCHARFMT TEXTENGINE::TypingFormatAt(const TEXTCURSOR& cursor) const
{
    // Looks back past the codes in front of the cursor to the character before them and answers
    // that character's format, so typing continues in it. When there is no such character, or it
    // is a CR, the cursor's own format is the answer.
    TEXTPOS p = cursor;
    if (p.BackOverCodes()) {
        TEXTPOS before = p;
        if (before.Prev() && before.GetByte() != 0x0D) {
            TEXTCURSOR at(before);
            at.ComputeFormat();
            return at.GetFormat();
        }
    }
    return cursor.GetFormat();
}

SIZE TEXTENGINE::GetCaretMetrics(FDRAWCTX* ctx) const
{
    // One device pixel, converted to logical units when there is a context to convert with;
    // otherwise the width stays 1.
    int16_t width = 1;
    if (ctx)
        ctx->DPtoLPWidth(&width);
    int32_t height = TypingHeights(ctx).height;
    if (m_block->GetLineHeight() == FTEXTBLOCK::kNaturalLineHeight && !m_lines[2].IsInvalid())
        height = std::min<int32_t>(height, m_lines[2].GetHeight());
    return SIZE{width, height};
}

void TEXTENGINE::CreateCaret(FDRAWCTX* ctx)
{
    if (!m_window)
        return;
    const SIZE size = GetCaretMetrics(ctx);
    m_window->CreateCaret(size.cx, size.cy);
    m_caretCreated = true;
}

void TEXTENGINE::AnchorSelectionAtCaret()
{
    m_anchor = m_caret;
    m_end = m_caret;
}

void TEXTENGINE::ShowCaret(FDRAWCTX* ctx, bool show)
{
    // Without focus neither the window nor m_caretShown is touched. The flag lets repeated hide or
    // show calls reach the window just once, so callers need not pair them strictly.
    if (!m_window || !m_window->HasFocus())
        return;
    if (!show) {
        if (m_caretShown) {
            m_window->HideCaret();
            m_caretShown = false;
        }
        return;
    }
    // An active selection keeps the caret hidden, which is why callers can end with ShowCaret(ctx,
    // true) whether or not something is selected.
    if (m_caretShown || m_selectionActive)
        return;
    m_window->SetCaretPos(m_caretPoint);
    // The caret is created again at each showing, so its height follows the current typing format
    // and line.
    CreateCaret(ctx);
    m_window->ShowCaret();
    m_caretShown = true;
}

TEXTCURSOR TEXTENGINE::LastCharOfLine(FDRAWCTX* ctx, TEXTLINE& line)
{
    return line.PositionFromX(kFarRight, ctx, *m_block, false);
}

// ---- line stepping ----

bool TEXTENGINE::NextLine(FDRAWCTX* ctx)
{
    // m_lines[2] is the caret's line, with the one or two lines before it in m_lines[1] and
    // m_lines[0].
    if (m_lines[2].IsInvalid() || m_lines[2].IsLast())
        return false;
    TEXTLINE next = NextOf(m_lines[2], ctx);
    // A following line with the same raw start means the layout made no progress, and is treated
    // as the end of the text.
    if (next.GetRawStart() == m_lines[2].GetRawStart())
        return false;
    // With no valid line before the caret's, there is nothing to pass on to m_lines[0].
    if (m_lines[1].IsInvalid()) {
        m_lines[1] = m_lines[2];
    } else {
        m_lines[0] = m_lines[1];
        m_lines[1] = m_lines[2];
    }
    m_lines[2] = next;
    // By now the records have moved on, even when the answer is false because the new baseline
    // lies below the block. Callers must therefore save the three records and put them back on
    // false.
    return next.GetBaseline() <= m_block->GetRect().bottom;
}

bool TEXTENGINE::PrevLine(FDRAWCTX* ctx)
{
    // These two are invalidated before anything can fail, so callers restore all three records on
    // false.
    m_lines[0].SetInvalid(true);
    m_lines[1].SetInvalid(true);
    if (m_lines[2].IsInvalid() || m_lines[2].IsFirst())
        return false;
    // Lines are laid out forwards only here, so the previous one is found by walking from the
    // text's start to the line that covers y. For a caret line with top 40, y is 39, and a line
    // from 20 to 40 matches because its bottom is exclusive.
    const int32_t y = m_lines[2].GetTop() - 1;
    TEXTLINE records[3];
    records[0].SetInvalid(true);
    records[1].SetInvalid(true);
    BeginLine(records[2], ctx);
    while (!(records[2].GetTop() <= y && y < records[2].GetBottom())) {
        if (records[2].IsLast())
            return false;
        TEXTLINE next = NextOf(records[2], ctx);
        // Without this check a line that does not advance would keep the loop running for ever.
        if (next.GetRawStart() == records[2].GetRawStart())
            return false;
        records[0] = records[1];
        records[1] = records[2];
        records[2] = next;
    }
    for (int i = 0; i < 3; ++i)
        m_lines[i] = records[i];
    return true;
}

// ---- moves ----

bool TEXTENGINE::MoveLeft(FDRAWCTX* ctx)
{
    TEXTLINE& line = m_lines[2];
    if (line.IsInvalid())
        return false;
    // At the line's start, Left goes to the end of the previous line, or fails on the first line.
    if (m_caret.Compare(line.GetStart()) <= 0) {
        if (line.IsFirst())
            return false;
        return MoveToPrevLineEnd(ctx);
    }
    // Finds the character by hit testing just left of the caret's x, so m_caretPoint must belong
    // to the present m_caret.
    TEXTCURSOR at = line.PositionFromX(m_caretPoint.x - 2, ctx, *m_block, false);
    if (!at.IsSet() || at.Compare(m_caret) >= 0) {
        // A character without width before the caret: step back over it.
        at = m_caret;
        if (!at.PrevChar())
            return false;
    }
    SetCaretTo(at);
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveRight(FDRAWCTX* ctx)
{
    TEXTLINE& line = m_lines[2];
    if (line.IsInvalid())
        return false;
    // The caret steps within the line only while it is before the line's last position; from there
    // Right goes on to the next line's start.
    const TEXTCURSOR last = LastCharOfLine(ctx, line);
    if (m_caret.Compare(last) < 0) {
        TEXTCURSOR at = m_caret;
        if (at.IsBarrier())
            at.ReadFormatCode();
        else
            at.Next();
        SetCaretTo(at);
        UpdateCaretPoint(ctx);
        return true;
    }
    return MoveToNextLineStart(ctx);
}

bool TEXTENGINE::MoveUp(FDRAWCTX* ctx)
{
    return MoveToLine(ctx, &TEXTENGINE::PrevLine);
}

bool TEXTENGINE::MoveDown(FDRAWCTX* ctx)
{
    return MoveToLine(ctx, &TEXTENGINE::NextLine);
}

bool TEXTENGINE::MoveToLine(FDRAWCTX* ctx, bool (TEXTENGINE::*step)(FDRAWCTX*))
{
    // A move past the text's end leaves the lines as they were.
    const TEXTLINE saved[3] = {m_lines[0], m_lines[1], m_lines[2]};
    if (!(this->*step)(ctx)) {
        for (int i = 0; i < 3; ++i)
            m_lines[i] = saved[i];
        return false;
    }
    SetCaretTo(m_lines[2].PositionFromX(m_goalX, ctx, *m_block, false));
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveHome(FDRAWCTX* ctx)
{
    if (m_lines[2].IsInvalid())
        return false;
    SetCaretTo(m_lines[2].GetStart());
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveEnd(FDRAWCTX* ctx)
{
    if (m_lines[2].IsInvalid())
        return false;
    SetCaretTo(LastCharOfLine(ctx, m_lines[2]));
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveToNextLineStart(FDRAWCTX* ctx)
{
    // NextLine may already have shifted the records when it answers false.
    const TEXTLINE saved[3] = {m_lines[0], m_lines[1], m_lines[2]};
    if (!NextLine(ctx)) {
        for (int i = 0; i < 3; ++i)
            m_lines[i] = saved[i];
        return false;
    }
    SetCaretTo(m_lines[2].GetStart());
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveToPrevLineEnd(FDRAWCTX* ctx)
{
    // PrevLine invalidates two records before it can fail.
    const TEXTLINE saved[3] = {m_lines[0], m_lines[1], m_lines[2]};
    if (!PrevLine(ctx)) {
        for (int i = 0; i < 3; ++i)
            m_lines[i] = saved[i];
        return false;
    }
    SetCaretTo(LastCharOfLine(ctx, m_lines[2]));
    UpdateCaretPoint(ctx);
    return true;
}

bool TEXTENGINE::MoveWordLeft(FDRAWCTX* ctx)
{
    TEXTCURSOR at = m_caret;
    at.MoveToPrevWordStart(false);
    // Settle may shift the cursor, so the test for progress comes after it.
    Settle(at);
    if (at.Compare(m_caret) >= 0)
        return false;
    SetCaretTo(at);
    // A word move can leave the caret's line, so the line is located anew instead of just updating
    // the point as MoveLeft does.
    LocateCaretLine(ctx);
    ScrollToCaret(ctx);
    return true;
}

bool TEXTENGINE::MoveWordRight(FDRAWCTX* ctx)
{
    TEXTCURSOR at = m_caret;
    at.MoveToNextWordEnd(false);
    Settle(at);
    if (at.Compare(m_caret) <= 0)
        return false;
    SetCaretTo(at);
    LocateCaretLine(ctx);
    ScrollToCaret(ctx);
    return true;
}

bool TEXTENGINE::MoveTextStart(FDRAWCTX* ctx)
{
    if (!HasText())
        return false;
    m_lines[0].SetInvalid(true);
    m_lines[1].SetInvalid(true);
    // MoveHome reads m_lines[2], so the first line must be in place before it is called.
    BeginLine(m_lines[2], ctx);
    return MoveHome(ctx);
}

bool TEXTENGINE::MoveTextEnd(FDRAWCTX* ctx)
{
    if (!HasText())
        return false;
    // The walk uses local records and copies them to m_lines once it ends, keeping the last line
    // together with up to two lines before it.
    TEXTLINE records[3];
    records[0].SetInvalid(true);
    records[1].SetInvalid(true);
    BeginLine(records[2], ctx);
    while (!records[2].IsLast()) {
        TEXTLINE next = NextOf(records[2], ctx);
        // No progress ends the walk here without failing: the line reached counts as the last.
        if (next.GetRawStart() == records[2].GetRawStart())
            break;
        records[0] = records[1];
        records[1] = records[2];
        records[2] = next;
    }
    for (int i = 0; i < 3; ++i)
        m_lines[i] = records[i];
    return MoveEnd(ctx);
}

// ---- keys ----

bool TEXTENGINE::OnCaretKey(FDRAWCTX* ctx, int key)
{
    if (!HasText() || !m_caret.IsSet())
        return false;
    if (key != vk::kEnd && key != vk::kHome && key != vk::kLeft && key != vk::kRight && key != vk::kUp &&
        key != vk::kDown)
        return false;
    const bool shift = m_window && m_window->IsKeyDown(vk::kShift);
    const bool ctrl = m_window && m_window->IsKeyDown(vk::kControl);
    // Hidden only after the early returns, so each path from here on ends by showing it again.
    ShowCaret(ctx, false);
    // A plain Left or Right collapses the selection to its edge and moves no further: for a
    // selection from 5 to 9, Left puts the caret at 5 and Right at 9. The edge is read before
    // ClearSelection drops the selection.
    if (!shift && m_selectionActive && (key == vk::kLeft || key == vk::kRight)) {
        SetCaretTo(key == vk::kLeft ? SelectionStart() : SelectionEnd());
        ClearSelection(ctx);
        m_typingFormat = TypingFormatAt(m_caret);
        LocateCaretLine(ctx);
        ScrollToCaret(ctx);
        m_goalX = m_caretPoint.x;
        ShowCaret(ctx, true);
        return true;
    }
    // A selection not made with the keyboard is not extended, even with Shift: it is cleared and a
    // new one is anchored at the caret.
    if (!m_keyboardSelection && m_selectionActive)
        ClearSelection(ctx);
    if (shift && !m_keyboardSelection) {
        m_anchor = m_caret;
        m_end = m_caret;
        m_keyboardSelection = true;
    }
    if (!shift) {
        m_wordMode = m_keyboardSelection = m_mouseSelection = false;
        if (m_selectionActive)
            ClearSelection(ctx);
    }

    const TEXTLINE savedLines[3] = {m_lines[0], m_lines[1], m_lines[2]};
    const TEXTCURSOR savedCaret = m_caret;
    const POINT savedPoint = m_caretPoint;
    bool moved = true;
    switch (key) {
    case vk::kEnd:
        moved = ctrl ? MoveTextEnd(ctx) : MoveEnd(ctx);
        break;
    case vk::kHome:
        moved = ctrl ? MoveTextStart(ctx) : MoveHome(ctx);
        break;
    case vk::kLeft:
        moved = ctrl ? MoveWordLeft(ctx) : MoveLeft(ctx);
        break;
    case vk::kRight:
        moved = ctrl ? MoveWordRight(ctx) : MoveRight(ctx);
        break;
    case vk::kUp:
        // Ctrl with Up or Down moves nothing but counts as handled.
        moved = ctrl ? true : MoveUp(ctx);
        break;
    case vk::kDown:
        moved = ctrl ? true : MoveDown(ctx);
        break;
    default:
        break;
    }

    // A failed move, or a Ctrl move that took the caret line below the block, is undone
    // whole: the caret goes back with its lines.
    if (!moved || (ctrl && m_lines[2].GetBottom() > m_block->GetRect().bottom)) {
        for (int i = 0; i < 3; ++i)
            m_lines[i] = savedLines[i];
        m_caret = savedCaret;
        m_caretPoint = savedPoint;
    }
    // Up and Down keep the goal, so a run of them holds its column across short lines; the other
    // keys set a new one.
    if (key != vk::kUp && key != vk::kDown)
        m_goalX = m_caretPoint.x;

    if (shift) {
        if (m_caret.Compare(m_anchor) == 0)
            m_keyboardSelection = false;
        else
            ExtendSelection(ctx, m_caret);
    }
    // Taken after any undoing above, so the format belongs to the place where the caret finally
    // stands.
    m_typingFormat = TypingFormatAt(m_caret);
    if (m_window) {
        m_window->SetCharFormat(GetSelectionFormat());
        if (!m_window->IsCreatedHidden()) {
            // The direction compares x alone: a step from x 80 to the next line's start at x 0
            // reports kMovedLeft, and an undone move reports kMovedSameX.
            const uint8_t direction = m_caretPoint.x < savedPoint.x   ? TEXTEDITSITE::kMovedLeft
                                      : m_caretPoint.x > savedPoint.x ? TEXTEDITSITE::kMovedRight
                                                                      : TEXTEDITSITE::kMovedSameX;
            m_window->SetCaretPos(m_caretPoint);
            m_window->CaretMoved(m_caretPoint, direction);
            m_window->SelectionChanged(m_selectionActive);
        }
    }
    ShowCaret(ctx, true);
    return moved;
}
