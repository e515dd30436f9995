// The dialogs of sending and of reading returned forms, behind a factory that the program
// installs with its windows and tests replace. Without one, every dialog counts as cancelled.
#pragma once

#include <string>

#include "document/core/installed.h"

class FMAPILIB;

// What the recipient dialog's OK does with what was typed.
enum class RecipientEntry {
    Accept,         // close with OK
    NeedFaxNumber,  // the fax program needs a number: tell it, stay open
    ShowHint,       // no recipient, or a mail address without its type: the hint, stay open
};
RecipientEntry CheckRecipientEntry(bool mailMode, bool faxInstalled, bool leaveToMailSystem,
                                   const std::string& name, const std::string& address);

class SENDDIALOGS {
public:
    virtual ~SENDDIALOGS() = default;
    // The recipient dialog in mail or fax mode: false on Cancel; on OK the name and the
    // address typed (both empty: the mail system asks). The fax address has no prefix.
    virtual bool AskRecipient(bool mailMode, std::string& name, std::string& address) = 0;
    // The received-forms dialog over a loaded and logged-on library: false on Cancel; on OK
    // the chosen message and whether to delete it after reading.
    virtual bool ChooseReturnedForm(FMAPILIB& lib, const std::string& baseName, std::string& messageId,
                                    bool& deleteAfterReading) = 0;
};
using InstalledSendDialogs = Installed<SENDDIALOGS>;
