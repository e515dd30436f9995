/*
 * Loads, changes and saves a list of distinct words, held both as a vector for file order and as a
 * set for quick lookup. Load, Add and Remove prepare the new state in locals and take it over only
 * once the file work has succeeded, which keeps the two in step. Create, Add and Remove all save
 * through Write.
 */
#include "platform/spelling/wordlist.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/spelling/spellengine.h"

namespace spelling {
namespace {

// Well-formed UTF-8: no overlong forms, surrogates or values past U+10FFFF.
bool IsUtf8(const std::string& s) {
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t more;
        char32_t value;
        if (c < 0x80) {
            ++i;
            // Lead bytes C0 and C1 could only start overlong forms, and those above F4 only values
            // past the Unicode range, so they fall through to the refusal.
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (n - i - 1 < more) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) return false;
            // Each following byte adds six bits: E2 82 AC gives 0x02, then 0x82, then 0x20AC.
            value = (value << 6) | (t & 0x3F);
        }
        if ((more == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (more == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += more + 1;
    }
    return true;
}

}  // namespace

uint32_t WordList::Load(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return errno == ENOENT ? code::Missing : code::Unreadable;
    // Directories, pipes and devices are refused before opening, as reading a pipe could block.
    if (!S_ISREG(info.st_mode)) return code::Unreadable;
    std::ifstream in(path, std::ios::binary);
    if (!in) return code::Unreadable;
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return code::Unreadable;
    if (!IsUtf8(all)) return code::Damaged;
    std::vector<std::string> words;
    std::unordered_set<std::string> index;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos) end = all.size();
        std::string line = all.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The set takes a copy before the line is moved. Blank and repeated lines are dropped here
        // and so vanish from the file at the next change.
        if (!line.empty() && index.insert(line).second) words.push_back(std::move(line));
        // Without a final newline, end is the text's size, and this step past it ends the loop.
        start = end + 1;
    }
    m_path = path;
    m_words = std::move(words);
    m_index = std::move(index);
    return code::Ok;
}

uint32_t WordList::Create(const std::string& path) {
    // Must be set before Write, which derives both file names from it.
    m_path = path;
    if (Write({}) != code::Ok) return code::CreateFailed;
    m_words.clear();
    m_index.clear();
    return code::Ok;
}

uint32_t WordList::Add(const std::string& utf8) {
    if (Contains(utf8)) return code::Ok;
    std::vector<std::string> words = m_words;
    words.push_back(utf8);
    // Saved before memory changes, so a failed write leaves the old list in use.
    if (const uint32_t rc = Write(words)) return rc;
    m_words = std::move(words);
    m_index.insert(utf8);
    return code::Ok;
}

uint32_t WordList::Remove(const std::string& utf8) {
    if (!Contains(utf8)) return code::NotFound;
    std::vector<std::string> words;
    words.reserve(m_words.size());
    for (const std::string& w : m_words)
        if (w != utf8) words.push_back(w);
    if (const uint32_t rc = Write(words)) return rc;
    m_words = std::move(words);
    m_index.erase(utf8);
    return code::Ok;
}

uint32_t WordList::Write(const std::vector<std::string>& words) const {
    // Lying in the same directory keeps both names on one file system, which rename needs.
    const std::string temp = m_path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return code::Unwritable;
        for (const std::string& w : words) out << w << '\n';
        // Forces buffered bytes out so that a full disk shows up in the test below and not
        // unnoticed in the destructor, after which the rename would install a cut-off list.
        out.flush();
        if (!out) {
            out.close();
            std::remove(temp.c_str());
            return code::Unwritable;
        }
    }
    if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
        std::remove(temp.c_str());
        return code::Unwritable;
    }
    return code::Ok;
}

}  // namespace spelling
