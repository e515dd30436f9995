// Drives dialogs in tests: each dialog shown runs the next step of the script, which acts on
// it through QTest. A dialog shown with no step left is cancelled, so a test that goes wrong
// ends instead of waiting for input.
#pragma once

#include <QPushButton>
#include <QTest>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/uiservices/ui/templatedialog.h"

class PAGESCRIPT {
public:
    using Step = std::function<void(TEMPLATEDIALOG*)>;

    PAGESCRIPT()
    {
        TEMPLATEDIALOG::SetShownHook([this](TEMPLATEDIALOG* dialog) {
            shown.push_back(dialog->metaObject()->className());
            if (m_steps.empty()) {
                unscripted = true;
                dialog->Cancel();
                return;
            }
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(dialog);
        });
    }
    ~PAGESCRIPT() { TEMPLATEDIALOG::SetShownHook(nullptr); }
    PAGESCRIPT(const PAGESCRIPT&) = delete;
    PAGESCRIPT& operator=(const PAGESCRIPT&) = delete;

    void Then(Step step) { m_steps.push_back(std::move(step)); }
    bool Done() const { return m_steps.empty(); }

    static void Click(TEMPLATEDIALOG* dialog, int id)
    {
        auto* button = dialog->ItemAs<QPushButton>(id);
        QVERIFY2(button, qPrintable(QStringLiteral("no button %1").arg(id)));
        QVERIFY2(button->isEnabled(), qPrintable(QStringLiteral("button %1 is disabled").arg(id)));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    static void Type(TEMPLATEDIALOG* dialog, int id, const QString& text)
    {
        QWidget* item = dialog->Item(id);
        QVERIFY2(item, qPrintable(QStringLiteral("no control %1").arg(id)));
        item->setFocus();
        QTest::keyClicks(item, text);
    }

    std::vector<std::string> shown;  // class names of the dialogs, in the order shown
    bool unscripted = false;

private:
    std::deque<Step> m_steps;
};
