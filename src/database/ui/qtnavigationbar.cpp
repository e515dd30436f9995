/*
 * Builds a floating tool bar of three buttons and passes each click on as a command number through
 * m_send. Create makes the bar once and shows it; Show changes its visibility later and does
 * nothing before that.
 */
#include "database/ui/qtnavigationbar.h"

#include <QAction>
#include <QWidget>

#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace {

// The button texts' ids, in the buttons' order.
constexpr unsigned kButtonTexts[3] = {3360, 3361, 3362};

}  // namespace

QTNAVIGATIONBAR::~QTNAVIGATIONBAR()
{
    // The buttons' handlers hold this object's address, so the bar must not outlive it.
    delete m_bar.data();
}

bool QTNAVIGATIONBAR::Create(void* hostFrame, void* ownerFrame)
{
    if (m_bar)
        return true;
    auto* owner = static_cast<QWidget*>(ownerFrame ? ownerFrame : hostFrame);
    // A tool window of its own: it floats over the owner and never docks.
    auto* bar = new QToolBar(owner);
    bar->setObjectName(QStringLiteral("NavigationBar"));
    bar->setWindowFlags(Qt::Tool);
    bar->setMovable(false);
    bar->setFloatable(false);
    for (size_t i = 0; i < 3; ++i) {
        const uint32_t command = kButtons[i];
        QAction* action = bar->addAction(cp1252::ToQString(EngineStrings().Load(kButtonTexts[i])));
        action->setData(command);
        // m_send is looked up at each click, so it may be set or replaced after Create.
        QObject::connect(action, &QAction::triggered, bar, [this, command] {
            if (m_send)
                m_send(command);
        });
    }
    // A tool window is placed in screen coordinates, hence the mapping from the owner's corner.
    if (owner)
        bar->move(owner->mapToGlobal(QPoint(kFloatOffset, kFloatOffset)));
    bar->show();
    m_bar = bar;
    return true;
}

void QTNAVIGATIONBAR::Show(bool show)
{
    if (m_bar)
        m_bar->setVisible(show);
}
