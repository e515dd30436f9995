/*
 * Moves a dialog directly above its parent's window when its height is less than the parent's top,
 * else to 25 pixels above the screen's foot, keeping its horizontal position.
 */
#include "text/ui/spelldialogplace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceSpellDialog(QWidget* dialog, QWidget* parent) {
    QWidget* top = parent ? parent->window() : nullptr;
    const QScreen* screen = top ? top->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen ? screen->geometry().height() : 0;
    QRect frame = dialog->frameGeometry();
    const int parentTop = top ? top->frameGeometry().top() : 0;
    // A frame 200 high with the parent's top at 300 gets its bottom at 299 and its top at 100.
    // Without a parent the top counts as 0, which leads to the foot of the screen.
    if (frame.height() < parentTop)
        frame.moveBottom(parentTop - 1);
    else
        frame.moveTop(screenHeight - frame.height() - 25);
    dialog->move(frame.topLeft());
}
