/*
 * Runs the connection code's dialogs as modal windows built on the stack, and copies the user's
 * answers into the caller's strings only when the window ended with OK.
 */
#include "database/ui/qtodbcdialogs.h"

#include "database/ui/choosesourcewnd.h"
#include "database/ui/sqlerrorwnd.h"
#include "platform/uiservices/uiservices.h"

void QTODBCDIALOGS::RunError(const FSQLERRORDLG& dialog)
{
    SQLERRORWND window(m_owner, dialog);
    window.DoModal();
}

bool QTODBCDIALOGS::RunLogin(const std::string& source, std::string& user, std::string& password)
{
    ODBCLOGINWND window(m_owner, source);
    if (window.DoModal() != ui::IDOK)
        return false;
    // Reached only after OK, so a cancelled login returns false with user and password as the
    // caller passed them.
    user = window.GetUser();
    password = window.GetPassword();
    return true;
}

bool QTODBCDIALOGS::RunChooseSource(const std::string& unknown, const std::vector<std::string>& sources,
                                    std::string& source, std::string& file)
{
    CHOOSESOURCEWND window(m_owner, unknown, sources);
    if (window.DoModal() != ui::IDOK)
        return false;
    source = window.GetSource();
    file = window.GetFile();
    return true;
}
