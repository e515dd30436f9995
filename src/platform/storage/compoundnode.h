// The in-memory tree behind compound storage: one node per storage or stream, children
// keyed by their case-folded names, plus the name rules of the compound-file format.
// Private to the storage layer (compoundstorage.cpp and the libgsf reader and writer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/compoundstorage.h"

namespace stg {

// Longest element name, in UTF-16 code units.
constexpr size_t kMaxElementNameUnits = 31;

// A stream's contents, shared by the copies of a tree until one of them changes them.
class SharedBytes {
public:
    size_t size() const { return m_data ? m_data->size() : 0; }
    bool empty() const { return size() == 0; }
    const uint8_t* data() const { return m_data ? m_data->data() : nullptr; }
    // The bytes to change; copied first while another node shares them (may throw bad_alloc).
    std::vector<uint8_t>& Mutable();
    // Takes the bytes as the new contents, without copying them (may throw bad_alloc).
    void Replace(std::vector<uint8_t>&& bytes);

private:
    std::shared_ptr<std::vector<uint8_t>> m_data;
};

class StorageNode {
public:
    static std::shared_ptr<StorageNode> MakeStorage(std::string name);
    static std::shared_ptr<StorageNode> MakeStream(std::string name);

    std::shared_ptr<StorageNode> Child(const std::string& key) const;
    // The node and everything under it; the copies share the streams' bytes until changed.
    std::shared_ptr<StorageNode> DeepCopy() const;
    // True when target is this node or lies anywhere below it.
    bool Holds(const StorageNode* target) const;

    std::string name;  // as it was created (or read)
    bool isStorage = false;
    ClassId clsid{};
    SharedBytes bytes;  // a stream's contents
    // A storage's elements, keyed by FoldName(name); the map order is the listing order.
    std::map<std::string, std::shared_ptr<StorageNode>> children;
};

// Set by every change made through any handle of one open file, cleared by the root's
// commit; a direct root writes itself on release only when it is set.
struct ChangeMark {
    bool changed = false;
};

// The key a name is compared by: every character in simple upper case, as UTF-8.
// False when the name is not valid UTF-8.
bool FoldName(const std::string& name, std::string* key);

// Checks a name against the element-name rules and gives its key. A new name must be 1 to
// 31 UTF-16 code units without \ / : ! or control characters (a first character of 1 to 5, as
// OLE names its own streams, is allowed); a name that looks up an
// existing element may hold control characters, which other writers use ("\x05Summary...").
enum class NameUse { NewElement, Lookup };
bool CheckName(const std::string& name, NameUse use, std::string* key);

// UTF-16 length of valid UTF-8 text.
size_t Utf16Units(const std::string& utf8);

}  // namespace stg
