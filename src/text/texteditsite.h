// What the editing engine calls of the editor window that owns it and of that window's host:
// the window's caret and focus, its key state, its background, its editing options, and the
// host's growth, format and message calls. The in-place editor window implements it; tests
// implement it with a recording window.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class TEXTEDITSITE {
public:
    // The caret-moved notice's directions.
    enum : uint8_t { kMovedLeft = 0, kMovedSameX = 1, kMovedRight = 2 };

    virtual ~TEXTEDITSITE() = default;

    // The window.
    virtual bool HasFocus() const = 0;
    virtual bool IsKeyDown(int virtualKey) const = 0;  // Shift and Ctrl, as GetKeyState tells them
    virtual void CreateCaret(int32_t width, int32_t height) = 0;  // block units
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void SetCaretPos(POINT blockPoint) = 0;
    virtual void CaretMoved(POINT blockPoint, uint8_t direction) = 0;
    // Scrolls the host so that the caret's rectangle (block units) is seen.
    virtual void ScrollIntoView(const RECT& caret) = 0;
    virtual uint32_t GetBackgroundColor() const = 0;  // 0x00BBGGRR
    virtual bool IsCreatedHidden() const = 0;
    virtual bool AllowsFormatting() const = 0;
    virtual bool ReplacesSelections() const = 0;
    // The process-wide notice that a mouse selection was made (double click).
    virtual void MouseSelectionMade() = 0;

    // The host.
    virtual bool AllowGrow(const RECT& needed) = 0;
    virtual void SetCharFormat(const FCHARFMT& format) = 0;
    virtual void ShowCharFormat(const FCHARFMT& format) = 0;
    virtual void SelectionChanged(bool active) = 0;
    // A message box with an engine string.
    virtual void ShowMessage(unsigned stringId, unsigned type) = 0;
};
