/*
 * Turns the Qt events of an unpainted child widget into calls on its CHECKFOCUSINPUT; what that
 * does not take mostly goes on to CWnd. The factory makes the widget, wraps it in a handle and
 * then shows it with the focus. Either side may end first: the parent widget can delete its child,
 * which clears the handle's QPointer, or the handle can go and detach the widget.
 */
#include "fields/ui/checkfocuswnd.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <algorithm>

#include "views/core/fbaseview.h"

namespace {

// The virtual key of a Qt key the window cares about, else 0.
int VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. Both become Tab here, and the direction travels
    // separately as the Shift flag.
    case Qt::Key_Backtab:
        return CHECKFOCUSINPUT::kKeyTab;
    case Qt::Key_Space:
        return CHECKFOCUSINPUT::kKeySpace;
    case Qt::Key_PageUp:
        return CHECKFOCUSINPUT::kKeyPageUp;
    case Qt::Key_PageDown:
        return CHECKFOCUSINPUT::kKeyPageDown;
    case Qt::Key_Up:
        return CHECKFOCUSINPUT::kKeyUp;
    case Qt::Key_Down:
        return CHECKFOCUSINPUT::kKeyDown;
    case Qt::Key_F1:
        return CHECKFOCUSINPUT::kKeyF1;
    default:
        // Zero makes the key handlers pass the event on to CWnd.
        return 0;
    }
}

class QTCHECKFOCUSHANDLE : public CHECKFOCUSWINDOW {
public:
    explicit QTCHECKFOCUSHANDLE(CHECKFOCUSWND* window) : m_window(window) {}
    ~QTCHECKFOCUSHANDLE() override
    {
        // Gone already when the view's window took its children with it.
        if (m_window)
            m_window->Detach();
    }
    void SetFocus() override
    {
        if (m_window)
            m_window->setFocus(Qt::OtherFocusReason);
    }
    bool HasFocus() const override { return m_window && m_window->hasFocus(); }
    void Move(const RECT& r) override
    {
        // A reversed rectangle gives an empty window, not a negative size: left 50 and right 40
        // make a width of 0.
        if (m_window)
            m_window->setGeometry(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
    }

private:
    QPointer<CHECKFOCUSWND> m_window;
};

}  // namespace

CHECKFOCUSWND::CHECKFOCUSWND(QWidget* parent, FBASEVIEW* view, CHECKFIELD* field)
    : CWnd(parent), m_input(view, field)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

CHECKFOCUSWND::~CHECKFOCUSWND() = default;

void CHECKFOCUSWND::Create(const RECT& r)
{
    setGeometry(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
    show();
    setFocus(Qt::OtherFocusReason);
}

void CHECKFOCUSWND::Detach()
{
    // Detached first, because hiding a window that has the focus raises focusOutEvent, which would
    // otherwise still be reported through the input.
    m_input.Detach();
    hide();
    deleteLater();
}

// Right and bottom are exclusive: a 20 x 16 window at screen position (100, 50) gives {100, 50,
// 120, 66}.
RECT CHECKFOCUSWND::ScreenRect() const
{
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    return RECT{topLeft.x(), topLeft.y(), topLeft.x() + width(), topLeft.y() + height()};
}

// QWidget::event tries to move the focus on Tab before it calls keyPressEvent, so Tab has to be
// caught here.
bool CHECKFOCUSWND::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1) {
            // When the input declines F1, the event takes the ordinary route below.
            if (m_input.PreKeyDown(CHECKFOCUSINPUT::kKeyF1, this, ScreenRect()))
                return true;
        } else if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            const bool backward = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // Taken even when the view is no fill view: Qt's focus chain is not the form's.
            m_input.KeyDown(CHECKFOCUSINPUT::kKeyTab, backward);
            return true;
        }
    }
    return CWnd::event(event);
}

void CHECKFOCUSWND::focusInEvent(QFocusEvent* event)
{
    CWnd::focusInEvent(event);
    m_input.FocusChanged();
}

void CHECKFOCUSWND::focusOutEvent(QFocusEvent* event)
{
    CWnd::focusOutEvent(event);
    m_input.FocusChanged();
}

void CHECKFOCUSWND::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        event->accept();
        // Left and right presses count alike; the input is not told which button it was.
        m_input.MouseDown();
        return;
    }
    CWnd::mousePressEvent(event);
}

void CHECKFOCUSWND::keyPressEvent(QKeyEvent* event)
{
    const int key = VirtualKey(event->key());
    if (key && m_input.KeyDown(key, event->modifiers() & Qt::ShiftModifier)) {
        event->accept();
        return;
    }
    CWnd::keyPressEvent(event);
}

void CHECKFOCUSWND::keyReleaseEvent(QKeyEvent* event)
{
    const int key = VirtualKey(event->key());
    // A held key makes Qt send repeated releases as well; only the real one, at the end, is passed
    // on.
    if (key && !event->isAutoRepeat() && m_input.PreKeyUp(key, 1, 0)) {
        event->accept();
        return;
    }
    CWnd::keyReleaseEvent(event);
}

void CHECKFOCUSWND::paintEvent(QPaintEvent* event)
{
    (void)event;
}

std::unique_ptr<CHECKFOCUSWINDOW> QTCHECKFOCUSFACTORY::MakeFocusWindow(FBASEVIEW* view, CHECKFIELD* field,
                                                                       const RECT& deviceRect)
{
    // Without a view or a window there is no parent to lie over, and the caller gets null.
    CWnd* parent = view ? view->GetWindow() : nullptr;
    if (!parent)
        return nullptr;
    auto* window = new CHECKFOCUSWND(parent, view, field);
    auto handle = std::make_unique<QTCHECKFOCUSHANDLE>(window);
    // Taking the focus can run focusInEvent, and so FocusChanged, before the caller has received
    // the handle.
    window->Create(deviceRect);
    return handle;
}
