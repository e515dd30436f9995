#include "app/model/namechecks.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "app/model/wizardstrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"

bool IsFileNameChar(char c, bool allowSpace)
{
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
        return true;
    return allowSpace && b == ' ';
}

bool IsValidFileName(const std::string& name)
{
    if (name.size() > nameids::MaxNameLength)
        return false;
    for (char c : name)
        if (!IsFileNameChar(c, true))
            return false;
    return true;
}

bool IsValidDestName(const std::string& name)
{
    // An empty name would make a file named only by its extension.
    return !name.empty() && IsValidFileName(name);
}

bool IsValidPath(const std::string& path)
{
    const size_t last = path.rfind('/');
    if (last == std::string::npos)
        return true;
    size_t start = 0;
    while (start <= last) {
        const size_t end = path.find('/', start);
        if (!IsValidFileName(path.substr(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

bool PathExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && ::stat(cp1252::ToUtf8(path).c_str(), &st) == 0;
}

bool MakeDirectory(const std::string& path)
{
    return !path.empty() && ::mkdir(cp1252::ToUtf8(path).c_str(), 0777) == 0;
}

bool CheckDestName(const std::string& name, int* answer)
{
    if (IsValidDestName(name))
        return true;
    const int result = ui::WizardMessageBox(nameids::InvalidFileName, ui::MB_OKCANCEL);
    if (answer)
        *answer = result;
    return false;
}
