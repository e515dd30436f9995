/*
 * Tests names character by character and paths level by level, asking the file system which levels
 * exist already. Paths are converted to UTF-8 just before each system call, while the rules on
 * characters and length work on the single-byte text.
 */
#include "app/model/namechecks.h"

#include <sys/stat.h>
#include <sys/types.h>

#include "app/model/wizardstrings.h"
#include "platform/codepage/cp1252.h"
#include "platform/uiservices/uiservices.h"

namespace {

bool IsDirectory(const std::string& path)
{
    struct stat st;
    return ::stat(cp1252::ToUtf8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool IsFileNameChar(char c, bool allowSpace)
{
    // Accented Windows-1252 letters lie at 128 and above when read as unsigned, so they match no
    // range and are refused.
    const unsigned char b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9'))
        return true;
    if (b == '-' || b == '_' || b == '.')
        return true;
    return allowSpace && b == ' ';
}

bool IsValidFileName(const std::string& name)
{
    if (name.size() > nameids::MaxNameLength)
        return false;
    // A leading dot hides the entry here, and "." and ".." are no new levels.
    if (!name.empty() && name[0] == '.')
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
    // Once one level is missing, none after it can exist.
    bool existing = true;
    size_t start = 0;
    // For "/a/b" the ends are 0, 2 and 4: the empty level before the first slash is skipped, then
    // "/a" and "/a/b" are tested. Doubled and trailing slashes are skipped likewise, and an empty
    // path passes.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            existing = existing && IsDirectory(path.substr(0, end));
            if (!existing && !IsValidFileName(path.substr(start, end - start)))
                return false;
        }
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
    // Written only on refusal, so the caller must set its own value for the case of a valid name.
    if (answer)
        *answer = result;
    return false;
}
