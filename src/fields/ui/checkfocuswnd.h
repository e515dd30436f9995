// The focus window of a check box field being filled in: an invisible child of the view's
// window over the field. It takes the keyboard focus for the field and hands its clicks, keys
// and focus changes to the field through CHECKFOCUSINPUT. The check box type holds it through
// the factory's handle; when the handle goes, the window stops listening, hides and is
// deleted once the event in progress is over (a Tab may end the field's editing from inside
// the window's own key event).
#pragma once

#include "fields/checkfocus.h"
#include "platform/uiservices/ui/cwnd.h"

class CHECKFOCUSWND : public CWnd {
    Q_OBJECT
public:
    CHECKFOCUSWND(QWidget* parent, FBASEVIEW* view, CHECKFIELD* field);
    ~CHECKFOCUSWND() override;

    // Over rect (the parent's client area), shown, with the focus.
    void Create(const RECT& rect);
    // Ignores every event from now on, hides and deletes itself later.
    void Detach();
    bool IsAttached() const { return m_input.IsAttached(); }

protected:
    // Tab and Shift+Tab stay with the field rather than moving Qt's focus; F1 is taken before
    // the key reaches the window.
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Nothing: the field shows through.
    void paintEvent(QPaintEvent* event) override;

private:
    RECT ScreenRect() const;

    CHECKFOCUSINPUT m_input;
};

// Opens CHECKFOCUSWND windows in the view's window; none for a view without one.
class QTCHECKFOCUSFACTORY : public CHECKFOCUSFACTORY {
public:
    std::unique_ptr<CHECKFOCUSWINDOW> MakeFocusWindow(FBASEVIEW* view, CHECKFIELD* field,
                                                      const RECT& deviceRect) override;
};
