// The focus window of a check box field being filled in: an invisible child of the view's
// window over the field that holds the keyboard focus for it. This is the model side: what the
// window does with the keys, clicks and focus changes it receives, and the factory through
// which the check box type opens one. The program installs the widgets' factory, tests install
// recording ones; without one no focus window opens and the box is toggled only by the view.
#pragma once

#include <cstdint>
#include <memory>

#include "document/core/installed.h"
#include "platform/drawing/geometry.h"

class CHECKFIELD;
class CWnd;
class FBASEVIEW;

// What the window's events do. It keeps the view and the field it was made for until Detach;
// after a call that may close the field's editing (Tab, a cell move) it touches nothing more.
class CHECKFOCUSINPUT {
public:
    // Virtual keys it handles.
    enum : int {
        kKeyTab = 0x09,
        kKeySpace = 0x20,
        kKeyPageUp = 0x21,
        kKeyPageDown = 0x22,
        kKeyUp = 0x26,
        kKeyDown = 0x28,
        kKeyF1 = 0x70,
    };

    CHECKFOCUSINPUT(FBASEVIEW* view, CHECKFIELD* field) : m_view(view), m_field(field) {}

    // The window no longer stands for the field: every event is ignored from now on.
    void Detach();
    bool IsAttached() const { return m_field != nullptr; }

    // Focus in or out.
    void FocusChanged();
    // Left or right button down.
    void MouseDown();
    // A key down; false when the window should handle it by default.
    bool KeyDown(int key, bool shift);
    // Before the window sees them: F1 down (owner and its screen rectangle for the prompt) and
    // Page Up or Page Down up; true when consumed.
    bool PreKeyDown(int key, CWnd* owner, const RECT& ownerScreenRect);
    bool PreKeyUp(int key, uint16_t repeatCount, uint16_t flags);

private:
    FBASEVIEW* m_view;
    CHECKFIELD* m_field;
};

// A focus window as the check box type holds it. Dropping it takes the window away.
class CHECKFOCUSWINDOW {
public:
    virtual ~CHECKFOCUSWINDOW() = default;
    virtual void SetFocus() = 0;
    virtual bool HasFocus() const = 0;
    // Device units of the view's client area.
    virtual void Move(const RECT& deviceRect) = 0;
};

class CHECKFOCUSFACTORY {
public:
    virtual ~CHECKFOCUSFACTORY() = default;
    // A visible window over deviceRect (the view's client area) that has taken the focus;
    // null when it cannot be made.
    virtual std::unique_ptr<CHECKFOCUSWINDOW> MakeFocusWindow(FBASEVIEW* view, CHECKFIELD* field,
                                                              const RECT& deviceRect) = 0;
};

// The installed factory, or null; the guard installs one for a scope.
inline CHECKFOCUSFACTORY* CheckFocusFactory()
{
    return Installed<CHECKFOCUSFACTORY>::Get();
}
using ScopedCheckFocusFactory = Installed<CHECKFOCUSFACTORY>::Scope;
