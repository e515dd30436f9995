// The class library's window: a widget that the engine's model code may hold and hand on as a
// CWnd* without knowing anything of widgets (it only declares the class). The engine's own
// windows and the owners of its popups derive from it.
#pragma once

#include <QWidget>

class CWnd : public QWidget {
public:
    using QWidget::QWidget;
};
