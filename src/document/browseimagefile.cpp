/*
 * Asks for a picture file and splits the answer into path and extension, keeping one folder string
 * between calls so that each successful choice sets where the next dialog starts.
 */
#include "document/browseimagefile.h"

#include "platform/paths/programpaths.h"
#include "platform/strings/stringtable.h"
#include "platform/uiservices/uiservices.h"

namespace {

constexpr unsigned kFilterFirst = 331;
constexpr unsigned kFilterSecond = 332;

std::string& RememberedFolder()
{
    static std::string folder;
    return folder;
}

// The last separator of a path in either style.
size_t LastSeparator(const std::string& path)
{
    return path.find_last_of("/\\");
}

}  // namespace

const std::string& ImageBrowseFolder()
{
    return RememberedFolder();
}

void ResetImageBrowseFolder()
{
    RememberedFolder().clear();
}

bool BrowseImageFile(std::string* path, std::string* extension)
{
    std::string& folder = RememberedFolder();
    // The default is stored at once, so it remains the remembered folder even when this dialog is
    // cancelled.
    if (folder.empty())
        folder = paths::ProgramDirectory() + "/PICTURES";
    // One filter text kept in two strings.
    std::string filter = EngineStrings().Load(kFilterFirst) + EngineStrings().Load(kFilterSecond);

    std::string chosen;
    // An OK without a file name counts as a cancel.
    if (!ui::Services().GetOpenFileName("", folder, filter, chosen) || chosen.empty())
        return false;

    size_t slash = LastSeparator(chosen);
    // For a file in the root the separator itself is kept, since an empty folder would bring back
    // the default.
    if (slash != std::string::npos)
        folder = slash == 0 ? chosen.substr(0, 1) : chosen.substr(0, slash);
    size_t dot = chosen.rfind('.');
    std::string ext;
    // A dot in a folder name does not count: "/a.b/logo" has an empty extension.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        ext = chosen.substr(dot + 1);
    // Either result may be null when the caller does not want it.
    if (path)
        *path = chosen;
    if (extension)
        *extension = ext;
    return true;
}
