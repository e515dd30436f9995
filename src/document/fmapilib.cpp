/*
 * Picks the process's mail system and carries one session through Load, Logon and Unload, in that
 * order.
 */
#include "document/fmapilib.h"

#include <memory>

mail::SimpleMapi& MailSystem()
{
    if (mail::SimpleMapi* installed = InstalledMailSystem::Get())
        return *installed;
    static mail::SimpleMapi fromProfile(mail::MailSettings::FromProfile());
    return fromProfile;
}

bool FMAPILIB::Load()
{
    mail::SimpleMapi& mapi = MailSystem();
    if (!mapi.Settings().enabled)
        return false;
    m_mapi = &mapi;
    return true;
}

bool FMAPILIB::Logon()
{
    if (!m_mapi)
        return false;
    return m_mapi->MAPILogon(0, "", "", mail::MAPI_LOGON_UI, 0, &m_session) == mail::SUCCESS_SUCCESS;
}

void FMAPILIB::Unload()
{
    if (m_mapi && m_session)
        m_mapi->MAPILogoff(m_session, 0, 0, 0);
    // Both are cleared so that the destructor's call after an explicit Unload logs nothing off a
    // second time.
    m_mapi = nullptr;
    m_session = 0;
}
