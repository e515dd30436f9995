/*
 * Connects the tip pane to a Qt widget. Calls from the tip and mouse events are handed on to
 * m_pane, which in turn asks the widget, as its site, for size, a measuring context and repaints.
 * Drawing itself takes place only in paintEvent.
 */
#include "views/ui/tipwindow.h"

#include <QDockWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "platform/drawing/cdc.h"

namespace {

POINT ToPoint(const QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return POINT{p.x(), p.y()};
}

}  // namespace

// The pane is given the address of m_ownTimer, which is declared before it and so is built earlier
// and destroyed later.
TIPWINDOW::TIPWINDOW(TUTORTIP* tip, QWidget* parent) : CWnd(parent), m_pane(*this, tip, &m_ownTimer)
{
    setObjectName(QStringLiteral("TIPWINDOW"));
    // Moves must arrive with no button pressed, or the link cursor would not follow the mouse.
    setMouseTracking(true);
    // Qt no longer clears the background, so the pane's painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(160, 160);
}

TIPWINDOW::~TIPWINDOW()
{
    // The editor's window is our child: close it while the pane can still reach it.
    m_pane.CloseEditor();
}

void TIPWINDOW::SetTimer(TIPTIMER* timer)
{
    // Stopped before the change, so that the window's own timer does not go on firing beside the
    // new one.
    m_ownTimer.Stop();
    m_pane.SetTimer(timer ? timer : &m_ownTimer);
}

void TIPWINDOW::SetLargeText(bool large)
{
    m_pane.SetLargeText(large);
    update();
}

void TIPWINDOW::ShowPage(const std::string& text, uint8_t alignment, const FCHARFMT& format)
{
    m_pane.ShowPage(text, alignment, format);
}

void TIPWINDOW::EnableStrips(bool back, bool next)
{
    m_pane.EnableStrips(back, next);
}

void TIPWINDOW::OpenEditor()
{
    m_pane.OpenEditor();
}

void TIPWINDOW::CloseEditor()
{
    m_pane.CloseEditor();
}

uint16_t TIPWINDOW::CountLinks()
{
    return m_pane.CountLinks();
}

void TIPWINDOW::StoreEditedText()
{
    m_pane.StoreEditedText();
}

void TIPWINDOW::CloseTip()
{
    hide();
    if (auto* dock = qobject_cast<QDockWidget*>(parentWidget()))
        dock->hide();
}

void TIPWINDOW::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc(&painter, DeviceKind::Display, logicalDpiX(), logicalDpiY());
    m_pane.Paint(&dc);
}

void TIPWINDOW::mousePressEvent(QMouseEvent* event)
{
    // A press the pane does not take goes on to the base class, as do the other buttons.
    if (event->button() == Qt::LeftButton && m_pane.OnLButtonDown(ToPoint(event))) {
        event->accept();
        return;
    }
    CWnd::mousePressEvent(event);
}

void TIPWINDOW::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pane.OnLButtonUp(ToPoint(event))) {
        event->accept();
        return;
    }
    CWnd::mouseReleaseEvent(event);
}

void TIPWINDOW::mouseMoveEvent(QMouseEvent* event)
{
    UpdateCursor(ToPoint(event));
    CWnd::mouseMoveEvent(event);
}

void TIPWINDOW::resizeEvent(QResizeEvent* event)
{
    // The page wraps anew: its links lie elsewhere.
    m_pane.CountLinks();
    CWnd::resizeEvent(event);
}

void TIPWINDOW::UpdateCursor(POINT point)
{
    if (m_pane.WantsLinkCursor(point))
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

SIZE TIPWINDOW::ClientSize() const
{
    return SIZE{width(), height()};
}

// Returns null when the context cannot be created, so a caller has to test the result.
std::unique_ptr<CDC> TIPWINDOW::ClientDC()
{
    // Only measures: what is drawn goes through paintEvent.
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateIC(DeviceKind::Display, logicalDpiX(), logicalDpiY(), SIZE{width(), height()}))
        return nullptr;
    return dc;
}

void TIPWINDOW::Invalidate(const RECT* rect)
{
    // A RECT's right and bottom lie just outside it, while QRect's second corner is inside. For 0,
    // 0, 10, 5 the corner is 9, 4, giving 10 by 5 pixels.
    if (rect)
        update(QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)));
    else
        update();
}
