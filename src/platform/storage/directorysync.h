// One sync for a batch of commits left in the disk cache
// (STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE): opened on their directory before the first of
// them, it syncs the directory, so that the renames last; the files' data are left to the
// system's write-back.
#pragma once

#include <string>

#include "platform/storage/compoundstorage.h"

namespace stg {

class DirectorySync {
public:
    // Opens the directory; write-back errors from then on are reported by Sync.
    explicit DirectorySync(const std::string& directory);
    ~DirectorySync();
    DirectorySync(const DirectorySync&) = delete;
    DirectorySync& operator=(const DirectorySync&) = delete;

    // False when the directory could not be opened: commits into it must then sync
    // themselves.
    bool IsOpen() const { return m_fd >= 0; }
    // Ok, PathNotFound when the directory could not be opened, WriteFault when the directory
    // could not be synced.
    StgResult Sync();

private:
    int m_fd = -1;
};

}  // namespace stg
