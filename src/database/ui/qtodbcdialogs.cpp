#include "database/ui/qtodbcdialogs.h"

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
    user = window.GetUser();
    password = window.GetPassword();
    return true;
}
