/*
 * Shows received messages in a list and keeps the id of the one picked. Each row's text is stored
 * in its list item under Qt::UserRole, where the delegate fetches it for drawing, while the
 * message id goes into a parallel vector. Accepting turns the current row into an id through that
 * vector and notes the state of the delete check box; no message is deleted here.
 */
#include "document/ui/inboxdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/core/enginestrings.h"
#include "document/inboxlist.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"

namespace {
constexpr unsigned kInboxCaption = 1193;
constexpr unsigned kDeleteAfterReading = 1194;
constexpr unsigned kEveryForm = 1195;
constexpr int kColumnStep = 144;
}  // namespace

void INBOXLISTBOX::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->fillRect(option.rect, selected ? option.palette.highlight() : option.palette.base());
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect;
        focus.state = option.state;
        option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
    const std::string row = cp1252::FromQString(index.data(Qt::UserRole).toString());
    size_t begin = 0;
    // With "Form: A", "Bob" and "Mon" joined by tabs, begin runs 0, 8, 12 and then 16, past the
    // size of 15, which ends the loop; a row with fewer tabs stops early in the same way.
    for (int column = 0; column < 3 && begin <= row.size(); ++column) {
        size_t end = row.find('\t', begin);
        if (end == std::string::npos)
            end = row.size();
        std::string text = row.substr(begin, end - begin);
        // The prefix is cut by length, without comparing it; a subject shorter than the prefix
        // becomes empty.
        if (column == 0)
            text.erase(0, std::min(m_prefixLength, text.size()));
        // Columns start 10, 154 and 298 units in; the first two are 140 wide, leaving a gap of 4,
        // and the last is not held to the column step.
        const QRect cell(option.rect.left() + 10 + column * kColumnStep, option.rect.top() + 2,
                         column < 2 ? kColumnStep - 4 : option.rect.width(), option.rect.height() - 2);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignTop, cp1252::ToQString(text));
        begin = end + 1;
    }
    painter->restore();
}

INBOXDLG::INBOXDLG(FMAPILIB& lib, std::string baseName, QWidget* parent)
    : QDialog(parent), m_lib(lib), m_baseName(std::move(baseName)), m_prefix(EngineStrings().Load(ids::FillSubjectPrefix))
{
    setWindowTitle(cp1252::ToQString(EngineStrings().Load(kInboxCaption)));
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("1380"));
    // The view does not take ownership of a delegate, so the list is made its parent to have it
    // deleted.
    m_list->setItemDelegate(new INBOXLISTBOX(m_prefix.size(), m_list));
    m_list->setMinimumWidth(3 * kColumnStep + 40);
    layout->addWidget(m_list);
    m_delete = new QCheckBox(cp1252::ToQString(EngineStrings().Load(kDeleteAfterReading)), this);
    m_delete->setObjectName(QStringLiteral("1425"));
    layout->addWidget(m_delete);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* every = buttons->addButton(cp1252::ToQString(EngineStrings().Load(kEveryForm)),
                                            QDialogButtonBox::ActionRole);
    every->setObjectName(QStringLiteral("1065"));
    // An ActionRole button neither accepts nor rejects, so the dialog stays open and the list is
    // refilled.
    connect(every, &QPushButton::clicked, this, [this] { Fill(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &INBOXDLG::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    layout->addWidget(buttons);
    Fill(true);
}

void INBOXDLG::Fill(bool thisFormOnly)
{
    // List and ids are cleared and filled in step; sorting the list would break the match by row.
    m_list->clear();
    m_ids.clear();
    for (INBOXROW& row : FillInboxRows(m_lib, m_prefix, thisFormOnly ? &m_baseName : nullptr)) {
        auto* item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, cp1252::ToQString(row.text));
        m_ids.push_back(std::move(row.messageId));
    }
    // Preselecting the first row lets OK work at once; an empty list has current row -1, which
    // accept ignores.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

void INBOXDLG::accept()
{
    const int row = m_list->currentRow();
    if (row < 0 || size_t(row) >= m_ids.size())
        return;
    m_chosenId = m_ids[size_t(row)];
    m_deleteAfterReading = m_delete->isChecked();
    QDialog::accept();
}
