/*
 * File helpers for writers that replace a target safely. DirectoryOf gives the directory in which
 * CreateTemporary makes a hidden sibling of the target, so a later rename would stay within one
 * directory. WriteAll then pushes the bytes out through a descriptor, and LockFile guards one
 * without waiting. Failures come back as false or -1, with the reason in errno.
 */
#include "platform/storage/localfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace stg {

namespace {

// Six characters as mkostemp makes them; names only need to differ, O_EXCL settles the rest.
void AppendRandomSuffix(std::string* name)
{
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local uint64_t state = [] {
        uint64_t seed = 0;
        // GRND_NONBLOCK can fail early in the system's life; the time and process id then seed the
        // state alone.
        if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) != ssize_t(sizeof seed))
            seed = 0;
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        return seed ^ uint64_t(now.tv_nsec) ^ (uint64_t(now.tv_sec) << 30) ^ (uint64_t(::getpid()) << 16);
    }();
    // splitmix64
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    for (int i = 0; i < 6; ++i, z >>= 8)
        name->push_back(kChars[(z & 0xFF) % 62]);
}

}  // namespace

std::string DirectoryOf(const std::string& path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return path.empty() ? std::string(".") : path;
    // Only a path without a trailing slash loses its last element: "/a/b" gives "/a", "/a/b/"
    // gives "/a/b", "/a" gives "/" and "a" gives ".".
    if (end + 1 == path.size()) {
        const size_t slash = path.rfind('/', end);
        if (slash == std::string::npos)
            return ".";
        end = path.find_last_not_of('/', slash);
        if (end == std::string::npos)
            return path.substr(0, 1);
    }
    return path.substr(0, end + 1);
}

bool LockFile(int fd, bool exclusive)
{
    int op = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    int rc;
    do {
        rc = ::flock(fd, op);
    } while (rc != 0 && errno == EINTR);
    // Errors other than a held lock count as success, so a filesystem without flock does not stop
    // the caller.
    return rc == 0 || errno != EWOULDBLOCK;
}

int CreateTemporary(const std::string& target, mode_t mode, std::string* temp)
{
    const std::string base = std::filesystem::path(target).filename().string();
    // Cutting the name at 200 bytes keeps the result at 208 at most, below the usual limit of 255.
    const std::string prefix = DirectoryOf(target) + "/." + base.substr(0, 200) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp = prefix;
        AppendRandomSuffix(temp);
        int fd = ::open(temp->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name collision is worth another try; any other error would repeat.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero return sets no errno, so one is supplied for the caller.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}


}  // namespace stg
