// The window behind the wizard's pages: its caption names the current step, and the page being
// run fills its client area. Closing it cancels the page.
#pragma once

#include <QWidget>

class TEMPLATEDIALOG;

class WIZARDFRAME : public QWidget {
    Q_OBJECT
public:
    WIZARDFRAME();

    // Size and the empty static of its template; centred on the screen.
    void Create();
    void SetCurrentPage(TEMPLATEDIALOG* page) { m_page = page; }
    TEMPLATEDIALOG* CurrentPage() const { return m_page; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TEMPLATEDIALOG* m_page = nullptr;
};
