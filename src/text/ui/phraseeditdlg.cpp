/*
 * Runs a modal dialog that edits a private copy of a phrase. The start phrase fills the controls,
 * OK gathers them into one input record, and the shared check decides whether the dialog may
 * close. The phrase list and the edited phrase are held as plain pointers, so both must outlive
 * the dialog.
 */
#include "text/ui/phraseeditdlg.h"

#include <QLineEdit>

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"
#include "text/phraseedit.h"

namespace {

constexpr CONTROLTEMPLATE kTemplate[] = {
    {-1, CONTROLKIND::Static, "&Name:", 7, 9, 40, 8},
    {PHRASEEDITDLG::Name, CONTROLKIND::Edit, "", 50, 7, 110, 13},
    {-1, CONTROLKIND::Static, "&Text:", 7, 27, 40, 8},
    {PHRASEEDITDLG::Text, CONTROLKIND::Edit, "", 50, 25, 170, 13},
    {-1, CONTROLKIND::GroupBox, "Hotkey", 7, 44, 213, 32},
    {-1, CONTROLKIND::Static, "&Key:", 14, 58, 20, 8},
    {PHRASEEDITDLG::Key, CONTROLKIND::Edit, "", 36, 56, 18, 13},
    {PHRASEEDITDLG::Ctrl, CONTROLKIND::CheckBox, "&Ctrl", 70, 57, 40, 10},
    {PHRASEEDITDLG::Alt, CONTROLKIND::CheckBox, "&Alt", 115, 57, 40, 10},
    {PHRASEEDITDLG::Shift, CONTROLKIND::CheckBox, "&Shift", 160, 57, 45, 10},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 116, 84, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 170, 84, 50, 14},
};

}  // namespace

PHRASEEDITDLG::PHRASEEDITDLG(QWidget* parent, const PHRASELIST* list, const PHRASE& start, const PHRASE* edited)
    : TEMPLATEDIALOG(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_list(list),
      m_start(start),
      m_edited(edited)
{
    setWindowTitle(QStringLiteral("Phrase"));
    setWindowModality(Qt::ApplicationModal);
    // The controls reach 7 + 213 = 220 across and 84 + 14 = 98 down, so this size leaves a margin
    // of 7 on both sides.
    SetDialogSize(227, 105);
}

std::span<const CONTROLTEMPLATE> PHRASEEDITDLG::Template() const
{
    return kTemplate;
}

void PHRASEEDITDLG::OnInitDialog()
{
    ItemAs<QLineEdit>(Name)->setMaxLength(int(kPhraseNameMax));
    ItemAs<QLineEdit>(Text)->setMaxLength(int(kPhraseTextMax));
    auto* key = ItemAs<QLineEdit>(Key);
    key->setMaxLength(1);
    // The box delivers its character in upper case, as the hotkey lookup compares it.
    connect(key, &QLineEdit::textEdited, key, [key](const QString& text) {
        const std::string upper = cp1252::Upper(cp1252::FromQString(text));
        const QString shown = cp1252::ToQString(upper);
        if (shown != text)
            key->setText(shown);
    });
    SetItemText(Name, m_start.name);
    SetItemText(Text, m_start.text);
    // Without a hotkey the key box stays empty and the three modifier boxes are left untouched.
    if (m_start.HasHotkey()) {
        SetItemText(Key, std::string(1, char(m_start.key)));
        SetCheck(Alt, m_start.alt);
        SetCheck(Ctrl, m_start.ctrl);
        SetCheck(Shift, m_start.shift);
    }
    FocusItem(Name);
}

void PHRASEEDITDLG::OnCommand(int id)
{
    // Cancel and other ids go to the base class, so they bypass the check below.
    if (id != ui::IDOK) {
        TEMPLATEDIALOG::OnCommand(id);
        return;
    }
    PHRASEINPUT input;
    input.name = GetItemText(Name);
    input.text = GetItemText(Text);
    input.key = GetItemText(Key);
    input.alt = IsChecked(Alt);
    input.ctrl = IsChecked(Ctrl);
    input.shift = IsChecked(Shift);
    if (CheckPhraseInput(m_list, m_start, m_edited, input, m_result))
        EndDialog(ui::IDOK);
}
