/*
 * Picks the folder as UTF-8 from a chain of candidates, creates it and only then converts it to
 * the Windows-1252 text that callers get. Nothing is kept between calls, so each one looks at the
 * environment again.
 */
#include "platform/paths/datadirectory.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/codepage/cp1252.h"
#include "platform/paths/programpaths.h"

namespace paths {
namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlash(std::string path)
{
    // The size test keeps a lone "/" from becoming empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The native (UTF-8) folder the data lives in.
std::string NativeDataDirectory()
{
    if (std::string dir = Environment("PELMO_DATA_DIR"); !dir.empty())
        return dir;
    const std::string program = cp1252::ToUtf8(ProgramDirectory());
    if (!program.empty() && access(program.c_str(), W_OK) == 0)
        return program;
    std::string base = Environment("XDG_DATA_HOME");
    if (base.empty() || base.front() != '/') {
        // XDG says a relative value is to be ignored.
        const std::string home = Environment("HOME");
        // Without HOME the result is /tmp/.local/share/pelmo.
        base = (home.empty() ? std::string("/tmp") : home) + "/.local/share";
    }
    return base + "/pelmo";
}

}  // namespace

std::string DataDirectory()
{
    const std::string dir = WithoutTrailingSlash(NativeDataDirectory());
    std::error_code ec;
    // The error_code overload reports failure through ec instead of throwing; ec is not looked at,
    // as the path is answered either way.
    std::filesystem::create_directories(dir, ec);
    return cp1252::FromUtf8(dir);
}

}  // namespace paths
