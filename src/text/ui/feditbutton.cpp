/*
 * Draws the drop-down button's face and turns a click into a toggle of the editor's list, as long
 * as an editor is set.
 */
#include "text/ui/feditbutton.h"

#include <QPainter>

#include "objects/dropbuttonface.h"
#include "platform/drawing/cdc.h"
#include "text/feditwnd.h"

FEDITBUTTON::FEDITBUTTON(QWidget* editorWindow) : QAbstractButton(editorWindow)
{
    setObjectName(QString::number(kButtonId));
    setText(QStringLiteral("b"));
    setCursor(Qt::ArrowCursor);
    // The editor keeps the keyboard; the face covers every pixel.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_editor)
            m_editor->ToggleDropList();
    });
}

FEDITBUTTON::~FEDITBUTTON() = default;

void FEDITBUTTON::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The context draws through the painter, so it is declared second and is destroyed first.
    CDC dc(&painter, DeviceKind::Display, logicalDpiX(), logicalDpiY());
    DrawDropButtonFace(&dc, 0, 0, width(), height());
}
