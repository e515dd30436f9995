// A word list file of the spelling layer: UTF-8, one word a line. Every change writes the whole
// list to a temporary file beside it and renames that over the old one, so the user's words
// survive a crash or a full disk.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace spelling {

class WordList {
public:
    // Reads the file at path (UTF-8 file name); 0 or a layer code.
    uint32_t Load(const std::string& path);
    // Writes an empty list at path, replacing what is there; 0 or a layer code.
    uint32_t Create(const std::string& path);

    bool Contains(const std::string& utf8) const { return m_index.count(utf8) != 0; }
    const std::vector<std::string>& Words() const { return m_words; }

    // Each writes the file; on a failed write the list in memory stays as it was.
    uint32_t Add(const std::string& utf8);
    uint32_t Remove(const std::string& utf8);

private:
    uint32_t Write(const std::vector<std::string>& words) const;

    std::string m_path;
    std::vector<std::string> m_words;  // in file order
    std::unordered_set<std::string> m_index;
};

}  // namespace spelling
