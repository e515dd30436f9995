/*
 * Checks how element names become the keys they are found by, and which names are accepted.
 * FoldName makes the upper-case key; CheckName also applies the naming rules, which are stricter
 * for a new element than for a lookup, and hands back the same kind of key. ASCII folding is
 * compared with GLib's own mapping, and a table covers lengths, encodings and refused characters.
 */
#include "platform/storage/compoundnode.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The key as glib's case mapping makes it, character by character.
std::string GlibKey(const std::string& name)
{
    std::string key;
    for (const char* p = name.c_str(); *p; p = g_utf8_next_char(p)) {
        // g_unichar_to_utf8 writes at most 6 bytes and no terminator, so the returned length
        // decides how much is appended.
        char buf[8];
        key.append(buf, size_t(g_unichar_to_utf8(g_unichar_toupper(g_utf8_get_char(p)), buf)));
    }
    return key;
}

}  // namespace

TEST(ElementNames, AsciiFoldsAsGlibDoes)
{
    // NUL is left out because a name holding one is refused, as the end of the next test shows.
    for (int c = 1; c < 0x80; ++c) {
        const std::string name(1, char(c));
        std::string key;
        ASSERT_TRUE(stg::FoldName(name, &key)) << c;
        EXPECT_EQ(key, GlibKey(name)) << c;
    }
}

TEST(ElementNames, Checks)
{
    // The length limit counts UTF-16 units, not bytes: 30 letters and an é are 31 units in 32
    // bytes and pass, one more letter fails. The key is compared only for accepted names.
    struct Case {
        std::string name;
        stg::NameUse use;
        bool ok;
        std::string key;
    };
    const Case cases[] = {
        {"Contents", stg::NameUse::Lookup, true, "CONTENTS"},
        {"\x05SummaryInformation", stg::NameUse::Lookup, true, "\x05SUMMARYINFORMATION"},
        {"\x05SummaryInformation", stg::NameUse::NewElement, true, "\x05SUMMARYINFORMATION"},
        {"\1CompObj", stg::NameUse::NewElement, true, "\1COMPOBJ"},
        {"\x06Other", stg::NameUse::NewElement, false, ""},
        {"a\x01b", stg::NameUse::NewElement, false, ""},
        {"\x01", stg::NameUse::NewElement, false, ""},
        {std::string(31, 'a'), stg::NameUse::NewElement, true, std::string(31, 'A')},
        {std::string(32, 'a'), stg::NameUse::Lookup, false, ""},
        {"caf\xC3\xA9", stg::NameUse::Lookup, true, "CAF\xC3\x89"},
        {std::string(30, 'a') + "\xC3\xA9", stg::NameUse::Lookup, true, std::string(30, 'A') + "\xC3\x89"},
        {std::string(31, 'a') + "\xC3\xA9", stg::NameUse::Lookup, false, ""},
        {"caf\xE9", stg::NameUse::Lookup, false, ""},  // not UTF-8
        {std::string("a\0b", 3), stg::NameUse::Lookup, false, ""},
        {"", stg::NameUse::Lookup, false, ""},
        {"a/b", stg::NameUse::Lookup, false, ""},
        {"a:b", stg::NameUse::Lookup, false, ""},
        {"a!b", stg::NameUse::Lookup, false, ""},
        {"a\\b", stg::NameUse::Lookup, false, ""},
    };
    for (const Case& c : cases) {
        std::string key;
        EXPECT_EQ(stg::CheckName(c.name, c.use, &key), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(key, c.key) << c.name;
        }
    }
    std::string key;
    EXPECT_FALSE(stg::FoldName(std::string("a\0b", 3), &key));
}
