/*
 * Checks the code page 1252 functions against fixed samples and over all 256 byte values. A table
 * of sample bytes pins exact classes and cases, then a loop over every byte checks that case
 * mapping and classes agree with each other. The remaining tests work on whole strings: changing
 * and ignoring case, round trips through UTF-8 and QString, and the replacement of input that has
 * no byte here. The tests depend on no order among themselves.
 */
#include "platform/codepage/cp1252.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>

namespace {

// Bytes are held as int so that values from 0x80 up stay positive; a plain char is signed on many
// platforms and would turn 0xE9 into -23.
struct CharCase {
    int byte;
    char32_t unicode;
    bool alpha, alnum, upper, lower;
    int toUpper, toLower;
};

// Class and case of characters as Windows answers them for this code page.
const CharCase kChars[] = {
    {'A', U'A', true, true, true, false, 'A', 'a'},
    {'z', U'z', true, true, false, true, 'Z', 'z'},
    {'5', U'5', false, true, false, false, '5', '5'},
    {' ', U' ', false, false, false, false, ' ', ' '},
    {'_', U'_', false, false, false, false, '_', '_'},
    {0x00, 0, false, false, false, false, 0x00, 0x00},
    {0x80, U'\u20AC', false, false, false, false, 0x80, 0x80},  // euro sign
    {0x81, U'\u0081', false, false, false, false, 0x81, 0x81},  // undefined
    {0x83, U'\u0192', true, true, false, true, 0x83, 0x83},     // f with hook: no capital here
    {0x8A, U'\u0160', true, true, true, false, 0x8A, 0x9A},     // S caron
    {0x9A, U'\u0161', true, true, false, true, 0x8A, 0x9A},
    {0x8C, U'\u0152', true, true, true, false, 0x8C, 0x9C},     // OE
    {0x9C, U'\u0153', true, true, false, true, 0x8C, 0x9C},
    {0x8E, U'\u017D', true, true, true, false, 0x8E, 0x9E},     // Z caron
    {0x9E, U'\u017E', true, true, false, true, 0x8E, 0x9E},
    {0x9F, U'\u0178', true, true, true, false, 0x9F, 0xFF},     // Y diaeresis
    {0xFF, U'\u00FF', true, true, false, true, 0x9F, 0xFF},
    {0x96, U'\u2013', false, false, false, false, 0x96, 0x96},  // en dash
    {0x99, U'\u2122', false, false, false, false, 0x99, 0x99},  // trade mark
    {0xA0, U'\u00A0', false, false, false, false, 0xA0, 0xA0},
    {0xAA, U'\u00AA', true, true, false, true, 0xAA, 0xAA},     // feminine ordinal
    {0xBA, U'\u00BA', true, true, false, true, 0xBA, 0xBA},
    {0xB2, U'\u00B2', false, true, false, false, 0xB2, 0xB2},   // superscript two
    {0xB5, U'\u00B5', true, true, false, true, 0xB5, 0xB5},     // micro: its capital is Greek
    {0xC0, U'\u00C0', true, true, true, false, 0xC0, 0xE0},
    {0xC9, U'\u00C9', true, true, true, false, 0xC9, 0xE9},
    {0xE9, U'\u00E9', true, true, false, true, 0xC9, 0xE9},
    {0xD7, U'\u00D7', false, false, false, false, 0xD7, 0xD7},  // multiplication sign
    {0xF7, U'\u00F7', false, false, false, false, 0xF7, 0xF7},  // division sign
    {0xDE, U'\u00DE', true, true, true, false, 0xDE, 0xFE},     // thorn
    {0xDF, U'\u00DF', true, true, false, true, 0xDF, 0xDF},     // sharp s stays
};

TEST(Cp1252, ClassesAndCases)
{
    for (const CharCase& c : kChars) {
        // std::hex works here because the field is an int; a uint8_t would be streamed as a raw
        // character.
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << c.byte);
        const uint8_t b = uint8_t(c.byte);
        EXPECT_EQ(cp1252::ToUnicode(b), c.unicode);
        EXPECT_EQ(cp1252::IsAlpha(b), c.alpha);
        EXPECT_EQ(cp1252::IsAlphaNumeric(b), c.alnum);
        EXPECT_EQ(cp1252::IsUpper(b), c.upper);
        EXPECT_EQ(cp1252::IsLower(b), c.lower);
        EXPECT_EQ(cp1252::ToUpper(b), c.toUpper);
        EXPECT_EQ(cp1252::ToLower(b), c.toLower);
    }
}

TEST(Cp1252, CaseMappingIsConsistentOverAllBytes)
{
    // The counter is an int because a uint8_t wraps from 255 to 0 and the loop would never end.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const uint8_t u = cp1252::ToUpper(uint8_t(b)), l = cp1252::ToLower(uint8_t(b));
        if (cp1252::IsUpper(uint8_t(b)) || cp1252::IsLower(uint8_t(b))) {
            EXPECT_TRUE(cp1252::IsAlpha(uint8_t(b)));
        }
        EXPECT_FALSE(cp1252::IsUpper(uint8_t(b)) && cp1252::IsLower(uint8_t(b)));
        // A byte that changes must be a lower-case letter and must come back: 0xE9 goes up to
        // 0xC9, and that goes down to 0xE9. The reverse is not demanded, since 0x83, 0xB5 and 0xDF
        // are lower case yet have no capital in this code page and map to themselves.
        if (u != b) {
            EXPECT_TRUE(cp1252::IsLower(uint8_t(b)));
            EXPECT_EQ(cp1252::ToLower(u), b);
        }
        if (l != b) {
            EXPECT_TRUE(cp1252::IsUpper(uint8_t(b)));
            EXPECT_EQ(cp1252::ToUpper(l), b);
        }
    }
}

TEST(Cp1252, UpperLowerAndComparison)
{
    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // so an "e" right behind it would become part of the number. Sharp s stays one byte and is not
    // widened to "SS".
    EXPECT_EQ(cp1252::Upper("caf\xE9 \x9C" "uvre stra\xDF" "e"), "CAF\xC9 \x8CUVRE STRA\xDF" "E");
    EXPECT_EQ(cp1252::Lower("\xC9T\xC9 \x8A\x9F"), "\xE9t\xE9 \x9A\xFF");

    struct Compare {
        std::string a, b;
        int sign;
    };
    // Strings with a zero byte are built with their length, as the constructor from a bare literal
    // would stop at the zero and leave just "a". A string that is a prefix of the other sorts
    // first.
    const Compare cases[] = {
        {"abc", "ABC", 0},
        {"\xE9t\xE9", "\xC9T\xC9", 0},
        {"\xFF", "\x9F", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"abc", "AB", 1},
        {"", "", 0},
        {"a", "", 1},
        // by the upper-cased bytes: 'a' (0x41) before '_' (0x5F), though 'a' is 0x61
        {"a", "_", -1},
        {std::string("a\0b", 3), std::string("A\0B", 3), 0},
        {std::string("a\0b", 3), "a", 1},
    };
    for (const Compare& c : cases) {
        SCOPED_TRACE(c.a + " | " + c.b);
        const int r = cp1252::CompareNoCase(c.a, c.b);
        // Reduces the result to -1, 0 or 1, because just its sign is checked: a result of 32 gives
        // 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign);
        EXPECT_EQ(cp1252::EqualsNoCase(c.a, c.b), c.sign == 0);
    }
}

TEST(Cp1252, AllBytesRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    // The bytes that Windows leaves undefined take part too: 0x81 becomes U+0081 and has to return
    // as 0x81. A byte that failed to return would show up as '#' in the comparison below.
    const std::string utf8 = cp1252::ToUtf8(all);
    EXPECT_EQ(cp1252::FromUtf8(utf8, '#'), all);
    const QString q = cp1252::ToQString(all);
    // Stops the test on a wrong size, since the loop below indexes up to q[255]. Every character
    // of the code page fits in one UTF-16 unit, hence 256.
    ASSERT_EQ(q.size(), 256);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(char32_t(q[b].unicode()), cp1252::ToUnicode(uint8_t(b))) << b;
    EXPECT_EQ(cp1252::FromQString(q, '#'), all);
    // The UTF-8 form agrees with Qt's own encoder.
    EXPECT_EQ(utf8, q.toUtf8().toStdString());
}

TEST(Cp1252, KnownEncodings)
{
    EXPECT_EQ(cp1252::ToUtf8("\x80"), "\xE2\x82\xAC");
    EXPECT_EQ(cp1252::ToUtf8("\xE9"), "\xC3\xA9");
    EXPECT_EQ(cp1252::ToUtf8("\x8D"), "\xC2\x8D");
    EXPECT_EQ(cp1252::FromUtf8("\xE2\x84\xA2"), "\x99");
    EXPECT_EQ(cp1252::FromUtf8("na\xC3\xAFve"), "na\xEFve");
}

TEST(Cp1252, InvalidAndUnmappableInput)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    // A well-formed character without a byte gives one '?', however long its encoding. In
    // malformed input, a cut-off but valid beginning counts as one: E2 82 before 'z' gives a
    // single '?', and the 'z' survives. Where the second byte can't follow the lead, as in E0 80
    // AF, each byte gets its own. U+0080 is unmappable because byte 0x80 is the euro sign.
    const Case cases[] = {
        {"lone continuation", "a\x80z", "a?z"},
        {"truncated two-byte", "a\xC3", "a?"},
        {"truncated three-byte keeps next", "\xE2\x82z", "?z"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"invalid lead bytes", "\xFE\xFF", "??"},
        {"C1 control without a byte", "\xC2\x80", "?"},
        {"Greek alpha", "\xCE\xB1", "?"},
        {"emoji", "\xF0\x9F\x98\x80!", "?!"},
        {"zero byte kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp1252::FromUtf8(c.utf8), c.expected);
    }
    EXPECT_EQ(cp1252::FromUtf8("\xCE\xB1", '_'), "_");
}

TEST(Cp1252, QStringOutsideTheCodePage)
{
    QString text = QStringLiteral("a");
    text += QChar(0x03B1);                      // Greek alpha
    text += QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two UTF-16 units
    // This is a high surrogate with no low one behind it, so it must be replaced alone, without
    // swallowing the U+0160 that follows and maps to 0x8A.
    text += QChar(char16_t(0xD800));            // a lone surrogate
    text += QChar(0x0160);
    EXPECT_EQ(cp1252::FromQString(text), "a???\x8A");
}

}  // namespace
