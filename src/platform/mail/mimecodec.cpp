/*
 * Converts between UTF-8 text and the encoded forms used in mail: base64, quoted-printable,
 * encoded words in headers, and header parameters. For reading, ParseHeaderBlock unfolds raw lines
 * into name and value pairs, and the values then go to ParseMailbox, ParseHeaderParams or
 * DecodeHeaderText, which turn bytes into UTF-8 through CharsetToUtf8. Writing leaves plain ASCII
 * as it is and encodes the rest. Decoding is lenient: malformed pieces mostly stay as literal
 * text, and invalid UTF-8 is read as Windows-1252. The functions share no changing state.
 */
#include "platform/mail/mimecodec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <cstdint>

#include "platform/codepage/cp1252.h"

namespace mail {

namespace {

// Longer than the 75 characters a writer may use, for writers that ignore the limit.
constexpr size_t kMaxEncodedWord = 512;

// A character's position is its 6-bit value; the encoder indexes this table and the decoder builds
// its reverse from it.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Changes ASCII letters only, without the locale, so the bytes of UTF-8 characters pass through
// untouched.
std::string Lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Strict check that decides whether bytes are kept or reread as Windows-1252. Besides broken
// sequences it rejects overlong forms, surrogates and values above 0x10FFFF. For example, C0 AF
// decodes to 0x2F, below the two-byte minimum of 0x80, and fails.
bool IsValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t extra;
        uint32_t min;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            min = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte would be at i + extra, so a character cut off at the end
        // fails here before it is read.
        if (i + extra >= s.size())
            return false;
        // The shift leaves the payload bits of the lead byte: masks 0x1F, 0x0F and 0x07 for one,
        // two and three continuation bytes.
        uint32_t cp = c & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string Latin1ToUtf8(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            // Each Latin-1 byte from 0x80 up is its own code point and takes two bytes: E9 becomes
            // C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The UTF-8 text cut into pieces of at most maxBytes, never inside a character.
std::vector<std::string_view> SplitUtf8(std::string_view s, size_t maxBytes)
{
    std::vector<std::string_view> pieces;
    while (!s.empty()) {
        size_t n = std::min(maxBytes, s.size());
        // Steps back while the next piece would begin with a continuation byte. If a two-byte
        // character starts at offset 44 and the limit is 45, the piece ends at 44.
        while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
            --n;
        // Only continuation bytes were found, so this is not valid UTF-8; cutting at the limit
        // keeps the loop moving.
        if (n == 0)
            n = std::min(maxBytes, s.size());
        pieces.push_back(s.substr(0, n));
        s.remove_prefix(n);
    }
    return pieces;
}

std::string EncodedWords(std::string_view utf8)
{
    // 45 bytes make 60 characters of base64: each word stays within 75 characters.
    std::string out;
    for (std::string_view piece : SplitUtf8(utf8, 45)) {
        // The line break and space fold the header. DecodeHeaderText drops the space between
        // neighbouring words, so the text joins up again.
        if (!out.empty())
            out += "\n ";
        std::string b64 = Base64Encode(piece);
        // Base64Encode ends its output with a line break, which would break the word apart.
        b64.erase(std::remove(b64.begin(), b64.end(), '\n'), b64.end());
        out += "=?UTF-8?B?" + b64 + "?=";
    }
    return out;
}

// A '%' without two hex digits after it stays as it is.
std::string PercentDecode(std::string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Splits at the separator outside double quotes, angle brackets and comments.
std::vector<std::string_view> SplitOutside(std::string_view s, char separator)
{
    // The result has at least one part, even for empty text, and callers rely on this when they
    // take front(). Splitting `a; b="x;y"` at ';' gives `a` and ` b="x;y"`.
    std::vector<std::string_view> parts;
    bool quoted = false;
    int angle = 0;
    int comment = 0;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (quoted) {
            // Skips the escaped character, so \" does not end the quoted text.
            if (c == '\\')
                ++i;
            else if (c == '"')
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '(') {
            ++comment;
        } else if (c == ')' && comment > 0) {
            --comment;
        } else if (c == '<') {
            ++angle;
        } else if (c == '>' && angle > 0) {
            --angle;
        } else if (c == separator && angle == 0 && comment == 0) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(s.substr(std::min(start, s.size())));
    return parts;
}

std::string Unquote(std::string_view s)
{
    // Text not enclosed in quotes comes back trimmed, with its backslashes kept.
    s = Trim(s);
    if (s.size() < 2 || s.front() != '"' || s.back() != '"')
        return std::string(s);
    std::string out;
    for (size_t i = 1; i + 1 < s.size(); ++i) {
        // The bound excludes the closing quote: a backslash right before it has nothing to escape
        // and is kept.
        if (s[i] == '\\' && i + 2 < s.size())
            ++i;
        out += s[i];
    }
    return out;
}

bool IsTokenChar(unsigned char c)
{
    return c > 0x20 && c < 0x7F && std::string_view("()<>@,;:\\\"/[]?=").find(static_cast<char>(c)) == std::string_view::npos;
}

}  // namespace

std::string Base64Encode(std::string_view bytes)
{
    const size_t groups = (bytes.size() + 2) / 3;
    const size_t lines = (groups + 18) / 19;  // 19 groups make a line of 76
    // Exact size, so the loop writes without growing the string: 58 bytes make 20 groups on 2
    // lines, 80 characters plus 2 line breaks.
    std::string out(groups * 4 + lines, '\0');
    char* o = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t column = 0;
    for (size_t i = 0; i < n; i += 3) {
        // Missing bytes count as zero and their characters become '='. The single byte 0x41 gives
        // the values 16 and 16, so "QQ==".
        const uint32_t b1 = i + 1 < n ? in[i + 1] : 0;
        const uint32_t b2 = i + 2 < n ? in[i + 2] : 0;
        const uint32_t v = (uint32_t{in[i]} << 16) | (b1 << 8) | b2;
        *o++ = kAlphabet[(v >> 18) & 63];
        *o++ = kAlphabet[(v >> 12) & 63];
        *o++ = i + 1 < n ? kAlphabet[(v >> 6) & 63] : '=';
        *o++ = i + 2 < n ? kAlphabet[v & 63] : '=';
        if (++column == 19) {
            *o++ = '\n';
            column = 0;
        }
    }
    // A partly filled last line is ended too, so any output that is not empty ends with a line
    // break.
    if (column > 0)
        *o++ = '\n';
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

// White space is skipped anywhere and missing padding is accepted. It fails on a character outside
// the alphabet, on data after '=', and on a single leftover character, whose 6 bits cannot make a
// byte.
std::optional<std::string> Base64Decode(std::string_view text)
{
    // -1: outside the alphabet; -2: white space; -3: padding.
    static const std::array<int8_t, 256> kValues = [] {
        std::array<int8_t, 256> values{};
        values.fill(-1);
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
        for (unsigned char c : {' ', '\t', '\r', '\n'})
            values[c] = -2;
        values['='] = -3;
        return values;
    }();
    // Three bytes for each four characters, plus room for the one or two bytes of an incomplete
    // last group.
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    uint32_t acc = 0;
    int count = 0;
    bool padded = false;
    for (char ch : text) {
        const int v = kValues[static_cast<unsigned char>(ch)];
        if (v >= 0) {
            if (padded)
                return std::nullopt;
            acc = (acc << 6) | static_cast<uint32_t>(v);
            if (++count == 4) {
                out[length] = static_cast<char>((acc >> 16) & 0xFF);
                out[length + 1] = static_cast<char>((acc >> 8) & 0xFF);
                out[length + 2] = static_cast<char>(acc & 0xFF);
                length += 3;
                acc = 0;
                count = 0;
            }
        } else if (v == -3) {
            padded = true;
        } else if (v == -1) {
            return std::nullopt;
        }
    }
    if (count == 1)
        return std::nullopt;
    // Two leftover characters hold 12 bits, of which the low 4 are filler: "QQ" gives 0x410,
    // shifted to 0x41. Three hold 18 bits, with 2 of filler.
    if (count == 2) {
        out[length++] = static_cast<char>((acc >> 4) & 0xFF);
    } else if (count == 3) {
        out[length++] = static_cast<char>((acc >> 10) & 0xFF);
        out[length++] = static_cast<char>((acc >> 2) & 0xFF);
    }
    out.resize(length);
    return out;
}

std::string QuotedPrintableDecode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '=') {
            out += text[i];
            continue;
        }
        // An '=' at a line end is a soft break: both vanish and the lines join. An '=' followed by
        // neither a break nor two hex digits is kept, so decoding cannot fail.
        if (i + 1 < text.size() && text[i + 1] == '\n') {
            i += 1;
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
        } else if (i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += '=';
        }
    }
    return out;
}

std::string EncodeHeaderText(std::string_view utf8, size_t headerNameLength)
{
    // Line breaks fall outside the plain range, so a text holding one is encoded and cannot start
    // a new header line. A literal "=?" is encoded too, or a reader could take it for an encoded
    // word.
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) { return c >= 0x20 && c < 0x7F; }) &&
                       utf8.find("=?") == std::string_view::npos && headerNameLength + utf8.size() <= 998;
    return plain ? std::string(utf8) : EncodedWords(utf8);
}

std::string EncodeDisplayName(std::string_view utf8)
{
    // Characters with a meaning in address lists, such as the comma, dot, quote and parentheses,
    // are not in the plain set, so the name needs no quoting: "Doe, Jane" is encoded because of
    // its comma. Spaces at either end also force encoding, since readers trim them.
    const bool plain = !utf8.empty() && utf8.front() != ' ' && utf8.back() != ' ' && utf8.size() <= 900 &&
                       std::all_of(utf8.begin(), utf8.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                                  std::string_view(" !#$%&'*+-/=^_`{|}~").find(c) != std::string_view::npos;
                       }) &&
                       utf8.find("=?") == std::string_view::npos;
    return plain ? std::string(utf8) : EncodedWords(utf8);
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset)
{
    const std::string cs = Lower(Trim(charset));
    if (cs == "iso-8859-1" || cs == "latin1" || cs == "iso8859-1")
        return Latin1ToUtf8(bytes);
    if (cs == "windows-1252" || cs == "cp1252")
        return cp1252::ToUtf8(bytes);
    // Reached for UTF-8, for an empty charset and for every name not handled above. The bytes are
    // kept if they are valid UTF-8, otherwise read as Windows-1252.
    return IsValidUtf8(bytes) ? std::string(bytes) : cp1252::ToUtf8(bytes);
}

std::string DecodeHeaderText(std::string_view text)
{
    std::string out;
    // White space is held back until the next item is known: between two encoded words it is
    // dropped, elsewhere it is written. So "=?UTF-8?Q?a?= =?UTF-8?Q?b?=" gives "ab", while "a
    // =?UTF-8?Q?b?=" gives "a b".
    std::string pendingSpace;
    bool lastWasWord = false;
    size_t i = 0;
    while (i < text.size()) {
        // =?charset?X?text?=
        if (text.compare(i, 2, "=?") == 0) {
            // Encoded words are short: looking no further keeps a run of stray "=?" linear.
            const std::string_view window = text.substr(0, std::min(text.size(), i + kMaxEncodedWord));
            const size_t q1 = window.find('?', i + 2);
            const size_t q2 = q1 == std::string_view::npos ? q1 : window.find('?', q1 + 1);
            // Starting after q2 matters for a payload such as "=41": its '=' together with the '?'
            // before it would otherwise look like the end.
            const size_t end = q2 == std::string_view::npos ? q2 : window.find("?=", q2 + 1);
            // The kind must be exactly one character between its question marks.
            if (end != std::string_view::npos && q2 == q1 + 2) {
                std::string_view charset = text.substr(i + 2, q1 - i - 2);
                if (const size_t star = charset.find('*'); star != std::string_view::npos)
                    charset = charset.substr(0, star);  // a language tag
                const char kind = text[q1 + 1];
                const std::string_view payload = text.substr(q2 + 1, end - q2 - 1);
                std::optional<std::string> bytes;
                if (kind == 'B' || kind == 'b') {
                    bytes = Base64Decode(payload);
                } else if (kind == 'Q' || kind == 'q') {
                    std::string p(payload);
                    // In this form '_' stands for a space. Replacing it before decoding leaves a
                    // real underscore, written "=5F", intact.
                    std::replace(p.begin(), p.end(), '_', ' ');
                    bytes = QuotedPrintableDecode(p);
                }
                // An unknown kind or broken base64 leaves bytes empty, and the word is then copied
                // as ordinary text.
                if (bytes) {
                    if (!lastWasWord)
                        out += pendingSpace;
                    pendingSpace.clear();
                    out += CharsetToUtf8(*bytes, charset);
                    lastWasWord = true;
                    i = end + 2;
                    continue;
                }
            }
        }
        if (text[i] == ' ' || text[i] == '\t') {
            pendingSpace += text[i];
            ++i;
            continue;
        }
        size_t next = i;
        while (next < text.size() && text[next] != ' ' && text[next] != '\t' && text.compare(next, 2, "=?") != 0)
            ++next;
        // The scan stops at once only when it stands on "=?"; stepping over both characters
        // ensures progress.
        if (next == i)
            next = i + 2;  // an "=?" that begins no encoded word
        out += pendingSpace;
        pendingSpace.clear();
        const std::string_view raw = text.substr(i, std::min(next, text.size()) - i);
        // Raw 8-bit text in a header names no charset, so each run is judged by itself.
        out += IsValidUtf8(raw) ? std::string(raw) : cp1252::ToUtf8(raw);
        lastWasWord = false;
        i = std::min(next, text.size());
    }
    out += pendingSpace;
    return out;
}

// Gives nothing when the data is empty or the first line is not a header. Otherwise the headers
// end at an empty line, at a line that is no header, or at the end of the data, and bodyOffset
// says where the body starts.
std::optional<HeaderBlock> ParseHeaderBlock(std::string_view data)
{
    HeaderBlock block;
    size_t pos = 0;
    bool first = true;
    while (pos < data.size()) {
        // A last line without its line end is read too; the block is then not complete.
        const size_t eol = std::min(data.find('\n', pos), data.size());
        std::string_view line = data.substr(pos, eol - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty()) {
            if (first)
                return std::nullopt;
            block.bodyOffset = std::min(eol + 1, data.size());
            block.complete = true;
            return block;
        }
        // A folded line is appended with its leading white space, so "a" followed by " b" becomes
        // "a b". The check on first ensures there is a header to append to.
        if ((line.front() == ' ' || line.front() == '\t') && !first) {
            block.headers.back().value += std::string(line);
        } else {
            const size_t colon = line.find(':');
            // The name must be printable ASCII without spaces, so prose that merely contains a
            // colon further on is not taken for a header.
            const bool named = colon != std::string_view::npos && colon > 0 &&
                               std::all_of(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(colon),
                                           [](char c) { return c > 0x20 && c < 0x7F; });
            if (!named) {
                if (first)
                    return std::nullopt;
                // No empty line: the body begins here, unless the line was cut off.
                block.complete = eol < data.size();
                // A full line without a header name belongs to the body, which starts at that
                // line. A line cut off by the end of the data may be half a header, so it is left
                // out of the body.
                block.bodyOffset = block.complete ? pos : data.size();
                return block;
            }
            block.headers.push_back({std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1)))});
        }
        first = false;
        pos = eol + 1;
    }
    if (first)
        return std::nullopt;
    block.bodyOffset = data.size();
    return block;
}

// The first header of that name wins. The pointer leads into the vector and holds only while the
// vector is unchanged.
const std::string* FindHeader(const std::vector<MimeHeader>& headers, std::string_view name)
{
    for (const MimeHeader& h : headers)
        if (EqualsNoCase(h.name, name))
            return &h.value;
    return nullptr;
}

// The comparison is exact, and ParseHeaderParams stores names in lower case, so name must be lower
// case as well.
const std::string* HeaderParams::Find(std::string_view name) const
{
    for (const auto& [key, value] : params)
        if (key == name)
            return &value;
    return nullptr;
}

// Plain parameters are stored as they come; names with '*' are collected by base name and joined
// afterwards. For `filename*0*=UTF-8''%C3%A9; filename*1=".txt"` the pieces are "é" and ".txt",
// and the result is one parameter, filename, with the value "é.txt".
HeaderParams ParseHeaderParams(std::string_view text)
{
    HeaderParams result;
    const std::vector<std::string_view> parts = SplitOutside(text, ';');
    result.value = Lower(Trim(parts.front()));
    // RFC 2231 pieces: base name -> (index, encoded, text)
    struct Piece {
        int index;
        bool encoded;
        std::string text;
    };
    std::vector<std::pair<std::string, std::vector<Piece>>> extended;
    // Maps a base name to its place in extended, which keeps the order of first appearance without
    // a linear search for each piece.
    std::map<std::string, size_t> extendedIndex;
    for (size_t i = 1; i < parts.size(); ++i) {
        const std::string_view part = Trim(parts[i]);
        const size_t eq = part.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string name = Lower(Trim(part.substr(0, eq)));
        std::string value = Unquote(part.substr(eq + 1));
        const size_t star = name.find('*');
        if (star == std::string::npos) {
            result.params.emplace_back(name, DecodeHeaderText(value));
            continue;
        }
        const std::string base = name.substr(0, star);
        std::string_view rest = std::string_view(name).substr(star + 1);
        bool encoded = false;
        int index = 0;
        // A closing '*' marks percent-encoded text; what is left of the suffix is the piece
        // number. "name*" alone is a single encoded piece with index 0.
        if (!rest.empty() && rest.back() == '*') {
            encoded = true;
            rest.remove_suffix(1);
        } else if (rest.empty()) {
            encoded = true;  // "name*="
        }
        if (!rest.empty()) {
            if (std::from_chars(rest.data(), rest.data() + rest.size(), index).ec != std::errc() || index < 0 ||
                index > 999)
                continue;
        }
        const auto [slot, added] = extendedIndex.emplace(base, extended.size());
        if (added)
            extended.push_back({base, {}});
        extended[slot->second].second.push_back({index, encoded, std::move(value)});
    }
    std::map<std::string, size_t> plainIndex;
    // emplace keeps the first of repeated names, the one Find returns, so that is the one an
    // extended value replaces.
    for (size_t i = 0; i < result.params.size(); ++i)
        plainIndex.emplace(result.params[i].first, i);
    for (auto& [base, pieces] : extended) {
        // Pieces may arrive in any order; those with equal numbers keep the order of the header.
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.index < b.index; });
        std::string charset;
        std::string bytes;
        for (size_t k = 0; k < pieces.size(); ++k) {
            std::string_view t = pieces[k].text;
            // Only the first piece carries the charset'language' prefix. Without both quotes the
            // text is used whole and the charset stays empty.
            if (k == 0 && pieces[k].encoded) {
                const size_t q1 = t.find('\'');
                const size_t q2 = q1 == std::string_view::npos ? q1 : t.find('\'', q1 + 1);
                if (q2 != std::string_view::npos) {
                    charset = std::string(t.substr(0, q1));
                    t = t.substr(q2 + 1);
                }
            }
            // Bytes are joined before the charset conversion because a character may be split
            // between two pieces.
            bytes += pieces[k].encoded ? PercentDecode(t) : std::string(t);
        }
        // An extended value wins over a plain one of the same name.
        std::string decoded = CharsetToUtf8(bytes, charset);
        if (const auto plain = plainIndex.find(base); plain != plainIndex.end())
            result.params[plain->second].second = std::move(decoded);
        else
            result.params.emplace_back(base, std::move(decoded));
    }
    return result;
}

std::string EncodeParam(std::string_view name, std::string_view utf8)
{
    // Quotes and backslashes are excluded so that the quoted form needs no escaping. Empty or long
    // values and anything beyond printable ASCII take the extended form: "é.txt" ends as
    // UTF-8''%C3%A9.txt.
    const bool plain = !utf8.empty() && utf8.size() <= 200 && std::all_of(utf8.begin(), utf8.end(), [](char c) {
        return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
    });
    if (plain)
        return std::string(name) + "=\"" + std::string(utf8) + "\"";
    std::string out = std::string(name) + "*=UTF-8''";
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        // These three are token characters but have a meaning of their own in the extended form,
        // so they are escaped as well.
        if (IsTokenChar(c) && c != '*' && c != '\'' && c != '%') {
            out += ch;
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Reads only the first mailbox of a list, in one of three shapes: a name before an address in
// angle brackets, an address followed by the name in parentheses, or a bare address, which leaves
// the name empty.
Mailbox ParseMailbox(std::string_view text)
{
    Mailbox box;
    const std::string_view first = Trim(SplitOutside(text, ',').front());
    const size_t lt = first.find('<');
    const size_t gt = lt == std::string_view::npos ? lt : first.find('>', lt);
    if (gt != std::string_view::npos) {
        box.address = std::string(Trim(first.substr(lt + 1, gt - lt - 1)));
        // Quotes are removed before decoding, so encoded words inside a quoted name are decoded
        // too.
        box.name = DecodeHeaderText(Unquote(first.substr(0, lt)));
    } else {
        const size_t open = first.find('(');
        // The last ')' is taken so that nested parentheses stay inside the name.
        const size_t close = open == std::string_view::npos ? open : first.rfind(')');
        if (close != std::string_view::npos && close > open) {
            box.name = DecodeHeaderText(Trim(first.substr(open + 1, close - open - 1)));
            box.address = std::string(Trim(first.substr(0, open)));
        } else {
            box.address = std::string(first);
        }
    }
    box.name = std::string(Trim(box.name));
    return box;
}

// Gives "YYYY/MM/DD hh:mm" from the clock time written in the header; the zone is not read, so no
// conversion takes place. Text that does not fit gives an empty string.
std::string FormatDateReceived(std::string_view dateHeader)
{
    std::string_view s = Trim(dateHeader);
    if (const size_t comma = s.find(','); comma != std::string_view::npos)
        s = Trim(s.substr(comma + 1));
    // Takes the next word off the front of s, so the order of the calls follows the order of the
    // fields. At the end it gives an empty word, which number rejects.
    auto word = [&s]() {
        s = Trim(s);
        size_t n = 0;
        while (n < s.size() && !IsSpace(s[n]))
            ++n;
        std::string_view w = s.substr(0, n);
        s.remove_prefix(n);
        return w;
    };
    auto number = [](std::string_view w, int& out) {
        // The number must reach the end of the word, so "5th" fails. A minus sign is accepted
        // here, hence the range checks by the callers.
        return !w.empty() && std::from_chars(w.data(), w.data() + w.size(), out).ptr == w.data() + w.size();
    };
    static constexpr std::array<std::string_view, 12> kMonths = {"jan", "feb", "mar", "apr", "may", "jun",
                                                                 "jul", "aug", "sep", "oct", "nov", "dec"};
    int day = 0, year = 0, hour = 0, minute = 0;
    if (!number(word(), day) || day < 1 || day > 31)
        return {};
    const std::string month = Lower(word());
    // Three letters decide, so "March" and "Sept" are accepted too.
    const auto m = std::find(kMonths.begin(), kMonths.end(), std::string_view(month).substr(0, 3));
    if (month.size() < 3 || m == kMonths.end())
        return {};
    if (!number(word(), year) || year < 0 || year > 9999)
        return {};
    // Short years are widened: 24 becomes 2024, 99 becomes 1999, and the three-digit 124 becomes
    // 2024.
    if (year < 50)
        year += 2000;
    else if (year < 1000)
        year += 1900;
    const std::string_view time = word();
    const size_t colon = time.find(':');
    if (colon == std::string_view::npos || !number(time.substr(0, colon), hour) || hour > 23)
        return {};
    std::string_view rest = time.substr(colon + 1);
    // Seconds are cut off without being checked.
    if (const size_t c2 = rest.find(':'); c2 != std::string_view::npos)
        rest = rest.substr(0, c2);
    if (!number(rest, minute) || minute > 59 || hour < 0 || minute < 0)
        return {};
    char buf[32];
    auto put = [&buf](size_t at, int value, int width) {
        // Fills digits from the right, which gives the leading zeros: 5 in width 2 becomes "05".
        for (int k = width - 1; k >= 0; --k) {
            buf[at + static_cast<size_t>(k)] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    };
    put(0, year, 4);
    buf[4] = '/';
    put(5, static_cast<int>(m - kMonths.begin()) + 1, 2);
    buf[7] = '/';
    put(8, day, 2);
    buf[10] = ' ';
    put(11, hour, 2);
    buf[13] = ':';
    put(14, minute, 2);
    // The buffer has no terminating NUL, so the length is given: 16 characters from the year to
    // the minutes.
    return std::string(buf, 16);
}

}  // namespace mail
