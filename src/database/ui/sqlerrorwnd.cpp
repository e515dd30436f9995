/*
 * Lays out two application-modal dialogs, one showing a database error and one asking for a user
 * name and password. A constant table lists the controls of each, and Template hands it to the
 * base class. OnInitDialog fills the controls by id, so the ids in table and code must agree. The
 * login keeps its answers in members for reading once the dialog has ended.
 */
#include "database/ui/sqlerrorwnd.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <charconv>

#include "database/sqlerrordlg.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr Qt::WindowFlags kDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

constexpr CONTROLTEMPLATE kErrorTemplate[] = {
    {-1, CONTROLKIND::Static, "State:", 7, 7, 40, 8},
    {FSQLERRORDLG::kStateControl, CONTROLKIND::Static, "", 50, 7, 60, 8},
    {-1, CONTROLKIND::Static, "Native error:", 120, 7, 50, 8},
    {FSQLERRORDLG::kNativeControl, CONTROLKIND::Static, "", 172, 7, 58, 8},
    {-1, CONTROLKIND::Static, "Message:", 7, 20, 40, 8},
    {FSQLERRORDLG::kMessageControl, CONTROLKIND::Static, "", 50, 20, 180, 24},
    {-1, CONTROLKIND::Static, "While:", 7, 48, 40, 8},
    {FSQLERRORDLG::kContextControl, CONTROLKIND::MultiLineEdit, "", 50, 48, 180, 48},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 237, 7, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 237, 25, 50, 14},
};

constexpr CONTROLTEMPLATE kLoginTemplate[] = {
    {-1, CONTROLKIND::Static, "Data source:", 7, 9, 50, 8},
    {ODBCLOGINWND::Source, CONTROLKIND::Static, "", 60, 9, 110, 8},
    {-1, CONTROLKIND::Static, "&User name:", 7, 25, 50, 8},
    {ODBCLOGINWND::User, CONTROLKIND::Edit, "", 60, 23, 110, 12},
    {-1, CONTROLKIND::Static, "&Password:", 7, 41, 50, 8},
    {ODBCLOGINWND::Password, CONTROLKIND::Edit, "", 60, 39, 110, 12},
    {ui::IDOK, CONTROLKIND::DefaultButton, "OK", 177, 7, 50, 14},
    {ui::IDCANCEL, CONTROLKIND::Button, "Cancel", 177, 25, 50, 14},
};

}  // namespace

// Only a reference to the error is kept, so the error must outlive the window.
SQLERRORWND::SQLERRORWND(QWidget* parent, const FSQLERRORDLG& error)
    : TEMPLATEDIALOG(parent, kDialogFlags), m_error(error)
{
    setWindowTitle(QStringLiteral("Database Error"));
    setWindowModality(Qt::ApplicationModal);
    // In the template's units: the buttons end at 237 + 50 = 287 and the context box at 48 + 48 =
    // 96, and a margin of 7 gives 294 by 103.
    SetDialogSize(294, 103);
}

std::span<const CONTROLTEMPLATE> SQLERRORWND::Template() const
{
    return kErrorTemplate;
}

void SQLERRORWND::OnInitDialog()
{
    SetItemText(FSQLERRORDLG::kStateControl, m_error.GetState());
    SetItemText(FSQLERRORDLG::kMessageControl, m_error.GetMessage());
    std::string native;
    // A native number of 0 leaves the field blank. to_chars adds no terminating null, so the end
    // pointer sets the length.
    if (m_error.GetNative() != 0) {
        char digits[24];
        auto [end, ec] = std::to_chars(digits, digits + sizeof digits, m_error.GetNative());
        native.assign(digits, ec == std::errc() ? end : digits);
    }
    SetItemText(FSQLERRORDLG::kNativeControl, native);
    // The cast depends on the template making this control a MultiLineEdit; change both together.
    auto* context = ItemAs<QPlainTextEdit>(FSQLERRORDLG::kContextControl);
    context->setReadOnly(true);
    context->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetItemText(FSQLERRORDLG::kContextControl, m_error.GetContext());
}

void SQLERRORWND::OnCommand(int id)
{
    // OK and Cancel both close it.
    if (id == ui::IDOK)
        EndDialog(ui::IDOK);
    TEMPLATEDIALOG::OnCommand(id);
}

ODBCLOGINWND::ODBCLOGINWND(QWidget* parent, const std::string& source)
    : TEMPLATEDIALOG(parent, kDialogFlags), m_source(source)
{
    setWindowTitle(QStringLiteral("Login"));
    setWindowModality(Qt::ApplicationModal);
    // The same margin of 7: 177 + 50 + 7 = 234 across and 39 + 12 + 7 = 58 down.
    SetDialogSize(234, 58);
}

std::span<const CONTROLTEMPLATE> ODBCLOGINWND::Template() const
{
    return kLoginTemplate;
}

void ODBCLOGINWND::OnInitDialog()
{
    SetItemText(Source, m_source);
    ItemAs<QLineEdit>(Password)->setEchoMode(QLineEdit::Password);
    FocusItem(User);
}

void ODBCLOGINWND::OnCommand(int id)
{
    if (id == ui::IDOK) {
        // Both texts are taken before the dialog ends; Cancel does not touch the members.
        m_user = GetItemText(User);
        m_password = GetItemText(Password);
        EndDialog(ui::IDOK);
        return;
    }
    TEMPLATEDIALOG::OnCommand(id);
}
