// The destination-name edit of the forms page: Tab or Enter in it commits a rename, and losing
// the focus to anything but the page's OK button cancels one.
#pragma once

#include <QLineEdit>

class FORMSPAGE;

class NAMEEDIT : public QLineEdit {
    Q_OBJECT
public:
    explicit NAMEEDIT(QWidget* parent = nullptr);

    void SetPage(FORMSPAGE* page) { m_page = page; }

protected:
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    FORMSPAGE* m_page = nullptr;
};
