#include "platform/storage/directorysync.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace stg {

DirectorySync::DirectorySync(const std::string& directory)
    : m_fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
{
}

DirectorySync::~DirectorySync()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

StgResult DirectorySync::Sync()
{
    if (m_fd < 0)
        return StgResult::PathNotFound;
    // Only the directory: syncing the whole file system would also wait for every other
    // program's unwritten data. The files themselves go to disk with the system's write-back.
    bool ok = true;
    // A file system that cannot sync a directory answers EINVAL: it has nothing to keep.
    if (::fsync(m_fd) != 0 && errno != EINVAL)
        ok = false;
    return ok ? StgResult::Ok : StgResult::WriteFault;
}

}  // namespace stg
