/*
 * Validates a name through its object and then normalizes it in place, so that "fIRST name  "
 * becomes "First name".
 */
#include "objects/objectname.h"

#include "document/formobj.h"
#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

bool CheckAndNormalizeName(FORMOBJ& object, std::string& name)
{
    if (unsigned id = object.ValidateName(name)) {
        ui::AfxMessageBox(id);
        return false;
    }
    while (!name.empty() && IsBlank(name.back()))
        name.pop_back();
    name = cp1252::Lower(name);
    // A name of blanks alone is empty by now and has no first letter to change.
    if (!name.empty())
        name[0] = char(cp1252::ToUpper(uint8_t(name[0])));
    return true;
}
