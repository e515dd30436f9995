// Moving a whole storage tree between memory and the compound-file format through libgsf.
// Private to the storage layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/storage/compoundnode.h"
#include "platform/storage/compoundstorage.h"

namespace stg {

// Reads a compound file held in memory into root, an empty storage node: Ok, or
// InvalidFormat for anything that is not a sound compound file. The directory in the
// bytes is rewritten on the way (see CheckCompoundLayout).
StgResult ReadCompoundTree(uint8_t* data, size_t size, StorageNode& root);

// True when the bytes pass CheckCompoundLayout (which rewrites them) and libgsf opens them.
bool ProbeCompoundTree(uint8_t* data, size_t size);

// Writes the tree as a compound file into file, which stays open; name only labels the
// output. False when libgsf or the file reported an error.
bool WriteCompoundTree(const StorageNode& root, FILE* file, const char* name);

// The same into memory, for trees small enough to hold twice: the file's bytes, or false.
struct CompoundBytes {
    struct Release {
        void operator()(void* sink) const;
    };
    std::unique_ptr<void, Release> sink;  // holds the bytes
    const uint8_t* data = nullptr;
    size_t size = 0;
};
bool WriteCompoundTree(const StorageNode& root, CompoundBytes* out);

}  // namespace stg
