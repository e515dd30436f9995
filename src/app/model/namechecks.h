// The checks the wizard makes on destination names and directories, and the creation of a
// missing destination directory. Names are long names: letters, digits, spaces, hyphens,
// underscores and dots (a dot not first), at most 200 characters. Paths are engine texts
// (Windows-1252) joined with '/'.
#pragma once

#include <cstddef>
#include <string>

// An ASCII letter or digit, a hyphen, underscore or dot, or a space when allowed. Where a dot
// may stand is the name's rule.
bool IsFileNameChar(char c, bool allowSpace);
// A destination name or one new directory level; an empty name passes (see IsValidDestName).
bool IsValidFileName(const std::string& name);
// A destination name: a valid file name that is not empty.
bool IsValidDestName(const std::string& name);
// A destination directory: the levels that already exist as directories are the user's and are
// not examined; every level that would be made must be a valid file name.
bool IsValidPath(const std::string& path);
// A file or directory exists at path.
bool PathExists(const std::string& path);
// Creates one directory level; fails when it exists or its parent does not.
bool MakeDirectory(const std::string& path);

// Refuses an invalid destination name with message 133 (OK and Cancel) and stores the user's
// answer in *answer; true, with nothing shown, for a valid name.
bool CheckDestName(const std::string& name, int* answer);

namespace nameids {
constexpr unsigned InvalidFileName = 133;
constexpr size_t MaxNameLength = 200;
}  // namespace nameids
