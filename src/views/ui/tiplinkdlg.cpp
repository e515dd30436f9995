/*
 * Edits a tip's links in place through TIPLINKEDIT, with a list for choosing one and three boxes
 * for its values. Nearly everything passes through OnSelChange: it stores the boxes into the entry
 * edited so far, rewrites that entry's line, then loads the newly chosen entry into the boxes.
 * Changing the list sets off the same signal, so m_changing blocks the nested calls. As the tip's
 * array changes at once, Cancel depends on the copy in m_original.
 */
#include "views/ui/tiplinkdlg.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/ui/dialogunits.h"
#include "platform/uiservices/uiservices.h"
#include "views/ui/tipboxes.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Links of the tip:", 7, 7, 120, 8},
    {TIPLINKDLG::Links, CONTROLKIND::OwnerDraw, "", 7, 18, 236, 112},
    {-1, CONTROLKIND::Static, "&Kind:", 7, 140, 34, 8},
    {TIPLINKDLG::Kind, CONTROLKIND::OwnerDraw, "", 44, 138, 76, 14},
    {-1, CONTROLKIND::Static, "&Context:", 128, 140, 36, 8},
    {TIPLINKDLG::Context, CONTROLKIND::OwnerDraw, "", 167, 138, 76, 14},
    {-1, CONTROLKIND::Static, "&Id:", 7, 159, 34, 8},
    {TIPLINKDLG::Id, CONTROLKIND::Edit, "", 44, 157, 76, 13},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 139, 180, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 193, 180, 50, 14},
};

// The line's fields go in the list's columns; the whole line is kept with them.
constexpr int kLineRole = Qt::UserRole;

}  // namespace

// Both m_links and m_edit refer to the caller's array, which must outlive the dialog; m_original
// is the only copy.
TIPLINKDLG::TIPLINKDLG(QWidget* parent, LINKS& links)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_links(links),
      m_original(links),
      m_edit(links.data(), uint16_t(links.size()))
{
    setWindowTitle(QStringLiteral("Tip Links"));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(250, 201);
}

std::string TIPLINKDLG::FormatLinkLine(uint16_t index, const TIPLINK& link)
{
    return tipdesign::FormatLinkLine(index, link.kind, link.id, link.contextKind);
}

std::span<const CONTROLTEMPLATE> TIPLINKDLG::Template() const
{
    return kTemplate;
}

QWidget* TIPLINKDLG::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    if (control.id == Kind || control.id == Context) {
        QComboBox* box = tipboxes::MakeComboBox(parent, false);
        tipboxes::AddEntries(box, control.id == Kind ? tipdesign::LinkKindNames() : tipdesign::LinkContextNames());
        box->setCurrentIndex(-1);
        connect(box, &QComboBox::activated, this, [this] { OnSelChange(); });
        return box;
    }
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(4);
    list->setHeaderLabels({QStringLiteral("No."), QStringLiteral("Kind"), QStringLiteral("Context"),
                           QStringLiteral("Id")});
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsMovable(false);
    list->header()->resizeSection(0, DialogUnitsToPixels(0, 0, 24, 0).width());
    list->header()->resizeSection(1, DialogUnitsToPixels(0, 0, 56, 0).width());
    list->header()->resizeSection(2, DialogUnitsToPixels(0, 0, 64, 0).width());
    list->header()->setStretchLastSection(true);
    // Unlike the boxes' activated signal, this one also comes when code moves the current item,
    // which is why OnSelChange tests m_changing.
    connect(list, &QTreeWidget::currentItemChanged, this, [this] { OnSelChange(); });
    return list;
}

QTreeWidget* TIPLINKDLG::List() const
{
    return ItemAs<QTreeWidget>(Links);
}

// Splits the line at its tabs, one field to a column: "2", a kind, a context and an id fill
// columns 0 to 3. Fields past the fourth are not shown, but the whole line stays under kLineRole,
// where FindLine and ListLines read it.
void TIPLINKDLG::SetLine(int row, const std::string& line)
{
    QTreeWidget* list = List();
    auto* item = new QTreeWidgetItem;
    const QString text = cp1252::ToQString(line);
    item->setData(0, kLineRole, text);
    const QStringList fields = text.split(QLatin1Char('\t'));
    for (int column = 0; column < fields.size() && column < 4; ++column)
        item->setText(column, fields[column]);
    list->insertTopLevelItem(row, item);
}

// The tab in the prefix matters: a search for link 1 would otherwise also accept the line of link
// 10. Returns -1 when no line fits.
int TIPLINKDLG::FindLine(uint16_t index) const
{
    // The line begins with the link's number and a tab.
    const QString prefix = cp1252::ToQString(tipdesign::LinkLinePrefix(index));
    QTreeWidget* list = List();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->data(0, kLineRole).toString().startsWith(prefix))
            return row;
    }
    return -1;
}

std::vector<std::string> TIPLINKDLG::ListLines() const
{
    std::vector<std::string> lines;
    QTreeWidget* list = List();
    for (int row = 0; list && row < list->topLevelItemCount(); ++row)
        lines.push_back(cp1252::FromQString(list->topLevelItem(row)->data(0, kLineRole).toString()));
    return lines;
}

void TIPLINKDLG::OnInitDialog()
{
    m_original = m_links;
    m_edit = TIPLINKEDIT(m_links.data(), uint16_t(m_links.size()));
    // Filling the list must not count as a choice by the user. The flag is cleared again before
    // the first line is made current, so that this selection does run OnSelChange and fills the
    // boxes.
    m_changing = true;
    const std::vector<std::string> lines = m_edit.Lines();
    for (size_t i = 0; i < lines.size(); ++i)
        SetLine(int(i), lines[i]);
    m_changing = false;
    ItemAs<QLineEdit>(Id)->setMaxLength(10);
    connect(ItemAs<QLineEdit>(Id), &QLineEdit::editingFinished, this, [this] { OnSelChange(); });
    // The first link is shown for editing at once.
    List()->setCurrentItem(List()->topLevelItem(0));
    FocusItem(Links);
}

void TIPLINKDLG::OnSelChange()
{
    if (m_changing || !List())
        return;
    m_changing = true;
    QTreeWidget* list = List();
    // Taken before any line is replaced, because removing an item can move the list's current one.
    // The row also serves as the link's index in Select, so the lines have to stay in link order.
    const int selected = list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
    const uint16_t previous = m_edit.Edited();
    // Has to come before Select, which makes another entry the edited one; after it, the old
    // boxes' values would go to the wrong link.
    if (m_edit.Store(tipboxes::Text(ItemAs<QComboBox>(Kind)), tipboxes::Text(ItemAs<QComboBox>(Context)),
                     GetItemText(Id))) {
        const int row = FindLine(previous);
        if (row >= 0) {
            // The old line is taken out and a new one put in at the same row, so the rows of the
            // other links, and the value in selected, stay valid.
            delete list->takeTopLevelItem(row);
            SetLine(row, m_edit.Line(previous));
        }
    }
    const TIPLINKEDIT::SHOWN shown = m_edit.Select(selected >= 0 ? uint16_t(selected) : TIPLINKEDIT::kNone);
    if (m_edit.Edited() != TIPLINKEDIT::kNone) {
        auto* kind = ItemAs<QComboBox>(Kind);
        auto* context = ItemAs<QComboBox>(Context);
        // A kind without a name shows no choice, so that leaving the box as it is keeps it.
        if (shown.kind)
            tipboxes::SelectString(kind, shown.kind);
        else
            kind->setCurrentIndex(-1);
        if (shown.context)
            tipboxes::SelectString(context, shown.context);
        else
            context->setCurrentIndex(-1);
        SetItemText(Id, shown.id);
        // Puts the choice back on the row the user picked, in case replacing the line moved it.
        list->setCurrentItem(list->topLevelItem(selected));
    }
    m_changing = false;
}

void TIPLINKDLG::OnCommand(int id)
{
    if (id == ui::IDOK) {
        // Stores what is still in the boxes, such as an id just typed, before the dialog ends.
        OnSelChange();
        EndDialog(ui::IDOK);
        return;
    }
    // Earlier changes are already in the tip's array, so the whole array is put back before the
    // base class handles the command.
    if (id == ui::IDCANCEL)
        m_links = m_original;
    TEMPLATEDIALOG::OnCommand(id);
}
