/*
 * Converts and classifies text byte by byte through two constant tables: kUnicode gives a byte's
 * character, and kInfo, built from it by rule at compile time, gives its class bits and both of
 * its cases. Going to Unicode is a plain index and cannot fail. Coming back searches only the
 * 0x80-0x9F rows, because the other bytes equal their code points. The UTF-8 and QString functions
 * loop over these two directions and put a replacement byte where no byte fits. Nothing here
 * changes at run time, so calls may come in any order.
 */
#include "platform/codepage/cp1252.h"

#include <QString>

#include <algorithm>
#include <array>

namespace cp1252 {
namespace {

// The Unicode character of every byte; the five undefined bytes keep their own value.
constexpr std::array<char16_t, 256> kUnicode = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, 0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 0_
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017, 0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 1_
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 2_
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 3_
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047, 0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 4_
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 5_
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 6_
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, 0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 7_
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 8_
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 9_
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A_
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B_
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C_
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D_
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E_
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F_
};

// Bits that combine: a letter with case carries kAlpha plus one case bit, while a letter without
// case carries kAlpha alone.
enum : uint8_t { kAlpha = 1, kUpper = 2, kLower = 4, kDigit = 8 };

// Both cases are stored for every byte, letters or not, so ToUpper and ToLower need no test before
// the lookup.
struct CharInfo {
    uint8_t flags = 0;
    uint8_t upper = 0;
    uint8_t lower = 0;
};

// Classes and cases of the letters of the table above, as Windows classifies their Unicode
// characters. A letter's other case is given only when the code page holds it.
constexpr std::array<CharInfo, 256> MakeInfo()
{
    std::array<CharInfo, 256> info{};
    // Every byte starts as its own upper and lower case. lowerOnly depends on this: it sets only
    // the flags and leaves the byte mapping to itself.
    for (int b = 0; b < 256; ++b)
        info[b] = {0, uint8_t(b), uint8_t(b)};
    // Both entries get the same two cases, so the mapping works in both directions: after
    // pair(0x9F, 0xFF), ToLower(0x9F) is 0xFF and ToUpper(0xFF) is 0x9F.
    auto pair = [&](int upper, int lower) {
        info[upper] = {uint8_t(kAlpha | kUpper), uint8_t(upper), uint8_t(lower)};
        info[lower] = {uint8_t(kAlpha | kLower), uint8_t(upper), uint8_t(lower)};
    };
    auto lowerOnly = [&](int b) { info[b].flags = kAlpha | kLower; };
    for (int b = 'A'; b <= 'Z'; ++b)
        pair(b, b + 0x20);
    for (int b = '0'; b <= '9'; ++b)
        info[b].flags = kDigit;
    // Superscript digits count as digits for Windows.
    info[0xB2].flags = info[0xB3].flags = info[0xB9].flags = kDigit;
    pair(0x8A, 0x9A);  // Š š
    pair(0x8C, 0x9C);  // Œ œ
    pair(0x8E, 0x9E);  // Ž ž
    pair(0x9F, 0xFF);  // Ÿ ÿ
    // Capitals here lie 0x20 below their small letters. Skipping 0xD7 also keeps its partner 0xF7,
    // the division sign, from becoming a letter.
    for (int b = 0xC0; b <= 0xDE; ++b)
        if (b != 0xD7)  // ×
            pair(b, b + 0x20);
    lowerOnly(0x83);  // ƒ: its capital is not in the code page
    lowerOnly(0xAA);  // ª
    lowerOnly(0xB5);  // µ: its capital is Greek
    lowerOnly(0xBA);  // º
    lowerOnly(0xDF);  // ß
    info[0x88].flags = kAlpha;  // ˆ, a modifier letter: a letter without case
    return info;
}

constexpr std::array<CharInfo, 256> kInfo = MakeInfo();

// Three bytes are the longest form needed, since the table holds 16-bit values. The euro sign
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Decodes one character at text[i] and advances i. Ill-formed input yields false after consuming
// its maximal ill-formed part (at least one byte), so each such part becomes one replacement.
bool DecodeUtf8(std::string_view text, size_t& i, char32_t& c)
{
    // The caller must pass i inside the text. The lead byte is consumed before any check, so a
    // loop over the text moves on even when decoding fails.
    const uint8_t lead = uint8_t(text[i++]);
    if (lead < 0x80) {
        c = lead;
        return true;
    }
    int extra;
    uint8_t low = 0x80, high = 0xBF;  // the allowed range of the first continuation byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII. They and stray
    // continuation bytes end in the last branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        c = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;  // no overlong forms
        else if (lead == 0xED)
            high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        c = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;  // nothing above U+10FFFF
    } else {
        return false;
    }
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size())
            return false;
        const uint8_t next = uint8_t(text[i]);
        // The byte that does not fit is not consumed, as it may start the next character: E2 41
        // gives one failure and then the letter A.
        if (next < low || next > high)
            return false;
        c = (c << 6) | (next & 0x3F);
        ++i;
        // Only the first continuation byte has a narrowed range; later ones may be anything from
        // 0x80 to 0xBF.
        low = 0x80;
        high = 0xBF;
    }
    return true;
}

}  // namespace

char32_t ToUnicode(uint8_t byte)
{
    return kUnicode[byte];
}

bool FromUnicode(char32_t c, uint8_t& byte)
{
    // 0x80-0x9F must go through the search: U+0081 is found there because its byte keeps its own
    // value, but U+0080 is not, as byte 0x80 is the euro sign.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        byte = uint8_t(c);
        return true;
    }
    if (c > 0xFFFF)
        return false;
    for (int b = 0x80; b < 0xA0; ++b) {
        if (kUnicode[b] == c) {
            byte = uint8_t(b);
            return true;
        }
    }
    return false;
}

std::string ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    // The cast matters where char is signed: byte 0x80 would otherwise be a negative index.
    for (char ch : text)
        AppendUtf8(out, kUnicode[uint8_t(ch)]);
    return out;
}

std::string FromUtf8(std::string_view utf8, char replacement)
{
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        uint8_t byte = 0;
        // Decoding has already advanced i when either test fails, so each bad part or foreign
        // character adds exactly one replacement.
        if (DecodeUtf8(utf8, i, c) && FromUnicode(c, byte))
            out += char(byte);
        else
            out += replacement;
    }
    return out;
}

// Every table value is a single UTF-16 unit, so positions in the QString equal positions in the
// byte text.
QString ToQString(std::string_view text)
{
    QString out;
    out.reserve(qsizetype(text.size()));
    for (char ch : text)
        out += QChar(kUnicode[uint8_t(ch)]);
    return out;
}

std::string FromQString(const QString& text, char replacement)
{
    std::string out;
    out.reserve(size_t(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = text[i].unicode();
        uint8_t byte = 0;
        // A surrogate pair gives one replacement for two units, so the result can be shorter than
        // the input. A lone surrogate also gives one.
        if (QChar::isHighSurrogate(unit) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;  // a character beyond the BMP: never in the code page
            out += replacement;
        } else if (QChar::isSurrogate(unit) || !FromUnicode(unit, byte)) {
            out += replacement;
        } else {
            out += char(byte);
        }
    }
    return out;
}

bool IsAlpha(uint8_t byte)
{
    return kInfo[byte].flags & kAlpha;
}

bool IsDigit(uint8_t byte)
{
    return kInfo[byte].flags & kDigit;
}

bool IsAlphaNumeric(uint8_t byte)
{
    return kInfo[byte].flags & (kAlpha | kDigit);
}

bool IsUpper(uint8_t byte)
{
    return kInfo[byte].flags & kUpper;
}

bool IsLower(uint8_t byte)
{
    return kInfo[byte].flags & kLower;
}

uint8_t ToUpper(uint8_t byte)
{
    return kInfo[byte].upper;
}

uint8_t ToLower(uint8_t byte)
{
    return kInfo[byte].lower;
}

std::string Upper(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        ch = char(ToUpper(uint8_t(ch)));
    return out;
}

std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& ch : out)
        ch = char(ToLower(uint8_t(ch)));
    return out;
}

// The order is that of byte values, not of a dictionary: accented capitals sort after Z. When one
// text is the start of the other, the shorter comes first, so "ab" against "ABC" gives -1.
int CompareNoCase(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int ua = ToUpper(uint8_t(a[i]));
        const int ub = ToUpper(uint8_t(b[i]));
        if (ua != ub)
            return ua - ub;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

}  // namespace cp1252
