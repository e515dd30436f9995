// What a form document keeps for sending: the recipient, the subject, the attachment and the
// message record, and the private folder that holds a temporary copy until the sending is over.
#pragma once

#include <memory>
#include <string>

#include "platform/mail/privatefolder.h"
#include "platform/mail/simplemapi.h"

struct FSENDSTATE {
    std::string name;
    std::string address;
    std::string subject;
    std::string attachmentPath;
    std::string displayName;
    bool madeTempCopy = false;
    std::unique_ptr<mail::PrivateFolder> folder;
    unsigned counter = 0;
    mail::MapiMessage message;

    // The temporary copy goes with its folder.
    void RemoveTempCopy()
    {
        folder.reset();
        madeTempCopy = false;
    }
};
