/*
 * Creates a temporary folder with a unique name, writes files into it and removes the whole tree
 * in the destructor. Paths handed out are therefore good only while the object lives. Both ways of
 * writing end in WriteNamedFile, which leaves either a complete file or none.
 */
#include "platform/mail/privatefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace mail {

std::unique_ptr<PrivateFolder> PrivateFolder::Create()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/pelmo-XXXXXX";
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        return nullptr;
    chmod(pattern.c_str(), 0700);
    std::unique_ptr<PrivateFolder> folder(new PrivateFolder());
    folder->m_path = std::move(pattern);
    return folder;
}

PrivateFolder::~PrivateFolder()
{
    // With an error code remove_all reports failure without throwing, which a destructor needs.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string PrivateFolder::WriteNewFile(std::string_view bytes)
{
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The counter never steps back, giving att1, att2 and so on; names already taken through
        // WriteNamedFile are skipped.
        const std::string name = "att" + std::to_string(++m_counter);
        if (access(FilePath(name).c_str(), F_OK) == 0)
            continue;
        return WriteNamedFile(name, bytes);
    }
    return {};
}

std::string PrivateFolder::WriteNamedFile(const std::string& name, std::string_view bytes)
{
    // A slash or ".." would lead out of the folder, and a NUL would cut the path short in open.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return {};
    const std::string path = FilePath(name);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    size_t done = 0;
    bool ok = true;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0)
        ok = false;
    if (!ok) {
        unlink(path.c_str());
        return {};
    }
    return path;
}

std::string SafeFileName(std::string_view name)
{
    std::string out(name);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up stay, so UTF-8 names survive.
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F)
            c = '_';
    }
    if (out.empty() || out == "." || out == "..")
        return "attachment";
    return out;
}

}  // namespace mail
