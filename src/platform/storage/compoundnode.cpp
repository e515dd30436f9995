/*
 * Holds the nodes of a storage tree, shares stream contents between copied trees and applies the
 * rules for element names. DeepCopy makes new nodes that point at the same bytes, and
 * SharedBytes::Mutable separates them at the first change. CheckName validates a name and folds it
 * into the key that children is indexed by, so a name goes through it before Child is asked.
 */
#include "platform/storage/compoundnode.h"

#include <glib.h>

#include <vector>

namespace stg {

// Use the reference before the node is copied again: a copy made meanwhile shares this vector, and
// writes through the reference would show in it.
std::vector<uint8_t>& SharedBytes::Mutable()
{
    if (!m_data)
        m_data = std::make_shared<std::vector<uint8_t>>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<std::vector<uint8_t>>(*m_data);
    return *m_data;
}

void SharedBytes::Replace(std::vector<uint8_t>&& bytes)
{
    // Nodes that shared the old vector keep it unchanged.
    m_data = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

std::shared_ptr<StorageNode> StorageNode::MakeStorage(std::string name)
{
    auto node = std::make_shared<StorageNode>();
    node->name = std::move(name);
    node->isStorage = true;
    return node;
}

std::shared_ptr<StorageNode> StorageNode::MakeStream(std::string name)
{
    auto node = std::make_shared<StorageNode>();
    node->name = std::move(name);
    return node;
}

// The key must already be folded; an absent one gives null.
std::shared_ptr<StorageNode> StorageNode::Child(const std::string& key) const
{
    auto it = children.find(key);
    return it == children.end() ? nullptr : it->second;
}

std::shared_ptr<StorageNode> StorageNode::DeepCopy() const
{
    // Iterative, so that a deep tree read from a file cannot exhaust the stack.
    auto top = std::make_shared<StorageNode>();
    std::vector<std::pair<const StorageNode*, StorageNode*>> work{{this, top.get()}};
    while (!work.empty()) {
        auto [from, to] = work.back();
        work.pop_back();
        to->name = from->name;
        to->isStorage = from->isStorage;
        to->clsid = from->clsid;
        to->bytes = from->bytes;
        for (const auto& [key, child] : from->children) {
            auto copy = std::make_shared<StorageNode>();
            // The parent's map owns the copy before its raw pointer is queued, so the pointer
            // stays valid while it waits.
            to->children.emplace(key, copy);
            work.emplace_back(child.get(), copy.get());
        }
    }
    return top;
}

bool StorageNode::Holds(const StorageNode* target) const
{
    std::vector<const StorageNode*> work{this};
    while (!work.empty()) {
        const StorageNode* node = work.back();
        work.pop_back();
        if (node == target)
            return true;
        for (const auto& entry : node->children)
            work.push_back(entry.second.get());
    }
    return false;
}

namespace {

// ASCII without a zero byte (which g_utf8_validate refuses).
bool IsAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c == 0 || c >= 0x80)
            return false;
    return true;
}

// Element names are nearly always ASCII, where only a-z change.
void FoldAscii(const std::string& name, std::string* key)
{
    key->resize(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        (*key)[i] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
    }
}

}  // namespace

bool FoldName(const std::string& name, std::string* key)
{
    if (IsAscii(name)) {
        FoldAscii(name, key);
        return true;
    }
    // g_utf8_get_char does not check its input, so the text is validated before the loop.
    if (!g_utf8_validate(name.data(), gssize(name.size()), nullptr))
        return false;
    key->clear();
    key->reserve(name.size());
    const char* p = name.data();
    const char* end = p + name.size();
    while (p < end) {
        // Each character maps to exactly one other, so é (U+00E9) becomes É (U+00C9).
        gunichar c = g_unichar_toupper(g_utf8_get_char(p));
        char buf[8];
        int n = g_unichar_to_utf8(c, buf);
        key->append(buf, size_t(n));
        p = g_utf8_next_char(p);
    }
    return true;
}

size_t Utf16Units(const std::string& utf8)
{
    size_t units = 0;
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        // Characters from U+10000 up take a surrogate pair: 30 letters and one such character make
        // 32 units, over the limit of 31.
        units += g_utf8_get_char(p) >= 0x10000 ? 2 : 1;
        p = g_utf8_next_char(p);
    }
    return units;
}

bool CheckName(const std::string& name, NameUse use, std::string* key)
{
    if (name.empty())
        return false;
    const bool ascii = IsAscii(name);
    if (!ascii && !g_utf8_validate(name.data(), gssize(name.size()), nullptr))
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // Testing single bytes is enough, as every byte of a multi-byte UTF-8 character is 0x80 or
        // more.
        if (c == '\\' || c == '/' || c == ':' || c == '!')
            return false;
        // OLE names its own streams with a first character of 1 to 5 ("\1CompObj").
        const bool oleMark = i == 0 && c >= 1 && c <= 5 && name.size() > 1;
        if (c < 0x20 && use == NameUse::NewElement && !oleMark)
            return false;
    }
    if (ascii) {
        // In ASCII one byte is one UTF-16 unit.
        if (name.size() > kMaxElementNameUnits)
            return false;
        FoldAscii(name, key);
        return true;
    }
    if (Utf16Units(name) > kMaxElementNameUnits)
        return false;
    return FoldName(name, key);
}

}  // namespace stg
