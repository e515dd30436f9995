// The windows an in-place editor draws in, as the editor sees them, and the factory that
// makes them: the program installs the widgets' factory, tests install recording ones;
// without one no editor window can be opened.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/drawing/geometry.h"

class CDC;
class CWnd;
class FEDITWND;

// The window an editor draws in: the widget implements it, tests record it. The editor keeps
// the object until it goes itself, so every operation must be harmless after Destroy.
class EDITORWINDOW {
public:
    virtual ~EDITORWINDOW() = default;
    // Creates the child window over the rectangle (device units of the parent's client area).
    virtual bool Create(const RECT& deviceRect, bool visible) = 0;
    virtual void Destroy() = 0;
    // Moves the window (device units of the parent's client area); repaint: repaints it.
    virtual void Move(const RECT& deviceRect, bool repaint) = 0;
    // Shows a window that was created hidden.
    virtual void Show() = 0;
    virtual bool IsVisible() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;
    virtual bool IsKeyDown(int virtualKey) const = 0;  // Shift, Ctrl and Alt
    // The window's own device context; its mapping persists between calls. Null without one.
    virtual CDC* GetDC() = 0;
    // Maps the device context: twips at the zoom (percentages).
    virtual void SetTwipsMapping(int32_t numX, int32_t numY, int32_t denX, int32_t denY) = 0;
    virtual int32_t GetLogPixelsX() const = 0;
    // The client area in twips of the mapping.
    virtual RECT GetClientTwips() const = 0;
    // The visible part of the client area in twips; false when it is not one rectangle.
    virtual bool GetClipBox(RECT& twips) const = 0;
    // A point in twips of the mapping to screen coordinates.
    virtual POINT TwipsToScreen(POINT twips) const = 0;
    // A screen point to the parent's client coordinates (device units).
    virtual POINT ScreenToParentClient(POINT screen) const = 0;
    // The bottom of the parent's client area (device units).
    virtual int32_t GetParentClientBottom() const = 0;
    // Marks a rectangle of the parent's client area (device units) for repainting, erased first.
    virtual void InvalidateParent(const RECT& deviceRect) = 0;
    virtual void CreateCaret(int32_t width, int32_t height) = 0;
    virtual void ShowCaret() = 0;
    virtual void HideCaret() = 0;
    virtual void SetCaretPos(POINT twips) = 0;
    virtual void DestroyCaret() = 0;
    virtual void SetCapture() = 0;
    virtual void ReleaseCapture() = 0;
    virtual bool HasCapture() const = 0;
    // Fills a rectangle (twips) with a solid colour (0x00BBGGRR).
    virtual void FillRect(const RECT& twips, uint32_t color) = 0;
    // Repaints what is invalid now; Invalidate marks all of it.
    virtual void Update() = 0;
    virtual void Invalidate() = 0;
};

class EDITORWINDOWFACTORY {
public:
    virtual ~EDITORWINDOWFACTORY() = default;
    // The window of that editor, a child of parent (which may be null in tests); null when it
    // cannot be made. The editor owns it.
    virtual std::unique_ptr<EDITORWINDOW> MakeEditorWindow(FEDITWND& editor, CWnd* parent) = 0;
};

EDITORWINDOWFACTORY* EditorWindowFactory();
void SetEditorWindowFactory(EDITORWINDOWFACTORY* factory);
