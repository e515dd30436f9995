#include "app/ui/nameedit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "app/ui/formspage.h"

NAMEEDIT::NAMEEDIT(QWidget* parent) : QLineEdit(parent) {}

bool NAMEEDIT::event(QEvent* event)
{
    // Seen here before the widget's own Tab handling moves the focus; the page commits once per
    // key press and says whether the key is spent.
    if (event->type() == QEvent::KeyPress && m_page) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = key->key();
        const bool tab = code == Qt::Key_Tab || code == Qt::Key_Backtab;
        const bool enter = code == Qt::Key_Return || code == Qt::Key_Enter;
        if ((tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) || enter) {
            const bool backward = code == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            if (m_page->OnNameEditKey(enter, backward)) {
                key->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(event);
}

void NAMEEDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The widget taking the focus is already the application's focus widget.
    if (m_page)
        m_page->OnNameEditFocusLost(QApplication::focusWidget());
}
