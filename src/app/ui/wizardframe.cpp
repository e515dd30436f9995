/*
 * Builds the wizard's fixed-size window and governs how it closes. While a page runs, a close
 * request is refused and passed on as that page's Cancel, so the window goes only after the page
 * has ended.
 */
#include "app/ui/wizardframe.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "platform/uiservices/ui/dialogunits.h"
#include "app/ui/wizardpage.h"

WIZARDFRAME::WIZARDFRAME() : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setFont(DialogFont());
}

void WIZARDFRAME::Create()
{
    setWindowTitle(QStringLiteral("Pelmo Utility"));
    const QRect client = DialogUnitsToPixels(0, 0, 354, 277);
    setFixedSize(client.size());
    auto* empty = new QLabel(this);
    empty->setGeometry(DialogUnitsToPixels(110, 30, 180, 45));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        // The left edge is one centre less the other: an area 1920 wide from 0 and a client 600
        // wide give 959 - 299 = 660.
        move(area.center() - rect().center());
    }
    show();
}

void WIZARDFRAME::closeEvent(QCloseEvent* event)
{
    // The frame stays while a page runs; closing it is the page's Cancel.
    if (m_page && m_page->IsRunning()) {
        event->ignore();
        m_page->Cancel();
        return;
    }
    QWidget::closeEvent(event);
}
