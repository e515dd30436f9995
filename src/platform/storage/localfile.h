// Plain-file operations that the storage layer's writers share: the directory of a path, the
// advisory lock that stands in for share modes, the temporary file a safe write goes to
// beside its target, and a write that retries until every byte is out.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace stg {

// As std::filesystem's parent_path (with "." for none), without building a path for it: the
// path less its last element, where a trailing slash ends an empty one.
std::string DirectoryOf(const std::string& path);
// Takes the advisory lock without waiting; false only when another open holds it.
// Filesystems without flock support leave the file unlocked.
bool LockFile(int fd, bool exclusive);
// The temporary file a commit writes beside target (".name.XXXXXX"), created with mode (the
// umask applies); -1 with errno set when it cannot be made.
int CreateTemporary(const std::string& target, mode_t mode, std::string* temp);
// False with errno set when not every byte could be written.
bool WriteAll(int fd, const uint8_t* data, size_t size);

}  // namespace stg
