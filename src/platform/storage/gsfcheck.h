// The structural check a compound file passes before libgsf reads it. libgsf recurses
// along the directory's sibling links (a long chain of siblings overflows the stack) and
// trusts parts of the allocation tables, so this layer walks them first, without
// recursion. Private to the storage layer.
#pragma once

#include <cstddef>
#include <cstdint>

namespace stg {

// Storages nested deeper than this are refused when a file is read.
constexpr unsigned kMaxStorageNesting = 64;

// Checks the header, the allocation tables, the directory and every stream's sector chain
// (each sector used once, chains long enough for their sizes), then rewrites, in the
// caller's copy of the bytes, each storage's sibling tree as a balanced one: libgsf sorts
// the children itself, so only its recursion depth changes. False for a damaged file.
bool CheckCompoundLayout(uint8_t* data, size_t size);

}  // namespace stg
