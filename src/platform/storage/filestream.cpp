/*
 * Streams over a POSIX descriptor, made by two factories: one opens an existing regular file, the
 * other makes a temporary file beside the target. A non-empty m_temporary marks a stream that can
 * still be written: Write and Commit test it, and the destructor unlinks what it still names. The
 * position is kept in the object, so Read, Write and Seek agree on it. One failed write sets
 * m_writeFailed, which bars later writes and the commit.
 */
#include "platform/storage/filestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/storage/localfile.h"

namespace stg {

FileStream::~FileStream()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Commit clears the name after its rename, so only an uncommitted file is unlinked here.
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    if (m_replacedFd >= 0)
        ::close(m_replacedFd);
}

std::unique_ptr<FileStream> FileStream::OpenRead(const std::string& path, bool exclusive)
{
    auto stream = std::unique_ptr<FileStream>(new FileStream);
    stream->m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (stream->m_fd < 0)
        return nullptr;
    // Tested on the open descriptor, so the file checked is the one that will be read.
    struct stat st;
    if (::fstat(stream->m_fd, &st) != 0 || !S_ISREG(st.st_mode) || !LockFile(stream->m_fd, exclusive))
        return nullptr;
    stream->m_target = path;
    return stream;
}

std::unique_ptr<FileStream> FileStream::CreateReplacing(const std::string& path, bool exclusive)
{
    auto stream = std::unique_ptr<FileStream>(new FileStream);
    stream->m_target = path;
    struct stat st;
    const bool replacing = ::stat(path.c_str(), &st) == 0;
    if (replacing) {
        if (!S_ISREG(st.st_mode))
            return nullptr;
        stream->m_replacedFd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (stream->m_replacedFd >= 0 && !LockFile(stream->m_replacedFd, exclusive))
            return nullptr;
    }
    // Mode 0600 keeps a replacement private until the old file's permissions are copied to it.
    stream->m_fd = CreateTemporary(path, replacing ? 0600 : 0666, &stream->m_temporary);
    if (stream->m_fd < 0) {
        stream->m_temporary.clear();
        return nullptr;
    }
    // The new file keeps the old one's permissions.
    if (replacing)
        ::fchmod(stream->m_fd, st.st_mode & 07777);
    // Locked before the rename, so that the lock never leaves the path.
    LockFile(stream->m_fd, exclusive);
    return stream;
}

size_t FileStream::Read(void* buffer, size_t count)
{
    size_t done = 0;
    while (done < count) {
        ssize_t n = ::pread(m_fd, static_cast<char*>(buffer) + done, count - done, off_t(m_position));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += size_t(n);
        m_position += uint64_t(n);
    }
    return done;
}

bool FileStream::Write(const void* data, size_t count)
{
    if (m_temporary.empty() || m_writeFailed)
        return false;
    // WriteAll takes no position and pread never moves the descriptor's offset, so the offset is
    // set first.
    if (::lseek(m_fd, off_t(m_position), SEEK_SET) < 0 ||
        !WriteAll(m_fd, static_cast<const uint8_t*>(data), count)) {
        // A stream with a hole in it is never committed.
        m_writeFailed = true;
        return false;
    }
    m_position += count;
    return true;
}

bool FileStream::Seek(int64_t offset, SeekOrigin origin)
{
    uint64_t position = 0;
    if (!ResolveSeek(m_position, Size(), offset, origin, &position))
        return false;
    m_position = position;
    return true;
}

uint64_t FileStream::Size() const
{
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || st.st_size < 0)
        return 0;
    return uint64_t(st.st_size);
}

bool FileStream::Commit()
{
    if (m_temporary.empty())
        return !m_writeFailed;
    // The sync comes before the rename, so the target's name never refers to contents that have
    // not reached the disk.
    if (m_writeFailed || ::fsync(m_fd) != 0 || ::rename(m_temporary.c_str(), m_target.c_str()) != 0)
        return false;
    m_temporary.clear();
    return true;
}

}  // namespace stg
