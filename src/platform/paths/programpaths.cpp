#include "platform/paths/programpaths.h"

#include <filesystem>
#include <mutex>
#include <utility>

#include "platform/codepage/cp1252.h"

namespace paths {
namespace {

std::mutex g_mutex;
std::string g_override;

// Read once: every document made asks for the program directory, and the running program's
// file does not move.
const std::string& NativeExecutable()
{
    static const std::string exe = [] {
        std::error_code ec;
        const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : path.string();
    }();
    return exe;
}

// The same path in the engine's code page, converted once with it.
const std::string& Executable()
{
    static const std::string exe = cp1252::FromUtf8(NativeExecutable());
    return exe;
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

std::string ProgramFilePath()
{
    const std::string& exe = Executable();
    std::lock_guard lock(g_mutex);
    if (g_override.empty())
        return exe;
    const size_t slash = exe.rfind('/');
    const std::string name = exe.substr(slash == std::string::npos ? 0 : slash + 1);
    return g_override == "/" ? "/" + name : g_override + "/" + name;
}

std::string ProgramDirectory()
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_override.empty())
            return g_override;
    }
    const std::string& exe = Executable();
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
}

void SetProgramDirectory(std::string directory)
{
    std::lock_guard lock(g_mutex);
    g_override = WithoutTrailingSlash(std::move(directory));
}

}  // namespace paths
