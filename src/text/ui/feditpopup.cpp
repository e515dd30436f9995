/*
 * Sets up a hidden popup and fills it on demand with one list box, whose item clicks are passed on
 * to the editor. The popup keeps no choice of its own: the editor is only told that a click
 * happened.
 */
#include "text/ui/feditpopup.h"

#include <QListWidget>

#include "text/feditwnd.h"

FEDITPOPUP::FEDITPOPUP(CWnd* parent) : CWnd(parent)
{
    setObjectName(QStringLiteral("FEDITPOPUP"));
    // The editor keeps the keyboard while its list is open.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
}

FEDITPOPUP::~FEDITPOPUP() = default;

QListWidget* FEDITPOPUP::CreateList()
{
    // A second call returns the existing list, so the click is connected once per list box. The
    // guarded pointer turns null if the list is destroyed, and then a new one is made.
    if (m_list)
        return m_list;
    auto* list = new QListWidget(this);
    list->setObjectName(QString::number(kListId));
    list->setFocusPolicy(Qt::NoFocus);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSortingEnabled(false);
    list->setUniformItemSizes(true);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setLineWidth(1);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setGeometry(rect());
    list->hide();
    connect(list, &QListWidget::itemClicked, this, [this] { OnListSelChange(); });
    m_list = list;
    return list;
}

void FEDITPOPUP::OnListSelChange()
{
    if (m_editor)
        m_editor->OnListSelChange();
}
