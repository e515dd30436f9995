/*
 * Edits a list of values through one entry line, along with the default value of the field's data
 * type. m_mode tells what the entry is open for: OnAdd, OnInsert and OnChange open it through
 * OpenEntry, and Commit or CancelEntry returns it to Browsing. The list widget mirrors m_values
 * row by row, so an edit changes both, with the widget's signals blocked so that the page does not
 * react to its own change. The first showing fills the controls in OnInitDialog before
 * OnShowWindow brings buttons and defaults up to date. KillActive hands the default to the type
 * and settles an entry that is still open.
 */
#include "fields/ui/valuespp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "document/core/enginestrings.h"
#include "fields/checkdatatype.h"
#include "fields/datatype.h"
#include "fields/fieldvalues.h"
#include "platform/codepage/cp1252.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

QString EngineText(unsigned id)
{
    return cp1252::ToQString(EngineStrings().Load(id));
}

}  // namespace

VALUESPP::VALUESPP(QWidget* parent) : QWidget(parent)
{
    // findChildren sees only widgets that already exist, so the controls are built before the
    // filters go in. A control created later would need its own filter, or its keys would bypass
    // the page.
    CreateControls();
    // Every control's keys pass the page first, as a dialog's messages do.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

VALUESPP::~VALUESPP() = default;

void VALUESPP::CreateControls()
{
    // Gives a control its id twice over: as its object name in decimal, and as its key in the map
    // that Control searches.
    auto named = [this](auto* control, int id) {
        control->setObjectName(QString::number(id));
        m_controls[id] = control;
        return control;
    };

    auto* valuesBox = new QGroupBox(QStringLiteral("Values"), this);
    m_list = named(new QListWidget(valuesBox), List);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_add = named(new QPushButton(EngineText(ids::ListAdd), valuesBox), AddButton);
    m_insert = named(new QPushButton(QStringLiteral("&Insert"), valuesBox), InsertButton);
    m_change = named(new QPushButton(QStringLiteral("&Change"), valuesBox), ChangeButton);
    m_delete = named(new QPushButton(QStringLiteral("&Delete"), valuesBox), DeleteButton);
    m_up = named(new QPushButton(QStringLiteral("&Up"), valuesBox), UpButton);
    m_down = named(new QPushButton(QStringLiteral("Do&wn"), valuesBox), DownButton);
    m_entry = named(new QLineEdit(valuesBox), Entry);
    m_entry->setMaxLength(kEntryLimit);
    auto* entryLabel = new QLabel(QStringLiteral("&Value:"), valuesBox);
    entryLabel->setBuddy(m_entry);
    m_addingNote = named(new QLabel(QStringLiteral("Press Enter after each value; End adding when done."),
                                    valuesBox),
                         AddingNote);
    // The note comes and goes without moving the controls below it.
    QSizePolicy notePolicy = m_addingNote->sizePolicy();
    notePolicy.setRetainSizeWhenHidden(true);
    m_addingNote->setSizePolicy(notePolicy);
    m_otherValues = named(new QCheckBox(QStringLiteral("&Other values allowed"), valuesBox), OtherValues);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_insert, m_change, m_delete, m_up, m_down})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(entryLabel);
    entryRow->addWidget(m_entry, 1);
    auto* valuesGrid = new QGridLayout(valuesBox);
    valuesGrid->addWidget(m_list, 0, 0);
    valuesGrid->addLayout(buttons, 0, 1);
    valuesGrid->addLayout(entryRow, 1, 0);
    valuesGrid->addWidget(m_addingNote, 2, 0, 1, 2);
    valuesGrid->addWidget(m_otherValues, 3, 0, 1, 2);
    valuesGrid->setRowStretch(0, 1);
    valuesGrid->setColumnStretch(0, 1);

    auto* defaultBox = new QGroupBox(QStringLiteral("Default value"), this);
    m_defaultText = named(new QLineEdit(defaultBox), DefaultText);
    m_defaultLabel = new QLabel(QStringLiteral("&Text:"), defaultBox);
    m_defaultLabel->setBuddy(m_defaultText);
    m_clearDefault = named(new QPushButton(QStringLiteral("C&lear"), defaultBox), ClearDefault);
    m_autoIncrement = named(new QCheckBox(QStringLiteral("Auto-inc&rement"), defaultBox), AutoIncrement);
    m_checked = named(new QRadioButton(QStringLiteral("Check&ed"), defaultBox), DefaultChecked);
    m_unchecked = named(new QRadioButton(QStringLiteral("U&nchecked"), defaultBox), DefaultUnchecked);
    m_checked->setChecked(true);

    auto* radios = new QHBoxLayout;
    radios->addWidget(m_checked);
    radios->addWidget(m_unchecked);
    radios->addStretch(1);
    auto* defaultGrid = new QGridLayout(defaultBox);
    defaultGrid->addWidget(m_defaultLabel, 0, 0);
    defaultGrid->addWidget(m_defaultText, 0, 1);
    defaultGrid->addWidget(m_clearDefault, 0, 2);
    defaultGrid->addWidget(m_autoIncrement, 1, 1, 1, 2);
    defaultGrid->addLayout(radios, 2, 0, 1, 3);
    defaultGrid->setColumnStretch(1, 1);

    auto* page = new QVBoxLayout(this);
    page->addWidget(valuesBox, 1);
    page->addWidget(defaultBox);

    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_insert, &QPushButton::clicked, this, [this] { OnInsert(); });
    connect(m_change, &QPushButton::clicked, this, [this] { OnChange(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    // clicked, unlike toggled, is not emitted by setChecked, so OnInitDialog can set the box from
    // the list without writing the flag back.
    connect(m_otherValues, &QCheckBox::clicked, this, [this](bool checked) { OnOtherValues(checked); });
    connect(m_clearDefault, &QPushButton::clicked, this, [this] { OnClearDefault(); });
    // Only the user's changes arrive: the page's own are made with the list's signals blocked.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { CancelEntry(); });
    // A list box always keeps its selection; a control-click does not take it away.
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        const int row = m_list->currentRow();
        if (row >= 0 && m_list->selectedItems().isEmpty()) {
            // Selecting the row again changes the selection, which would call this handler once
            // more if the signal were not blocked.
            const QSignalBlocker block(m_list);
            m_list->item(row)->setSelected(true);
        }
    });
}

// Answers null for an id that no control was registered under.
QWidget* VALUESPP::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

void VALUESPP::OnInitDialog()
{
    // Set before the early return, so that a page without a list also counts as initialized and is
    // not set up again at its next showing.
    m_initialized = true;
    m_addingNote->hide();
    if (!HasEditableList()) {
        EnableListControls(false);
        return;
    }
    if (!m_enabled)
        EnableListControls(false);
    {
        // Clearing and filling can change the current row, and an unblocked signal would run
        // CancelEntry against a half-filled list.
        const QSignalBlocker block(m_list);
        m_values->FillListBox([this] { m_list->clear(); },
                              [this](const std::string& value) { m_list->addItem(cp1252::ToQString(value)); });
    }
    if (m_values->GetCount() > 0) {
        Select(0);
        CancelEntry();
    }
    // The box is the inverse of the stored flag: a list-only value of 0 means that other values
    // are allowed, so the box is checked.
    m_otherValues->setChecked(m_values->GetListOnly() == 0);
    m_entry->setEnabled(false);
    m_list->setFocus();
    UpdateButtons();
}

void VALUESPP::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, as when a minimized window is restored.
    // m_shown also stops a repeat when only a parent was hidden and shown again, so the default
    // controls are not refilled over text being typed.
    if (event->spontaneous() || m_shown)
        return;
    if (!m_initialized)
        OnInitDialog();
    m_shown = true;
    OnShowWindow(true);
}

void VALUESPP::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Only the page's own hiding counts, as when the sheet turns to another page: not the
    // sheet closing, minimized or destroyed around it.
    if (event->spontaneous() || !m_shown || !isHidden())
        return;
    m_shown = false;
    OnShowWindow(false);
}

void VALUESPP::OnShowWindow(bool show)
{
    // Brings the controls in line with m_enabled, which may have changed since they were last set.
    if (HasEditableList()) {
        // isEnabledTo(this) leaves the page and its parents out of the question, so a disabled
        // sheet does not make the list look switched off.
        const bool listEnabled = m_list->isEnabledTo(this);
        if (listEnabled && !m_enabled) {
            EnableListControls(false);
        } else if (!listEnabled && m_enabled) {
            EnableListControls(true);
            if (m_values->GetCount() > 0) {
                Select(0);
                CancelEntry();
            }
            m_list->setFocus();
        }
    }
    if (show) {
        UpdateButtons();
        ArrangeDefaultControls();
        FillDefaultControls();
    } else {
        // On hiding, the whole list is checked against the type, since Commit validates only the
        // one value that it takes.
        CheckValues();
    }
}

void VALUESPP::CheckValues()
{
    if (!HasEditableList())
        return;
    std::string error;
    for (const std::string& value : m_values->Strings()) {
        if (!m_type->ValidateText(value, error, true)) {
            // The first rejected value ends the check, so a list with several bad values brings
            // one message. Nothing is removed or corrected.
            ui::AfxMessageBox(ids::ListValuesInvalid);
            return;
        }
    }
}

void VALUESPP::EnableList(bool enable)
{
    m_enabled = enable;
    if (!m_initialized)
        return;
    // An open entry is dropped, not taken, before the controls go dead; otherwise m_mode would
    // stay on an edit that the user can no longer finish.
    if (!enable && m_mode != Mode::Browsing)
        CancelEntry();
    // A page without a list has nothing to enable.
    EnableListControls(enable && HasEditableList());
    // Enabling switches on the row buttons regardless of the selection, so UpdateButtons must
    // follow to narrow them again.
    UpdateButtons();
}

void VALUESPP::EnableListControls(bool enable)
{
    for (QWidget* control : std::initializer_list<QWidget*>{m_list, m_add, m_insert, m_delete, m_change, m_up,
                                                             m_down, m_otherValues})
        control->setEnabled(enable);
    // The entry stays disabled even when the list is enabled: only OpenEntry opens it, together
    // with a mode.
    m_entry->setEnabled(false);
}

int VALUESPP::Selection() const
{
    return m_list->currentRow();
}

// Moves the current row without the signal that stands for a user's choice and would cancel an
// open entry. Callers refresh the entry and the buttons themselves; -1 leaves no row current.
void VALUESPP::Select(int index)
{
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(index);
}

void VALUESPP::ShowSelection()
{
    // With no list, no type or no valid row the entry is shown empty. The length limit is raised
    // before the text is set, because a line edit cuts text to its limit: a stored value of 130
    // characters gets a limit of 130, one of 20 keeps 100.
    const int selected = Selection();
    const QString text = HasEditableList() && selected >= 0 && selected < m_values->GetCount()
                             ? cp1252::ToQString(m_values->GetAt(int16_t(selected)))
                             : QString();
    // The limit holds for typing: a longer stored value is shown, and changed, whole.
    m_entry->setMaxLength(std::max<int>(kEntryLimit, int(text.size())));
    m_entry->setText(text);
}

void VALUESPP::UpdateButtons()
{
    // Add is left out here on purpose of its second role: while values are being added it is the
    // button that ends adding, so it must stay usable.
    if (!HasEditableList() || !m_enabled || m_mode != Mode::Browsing) {
        for (QPushButton* button : {m_insert, m_delete, m_change, m_up, m_down})
            button->setEnabled(false);
        return;
    }
    const int count = m_values->GetCount();
    const int selected = Selection();
    // With 3 values and row 0 selected, Up is off and Down is on; at row 2 it is the reverse. An
    // empty list leaves only Add enabled.
    const bool hasSelection = selected >= 0 && selected < count;
    m_add->setEnabled(true);
    m_insert->setEnabled(count > 0);
    m_change->setEnabled(hasSelection);
    m_delete->setEnabled(hasSelection);
    m_up->setEnabled(hasSelection && selected > 0);
    m_down->setEnabled(hasSelection && selected < count - 1);
}

void VALUESPP::SetAddCaption(unsigned stringId)
{
    m_add->setText(EngineText(stringId));
}

void VALUESPP::OpenEntry(Mode mode, bool empty)
{
    m_mode = mode;
    m_entry->setEnabled(true);
    if (empty) {
        // ShowSelection may have raised the limit for a long stored value, so a new value starts
        // from the normal one again.
        m_entry->setMaxLength(kEntryLimit);
        m_entry->clear();
    } else {
        ShowSelection();
    }
    m_entry->setFocus();
    UpdateButtons();
}

void VALUESPP::OnAdd()
{
    if (!HasEditableList())
        return;
    // The same button starts and ends adding. Text still in the entry is committed first, and a
    // refusal leaves adding open. A successful Commit has already reopened the entry for the next
    // value, so CancelEntry is needed to end the mode.
    if (m_mode == Mode::Adding) {
        if (!m_entry->text().isEmpty() && !Commit())
            return;
        CancelEntry();
        return;
    }
    SetAddCaption(ids::ListEndAdd);
    OpenEntry(Mode::Adding, true);
    m_addingNote->show();
}

void VALUESPP::OnInsert()
{
    if (HasEditableList() && m_mode == Mode::Browsing)
        OpenEntry(Mode::Inserting, true);
}

void VALUESPP::OnChange()
{
    if (HasEditableList() && m_mode == Mode::Browsing && Selection() >= 0)
        OpenEntry(Mode::Changing, false);
}

void VALUESPP::OnDelete()
{
    const int selected = Selection();
    if (!HasEditableList() || selected < 0 || selected >= m_values->GetCount())
        return;
    // The value leaves m_values first and its row follows, which keeps the indexes of both the
    // same.
    m_values->RemoveAt(int16_t(selected));
    {
        const QSignalBlocker block(m_list);
        // takeItem removes the row but hands the item to the caller, who must delete it.
        delete m_list->takeItem(selected);
    }
    const int count = m_values->GetCount();
    // The selection stays at the same index, or moves to the new last row: deleting row 2 of 3
    // selects row 1, and deleting the only value gives -1.
    Select(selected < count ? selected : count - 1);
    CancelEntry();
}

// A step of -1 moves the selected value up and 1 moves it down. From row 0 a step of -1 gives
// target -1, which is turned away, as is a target past the end.
void VALUESPP::OnMove(int step)
{
    const int selected = Selection();
    const int target = selected + step;
    if (!HasEditableList() || selected < 0 || target < 0 || target >= m_values->GetCount())
        return;
    m_values->Swap(int16_t(selected), int16_t(target));
    // The lines show what the list holds after the exchange.
    {
        const QSignalBlocker block(m_list);
        m_list->item(selected)->setText(cp1252::ToQString(m_values->GetAt(int16_t(selected))));
        m_list->item(target)->setText(cp1252::ToQString(m_values->GetAt(int16_t(target))));
    }
    // The selection follows the moved value, so pressing the button again carries the same value
    // further.
    Select(target);
    m_entry->setEnabled(false);
    m_list->setFocus();
    UpdateButtons();
}

void VALUESPP::OnOtherValues(bool checked)
{
    if (m_values)
        m_values->SetListOnly(checked ? 0 : 1);
}

// Takes the entry's text into the list according to m_mode. False means that the entry remains
// open and the caller must not go on; true is also the answer when there was nothing to take.
bool VALUESPP::Commit()
{
    if (!HasEditableList() || m_mode == Mode::Browsing)
        return true;
    const std::string text = cp1252::FromQString(m_entry->text());
    const int count = m_values->GetCount();
    // With no current row the index becomes 0, so inserting without a selection goes to the top.
    // In an empty list it is also 0, which the Changing case below turns away.
    const int selected = std::clamp(Selection(), 0, std::max(count - 1, 0));
    std::string error;
    if (!m_type->ValidateText(text, error, true)) {
        ui::AfxMessageBox(error);
        m_entry->setFocus();
        return false;
    }
    // Held to the end of the method: a row change signalled from insertItem or setCurrentRow would
    // run CancelEntry and reset m_mode before it is read below.
    const QSignalBlocker block(m_list);
    switch (m_mode) {
    case Mode::Inserting:
    case Mode::Adding: {
        // With 3 values and row 1 selected, adding puts the text at 3, behind the last, while
        // inserting puts it at 1 and pushes the selected value down.
        const int at = m_mode == Mode::Adding ? count : selected;
        if (count < LISTBOXVALUES::kMaxStrings)
            m_values->InsertAt(text, int16_t(at));
        // A list that could not grow keeps the entry open, its text unlost.
        if (m_values->GetCount() == count) {
            m_entry->setFocus();
            return false;
        }
        // The row shows what the list now holds at that place, read back instead of copied from
        // the entry.
        m_list->insertItem(at, cp1252::ToQString(m_values->GetAt(int16_t(at))));
        m_list->setCurrentRow(at);
        break;
    }
    case Mode::Changing:
        if (selected >= count)
            return false;
        m_values->SetAt(text, int16_t(selected));
        m_list->item(selected)->setText(cp1252::ToQString(m_values->GetAt(int16_t(selected))));
        break;
    case Mode::Browsing:
        break;
    }
    m_entry->setEnabled(false);
    m_list->setFocus();
    // Remembered before the mode is reset, because OnAdd called in Adding mode would end adding
    // instead of opening the next entry.
    const bool appended = m_mode == Mode::Adding;
    m_mode = Mode::Browsing;
    if (appended)
        OnAdd();  // the next value, at once
    else
        UpdateButtons();
    return true;
}

// Drops what was typed and shows the selected value again. The mode is reset first so that
// UpdateButtons, called last, sees Browsing and enables the row buttons.
void VALUESPP::CancelEntry()
{
    m_mode = Mode::Browsing;
    ShowSelection();
    SetAddCaption(ids::ListAdd);
    m_addingNote->hide();
    m_entry->setEnabled(false);
    m_list->setFocus();
    UpdateButtons();
}

void VALUESPP::OnTab()
{
    // Commit changes m_mode, and after an append leaves it at Adding with a fresh entry, so the
    // mode is noted beforehand. Tab then ends adding, where Enter would go on to the next value.
    const Mode mode = m_mode;
    if (!Commit())
        return;
    if (mode == Mode::Adding) {
        CancelEntry();
        return;
    }
    // After a change or an insertion the selection steps down one row and stops at the last: from
    // row 1 of 3 to row 2, and from row 2 it stays.
    Select(std::min(Selection() + 1, int(m_values->GetCount()) - 1));
    ShowSelection();
    UpdateButtons();
}

bool VALUESPP::IsPageKey(int key) const
{
    if (key == Qt::Key_Escape)
        return true;  // in browsing it is swallowed: the sheet stays open
    // While browsing, Tab and Enter are left alone, so they keep their usual work of moving the
    // focus and pressing a default button.
    if (m_mode == Mode::Browsing)
        return false;
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter;
}

void VALUESPP::OnKey(int key)
{
    if (m_mode == Mode::Browsing)
        return;
    if (key == Qt::Key_Escape)
        CancelEntry();
    else if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        OnTab();
    else
        Commit();
}

// Sees the keys of the controls before they do. Returning true keeps a claimed key from the
// control, so Enter in the entry does not also reach the sheet.
bool VALUESPP::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsPageKey(key)) {
            // Claimed before any shortcut, handled when it is pressed.
            event->accept();
            if (type == QEvent::KeyPress)
                OnKey(key);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VALUESPP::ArrangeDefaultControls()
{
    // Without a type the id is None, which shows the text controls; FillDefaultControls then
    // leaves them disabled.
    const uint8_t typeId = m_type ? m_type->GetTypeId() : typeid_::None;
    const bool checkBox = typeId == typeid_::CheckBox;
    m_checked->setVisible(checkBox);
    m_unchecked->setVisible(checkBox);
    m_defaultLabel->setVisible(!checkBox);
    m_defaultText->setVisible(!checkBox);
    m_clearDefault->setVisible(!checkBox);
    m_autoIncrement->setVisible(typeId == typeid_::Number);
}

void VALUESPP::FillDefaultControls()
{
    // The number type's auto-increment flag is read and set through its own class; until it
    // offers it the control shows, disabled.
    m_autoIncrement->setEnabled(false);
    // The cast gives null both for another type and for no type at all, and either way the radio
    // buttons are disabled.
    auto* check = dynamic_cast<CHECK_DATATYPE*>(m_type);
    m_checked->setEnabled(check != nullptr);
    m_unchecked->setEnabled(check != nullptr);
    if (check)
        (check->GetDefaultChecked() ? m_checked : m_unchecked)->setChecked(true);
    std::string text;
    // A type that has no default text (GetDefaultText answers false) is not given one.
    m_defaultEditable = m_type && m_type->GetTypeId() != typeid_::CheckBox && m_type->GetDefaultText(text, m_counter);
    m_defaultText->setText(m_defaultEditable ? cp1252::ToQString(text) : QString());
    m_defaultText->setEnabled(m_defaultEditable);
    m_clearDefault->setEnabled(m_defaultEditable);
}

// Clears only the controls; the type keeps its default until ApplyDefault hands over the empty
// text. Types not listed are left as they are.
void VALUESPP::OnClearDefault()
{
    if (!m_type)
        return;
    switch (m_type->GetTypeId()) {
    case typeid_::Number:
        m_autoIncrement->setChecked(false);
        m_defaultText->clear();
        break;
    case typeid_::Date:
    case typeid_::Text:
    case typeid_::Barcode:
    case typeid_::Memo:
        m_defaultText->clear();
        break;
    default:
        break;
    }
}

bool VALUESPP::ApplyDefault()
{
    if (auto* check = dynamic_cast<CHECK_DATATYPE*>(m_type)) {
        check->SetDefaultChecked(m_checked->isChecked());
        return true;
    }
    // With nothing to edit there is nothing to refuse, so the page may be left.
    if (!m_defaultEditable)
        return true;
    std::string error;
    if (!m_type->SetDefaultText(cp1252::FromQString(m_defaultText->text()), error, m_counter)) {
        ui::AfxMessageBox(error);
        m_defaultText->setFocus();
        return false;
    }
    return true;
}

bool VALUESPP::KillActive()
{
    if (!m_initialized)
        return true;  // never shown: nothing was edited
    // The default is taken first: if it is refused, an open list entry is still untouched and can
    // be continued.
    if (!ApplyDefault())
        return false;
    if (HasEditableList() && m_enabled && m_mode != Mode::Browsing) {
        // An empty entry is dropped without validation. When a value was being changed, this keeps
        // the stored value instead of emptying it.
        if (m_entry->text().isEmpty()) {
            CancelEntry();
        } else {
            if (!Commit())
                return false;
            if (m_mode != Mode::Browsing)
                CancelEntry();  // an append opened the next entry: leaving ends it
        }
    }
    return true;
}
