#include "database/databasecontrol.h"

#include "database/databaseform.h"

bool DATABASECONTROL::AttachDatabase(DATALINKLIST* links, DATABASEFORM* form)
{
    m_links = links;
    m_form = form;
    // Without a database the pictures of image fields are kept in the form itself.
    if (m_form)
        m_form->SetImageFieldStorage("NoAccess");
    return true;
}

void DATABASECONTROL::OpenQuery()
{
    // Emptying the values here would throw away what the open has just read.
    if (!m_form)
        return;
    m_form->ResetFieldChangeFlags();
    m_form->EnableViews(true);
    m_form->RedrawAllFields();
}

bool DATABASECONTROL::SaveIfModified(bool ask)
{
    (void)ask;  // the values are saved with the form
    return true;
}

bool DATABASECONTROL::OnCmdMsg(uint32_t id, int code, void* extra, void* handlerInfo)
{
    (void)handlerInfo;
    if (id != cmd::OpenQuery)
        return false;
    if (code == CN_UPDATE_COMMAND_UI) {
        if (extra)
            static_cast<CCmdUI*>(extra)->Enable(true);
        return true;
    }
    if (code == CN_COMMAND)
        OpenQuery();
    return code == CN_COMMAND;
}
