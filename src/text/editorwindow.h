// The windows an in-place editor draws in, as the editor sees them, and the factory that
// makes them: the program installs the widgets' factory, tests install recording ones;
// without one no editor window can be opened. DROPLISTWINDOWS are the drop-down list's
// popup, list box and button.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "document/core/installed.h"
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
    // Shows a window that was created hidden, or hides it (the view turned to another page).
    virtual void Show(bool show) = 0;
    // The window as the class library's window (the owner of popups it opens); null where
    // there is no widget.
    virtual CWnd* GetCWnd() = 0;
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

// The drop-down list of one editor: a popup, a hidden child of the editor's parent, holding a
// list box over its client area; and a button, a child of the editor window. The list box
// tells the editor of a new selection by the user (FEDITWND::OnListSelChange), the button of a
// click (FEDITWND::ToggleDropList); changes the editor makes itself are not told. Every
// operation is harmless on a window that does not exist (it does nothing, answers 0, -1 or an
// empty text).
class DROPLISTWINDOWS {
public:
    virtual ~DROPLISTWINDOWS() = default;

    // The popup, hidden, over the rectangle (device units of the parent's client area).
    virtual bool CreatePopup(const RECT& parentRect) = 0;
    virtual void DestroyPopup() = 0;
    virtual bool HasPopup() const = 0;
    virtual void ShowPopup(bool show) = 0;
    virtual bool IsPopupVisible() const = 0;
    virtual void MovePopup(const RECT& parentRect, bool repaint) = 0;
    // Where the popup is (device units of the parent's client area).
    virtual RECT GetPopupRect() const = 0;
    virtual void InvalidatePopup() = 0;

    // The list box, hidden, over the popup's client area, with a border, a vertical scroll bar
    // and its items unsorted; integralHeight: its height is cut to whole items.
    virtual bool CreateList(bool integralHeight) = 0;
    // Destroys the list box and the font it was given.
    virtual void DestroyList() = 0;
    virtual bool HasList() const = 0;
    virtual void ShowList(bool show) = 0;
    virtual void EnableList(bool enable) = 0;
    // A new font for the list: "Arial", normal weight, variable pitch, characters this many
    // device units high. The list owns it; the one before goes.
    virtual void SetListFont(int32_t characterHeight) = 0;
    virtual int32_t GetListClientHeight() const = 0;
    virtual void ResetList() = 0;
    // The new item's index; -1 when it could not be added. Any bytes (Windows-1252).
    virtual int32_t AddItem(const std::string& text) = 0;
    virtual int32_t GetCount() const = 0;
    // -1: nothing selected.
    virtual int32_t GetCurSel() const = 0;
    // -1, or an index that is not an item's: nothing selected.
    virtual void SetCurSel(int32_t index) = 0;
    // Empty for an index that is not an item's.
    virtual std::string GetItemText(int32_t index) const = 0;
    // The first item equal to the text ignoring case (Windows-1252); -1 when none is.
    virtual int32_t FindExact(const std::string& text) const = 0;

    // The button, visible and drawn by its owner, over the rectangle (device units of the
    // editor window's client area).
    virtual bool CreateButton(const RECT& editorRect) = 0;
    virtual void DestroyButton() = 0;
    virtual bool HasButton() const = 0;
    virtual void MoveButton(const RECT& editorRect) = 0;
    virtual void InvalidateButton() = 0;
};

class EDITORWINDOWFACTORY {
public:
    virtual ~EDITORWINDOWFACTORY() = default;
    // The window of that editor, a child of parent (which may be null in tests); null when it
    // cannot be made. The editor owns it.
    virtual std::unique_ptr<EDITORWINDOW> MakeEditorWindow(FEDITWND& editor, CWnd* parent) = 0;
    // The drop-down list's windows of that editor (none created yet), the popup to be a child
    // of parent; null when they cannot be made. The editor owns them.
    virtual std::unique_ptr<DROPLISTWINDOWS> MakeDropListWindows(FEDITWND& editor, CWnd* parent) = 0;
};

// The installed factory, or null; the guard installs one for a scope.
inline EDITORWINDOWFACTORY* EditorWindowFactory()
{
    return Installed<EDITORWINDOWFACTORY>::Get();
}
using ScopedEditorWindowFactory = Installed<EDITORWINDOWFACTORY>::Scope;
