/*
 * Decides by a chain of tests, first match wins, what becomes of a typed recipient; in mail mode
 * "SMTP:a" is accepted while a bare "a" gets the hint.
 */
#include "document/senddialogs.h"

RecipientEntry CheckRecipientEntry(bool mailMode, bool faxInstalled, bool leaveToMailSystem,
                                   const std::string& name, const std::string& address)
{
    if (leaveToMailSystem)
        return RecipientEntry::Accept;
    if (address.empty() && !mailMode && faxInstalled)
        return RecipientEntry::NeedFaxNumber;
    if (address.empty() && name.empty())
        return RecipientEntry::ShowHint;
    if (mailMode && !address.empty() && address.find(':') == std::string::npos)
        return RecipientEntry::ShowHint;
    return RecipientEntry::Accept;
}
