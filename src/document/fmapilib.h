// The mail system the documents send and read through: one per process, made from the profile
// unless a program or a test installs its own; and FMAPILIB, the loader that one reading of the
// inbox holds on its stack: loaded, logged on, and logged off when it goes.
#pragma once

#include "document/core/installed.h"
#include "platform/mail/simplemapi.h"

using InstalledMailSystem = Installed<mail::SimpleMapi>;

// The flags of a sending: the mail system's own form asks for a recipient only when the
// message has none.
inline mail::FLAGS SendMailFlags(const mail::MapiMessage& message)
{
    return message.lpRecips.empty() ? mail::MAPI_LOGON_UI | mail::MAPI_DIALOG : mail::MAPI_LOGON_UI;
}

// The installed mail system, else the one made from the profile at the first call.
mail::SimpleMapi& MailSystem();

class FMAPILIB {
public:
    FMAPILIB() = default;
    ~FMAPILIB() { Unload(); }
    FMAPILIB(const FMAPILIB&) = delete;
    FMAPILIB& operator=(const FMAPILIB&) = delete;

    // False when mail is off.
    bool Load();
    // False without Load, or when the logon fails (a missing Maildir).
    bool Logon();
    void Unload();

    mail::SimpleMapi* Mapi() const { return m_mapi; }
    mail::LHANDLE Session() const { return m_session; }

private:
    mail::SimpleMapi* m_mapi = nullptr;
    mail::LHANDLE m_session = 0;
};
