// What an in-place editor and the engine under it ask of their surroundings: the next field,
// scrolling, the character format display, help, page keys, phrases and table cell moves. The
// owner of an editor supplies one; the base class's operations do nothing, or refuse, unless a
// subclass says otherwise.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class FEDITWND;

class FEDITHOST {
public:
    FEDITHOST() = default;
    FEDITHOST(const FEDITHOST&) = delete;
    FEDITHOST& operator=(const FEDITHOST&) = delete;
    virtual ~FEDITHOST() = default;

    // Tab (backward: Shift+Tab).
    virtual void MoveToNextField(bool /*backward*/) {}
    // The format at the caret or at a selection's moving end.
    virtual void SetCharFormat(FCHARFMT format) = 0;
    // The format of the selection after formatting, or the one the field asks to be shown.
    virtual void ShowCharFormat(FCHARFMT /*format*/) {}
    // F1, with the caret line's rectangle in screen coordinates.
    virtual void ShowHelp(FEDITWND* /*editor*/, int32_t /*left*/, int32_t /*top*/, int32_t /*right*/,
                          int32_t /*bottom*/)
    {
    }
    // Key-up of Page Up or Page Down.
    virtual void PageKey(uint8_t /*key*/, uint16_t /*repeatCount*/, uint16_t /*flags*/) {}
    // The editor's rectangle in screen coordinates when it closes without having cleared what
    // lies under it: the view need not paint that area again.
    virtual void SetCaretRect(const RECT* /*screenRect*/) {}
    // Scrolls by twips; non-zero when it scrolled.
    virtual int32_t ScrollBy(int32_t dx, int32_t dy) { return DoScrollBy(dx, dy); }
    virtual int32_t DoScrollBy(int32_t dx, int32_t dy) = 0;
    // A key with Ctrl or Alt: inserts the phrase with that hotkey; true when one was inserted.
    virtual bool InsertPhrase(bool /*alt*/, bool /*ctrl*/, bool /*shift*/, uint8_t /*key*/) { return false; }
    virtual bool IsPhraseHotkey(bool /*alt*/, bool /*ctrl*/, bool /*shift*/, uint8_t /*key*/) { return false; }
    // Up or Down when the caret cannot move further.
    virtual void MoveToCellAbove() {}
    virtual void MoveToCellBelow() {}
    virtual void SelectionChanged(bool hasSelection) = 0;
    // True when the editor may grow to the rectangle its text needs; otherwise the edit is refused.
    virtual bool AllowGrow(int32_t /*left*/, int32_t /*top*/, int32_t /*right*/, int32_t /*bottom*/)
    {
        return false;
    }
};
