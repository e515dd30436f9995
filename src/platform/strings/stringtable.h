// Message texts by id, standing in for the string resources of a Windows program. The engine and
// the wizard each have a table of their own (their ids collide); both are built from static arrays
// in resources/strings. Texts are Windows-1252 bytes and may hold any byte, zero included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct StringEntry {
    unsigned id;
    const char* text;
    size_t length;
};

// An entry whose length is that of the literal, so embedded zero bytes are kept.
template <size_t N>
constexpr StringEntry MakeStringEntry(unsigned id, const char (&text)[N])
{
    return StringEntry{id, text, N - 1};
}

class StringTable {
public:
    // The entries must outlive the table; of two entries with one id the first counts.
    StringTable(const StringEntry* entries, size_t count);
    template <size_t N>
    explicit StringTable(const StringEntry (&entries)[N]) : StringTable(entries, N)
    {
    }

    std::string Load(unsigned id) const;  // empty when the table has no such id
    std::string_view View(unsigned id) const;
    bool Has(unsigned id) const;

private:
    const StringEntry* Find(unsigned id) const;

    std::vector<StringEntry> m_entries;  // sorted by id
};

const StringTable& EngineStrings();
