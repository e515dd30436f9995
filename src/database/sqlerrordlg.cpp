/*
 * Holds one SQL error and shows it through the installed dialogs, or else as plain text in a
 * message box, which leaves out the driver's native number.
 */
#include "database/sqlerrordlg.h"

#include "platform/uiservices/uiservices.h"

void FSQLERRORDLG::SetError(const std::string& state, const std::string& message, const std::string& context,
                            long native)
{
    m_native = native;
    m_state = state;
    m_message = message;
    m_context = context;
}

void FSQLERRORDLG::DoModal() const
{
    if (ODBCDIALOGS* dialogs = OdbcDialogs()) {
        dialogs->RunError(*this);
        return;
    }
    std::string text = m_state + "\n" + m_message;
    if (!m_context.empty())
        text += "\n\n" + m_context;
    ui::AfxMessageBox(text, ui::MB_OK);
}
