/*
 * Shows each line of a phrase list as a row of two columns and hands back the name part of the row
 * chosen at OK. CreateOwnerDraw builds the tree, OnInitDialog fills it and keeps the whole line
 * with each row, and OnCommand cuts the name out of that line into m_name, which the caller reads
 * after the dialog has ended.
 */
#include "text/ui/phrasepickdlg.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/ui/dialogunits.h"
#include "platform/uiservices/uiservices.h"
#include "text/phrase.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Phrases:", 7, 7, 100, 8},
    {PHRASEPICKDLG::List, CONTROLKIND::OwnerDraw, "", 7, 18, 180, 100},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 194, 18, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 194, 36, 50, 14},
};

// The line as the list box holds it: name, TAB, keys.
constexpr int kLineRole = Qt::UserRole;

}  // namespace

PHRASEPICKDLG::PHRASEPICKDLG(QWidget* parent, const PHRASELIST* list)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_list(list)
{
    setWindowTitle(QStringLiteral("Insert Phrase"));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(251, 125);
}

std::span<const CONTROLTEMPLATE> PHRASEPICKDLG::Template() const
{
    return kTemplate;
}

QWidget* PHRASEPICKDLG::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    (void)control;
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Hotkey")});
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    // The hotkey column starts where the list box's tab stop stood.
    list->header()->resizeSection(0, DialogUnitsToPixels(0, 0, 112, 0).width());
    list->header()->setStretchLastSection(true);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnCommand(ui::IDOK); });
    return list;
}

void PHRASEPICKDLG::OnInitDialog()
{
    // A name left from an earlier run would otherwise be given back after Cancel.
    m_name.clear();
    auto* list = ItemAs<QTreeWidget>(List);
    if (m_list) {
        for (const std::string& line : m_list->ListLines(true)) {
            // "Greeting", TAB, "Ctrl+G" has its tab at 8 and splits into those two columns.
            // Without a tab the whole line is the name, and the hotkey needs its own test because
            // npos + 1 wraps to 0 and would repeat the line.
            const size_t tab = line.find('\t');
            auto* item = new QTreeWidgetItem(list);
            item->setText(0, cp1252::ToQString(line.substr(0, tab)));
            item->setText(1, cp1252::ToQString(tab == std::string::npos ? std::string() : line.substr(tab + 1)));
            item->setData(0, kLineRole, cp1252::ToQString(line));
        }
        // Making the first row current also selects it, so OK gives a phrase without a click; an
        // empty list leaves no current row.
        if (list->topLevelItemCount() > 0)
            list->setCurrentItem(list->topLevelItem(0));
    }
    FocusItem(List);
}

void PHRASEPICKDLG::OnCommand(int id)
{
    if (id != ui::IDOK) {
        TEMPLATEDIALOG::OnCommand(id);
        return;
    }
    auto* list = ItemAs<QTreeWidget>(List);
    // A row can be current without being selected, so both are asked. With no such row the dialog
    // still ends with OK and m_name stays empty.
    if (QTreeWidgetItem* item = list->currentItem(); item && item->isSelected()) {
        const std::string line = cp1252::FromQString(item->data(0, kLineRole).toString());
        m_name = line.substr(0, line.find('\t'));
    }
    EndDialog(ui::IDOK);
}
