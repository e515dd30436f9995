/*
 * Edits, lays out and paints a text whose character formats are stored as codes among its bytes.
 * Apart from putting back a snapshot, edits here go through one raw insert and one raw delete,
 * which then move the engine's cursors to match the changed buffer. A typical edit takes a
 * snapshot, changes the bytes, tidies the codes around the place, redraws and scrolls to the
 * caret. The redraw tests the fit before it paints and, if the text is refused, puts the snapshot
 * back and returns false, so positions held into the text are then dead. Lines are walked afresh
 * from the first one; just the lines around the caret and the keys of the painted lines are kept.
 * The spelling walk runs over the same buffer with two cursors of its own, which edits keep in
 * step too.
 */
#include "text/textengine.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "document/dc/fdrawctx.h"
#include "document/dc/viewdc.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/cdc.h"
#include "platform/uiservices/uiservices.h"
#include "text/formatcode.h"
#include "text/ftextblock.h"
#include "text/gdifontcache.h"
#include "text/texteditsite.h"
#include "text/textbuffer.h"

namespace {

// InsertString drops this byte and InsertChar turns it into kLF, so a line break from either is
// the single byte 0x0A.
constexpr uint8_t kCR = 0x0D;
constexpr uint8_t kLF = 0x0A;

// Lines are laid out one after another; a line that makes no progress ends any walk.
bool Progressed(const TEXTLINE& next, const TEXTLINE& line)
{
    return !(next.GetRawStart() == line.GetRawStart());
}

}  // namespace

TEXTENGINE::TEXTENGINE(TEXTEDITSITE* window, FTEXTBLOCK* block) : m_window(window), m_block(block)
{
    // The lines stay invalid until LocateCaretLine has found the caret's line.
    for (TEXTLINE& line : m_lines)
        line.SetInvalid(true);
}

TEXTBUFFER* TEXTENGINE::Buffer() const
{
    return m_block ? m_block->GetText() : nullptr;
}

bool TEXTENGINE::HasText() const
{
    // A true answer promises both a block and a buffer; methods that ask this first go on to use
    // m_block and Buffer() without a null test.
    return Buffer() != nullptr && Buffer()->GetStart().IsSet();
}

// ---- raw edits and cursor fixing ----

// The cursor an edit was made at, unless it is one of the engine's own (FixPositions fixes
// those), then every other position after the buffer's last edit.
void TEXTENGINE::FixAfterEdit(TEXTCURSOR& at, std::initializer_list<TEXTPOS*> extra)
{
    // The test goes by address, not by place: a local cursor standing exactly where m_caret stands
    // must still be fixed here. A local one must not be named in extra as well, or it would be
    // adjusted twice for one edit.
    TEXTCURSOR* own[] = {&m_caret, &m_anchor, &m_end, &m_wordStart, &m_wordWalker};
    if (std::find(std::begin(own), std::end(own), &at) == std::end(own)) {
        Buffer()->FixPosition(at);
        at.ComputeFormat();
    }
    FixPositions(extra);
}

void TEXTENGINE::FixPositions(std::initializer_list<TEXTPOS*> extra)
{
    // Works from the buffer's last edit alone, so it has to run after each edit and before the
    // next one.
    TEXTBUFFER* buffer = Buffer();
    TEXTCURSOR* own[] = {&m_caret, &m_anchor, &m_end, &m_wordStart, &m_wordWalker};
    for (TEXTCURSOR* c : own)
        if (c->IsSet())
            buffer->FixPosition(*c);
    // The painted lines' starts move with the text, so Redraw can still recognise a line whose
    // bytes were merely shifted.
    for (LINEKEY& key : m_shownKeys)
        if (key.m_pos.IsSet())
            buffer->FixPosition(key.m_pos);
    // Extra positions may be null, unset or one of the engine's own; those are passed over here.
    // The others are moved but not settled, so a caller that needs an extra cursor's format must
    // compute it again.
    for (TEXTPOS* p : extra) {
        bool isOwn = false;
        for (TEXTCURSOR* c : own)
            isOwn = isOwn || p == c;
        if (p && !isOwn && p->IsSet())
            buffer->FixPosition(*p);
    }
    // Settling reads the text, so it waits until each position has been fixed.
    for (TEXTCURSOR* c : own)
        if (c->IsSet())
            Settle(*c);
}

void TEXTENGINE::Settle(TEXTCURSOR& cursor)
{
    // The cursor ends behind the codes it stood before, so that its format is the one those codes
    // have set.
    cursor.SkipCodesToBarrier();
    cursor.ComputeFormat();
}

bool TEXTENGINE::InsertRaw(TEXTCURSOR& at, std::string_view bytes, std::initializer_list<TEXTPOS*> extra)
{
    if (bytes.empty())
        return true;
    TEXTBUFFER* buffer = Buffer();
    if (!buffer)
        return false;
    // False is returned both when nothing went in and when just a part did. In the second case the
    // positions have been fixed and the part stays in the buffer, so the caller must undo it, as
    // InsertBytes does with its snapshot.
    const bool whole = buffer->Insert(at, bytes.data(), int32_t(bytes.size()));
    if (buffer->GetLastEdit().kind == TEXTBUFFER::kNoEdit)
        return false;
    FixAfterEdit(at, extra);
    return whole;
}

bool TEXTENGINE::DeleteRaw(TEXTCURSOR& at, int32_t count, std::initializer_list<TEXTPOS*> extra)
{
    // The count is in bytes, codes included. Deleting nothing counts as success, even without a
    // buffer.
    if (count <= 0)
        return true;
    TEXTBUFFER* buffer = Buffer();
    if (!buffer || !buffer->Delete(at, count))
        return false;
    FixAfterEdit(at, extra);
    return true;
}

// ---- codes ----

void TEXTENGINE::WriteFormatChange(TEXTCURSOR& at, const FCHARFMT& from, const FCHARFMT& to,
                                   std::initializer_list<TEXTPOS*> extra)
{
    const std::string codes = FormatChangeCodes(from, to, kTypingOrder);
    // Each code is an edit of its own, with all positions fixed in between. The codes keep their
    // order because at is carried behind each one before the next is written.
    for (size_t i = 0; i < codes.size(); i += fmtcode::kCodeLength)
        InsertRaw(at, codes.substr(i, fmtcode::kCodeLength), extra);
}

int32_t TEXTENGINE::NormaliseCodesAt(TEXTCURSOR& at, std::initializer_list<TEXTPOS*> extra)
{
    // Replaces the run of codes on both sides of at with the codes that lead from the format
    // before the run to the format behind it. Returns the bytes saved, which is negative if the
    // run grew, and 0 if it was left alone.
    if (!at.IsSet())
        return 0;
    TEXTCURSOR runStart(at);
    runStart.BackOverCodes();
    TEXTCURSOR runEnd(at);
    runEnd.SkipCodesToBarrier();
    const int32_t from = runStart.GetOffset();
    const int32_t to = runEnd.GetOffset();
    // No codes stand on either side, so there is nothing to tidy.
    if (from == at.GetOffset() && to == from)
        return 0;
    runStart.ComputeFormat();
    runEnd.ComputeFormat();
    const FCHARFMT f0 = runStart.GetFormat();
    FCHARFMT f1 = runEnd.GetFormat();
    const FCHARFMT& def = m_block->GetDefaultFormat();
    // An attribute that equals the block's default is expressed as unchanged, not by its value.
    // With a default size of 10, a run ending in size 10 asks for kUnchangedSize.
    if (f1.bold == def.bold)
        f1.bold = FCHARFMT::kUnchangedFlag;
    if (f1.italic == def.italic)
        f1.italic = FCHARFMT::kUnchangedFlag;
    if (f1.underline == def.underline)
        f1.underline = FCHARFMT::kUnchangedFlag;
    if (f1.strikeOut == def.strikeOut)
        f1.strikeOut = FCHARFMT::kUnchangedFlag;
    if (f1.size == def.size)
        f1.size = FCHARFMT::kUnchangedSize;
    if (f1.face == def.face)
        f1.face = FCHARFMT::kUnchangedFace;
    if (f1.color == def.color)
        f1.color = FCHARFMT::kUnchangedColor;

    const std::string codes = FormatChangeCodes(f0, f1, kRunOrder);
    const int32_t needed = int32_t(codes.size());
    const int32_t length = to - from;
    // Just the lengths are compared: a run already as long as the new one stays as it is, whatever
    // the order of its codes, and no edit is made.
    if (length == needed)
        return 0;

    // The edits below are made at this copy, which is carried along by each of them; runStart and
    // runEnd are stale after the deletion.
    TEXTCURSOR place(runStart);
    if (!DeleteRaw(place, length, extra))
        return 0;
    for (size_t i = 0; i < codes.size(); i += fmtcode::kCodeLength)
        InsertRaw(place, codes.substr(i, fmtcode::kCodeLength), extra);
    // The engine's own cursors were already moved by the edits. A caller's local cursor was not,
    // so it takes over the tracked place.
    if (&at != &m_caret && &at != &m_anchor && &at != &m_end) {
        // The caller's place stood behind the old run; it stands behind the new one.
        at = place;
        Settle(at);
    }
    // A run of three codes reduced to one returns twice kCodeLength.
    return length - needed;
}

// ---- layout ----

void TEXTENGINE::BeginLine(TEXTLINE& line, FDRAWCTX* ctx)
{
    m_block->BeginFirstLine(line, ctx);
}

TEXTLINE TEXTENGINE::NextOf(const TEXTLINE& line, FDRAWCTX* ctx) const
{
    return line.Next(m_block->GetLineHeight(), ctx, m_block->GetWrapWidth(), m_block->GetDefaultFormat());
}

bool TEXTENGINE::LineHolds(const TEXTLINE& line, const TEXTPOS& pos)
{
    // A line's end belongs to the next line, except on the last. If a line ends at offset 20, it
    // holds a caret at 19, while one at 20 is on the line below.
    return line.IsLast() || pos.Compare(line.GetEnd()) < 0;
}

void TEXTENGINE::LocateCaretLine(FDRAWCTX* ctx)
{
    TEXTLINE records[3];
    records[0].SetInvalid(true);
    records[1].SetInvalid(true);
    if (!HasText()) {
        m_lines[0] = m_lines[1] = m_lines[2] = TEXTLINE();
        for (TEXTLINE& l : m_lines)
            l.SetInvalid(true);
        return;
    }
    BeginLine(records[2], ctx);
    while (!LineHolds(records[2], m_caret)) {
        TEXTLINE next = NextOf(records[2], ctx);
        if (!Progressed(next, records[2]))
            break;
        records[0] = records[1];
        records[1] = records[2];
        records[2] = next;
    }
    for (int i = 0; i < 3; ++i)
        m_lines[i] = records[i];
}

bool TEXTENGINE::CheckFit(FDRAWCTX* ctx)
{
    if (!HasText())
        return true;
    // Lays out the whole text, without painting, to learn where its last line ends.
    TEXTLINE line;
    BeginLine(line, ctx);
    int lines = 1;
    while (!line.IsLast()) {
        TEXTLINE next = NextOf(line, ctx);
        if (!Progressed(next, line))
            break;
        line = next;
        ++lines;
    }
    const RECT& rect = m_block->GetRect();
    if (line.GetBottom() <= rect.bottom)
        return true;
    // The host is asked for more height only; the width stays as it is.
    if (m_window && m_window->AllowGrow(RECT{rect.left, rect.top, rect.right, line.GetBottom()}))
        return true;
    // Even when the host refuses, a single line is accepted, and so is a last line that loses only
    // what lies below its baseline. With the rectangle's bottom at 100, a last line with baseline
    // 98 and bottom 103 passes.
    if (lines == 1 || line.GetBaseline() <= rect.bottom)
        return true;
    // m_quiet silences the beep; the refusal stands all the same.
    if (!m_quiet)
        ui::Services().Beep(1500, 500);
    return false;
}

void TEXTENGINE::RestoreFont(FDRAWCTX* ctx)
{
    if (!ctx || !ctx->m_dc)
        return;
    VIEWDC fonts;
    fonts.SetDC(ctx->m_dc);
    fonts.SetKind(ctx->m_kind);
    GdiFontCache().RestoreFont(&fonts);
}

bool TEXTENGINE::Redraw(FDRAWCTX* ctx, bool, bool fitCheck)
{
    if (!HasText())
        return false;
    // With fitCheck set, a refusal undoes everything since the last SaveSnapshot, so the caller
    // must have taken one before its edit.
    if (fitCheck && !CheckFit(ctx)) {
        // Nothing of the edit was painted; a highlight taken away before it comes back.
        RestoreSnapshot();
        // This call does not check the fit, so it cannot come back to this branch. The restore has
        // emptied m_shownKeys, so the lines are painted in full.
        if (m_selectionActive && ctx && ctx->m_dc)
            Redraw(ctx, false, false);
        LocateCaretLine(ctx);
        UpdateCaretPoint(ctx);
        return false;
    }
    LocateCaretLine(ctx);
    if (ctx && ctx->m_dc) {
        const TEXTSELECTION selection = GetSelection();
        const int32_t visibleBottom = m_block->GetVisibleBottom();
        std::vector<LINEKEY> keys;
        TEXTLINE line;
        BeginLine(line, ctx);
        for (size_t i = 0;; ++i) {
            // The first line is painted even if it starts below the visible bottom.
            if (i > 0 && line.GetTop() >= visibleBottom)
                break;
            // The key says nothing of the highlight, which is why no line counts as already
            // painted while a selection is active.
            const LINEKEY key = line.GetKey();
            // A line that starts where it started, in the same format and place, is as painted.
            const bool same = !m_selectionActive && i < m_shownKeys.size() &&
                              m_shownKeys[i].Matches(key.m_rect, key.m_pos, key.m_format);
            if (!same || LineHolds(line, m_caret))
                line.Paint(ctx, *m_block, &selection, true);
            // Skipped lines are recorded too, or the index would no longer match the line's number
            // on the next redraw.
            keys.push_back(key);
            if (line.IsLast()) {
                const RECT& rect = m_block->GetRect();
                // Clears what is left below the last line, where a longer text may have been
                // painted before.
                if (line.GetBottom() < rect.bottom) {
                    RECT rest{rect.left + ctx->m_offsetX, line.GetBottom() + ctx->m_offsetY,
                              rect.right + ctx->m_offsetX, rect.bottom + ctx->m_offsetY};
                    ctx->m_dc->FillSolidRect(rest, m_window ? m_window->GetBackgroundColor() : 0xFFFFFF);
                }
                break;
            }
            TEXTLINE next = NextOf(line, ctx);
            if (!Progressed(next, line))
                break;
            line = next;
        }
        m_shownKeys = std::move(keys);
        RestoreFont(ctx);
    }
    UpdateCaretPoint(ctx);
    return true;
}

void TEXTENGINE::PaintAll(FDRAWCTX* ctx)
{
    // Without keys no line passes as already painted, and without the fit check the redraw cannot
    // undo an edit.
    m_shownKeys.clear();
    Redraw(ctx, false, false);
}

void TEXTENGINE::InvertRange(FDRAWCTX* ctx, const TEXTPOS& fromIn, const TEXTPOS& toIn)
{
    if (!ctx || !ctx->m_dc || !HasText() || !fromIn.IsSet() || !toIn.IsSet())
        return;
    // The ends may come in either order. Inverting the same range twice gives back the first
    // picture, and this is how a highlight is taken away, so a range must be inverted before an
    // edit moves its text.
    const TEXTPOS* from = &fromIn;
    const TEXTPOS* to = &toIn;
    if (to->Compare(*from) < 0)
        std::swap(from, to);
    if (from->Compare(*to) == 0)
        return;
    const int32_t visibleBottom = m_block->GetVisibleBottom();
    TEXTLINE line;
    BeginLine(line, ctx);
    for (bool first = true;; first = false) {
        if (!first && line.GetTop() >= visibleBottom)
            break;
        // Picks the lines that the range touches; a line that ends exactly where the range starts
        // is left out.
        if (line.GetRawStart().Compare(*to) <= 0 && (line.IsLast() || line.GetEnd().Compare(*from) > 0))
            line.InvertRange(ctx, *m_block, *from, *to);
        if (line.IsLast())
            break;
        TEXTLINE next = NextOf(line, ctx);
        if (!Progressed(next, line))
            break;
        line = next;
    }
    RestoreFont(ctx);
}

// ---- starting ----

TEXTCURSOR TEXTENGINE::PositionFromPoint(FDRAWCTX* ctx, POINT& point, int32_t* lineHeight, bool allowLineEnd)
{
    if (!HasText())
        return TEXTCURSOR();
    TEXTLINE line;
    BeginLine(line, ctx);
    // A point on a line's bottom edge belongs to the next line: with a line from 0 to 20, y = 20
    // falls on the one below. Points above the text give the first line, and points below it the
    // last.
    while (!line.IsLast() && point.y >= line.GetBottom()) {
        TEXTLINE next = NextOf(line, ctx);
        if (!Progressed(next, line))
            break;
        line = next;
    }
    int32_t left = 0;
    TEXTCURSOR at = line.PositionFromX(point.x, ctx, *m_block, allowLineEnd, &left);
    // The caller's point is overwritten with the left edge found for the position and the top of
    // its line.
    point = POINT{left, line.GetTop()};
    if (lineHeight)
        *lineHeight = line.GetHeight();
    return at;
}

void TEXTENGINE::BeginAtPoint(FDRAWCTX* ctx, int32_t x, int32_t y)
{
    // Drops everything left from earlier editing, before the text is tested, so even an engine
    // without text starts out clear.
    m_keyboardSelection = m_mouseSelection = m_wordMode = m_selectionActive = false;
    m_caretShown = m_caretCreated = false;
    m_walkerStarted = false;
    m_caret.Clear();
    m_anchor.Clear();
    m_end.Clear();
    m_wordStart.Clear();
    m_wordWalker.Clear();
    m_shownKeys.clear();
    m_typingFormat = FCHARFMT::Unchanged();
    if (!HasText())
        return;
    POINT p{x, y};
    TEXTCURSOR at = PositionFromPoint(ctx, p, nullptr, false);
    SetCaretTo(at);
    LocateCaretLine(ctx);
    UpdateCaretPoint(ctx);
    m_goalX = m_caretPoint.x;
    ShowCaret(ctx, true);
}

void TEXTENGINE::PlaceCaretAt(FDRAWCTX* ctx, const TEXTPOS& pos)
{
    if (!HasText() || !pos.IsSet())
        return;
    SetCaretTo(pos);
    // Read after the caret has settled, since it depends on the codes the caret now stands behind.
    m_typingFormat = TypingFormatAt(m_caret);
    PlaceCaret(ctx);
}

void TEXTENGINE::PlaceCaret(FDRAWCTX* ctx)
{
    LocateCaretLine(ctx);
    UpdateCaretPoint(ctx);
    m_goalX = m_caretPoint.x;
    if (m_window && m_caretShown && !m_window->IsCreatedHidden())
        m_window->SetCaretPos(m_caretPoint);
}

void TEXTENGINE::Relayout(FDRAWCTX* ctx)
{
    PaintAll(ctx);
    PlaceCaret(ctx);
}

void TEXTENGINE::ScrollToCaret(FDRAWCTX* ctx)
{
    UpdateCaretPoint(ctx);
    if (!m_window || m_window->IsCreatedHidden())
        return;
    const FONTHEIGHTS h = TypingHeights(ctx);
    // The caret is shown as a bar one unit wide and as high as the typing format. A caret at (40,
    // 100) with height 16 gives 40, 100, 41, 116.
    m_window->ScrollIntoView(RECT{m_caretPoint.x, m_caretPoint.y, m_caretPoint.x + 1, m_caretPoint.y + h.height});
}

void TEXTENGINE::SetCaretTo(const TEXTPOS& pos)
{
    // Settling may carry the caret past codes, so it can end further on than pos.
    m_caret.SetPosition(pos);
    Settle(m_caret);
}

void TEXTENGINE::AfterEdit(FDRAWCTX* ctx)
{
    // Scrolling brings m_caretPoint up to date first; m_goalX is then read from it.
    ScrollToCaret(ctx);
    m_goalX = m_caretPoint.x;
}

// ---- snapshot ----

void TEXTENGINE::SaveSnapshot()
{
    TEXTBUFFER* buffer = Buffer();
    if (!buffer)
        return;
    // Places are kept as offsets because RestoreSnapshot builds the text anew and cursors into the
    // old one would not survive. There is one snapshot, and each save replaces the last: when
    // typing over a selection, DeleteSelection saves first and InsertBytes saves again, so refused
    // typing goes back to the text with the selection already deleted.
    m_snapshot.caret = m_caret.GetOffset();
    m_snapshot.anchor = m_anchor.GetOffset();
    m_snapshot.end = m_end.GetOffset();
    m_snapshot.wordStart = m_wordStart.GetOffset();
    m_snapshot.walker = m_wordWalker.GetOffset();
    m_snapshot.selectionActive = m_selectionActive;
    m_snapshot.typingFormat = m_typingFormat;
    // The whole text, an 0x1A inside it included: only the final end mark is left out.
    m_snapshot.text = buffer->GetText();
    m_snapshot.taken = true;
}

void TEXTENGINE::RestoreSnapshot()
{
    TEXTBUFFER* buffer = Buffer();
    if (!buffer || !m_snapshot.taken)
        return;
    // Empties the buffer and fills it again, so any position a caller still holds is dead. The
    // snapshot stays taken and could be put back again.
    buffer->Reset();
    TEXTPOS start = buffer->GetStart();
    buffer->Insert(start, m_snapshot.text);
    // A negative offset, or one the text does not reach, gives an invalid cursor.
    auto restore = [&](TEXTCURSOR& c, int32_t offset) {
        c = TEXTCURSOR(buffer->GetStart());
        if (offset < 0 || !c.SetOffset(offset)) {
            c.Invalidate();
            return;
        }
        c.ComputeFormat();
    };
    restore(m_caret, m_snapshot.caret);
    restore(m_anchor, m_snapshot.anchor);
    restore(m_end, m_snapshot.end);
    restore(m_wordStart, m_snapshot.wordStart);
    restore(m_wordWalker, m_snapshot.walker);
    // The caret is the one cursor that must stand somewhere, so it falls back to the start of the
    // text.
    if (!m_caret.IsSet())
        SetCaretTo(buffer->GetStart());
    m_selectionActive = m_snapshot.selectionActive && m_anchor.IsSet() && m_end.IsSet();
    m_typingFormat = m_snapshot.typingFormat;
    // The keys and lines refer to the replaced text; without them the next Redraw paints in full.
    m_shownKeys.clear();
    for (TEXTLINE& line : m_lines) {
        line = TEXTLINE();
        line.SetInvalid(true);
    }
}

// ---- typing ----

bool TEXTENGINE::InsertChar(FDRAWCTX* ctx, uint8_t byte)
{
    // Both line break bytes become kLF. The other control bytes, tab among them, and 127 are
    // refused, while 128 to 255 pass.
    if (byte == '\r' || byte == '\n')
        byte = kLF;
    else if (byte < 32 || byte == 127)
        return false;
    const char c = char(byte);
    return InsertBytes(ctx, &c, 1);
}

bool TEXTENGINE::InsertBytes(FDRAWCTX* ctx, const char* bytes, int32_t count)
{
    if (!HasText() || !bytes || count <= 0 || !m_caret.IsSet())
        return false;
    // The deletion comes before the snapshot and the format reads below, because it moves the
    // caret and sets a new m_typingFormat.
    if (m_selectionActive)
        DeleteSelection(ctx, true, true);
    SaveSnapshot();
    const FCHARFMT former = m_caret.GetFormat();
    FCHARFMT typed = former;
    typed.Merge(&m_typingFormat);
    // The bytes are enclosed by codes into the typing format and back out of it, so the text
    // behind them keeps its look.
    WriteFormatChange(m_caret, former, typed);
    // Joins up typing in the same format. After a bold "a", the caret stands behind the bold-off
    // code; typing "b" writes bold-on there, the off and on cancel out, and the result is one bold
    // pair around "ab" rather than two.
    NormaliseCodesAt(m_caret);
    // A partial insertion counts as failure too, and the text goes back to what it was.
    if (!InsertRaw(m_caret, std::string_view(bytes, size_t(count)))) {
        RestoreSnapshot();
        LocateCaretLine(ctx);
        return false;
    }
    WriteFormatChange(m_caret, typed, former);
    if (!Redraw(ctx, true, m_fitCheck != 0))
        return false;
    AfterEdit(ctx);
    return true;
}

void TEXTENGINE::InsertString(FDRAWCTX* ctx, std::string_view text, const FCHARFMT* format)
{
    if (!HasText())
        return;
    if (m_selectionActive) {
        if (m_window && m_window->ReplacesSelections())
            DeleteSelection(ctx, true, true);
        // Still active if the window does not replace selections, or if the deletion was refused
        // and its snapshot brought the selection back. The text then goes in at the selection's
        // start.
        if (m_selectionActive) {
            // The start must be read before ClearSelection invalidates both ends.
            SetCaretTo(SelectionStart());
            ClearSelection(ctx);
        }
    }
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        if (uint8_t(c) != kCR)
            plain += c;
    InsertClipboardText(ctx, std::move(plain), nullptr, false, format);
}

// ---- deleting ----

const TEXTCURSOR& TEXTENGINE::SelectionStart() const
{
    // The anchor may lie on either side of m_end. The result refers to one of those two members,
    // so callers that go on to edit or clear the selection take a copy first.
    return m_anchor.Compare(m_end) <= 0 ? m_anchor : m_end;
}

const TEXTCURSOR& TEXTENGINE::SelectionEnd() const
{
    return m_anchor.Compare(m_end) <= 0 ? m_end : m_anchor;
}

bool TEXTENGINE::DeleteSelection(FDRAWCTX* ctx, bool caretToDeletion, bool removeHighlight)
{
    // With caretToDeletion false the caret goes back to its former place in the text.
    // removeHighlight must be false if the selection was never painted, since inverting it would
    // then draw a highlight instead of removing one.
    if (!HasText() || !m_selectionActive)
        return false;
    SaveSnapshot();
    TEXTCURSOR from = SelectionStart();
    const TEXTCURSOR to = SelectionEnd();
    const std::string removed = Buffer()->GetText(from, to);
    // If the removed text held no codes, it had a single format, and what is typed next takes that
    // over. Otherwise nothing is carried over.
    m_typingFormat = removed.find(char(fmtcode::kEsc)) != std::string::npos ? FCHARFMT::Unchanged() : from.GetFormat();
    // The old caret place is handed to the edits as an extra position, so it is still valid after
    // the deletion.
    TEXTPOS before = m_caret;
    if (removeHighlight)
        InvertRange(ctx, from, to);
    m_selectionActive = false;
    m_keyboardSelection = m_wordMode = false;
    m_anchor.Invalidate();
    m_end.Invalidate();
    // The deletion is made at m_caret itself, so the caret is fixed and settled along with it.
    m_caret = from;
    if (!DeleteRaw(m_caret, int32_t(removed.size()), {&before})) {
        RestoreSnapshot();
        LocateCaretLine(ctx);
        return false;
    }
    NormaliseCodesAt(m_caret, {&before});
    m_shownKeys.clear();
    if (!Redraw(ctx, false, m_fitCheck != 0))
        return false;
    if (!caretToDeletion && before.IsSet()) {
        SetCaretTo(before);
        // The fit was already accepted above; this pass draws for the caret's final place.
        Redraw(ctx, false, false);
    }
    AfterEdit(ctx);
    return true;
}

bool TEXTENGINE::DeleteAtCaret(FDRAWCTX* ctx)
{
    // Steps over the codes first, so that the byte deleted is a character and not the start of a
    // code.
    TEXTCURSOR at = m_caret;
    at.SkipFormatCodes(false);
    if (at.IsAtEnd())
        return false;
    SaveSnapshot();
    m_caret.SetPosition(at);
    if (!DeleteRaw(m_caret, 1))
        return false;
    NormaliseCodesAt(m_caret);
    if (!Redraw(ctx, false, m_fitCheck != 0))
        return false;
    // The next character may have another format than the deleted one, so the host is told the
    // format that typing now has.
    if (m_window)
        m_window->SetCharFormat(m_block->ResolveFormat(TypingFormatAt(m_caret)));
    AfterEdit(ctx);
    return true;
}

bool TEXTENGINE::DeleteForward(FDRAWCTX* ctx)
{
    if (!HasText())
        return false;
    if (m_selectionActive)
        return DeleteSelection(ctx, true, true);
    return DeleteAtCaret(ctx);
}

bool TEXTENGINE::Backspace(FDRAWCTX* ctx)
{
    if (!HasText())
        return false;
    if (m_selectionActive)
        return DeleteSelection(ctx, true, true);
    const POINT point = m_caretPoint;
    // By offset: a refused deletion restores the text, and positions held into it are gone.
    const int32_t caret = m_caret.GetOffset();
    if (!MoveLeft(ctx))
        return false;
    // The snapshot in DeleteAtCaret is taken after the move left, so restoring it leaves the caret
    // one place too far to the left; the offset and point saved above undo the move as well.
    if (!DeleteAtCaret(ctx)) {
        TEXTPOS back = Buffer()->GetStart();
        if (back.SetOffset(caret))
            SetCaretTo(back);
        LocateCaretLine(ctx);
        m_caretPoint = point;
        return false;
    }
    return true;
}

bool TEXTENGINE::DeletePrevWord(FDRAWCTX* ctx)
{
    if (!HasText())
        return false;
    ClearSelection(ctx);
    TEXTCURSOR anchor = m_caret;
    anchor.MoveToPrevWordStart(true);
    if (anchor.Compare(m_caret) >= 0)
        return false;
    Settle(anchor);
    // The ends are set directly instead of through SetSelection, so no highlight is drawn, and
    // DeleteSelection is told not to remove one.
    m_anchor = anchor;
    m_end = m_caret;
    m_selectionActive = true;
    return DeleteSelection(ctx, true, false);
}

// ---- selection ----

TEXTSELECTION TEXTENGINE::GetSelection() const
{
    TEXTSELECTION s;
    s.active = m_selectionActive ? 1 : 0;
    s.anchor = m_anchor;
    // The selection's caret is its moving end, m_end, which need not be where m_caret stands.
    s.caret = m_end;
    return s;
}

void TEXTENGINE::SetSelection(FDRAWCTX* ctx, const TEXTCURSOR& anchor, const TEXTCURSOR& end)
{
    // An empty range means no selection. m_caret is not moved in either case, so callers that want
    // it at the selection place it themselves.
    if (anchor.Compare(end) == 0) {
        m_selectionActive = m_keyboardSelection = m_wordMode = false;
        return;
    }
    if (m_selectionActive)
        InvertRange(ctx, m_anchor, m_end);  // the old highlight goes first
    m_anchor = anchor;
    m_end = end;
    InvertRange(ctx, m_anchor, m_end);
    m_selectionActive = true;
}

void TEXTENGINE::ClearSelection(FDRAWCTX* ctx)
{
    // Inverted before the ends are invalidated, because InvertRange ignores unset positions.
    if (m_selectionActive)
        InvertRange(ctx, m_anchor, m_end);
    m_anchor.Invalidate();
    m_end.Invalidate();
    m_keyboardSelection = m_mouseSelection = m_wordMode = m_selectionActive = false;
}

void TEXTENGINE::ExtendSelection(FDRAWCTX* ctx, const TEXTCURSOR& toIn)
{
    if (!m_anchor.IsSet() || !toIn.IsSet())
        return;
    TEXTCURSOR to = toIn;
    // Before the first extension there is no end, so the highlight grows from the anchor.
    const TEXTCURSOR oldEnd = m_end.IsSet() ? m_end : m_anchor;
    if (m_wordMode) {
        // Both ends move outward to whole words; the anchor may move, so the highlight is
        // inverted away and drawn again.
        TEXTCURSOR anchor = m_anchor;
        // The anchor's word stays selected in both directions. In "one two three" with the anchor
        // inside "two", extending into "three" selects 4 to 13, and extending into "one" puts the
        // anchor at 7 and the end at 0.
        if (to.Compare(m_anchor) >= 0) {
            if (!anchor.IsWordStart())
                anchor.MoveToPrevWordStart(true);
            if (!to.IsWordEnd())
                to.MoveToNextWordEnd(true);
        } else {
            if (!anchor.IsWordEnd())
                anchor.MoveToNextWordEnd(true);
            if (!to.IsWordStart())
                to.MoveToPrevWordStart(true);
        }
        Settle(anchor);
        Settle(to);
        if (m_selectionActive)
            InvertRange(ctx, m_anchor, oldEnd);
        m_anchor = anchor;
        m_end = to;
        InvertRange(ctx, m_anchor, m_end);
    } else {
        // Inverting just the stretch between the old and new end is enough. With the anchor at 5,
        // going from 10 to 8 turns 8 to 10 off; going from 10 to 2 inverts 2 to 10, which turns 5
        // to 10 off and 2 to 5 on.
        InvertRange(ctx, oldEnd, to);
        m_end = to;
    }
    // Coming back to the anchor ends the selection.
    m_selectionActive = m_anchor.Compare(m_end) != 0;
}

void TEXTENGINE::SelectWord(FDRAWCTX* ctx)
{
    if (!HasText())
        return;
    ClearSelection(ctx);
    TEXTCURSOR anchor = m_caret;
    TEXTCURSOR end = m_caret;
    if (!anchor.IsWordStart())
        anchor.MoveToPrevWordStart(true);
    if (!end.IsWordEnd())
        end.MoveToNextWordEnd(true);
    Settle(anchor);
    Settle(end);
    SetSelection(ctx, anchor, end);
    // Set after SetSelection, which switches word mode off if the two ends meet.
    m_wordMode = true;
    m_mouseSelection = true;
    if (m_window)
        m_window->MouseSelectionMade();
}

void TEXTENGINE::SelectAll(FDRAWCTX* ctx)
{
    if (!HasText())
        return;
    ClearSelection(ctx);
    SetCaretTo(Buffer()->GetStart());
    // Taken from the settled caret, so codes at the very start of the text stay outside the
    // selection. A text without characters leaves nothing selected.
    TEXTCURSOR anchor = m_caret;
    TEXTCURSOR end(Buffer()->GetEnd());
    end.ComputeFormat();
    if (anchor.Compare(end) != 0)
        SetSelection(ctx, anchor, end);
    LocateCaretLine(ctx);
    UpdateCaretPoint(ctx);
}

// ---- formats ----

FCHARFMT TEXTENGINE::GetSelectionFormat() const
{
    if (!m_selectionActive) {
        FCHARFMT f = m_caret.GetFormat();
        f.Merge(&m_typingFormat);
        return m_block->ResolveFormat(f);
    }
    // A selection with mixed formats reports the format at its start.
    return m_block->ResolveFormat(SelectionStart().GetFormat());
}

void TEXTENGINE::ApplyCharFormat(FDRAWCTX* ctx, const FCHARFMT& requested, const FCHARFMT& current)
{
    if (requested == current || !HasText())
        return;
    // A selection starts from a clean change; at a bare caret the changes add up, so bold and then
    // italic gives both.
    if (m_selectionActive)
        m_typingFormat = FCHARFMT::Unchanged();
    // Just the attributes that differ from current are taken. If the size goes from 10 to 12, the
    // size alone is set, and a selection that is partly italic stays so.
    if (requested.bold != current.bold)
        m_typingFormat.bold = requested.bold;
    if (requested.italic != current.italic)
        m_typingFormat.italic = requested.italic;
    if (requested.underline != current.underline)
        m_typingFormat.underline = requested.underline;
    if (requested.strikeOut != current.strikeOut)
        m_typingFormat.strikeOut = requested.strikeOut;
    if (requested.color != current.color)
        m_typingFormat.color = requested.color;
    if (requested.face != current.face)
        m_typingFormat.face = requested.face;
    if (requested.size != current.size)
        m_typingFormat.size = requested.size;
    if (m_selectionActive)
        FormatSelection(ctx);
    else
        UpdateCaretPoint(ctx);
}

void TEXTENGINE::FormatSelection(FDRAWCTX* ctx)
{
    SaveSnapshot();
    TEXTCURSOR cur = SelectionStart();
    TEXTCURSOR stop = SelectionEnd();
    // The format behind the selection, read before any change, so that the text there can be given
    // it back at the end.
    const FCHARFMT after = stop.GetFormat();
    auto merged = [&](const TEXTCURSOR& at) {
        FCHARFMT f = at.GetFormat();
        f.Merge(&m_typingFormat);
        return f;
    };
    // Making "cd" bold in "abcdef" writes bold-on before "c" here and bold-off behind "d" after
    // the loop.
    WriteFormatChange(cur, cur.GetFormat(), merged(cur), {&stop});
    NormaliseCodesAt(cur, {&stop});
    while (cur.IsSet() && cur.Compare(stop) < 0 && !cur.IsAtEnd()) {
        if (cur.IsCodeStart()) {
            // Codes inside the selection may overrule the new format, so the change is written
            // again behind each run. A run that reaches the selection's end is left to the closing
            // codes below.
            TEXTCURSOR run = cur;
            if (!run.ApplyFormatCodes(true))
                break;
            if (run.Compare(cur) <= 0)
                break;
            if (run.Compare(stop) >= 0)
                break;
            cur = run;
            cur.ComputeFormat();
            WriteFormatChange(cur, cur.GetFormat(), merged(cur), {&stop});
            NormaliseCodesAt(cur, {&stop});
            continue;
        }
        cur.Next();
    }
    // The edits moved stop but did not refresh its format. It now shows how the selection's text
    // ends, and the closing codes lead from there to the old format.
    stop.ComputeFormat();
    const FCHARFMT inside = stop.GetFormat();
    WriteFormatChange(stop, inside, after);
    NormaliseCodesAt(stop);
    m_shownKeys.clear();
    // On refusal the old text is already back, and it is painted in full; the format reported to
    // the window below is then the old one.
    if (!Redraw(ctx, false, true))
        PaintAll(ctx);
    if (m_window)
        m_window->ShowCharFormat(GetSelectionFormat());
    if (m_selectionActive)
        SetCaretTo(SelectionStart());
    LocateCaretLine(ctx);
    UpdateCaretPoint(ctx);
}

void TEXTENGINE::StripFormatCodes(FDRAWCTX* ctx)
{
    if (!HasText())
        return;
    ClearSelection(ctx);
    TEXTCURSOR cur(Buffer()->GetStart());
    while (!cur.IsAtEnd()) {
        if (cur.IsCodeStart()) {
            // Read on a copy, since reading moves the cursor. An escape byte that starts no
            // readable code stays in the text.
            TEXTCURSOR probe = cur;
            if (probe.ReadFormatCode()) {
                if (!DeleteRaw(cur, fmtcode::kCodeLength))
                    break;
                // The cursor already stands at the byte behind the deleted code, which may start
                // another one, so it does not step on.
                continue;
            }
        }
        if (!cur.Next())
            break;
    }
    SetCaretTo(m_caret.IsSet() ? static_cast<const TEXTPOS&>(m_caret) : Buffer()->GetStart());
    PaintAll(ctx);
}

// ---- spelling words ----

int TEXTENGINE::ReadWord(std::string& word, size_t size)
{
    word.clear();
    // Codes are skipped before a word but not within it.
    while (true) {
        if (m_wordWalker.IsAtEnd())
            return kWordsDone;
        if (m_wordWalker.IsCodeStart()) {
            if (!m_wordWalker.ReadFormatCode())
                return kWordsDone;
            continue;
        }
        if (cp1252::IsAlphaNumeric(m_wordWalker.GetByte()))
            break;
        m_wordWalker.Next();
    }
    m_wordStart = TEXTCURSOR(m_wordWalker);
    std::string read;
    while (!m_wordWalker.IsAtEnd()) {
        const uint8_t b = m_wordWalker.GetByte();
        if (!cp1252::IsAlphaNumeric(b) && b != '-')
            break;
        read += char(b);
        if (!m_wordWalker.Next())
            break;
    }
    // The size counts a place for a terminator: with 101, a word of 100 characters is whole, and
    // one of 101 is cut and skipped.
    word = size > 0 ? read.substr(0, size - 1) : std::string();
    // A word that the buffer cannot hold whole is never checked cut short.
    if (read.size() >= size)
        return kWordSkip;
    int alnum = 0;
    int nonLetters = 0;
    for (char ch : read) {
        const uint8_t b = uint8_t(ch);
        if (!cp1252::IsAlphaNumeric(b))
            continue;
        ++alnum;
        const bool asciiLetter = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
        if (!asciiLetter)
            ++nonLetters;
    }
    // Single characters are skipped, except a small "i".
    if (read.size() == 1 && read[0] != 'i')
        return kWordSkip;
    // Digits and accented letters both count as non-letters, and hyphens are not counted. "mp3"
    // has one and is checked, "mp34" has two and is skipped, and "7-" is skipped because nothing
    // else is in it.
    if (nonLetters >= 2 || nonLetters == alnum)
        return kWordSkip;
    return kWordCheck;
}

int TEXTENGINE::GetNextWord(std::string& word, size_t size)
{
    if (!HasText()) {
        word.clear();
        return kWordsDone;
    }
    // The first call starts at the beginning of the text; later ones go on behind the last word.
    // m_wordStart and m_wordWalker then enclose the word for ShowWord.
    if (!m_walkerStarted || !m_wordWalker.IsSet()) {
        m_wordWalker = TEXTCURSOR(Buffer()->GetStart());
        m_walkerStarted = true;
    }
    return ReadWord(word, size);
}

void TEXTENGINE::StartWordsAt(int32_t offset)
{
    if (!HasText())
        return;
    m_wordWalker = TEXTCURSOR(Buffer()->GetStart());
    // A negative offset counts as 0, and one that cannot be reached puts the walk at the end of
    // the text.
    if (!m_wordWalker.SetOffset(std::max<int32_t>(offset, 0)))
        m_wordWalker = TEXTCURSOR(Buffer()->GetEnd());
    m_wordWalker.SkipCodesToBarrier();
    m_walkerStarted = true;
    std::string word;
    // Reads past words that are not checked. It stops behind the first word to check, which the
    // two cursors then enclose, so the next GetNextWord returns the one after it.
    while (GetNextWord(word, 1000) == kWordSkip) {
    }
}

int32_t TEXTENGINE::GetWordsOffset() const
{
    return m_walkerStarted && m_wordWalker.IsSet() ? m_wordWalker.GetOffset() : -1;
}

void TEXTENGINE::SetWordsOffset(int32_t offset)
{
    if (!HasText())
        return;
    // Reads no word, unlike StartWordsAt. The -1 that GetWordsOffset gives for a walk not yet
    // begun is taken as 0, so handing it back starts from the beginning.
    m_wordWalker = TEXTCURSOR(Buffer()->GetStart());
    if (!m_wordWalker.SetOffset(std::max<int32_t>(offset, 0)))
        m_wordWalker = TEXTCURSOR(Buffer()->GetEnd());
    m_walkerStarted = true;
}

void TEXTENGINE::ShowWord(FDRAWCTX* ctx)
{
    if (!m_wordStart.IsSet() || !m_wordWalker.IsSet())
        return;
    // Keeps the caret at the old selection's start, which has to be read before the selection is
    // cleared.
    if (m_selectionActive)
        SetCaretTo(SelectionStart());
    ClearSelection(ctx);
    TEXTCURSOR from = m_wordStart;
    TEXTCURSOR to = m_wordWalker;
    // The word starts after the codes before it: a replacement must not take them along.
    from.SkipFormatCodes(false);
    from.ComputeFormat();
    to.ComputeFormat();
    SetSelection(ctx, from, to);
}

bool TEXTENGINE::GetCurrentWord(FDRAWCTX* ctx, std::string& word)
{
    word.clear();
    if (!HasText())
        return false;
    TEXTCURSOR at = m_selectionActive ? SelectionStart() : m_caret;
    at.SkipFormatCodes(false);
    // Walks back over the same characters that ReadWord accepts going forward, so a caret inside a
    // word finds the whole of it.
    while (!at.IsAtStart()) {
        TEXTPOS prev = at;
        if (!prev.Prev())
            break;
        const uint8_t b = prev.GetByte();
        if (!cp1252::IsAlphaNumeric(b) && b != '-')
            break;
        at.SetPosition(prev);
    }
    // The spelling walk is moved here too and will go on behind this word. If no word stands at
    // the caret, ReadWord runs forward to the next one.
    m_wordStart = at;
    m_wordWalker = at;
    m_walkerStarted = true;
    std::string read;
    // Words that spelling would skip are returned as well. One longer than 100 characters comes
    // back cut to 100, though the selection covers all of it.
    if (ReadWord(read, 101) == kWordsDone || read.empty())
        return false;
    word = read;
    ShowWord(ctx);
    return true;
}
