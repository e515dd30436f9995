/*
 * Shows the phrase file's list and lets the user add, copy, edit and delete phrases in it. Each
 * row is tied to its phrase only by the name it shows, so every change to the list must be matched
 * in the list box. Commands, double-clicks included, go through one handler, which refreshes the
 * buttons afterwards. Changes are made directly in the file's list while the dialog is open, and
 * closing it saves them.
 */
#include "text/ui/phrasemanagerdlg.h"

#include <QListWidget>
#include <memory>

#include "document/core/enginestrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"
#include "text/phrase.h"
#include "text/phrasefile.h"
#include "text/ui/phraseeditdlg.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Phrases:", 7, 7, 100, 8},
    {PHRASEMANAGERDLG::List, CONTROLKIND::ListBox, "", 7, 18, 140, 100},
    {PHRASEMANAGERDLG::New, CONTROLKIND::Button, "&New...", 155, 18, 60, 14},
    {PHRASEMANAGERDLG::Copy, CONTROLKIND::Button, "&Copy...", 155, 36, 60, 14},
    {PHRASEMANAGERDLG::Edit, CONTROLKIND::Button, "&Edit...", 155, 54, 60, 14},
    {PHRASEMANAGERDLG::Delete, CONTROLKIND::Button, "&Delete", 155, 72, 60, 14},
    {ui::IDOK, CONTROLKIND::DefaultButton, "Close", 155, 104, 60, 14},
};

}  // namespace

PHRASEMANAGERDLG::PHRASEMANAGERDLG(QWidget* parent, PHRASEFILE& file)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_file(file)
{
    setWindowTitle(QStringLiteral("Phrases"));
    setWindowModality(Qt::ApplicationModal);
    SetDialogSize(222, 125);
}

std::span<const CONTROLTEMPLATE> PHRASEMANAGERDLG::Template() const
{
    return kTemplate;
}

void PHRASEMANAGERDLG::OnInitDialog()
{
    auto* list = ItemAs<QListWidget>(List);
    // With no phrase list the box stays empty, and the button update below disables all four
    // editing buttons.
    if (const PHRASELIST* phrases = m_file.List()) {
        for (const std::string& line : phrases->ListLines(false))
            list->addItem(cp1252::ToQString(line));
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    // The signals are connected after the first row is chosen, so the explicit update below sets
    // the buttons' initial state.
    connect(list, &QListWidget::itemDoubleClicked, this, [this] {
        if (GetSelectedPhrase())
            OnCommand(Edit);
    });
    connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    UpdateButtons();
    FocusItem(List);
}

// Looks the phrase up by the text of the current row, which must therefore be exactly its name. A
// current row that is not selected counts as no selection, so the result may be null even when the
// list has rows.
PHRASE* PHRASEMANAGERDLG::GetSelectedPhrase() const
{
    auto* list = ItemAs<QListWidget>(List);
    const PHRASELIST* phrases = m_file.List();
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    if (!phrases || !item || !item->isSelected())
        return nullptr;
    return phrases->FindByName(cp1252::FromQString(item->text()));
}

void PHRASEMANAGERDLG::UpdateButtons()
{
    const bool hasList = m_file.List() != nullptr;
    const bool selected = hasList && GetSelectedPhrase() != nullptr;
    EnableItem(New, hasList);
    EnableItem(Delete, selected);
    EnableItem(Copy, selected);
    EnableItem(Edit, selected);
}

// The result is written only on OK; after a cancel the caller's phrase is unchanged.
bool PHRASEMANAGERDLG::RunEditor(const PHRASE& start, const PHRASE* edited, PHRASE& result)
{
    PHRASEEDITDLG editor(this, m_file.List(), start, edited);
    if (editor.DoModal() != ui::IDOK)
        return false;
    result = editor.Result();
    return true;
}

void PHRASEMANAGERDLG::AddPhrase(const PHRASE& start)
{
    PHRASELIST* phrases = m_file.List();
    PHRASE result;
    if (!phrases || !RunEditor(start, nullptr, result))
        return;
    // The list takes ownership of a separate heap copy, while the local result stays usable for
    // the new row's text.
    auto phrase = std::make_unique<PHRASE>();
    phrase->CopyFrom(result);
    phrases->Add(std::move(phrase));
    auto* list = ItemAs<QListWidget>(List);
    list->addItem(cp1252::ToQString(result.name));
    list->setCurrentRow(list->count() - 1);
}

void PHRASEMANAGERDLG::EditSelected()
{
    PHRASE* selected = GetSelectedPhrase();
    PHRASE result;
    if (!selected || !RunEditor(*selected, selected, result))
        return;
    // The phrase is changed in place, so its pointer stays the same. Its row must then be
    // replaced, since the old text would no longer find it after a rename.
    selected->CopyFrom(result);
    auto* list = ItemAs<QListWidget>(List);
    const int row = list->currentRow();
    delete list->takeItem(row);
    list->insertItem(row, cp1252::ToQString(result.name));
    list->setCurrentRow(row);
}

void PHRASEMANAGERDLG::DeleteSelected()
{
    PHRASE* selected = GetSelectedPhrase();
    if (!selected || ui::AfxMessageBox(ids::PhraseAskDelete, ui::MB_OKCANCEL) == ui::IDCANCEL)
        return;
    m_file.List()->Remove(selected);
    auto* list = ItemAs<QListWidget>(List);
    const int row = list->currentRow();
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete list->takeItem(row);
    if (list->count() > 0)
        list->setCurrentRow(row > 0 ? row - 1 : 0);
    FocusItem(List);
}

void PHRASEMANAGERDLG::OnCommand(int id)
{
    switch (id) {
    case New:
        AddPhrase(PHRASE());
        break;
    case Copy:
        if (const PHRASE* selected = GetSelectedPhrase()) {
            // Only the text is carried over, because the new phrase may not repeat the name or
            // hotkey of the one it is copied from.
            PHRASE start;
            start.text = selected->text;
            AddPhrase(start);
        }
        break;
    case Edit:
        EditSelected();
        break;
    case Delete:
        DeleteSelected();
        break;
    case ui::IDOK:
    case ui::IDCANCEL:
        // Every way out saves; the file refuses when its stream was read only in part.
        m_file.Save();
        EndDialog(ui::IDOK);
        return;
    default:
        return;
    }
    UpdateButtons();
}
