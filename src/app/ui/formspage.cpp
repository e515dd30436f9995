/*
 * Shows the files of the current style and category in a grid of two by two slots and edits the
 * list of selected forms with their destination names. A change of style or category leads to
 * RefreshForms, which refills m_files and resets m_firstShown and m_currentForm. Slots work out
 * their file from m_firstShown whenever they are asked, so scrolling changes that index and
 * repaints. Add, remove and rename change m_selection first and then rebuild the list from it.
 * Slot -1 is the large preview of the entry selected in that list.
 */
#include "app/ui/formspage.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>

#include "app/model/formselection.h"
#include "app/model/namechecks.h"
#include "app/model/wizardstrings.h"
#include "app/ui/nameedit.h"
#include "app/ui/previewbutton.h"
#include "platform/codepage/cp1252.h"
#include "platform/drawing/muldiv.h"
#include "platform/uiservices/uiservices.h"

using namespace formspageids;

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Style", 5, 0, 50, 8},
    {StyleList, CONTROLKIND::ListBox, "", 5, 10, 65, 45},
    {-1, CONTROLKIND::Static, "&Category", 75, 0, 50, 8},
    {CategoryList, CONTROLKIND::ListBox, "", 75, 10, 90, 45},
    {-1, CONTROLKIND::GroupBox, "Source Forms", 5, 55, 172, 199},
    {Previews[0], CONTROLKIND::OwnerDraw, "", 10, 65, 75, 84},
    {Previews[1], CONTROLKIND::OwnerDraw, "", 88, 65, 75, 84},
    {Previews[2], CONTROLKIND::OwnerDraw, "", 10, 158, 75, 84},
    {Previews[3], CONTROLKIND::OwnerDraw, "", 88, 158, 75, 84},
    {Captions[0], CONTROLKIND::OwnerDraw, "", 10, 149, 75, 10},
    {Captions[1], CONTROLKIND::OwnerDraw, "", 88, 149, 75, 10},
    {Captions[2], CONTROLKIND::OwnerDraw, "", 10, 242, 75, 10},
    {Captions[3], CONTROLKIND::OwnerDraw, "", 88, 242, 75, 10},
    {ScrollBar, CONTROLKIND::VScrollBar, "", 165, 65, 10, 187},
    {Add, CONTROLKIND::Button, "&Add >>", 167, 10, 47, 14},
    {Remove, CONTROLKIND::Button, "<< &Remove", 167, 26, 47, 14},
    {Rename, CONTROLKIND::Button, "Re&name", 167, 41, 47, 14},
    {-1, CONTROLKIND::Static, "Selected &Forms", 217, 0, 110, 9},
    // An edit of the page's own class (NAMEEDIT), made by CreateOwnerDraw.
    {NameEdit, CONTROLKIND::OwnerDraw, "", 217, 10, 102, 15},
    {RenameOk, CONTROLKIND::Button, "OK", 325, 10, 22, 15, true},
    {SelectedList, CONTROLKIND::ListBox, "", 218, 25, 102, 45},
    {LargePreview, CONTROLKIND::OwnerDraw, "", 184, 71, 165, 202},
    {pageids::Next, CONTROLKIND::DefaultButton, "&Next >>", 96, 259, 35, 15},
    {pageids::Back, CONTROLKIND::Button, "<< &Back", 51, 259, 35, 15},
    {pageids::Cancel, CONTROLKIND::Button, "Cancel", 5, 259, 35, 15},
    {pageids::Finish, CONTROLKIND::Button, "&Finish", 141, 259, 35, 15, true},
};

// The grid can show at most this many files with every index within the i16 that slots use.
constexpr int kMaxListedFiles = INT16_MAX - 3;

std::string ListText(const QListWidget* list, int row)
{
    // Qt answers null for a row outside the list, -1 included, which gives an empty text here.
    const QListWidgetItem* item = list ? list->item(row) : nullptr;
    return item ? cp1252::FromQString(item->text()) : std::string();
}

// The first entry beginning with prefix, without regard to case, is selected; -1 when none.
int SelectPrefix(QListWidget* list, const std::string& prefix)
{
    for (int row = 0; row < list->count(); ++row) {
        const std::string text = ListText(list, row);
        // An entry shorter than the prefix cannot begin with it. With the prefix "in", "Invoices"
        // is taken before "Inventory" if it is listed first.
        if (text.size() >= prefix.size() &&
            cp1252::EqualsNoCase(std::string_view(text).substr(0, prefix.size()), prefix)) {
            list->setCurrentRow(row);
            return row;
        }
    }
    return -1;
}

// The entry equal to text: an exact match first, since destination names that differ only in
// case are two names; then one without regard to case.
int FindExact(const QListWidget* list, const std::string& text)
{
    // In a list of "Form" and "form", the text "form" gets row 1 from this loop; the second loop
    // alone would answer row 0.
    for (int row = 0; row < list->count(); ++row)
        if (ListText(list, row) == text)
            return row;
    for (int row = 0; row < list->count(); ++row)
        if (cp1252::EqualsNoCase(ListText(list, row), text))
            return row;
    return -1;
}

void ShowInList(QListWidget* list, int row)
{
    if (row < 0) {
        // Qt keeps the selection and the current row apart. Both are cleared, so that
        // CurrentSelection answers -1 and the keyboard has no old row to start from.
        list->clearSelection();
        list->setCurrentRow(-1);
        return;
    }
    list->setCurrentRow(row);
    list->scrollToItem(list->item(row));
}

int CurrentSelection(const QListWidget* list)
{
    if (!list)
        return -1;
    // The selection is asked and not currentRow(), since a list can have a current row with
    // nothing selected.
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.front());
}

// Replaces the list's items by the entries' names, in order.
template <class Entries, class Name>
void SetNames(QListWidget* list, const Entries& entries, Name nameOf)
{
    list->clear();
    for (const auto& entry : entries)
        list->addItem(cp1252::ToQString(nameOf(entry)));
}

// Fills a list with the entries' names and selects the first that begins with the current
// name; with none current, the first name becomes it. Answers the current name.
template <class Entries>
std::string FillChoiceList(QListWidget* list, const Entries& entries, std::string current)
{
    // The lists are already connected to OnListChanged when they are filled. Without the block,
    // selecting a row would refresh the grid before the page is set up.
    const QSignalBlocker blocker(list);
    SetNames(list, entries, [](const auto& entry) -> const std::string& { return entry.name; });
    if (current.empty() && list->count() > 0)
        current = ListText(list, 0);
    // The name is returned unchanged even if the selected entry is longer or no entry matches.
    if (!current.empty())
        SelectPrefix(list, current);
    return current;
}

}  // namespace

std::span<const CONTROLTEMPLATE> FORMSPAGE::Template() const
{
    return kTemplate;
}

QWidget* FORMSPAGE::CreateOwnerDraw(const CONTROLTEMPLATE& control, QWidget* parent)
{
    if (control.id == NameEdit)
        return new NAMEEDIT(parent);
    // The parameter type admits only arrays of four ids, one for each grid slot.
    const auto among = [&control](const int(&ids)[4]) {
        return std::find(std::begin(ids), std::end(ids), control.id) != std::end(ids);
    };
    if (control.id == LargePreview || among(Previews))
        return new PREVIEWBUTTON(parent);
    if (among(Captions))
        return new CAPTIONBUTTON(parent);
    return WIZARDPAGE::CreateOwnerDraw(control, parent);
}

PREVIEWBUTTON* FORMSPAGE::Preview(int16_t slot) const
{
    if (slot == -1)
        return ItemAs<PREVIEWBUTTON>(LargePreview);
    return slot >= 0 && slot < 4 ? ItemAs<PREVIEWBUTTON>(Previews[slot]) : nullptr;
}

CAPTIONBUTTON* FORMSPAGE::Caption(int16_t slot) const
{
    // A slot outside 0 to 3, as SlotOfFile gives for a file scrolled out of view, answers null;
    // callers test for that instead of checking the range.
    return slot >= 0 && slot < 4 ? ItemAs<CAPTIONBUTTON>(Captions[slot]) : nullptr;
}

QListWidget* FORMSPAGE::List(int id) const
{
    return ItemAs<QListWidget>(id);
}

QScrollBar* FORMSPAGE::ScrollBar() const
{
    // The qualified name is the control's id; plain ScrollBar would be this method.
    return ItemAs<QScrollBar>(formspageids::ScrollBar);
}

void FORMSPAGE::OnInitDialog()
{
    // No rename is under way when the page opens. Both flags are set before the edit is touched,
    // since its focus and key handlers depend on them.
    m_renaming = false;
    m_committing = false;

    // The buttons learn their slots; their clicks and the lists' changes come here.
    if (PREVIEWBUTTON* large = Preview(-1))
        large->SetSlot(-1, this);
    for (int16_t slot = 0; slot < 4; ++slot) {
        if (PREVIEWBUTTON* preview = Preview(slot)) {
            preview->SetSlot(slot, this);
            connect(preview, &QPushButton::clicked, this, [this, slot] { OnSlotClicked(slot); });
        }
        if (CAPTIONBUTTON* caption = Caption(slot)) {
            caption->SetSlot(slot, this);
            caption->setFont(font());
            connect(caption, &QPushButton::clicked, this, [this, slot] { OnSlotClicked(slot); });
        }
    }
    if (auto* edit = ItemAs<NAMEEDIT>(NameEdit)) {
        edit->SetPage(this);
        // The name edit is enabled only for the length of a rename, by OnRename, and disabled
        // again by EndRename.
        edit->setEnabled(false);
    }
    for (int id : {StyleList, CategoryList, SelectedList}) {
        if (QListWidget* list = List(id)) {
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            connect(list, &QListWidget::itemSelectionChanged, this, [this, id] { OnListChanged(id); });
            // A double click runs the handler even when the selection stays the same; on a style
            // or category it loads the grid again from the first file.
            connect(list, &QListWidget::itemDoubleClicked, this, [this, id] { OnListChanged(id); });
        }
    }
    if (QScrollBar* bar = ScrollBar()) {
        // The page moves the thumb itself, on release, as rows allow.
        bar->setTracking(false);
        // The thumb's position is a percentage of the rows that can be scrolled; UpdateScrollBar
        // and OnVScroll convert both ways.
        bar->setRange(0, 100);
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int action) { OnScrollAction(action); });
        connect(bar, &QAbstractSlider::sliderReleased, this, [this] {
            // With tracking off, value() still holds the place from before the drag, so the
            // thumb's own position is read. Setting the value afterwards moves the thumb to the
            // place of the row that was reached.
            if (QScrollBar* scroll = ScrollBar()) {
                OnVScroll(scrollcodes::ThumbPosition, scroll->sliderPosition());
                scroll->setValue(m_scrollPosition);
            }
        });
    }

    // The style and category lists come before RefreshForms, because filling them may make their
    // first entries current and the grid is loaded from those names.
    FillSelectedList();
    FillStyleList();
    FillCategoryList();
    RefreshForms();
    UpdateRenameButton();
    UpdateAddButton();
    UpdateRemoveButton();
    SetCaption(formspagestrings::Caption);
    // The previews of this visit show the details as they are now.
    if (m_selection)
        m_selection->EmptyCache();
    FocusItem(StyleList);
}

void FORMSPAGE::OnCommand(int id)
{
    // Each action on the page has already changed m_selection, so leaving has nothing to store.
    switch (id) {
    case pageids::Next:
    case pageids::Back:
        EndDialog(id);
        break;
    case Add:
        OnAdd();
        break;
    case Remove:
        OnRemove();
        break;
    case Rename:
        OnRename();
        break;
    case RenameOk:
        CommitRename();
        break;
    default:
        WIZARDPAGE::OnCommand(id);
        break;
    }
}

// ---- Slots

bool FORMSPAGE::GetSlotSourcePath(int16_t slot, std::string& out) const
{
    if (slot == -1) {
        // The list holds destination names, so the source file has to be looked up in the
        // selection.
        std::string name;
        if (SelectedEntry(&name) < 0 || !m_selection)
            return false;
        return m_selection->GetSourceForDestName(name, out);
    }
    if (slot < 0 || slot > 3)
        return false;
    // Added as int and checked before the cast: 32766 + 2 is 32768, which as an int16_t would
    // become -32768.
    const int index = int(m_firstShown) + slot;
    if (index > INT16_MAX)
        return false;
    return m_files.GetFile(int16_t(index), out);
}

bool FORMSPAGE::GetSlotCaption(int16_t slot, std::string& out) const
{
    // With no entry selected, out is emptied and the answer is false.
    if (slot == -1)
        return SelectedEntry(&out) >= 0;
    std::string path;
    if (!GetSlotSourcePath(slot, path))
        return false;
    GetFileTitlePart(path, &out);
    return true;
}

bool FORMSPAGE::IsSlotCurrent(int16_t slot) const
{
    // The large preview is never the current form: m_currentForm belongs to the grid, and an empty
    // one means that there is none.
    if (slot < 0 || slot > 3 || m_currentForm.empty())
        return false;
    std::string path;
    return GetSlotSourcePath(slot, path) && path == m_currentForm;
}

int16_t FORMSPAGE::SlotOfFile(const std::string& path) const
{
    uint16_t index = 0;
    if (!m_files.FindFile(path, &index))
        return -1;
    // The result can lie outside the grid: with m_firstShown 4, file 9 gives 5 and file 1 gives
    // -3. File 3 gives -1, the same as a file not found; for both, Caption has no button to
    // repaint.
    return int16_t(int(index) - int(m_firstShown));
}

bool FORMSPAGE::OpenSlotDocument(const std::string& path, FDOCUMENT** out)
{
    if (!m_selection) {
        if (out)
            *out = nullptr;
        return false;
    }
    return m_selection->OpenSourceForm(path, m_details, out);
}

// ---- Lists

void FORMSPAGE::FillStyleList()
{
    QListWidget* list = List(StyleList);
    // The name is written back because FillChoiceList makes the first entry current when there was
    // none.
    if (list && m_library && m_selection)
        m_selection->SetCurrentStyle(FillChoiceList(list, m_library->Styles(), m_selection->GetCurrentStyle()));
}

void FORMSPAGE::FillCategoryList()
{
    QListWidget* list = List(CategoryList);
    if (list && m_library && m_selection)
        m_selection->SetCurrentCategory(
            FillChoiceList(list, m_library->Categories(), m_selection->GetCurrentCategory()));
}

void FORMSPAGE::FillSelectedList()
{
    QListWidget* list = List(SelectedList);
    if (!list || !m_selection)
        return;
    // Blocked so that rebuilding the list does not run UpdateNameEdit in between; the edit is
    // therefore set by hand below.
    const QSignalBlocker blocker(list);
    SetNames(list, m_selection->Forms(), [](const SELECTEDFORM& form) -> const std::string& { return form.destName; });
    // An empty list leaves the edit's text alone. OnRemove clears it afterwards through
    // UpdateNameEdit.
    if (list->count() > 0) {
        ShowInList(list, 0);
        SetItemText(NameEdit, ListText(list, 0));
    }
}

void FORMSPAGE::RefillSelectedList(const std::string* shown)
{
    FillSelectedList();
    if (QListWidget* list = List(SelectedList)) {
        const QSignalBlocker blocker(list);
        // FillSelectedList has put the first entry's name into the edit. Only the row is corrected
        // here, so callers have to run UpdateNameEdit afterwards. A name that is not found leaves
        // nothing selected.
        ShowInList(list, shown ? FindExact(list, *shown) : (list->count() > 0 ? 0 : -1));
    }
}

int FORMSPAGE::SelectedEntry(std::string* text) const
{
    const QListWidget* list = List(SelectedList);
    const int row = CurrentSelection(list);
    if (text)
        *text = row >= 0 ? ListText(list, row) : std::string();
    return row;
}

void FORMSPAGE::OnListChanged(int id)
{
    QListWidget* list = List(id);
    if (!list || !m_selection)
        return;
    if (id == SelectedList) {
        UpdateNameEdit();
        return;
    }
    // A list left without a selection keeps the style or category it had.
    const int row = CurrentSelection(list);
    if (row < 0)
        return;
    if (id == StyleList)
        m_selection->SetCurrentStyle(ListText(list, row));
    else
        m_selection->SetCurrentCategory(ListText(list, row));
    // Starts the new list from its first file, whatever was scrolled to or current before.
    RefreshForms();
}

void FORMSPAGE::UpdateNameEdit()
{
    std::string text;
    SelectedEntry(&text);
    // Without a selected entry the text is empty, which clears the edit.
    SetItemText(NameEdit, text);
    UpdateRemoveButton();
    if (PREVIEWBUTTON* large = Preview(-1))
        large->Invalidate();
}

// ---- The grid

void FORMSPAGE::RefreshForms()
{
    std::string pattern, path;
    if (m_library && m_selection) {
        // A style or category that is not found lists nothing.
        if (!m_library->GetStylePattern(m_selection->GetCurrentStyle(), pattern) ||
            !m_library->GetCategoryPath(m_selection->GetCurrentCategory(), path))
            pattern.clear(), path.clear();
    }
    // An empty list replaces the old one, so files of the previous choice do not stay in the grid.
    if (pattern.empty() || path.empty())
        m_files = FORMFILELIST();
    else
        m_files.Fill(pattern, path);

    m_firstShown = 0;
    m_currentForm.clear();
    // The first file becomes the current one, so Add can be used without clicking a slot first.
    if (m_files.GetCount() > 0)
        m_files.GetFile(0, m_currentForm);
    for (int16_t slot = 0; slot < 4; ++slot) {
        if (PREVIEWBUTTON* preview = Preview(slot))
            preview->Invalidate();
        if (CAPTIONBUTTON* caption = Caption(slot))
            caption->update();
    }
    UpdateScrollBar();
    UpdateAddButton();
}

void FORMSPAGE::OnSlotClicked(int16_t slot)
{
    // Taken before m_currentForm changes, as this is the slot whose caption has to be repainted as
    // no longer current.
    const int16_t oldSlot = SlotOfFile(m_currentForm);
    std::string path;
    // A click on a slot without a file changes nothing.
    if (!GetSlotSourcePath(slot, path))
        return;
    m_currentForm = path;
    UpdateRenameButton();
    UpdateAddButton();
    if (slot != oldSlot) {
        if (CAPTIONBUTTON* old = Caption(oldSlot))
            old->update();
        if (CAPTIONBUTTON* now = Caption(slot))
            now->update();
    }
}

int FORMSPAGE::LastRow() const
{
    const int count = std::min<int>(m_files.GetCount(), kMaxListedFiles);
    // Gives the last row that may stand at the top, with two files to a row and two rows in view.
    // Five files give 4 / 2 - 1 = 1, and four give 0. Two files or fewer give -1, so callers must
    // allow for a negative row.
    return (count - 1) / 2 - 1;
}

void FORMSPAGE::UpdateScrollBar()
{
    const int row = m_firstShown / 2;
    const int lastRow = LastRow();
    // Row 1 of a last row 4 stands at 25. The test of lastRow also keeps the division from having
    // zero below it.
    m_scrollPosition = row > 0 && lastRow > 0 ? MulDiv(row, 100, lastRow) : 0;
    if (QScrollBar* bar = ScrollBar()) {
        const QSignalBlocker blocker(bar);
        bar->setRange(0, 100);
        bar->setValue(m_scrollPosition);
    }
}

void FORMSPAGE::OnVScroll(int code, int position)
{
    const int row = m_firstShown / 2;
    const int lastRow = LastRow();
    int newRow = row;
    switch (code) {
    case scrollcodes::LineUp:
        newRow = row - 1;
        break;
    case scrollcodes::LineDown:
        newRow = row + 1;
        break;
    case scrollcodes::PageUp:
        // A page is two rows, the height of the grid, so no row is seen twice.
        newRow = row - 2;
        break;
    case scrollcodes::PageDown:
        newRow = row + 2;
        break;
    case scrollcodes::ThumbPosition:
        // Position 50 with a last row of 4 gives row 2. A last row of -1 is raised to 0 first, so
        // a short list stays at its top.
        newRow = MulDiv(position, std::max(lastRow, 0), 100);
        break;
    default:
        return;
    }
    // The upper limit comes first: with lastRow -1 the result is then raised to 0. In the other
    // order -1 would remain, and m_firstShown would wrap to 65534.
    newRow = std::max(std::min(newRow, lastRow), 0);
    if (newRow == row)
        return;

    // Set before the previews are invalidated, since they find their files through it. It stays
    // even, which the divisions by 2 rely on.
    m_firstShown = uint16_t(2 * newRow);
    if (newRow == row + 1) {
        ScrollDownOneRow();
    } else if (newRow == row - 1) {
        ScrollUpOneRow();
    } else {
        // After a move of two rows or more no form of the old view is left in the grid, so all
        // four are drawn again.
        for (int16_t slot = 0; slot < 4; ++slot)
            if (PREVIEWBUTTON* preview = Preview(slot))
                preview->Invalidate();
    }
    for (int16_t slot = 0; slot < 4; ++slot)
        if (CAPTIONBUTTON* caption = Caption(slot))
            caption->update();
    UpdateScrollBar();
}

void FORMSPAGE::ScrollDownOneRow()
{
    // The bottom row moves to the top with its pixels; only the new bottom row is drawn.
    for (int16_t slot = 0; slot < 2; ++slot) {
        PREVIEWBUTTON* top = Preview(slot);
        PREVIEWBUTTON* bottom = Preview(int16_t(slot + 2));
        // The pixels are taken while the bottom preview still holds the form that has moved up; it
        // is invalidated only after that.
        if (top && bottom)
            top->TakePixels(*bottom);
        if (bottom)
            bottom->Invalidate();
    }
}

void FORMSPAGE::ScrollUpOneRow()
{
    // The reverse of ScrollDownOneRow: the top row's pixels go down first, then the top row is
    // drawn for the files that came into view.
    for (int16_t slot = 0; slot < 2; ++slot) {
        PREVIEWBUTTON* top = Preview(slot);
        PREVIEWBUTTON* bottom = Preview(int16_t(slot + 2));
        if (top && bottom)
            bottom->TakePixels(*top);
        if (top)
            top->Invalidate();
    }
}

void FORMSPAGE::OnScrollAction(int action)
{
    QScrollBar* bar = ScrollBar();
    if (!bar)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnVScroll(scrollcodes::LineUp, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnVScroll(scrollcodes::LineDown, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnVScroll(scrollcodes::PageUp, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnVScroll(scrollcodes::PageDown, 0);
        break;
    case QAbstractSlider::SliderToMinimum:
        OnVScroll(scrollcodes::Top, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnVScroll(scrollcodes::Bottom, 0);
        break;
    default:
        // Dragging moves the thumb only; the release scrolls.
        if (bar->isSliderDown())
            return;
        break;
    }
    // The thumb shows the grid's row, not where the scroll bar would have put it.
    bar->setSliderPosition(m_scrollPosition);
    // Qt sends this action after moving the slider's position but before taking it over as the
    // value. Putting both back cancels the scroll bar's own step, so the row reached by OnVScroll
    // decides.
    bar->setValue(m_scrollPosition);
}

// ---- Buttons

void FORMSPAGE::UpdateAddButton()
{
    // A source can be added once. OnAdd makes the same test again before it acts.
    EnableItem(Add, m_selection && !m_currentForm.empty() && !m_selection->IsSourceSelected(m_currentForm));
}

void FORMSPAGE::UpdateRemoveButton()
{
    EnableItem(Remove, SelectedEntry() >= 0);
}

void FORMSPAGE::UpdateRenameButton()
{
    const QListWidget* list = List(SelectedList);
    EnableItem(Rename, list && list->count() > 0);
}

void FORMSPAGE::OnAdd()
{
    if (!m_selection || m_currentForm.empty() || m_selection->IsSourceSelected(m_currentForm))
        return;
    // Two selected forms with one destination name would be merged into one file: the user
    // renames the one already selected first.
    std::string destName;
    // The file's title is the new form's destination name, so this is the name that must be free.
    GetFileTitlePart(m_currentForm, &destName);
    if (m_selection->IsDestNameSelected(destName)) {
        ui::WizardMessageBox(formspagestrings::DestNameTaken);
        return;
    }
    // A form that cannot be opened could not be merged either: the user is told why now.
    FDOCUMENT* document = nullptr;
    if (!OpenSlotDocument(m_currentForm, &document) || !document) {
        ui::Services().MessageBox(WizardStrings().Load(formspagestrings::CannotUse) + "\n" +
                                      m_selection->LastOpenFailure(),
                                  ui::MB_OK, formspagestrings::CannotUse);
        return;
    }
    if (!m_selection->AddForm(m_currentForm))
        return;
    // Selects the entry with the new name, so that the name edit and the large preview turn to the
    // form just added.
    RefillSelectedList(&destName);
    ShowSelectionChange();
}

void FORMSPAGE::ShowSelectionChange()
{
    UpdateNameEdit();
    if (PREVIEWBUTTON* large = Preview(-1))
        large->Invalidate();
    // The first form added makes Rename possible, and removing the last one ends that. Add changes
    // too, as the current file may just have been selected or released.
    UpdateRenameButton();
    UpdateAddButton();
    UpdateRemoveButton();
}

void FORMSPAGE::OnRemove()
{
    std::string name;
    if (!m_selection || SelectedEntry(&name) < 0)
        return;
    // The name was read before this point because the refill below replaces the rows it came from.
    m_selection->RemoveByDestName(name);
    // Null selects the first remaining entry, or none when the list is now empty.
    RefillSelectedList(nullptr);
    ShowSelectionChange();
}

// ---- Rename

void FORMSPAGE::OnRename()
{
    const QListWidget* list = List(SelectedList);
    std::string name;
    // Only a selected entry can be renamed.
    if (!list || list->count() == 0 || SelectedEntry(&name) < 0)
        return;
    SetItemText(NameEdit, name);
    // Set before the edit gets the focus: its key and focus handlers do nothing while this is
    // false.
    m_renaming = true;
    EnableItem(NameEdit, true);
    FocusItem(NameEdit);
    if (auto* edit = ItemAs<NAMEEDIT>(NameEdit))
        edit->selectAll();
    EnableItem(RenameOk, true);
    EnableItem(Rename, false);
}

// Answers true while the rename stays open for a correction, and false when it has ended, by
// success or Cancel, or was not under way.
bool FORMSPAGE::CommitRename()
{
    if (!m_renaming || !m_selection)
        return false;
    const std::string newName = GetItemText(NameEdit);
    std::string oldName;
    SelectedEntry(&oldName);

    // While a message is up its window has the focus; that is no reason to cancel.
    m_committing = true;
    // OK stands for the case without a message, since CheckDestName leaves the answer alone for a
    // valid name.
    int answer = ui::IDOK;
    bool refused = false;
    if (m_selection->IsDestNameTaken(newName, oldName)) {
        answer = ui::WizardMessageBox(formspagestrings::DestNameTaken, ui::MB_OKCANCEL);
        refused = true;
    } else if (!CheckDestName(newName, &answer)) {
        refused = true;
    }
    m_committing = false;

    if (refused) {
        // Both messages offer OK and Cancel: Cancel gives the old name back and ends the rename,
        // while OK returns to the edit.
        if (answer == ui::IDCANCEL) {
            SetItemText(NameEdit, oldName);
            EndRename();
            UpdateRenameButton();
            return false;
        }
        // The typed name stays for the user to correct.
        FocusItem(NameEdit);
        UpdateRenameButton();
        return true;
    }

    // The selection is changed first because the list is rebuilt from its names; the new name then
    // finds the row to select.
    m_selection->RenameDest(oldName, newName);
    RefillSelectedList(&newName);
    EndRename();
    UpdateNameEdit();
    UpdateRenameButton();
    return false;
}

void FORMSPAGE::CancelRename()
{
    std::string name;
    SelectedEntry(&name);
    // The selected entry still has its old name, as typing changes only the edit.
    SetItemText(NameEdit, name);
    EndRename();
    UpdateRenameButton();
}

void FORMSPAGE::EndRename()
{
    // Cleared first: disabling the edit takes its focus away, and OnNameEditFocusLost must then
    // find no rename to cancel.
    m_renaming = false;
    EnableItem(RenameOk, false);
    EnableItem(NameEdit, false);
}

bool FORMSPAGE::OnNameEditKey(bool enter, bool backward)
{
    // Outside a rename the key is not handled here.
    if (!m_renaming)
        return false;
    // True when the name was refused and waits for a correction; the focus then has to stay in the
    // edit, even after Tab.
    const bool open = CommitRename();
    // Enter commits the rename and goes no further: it does not also press Next.
    if (enter || open)
        return true;
    // Tab after the rename: on from the name edit, which is disabled now.
    QWidget* edit = Item(NameEdit);
    if (!edit)
        return true;
    // The focus chain is a ring, so the walk ends at the edit when no other widget qualifies.
    for (QWidget* w = backward ? edit->previousInFocusChain() : edit->nextInFocusChain(); w && w != edit;
         w = backward ? w->previousInFocusChain() : w->nextInFocusChain()) {
        // Only widgets that Tab could reach itself count, and only those inside this page's body;
        // the chain runs through the whole window.
        if (w->isEnabled() && w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && Body()->isAncestorOf(w)) {
            // The reason is passed on so that the widget behaves as after a real Tab; a line edit,
            // for one, selects its text.
            w->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

void FORMSPAGE::OnNameEditFocusLost(QWidget* newFocus)
{
    // CommitRename sets m_committing around its messages, so the focus they take does not end the
    // rename.
    if (!m_renaming || m_committing)
        return;
    // A click on OK moves the focus to the button before its command arrives. Cancelling here
    // would restore the old name and leave CommitRename nothing to commit.
    if (newFocus && newFocus == Item(RenameOk))
        return;
    // Reached as well when newFocus is null, that is, when no widget is known to have taken the
    // focus.
    CancelRename();
}
