/*
 * Checks names against the identifier rules and brings valid ones to a single capitalisation, with
 * each check building on the one before it.
 */
#include "text/identifiers.h"

#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"

namespace {

// The runtime library's case mapping in its default locale: ASCII letters only.
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

}  // namespace

bool IsValidIdentifierStart(const std::string& name, bool message)
{
    if (!name.empty() && cp1252::IsAlpha(uint8_t(name[0])))
        return true;
    if (message)
        ui::AfxMessageBox(ids::IdentifierStart, ui::MB_OK);
    return false;
}

bool IsValidIdentifier(const std::string& name, bool message)
{
    // The start check shows its own message and ends the call, so the user sees at most one box.
    if (!IsValidIdentifierStart(name, message))
        return false;
    bool valid = true;
    for (char c : name)
        if (!cp1252::IsAlphaNumeric(uint8_t(c)) && c != '_')
            valid = false;
    if (!valid && message)
        ui::AfxMessageBox(ids::IdentifierChars, ui::MB_OK);
    return valid;
}

bool NormalizeIdentifier(std::string& name)
{
    if (!IsValidIdentifier(name, false))
        return false;
    // The check above has ruled out an empty name. myFIELD_1 becomes Myfield_1; letters outside
    // ASCII keep their case.
    name[0] = AsciiUpper(name[0]);
    for (size_t i = 1; i < name.size(); ++i)
        name[i] = AsciiLower(name[i]);
    return true;
}
