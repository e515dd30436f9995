/*
 * Moves a formula between three forms: typed text, a list of tokens, and stored bytes. Tokenize
 * reads the text from left to right and has the host turn names into ids, so field tokens hold no
 * names and TokensText can show the current ones. EncodeTokens and DecodeTokens mirror each other
 * and must change together. They store the numeric values of token kinds and operators, so
 * renumbering either would make stored formulas read wrongly. Whether the tokens form a valid
 * formula is not checked here.
 */
#include "platform/formula/formulatoken.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/formula/formulafunctions.h"
#include "platform/formula/formulahost.h"
#include "platform/formula/formulamessages.h"
#include "platform/formula/formulavalue.h"

namespace formula {

namespace {

// Unlike isalpha, these comparisons depend on no locale and may be given a negative char. Letters
// outside ASCII cannot be part of a name.
bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Fail(FormulaError& error, size_t position, uint16_t id)
{
    error.position = position;
    error.id = id;
    return false;
}

// Digits at pos, leading zeros dropped; false when there are none or too many for a row.
bool ScanRow(std::string_view text, size_t& pos, std::string& digits)
{
    const size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    if (pos == start)
        return false;
    std::string_view d = text.substr(start, pos - start);
    // Zeros go before the length is checked: 000123 gives 123 and passes, while 123456 has six
    // digits and fails. The last digit is kept, so 000 gives 0.
    while (d.size() > 1 && d.front() == '0')
        d.remove_prefix(1);
    if (d.size() > 5)
        return false;
    digits.assign(d);
    return true;
}

}  // namespace

// Pushes one token for each piece of text that is not blank. On failure, tokens keeps what was
// read before the error. A sign is not part of a number: -5 becomes the operator Sub and the
// number 5.
bool Tokenize(std::string_view text, FormulaHost& host, std::vector<Token>& tokens, FormulaError& error)
{
    tokens.clear();
    size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++pos;
            continue;
        }
        Token token;
        token.position = pos;
        if (IsDigit(c) || (c == '.' && pos + 1 < text.size() && IsDigit(text[pos + 1]))) {
            size_t end = pos;
            while (end < text.size() && IsDigit(text[end]))
                ++end;
            if (end < text.size() && text[end] == '.')
                for (++end; end < text.size() && IsDigit(text[end]);)
                    ++end;
            // The exponent counts only when a digit follows: 2e+3 is one number, while 2e gives
            // the number 2 and then the name e.
            if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
                size_t e = end + 1;
                if (e < text.size() && (text[e] == '+' || text[e] == '-'))
                    ++e;
                if (e < text.size() && IsDigit(text[e])) {
                    while (e < text.size() && IsDigit(text[e]))
                        ++e;
                    end = e;
                }
            }
            double v = 0;
            const auto result = std::from_chars(text.data() + pos, text.data() + end, v, std::chars_format::general);
            if (result.ec != std::errc() || result.ptr != text.data() + end || !std::isfinite(v))
                return Fail(error, pos, msg::BadNumber);
            token.kind = Token::Number;
            token.number = v;
            pos = end;
        } else if (c == '"') {
            // A doubled quote stands for one quote inside the text.
            size_t p = pos + 1;
            // The typed text "a""b" gives a"b. When the closing quote is missing, the error points
            // at the opening one.
            for (;;) {
                if (p >= text.size())
                    return Fail(error, pos, msg::UnclosedText);
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        token.text += '"';
                        p += 2;
                        continue;
                    }
                    break;
                }
                token.text += text[p++];
            }
            token.kind = Token::Text;
            pos = p + 1;
        } else if (IsNameStart(c)) {
            size_t end = pos;
            // A dot belongs to the name only before a letter or underscore: a.b is one name, while
            // a.1 gives the name a and the number .1.
            for (;;) {
                while (end < text.size() && IsNameChar(text[end]))
                    ++end;
                if (end + 1 < text.size() && text[end] == '.' && IsNameStart(text[end + 1]))
                    ++end;
                else
                    break;
            }
            std::string_view name = text.substr(pos, end - pos);
            // Blanks may stand between a function's name and its parenthesis, as in SUM (1), but a
            // [ must follow its name directly.
            size_t after = end;
            while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
                ++after;
            if (after < text.size() && text[after] == '(') {
                const int index = FindFunction(name);
                if (index == 0)
                    return Fail(error, pos, msg::UnknownFunction);
                token.kind = Token::Function;
                token.text = FunctionAt(index)->name;
                // Listed names end with a parenthesis, which is taken off here. pos stops at the
                // end of the name, so the parenthesis in the text becomes a token of its own.
                token.text.pop_back();
                pos = end;
            } else if (end < text.size() && text[end] == '[') {
                size_t p = end + 1;
                std::string first, last;
                if (!ScanRow(text, p, first))
                    return Fail(error, p, msg::BadRange);
                const bool isRange = text.substr(p, 2) == "..";
                if (isRange) {
                    p += 2;
                    if (!ScanRow(text, p, last))
                        return Fail(error, p, msg::BadRange);
                }
                if (p >= text.size() || text[p] != ']')
                    return Fail(error, p, msg::BadRange);
                const std::string base(name);
                if (isRange) {
                    // The reference is put together again from the cleaned rows, so A[02..010]
                    // asks the host for A[2..10]. One the host cannot read is an unknown name; one
                    // it reads but finds not valid is a bad range.
                    uint32_t range = 0;
                    if (!host.ParseRangeRef(base + "[" + first + ".." + last + "]", range))
                        return Fail(error, pos, msg::UnknownName);
                    if (!host.IsValidRange(range))
                        return Fail(error, pos, msg::BadRange);
                    token.kind = Token::Range;
                    token.ref = range;
                } else {
                    uint16_t id = 0;
                    if (!host.FindFieldIdByName(base + "[" + first + "]", id) || id == 0)
                        return Fail(error, pos, msg::UnknownName);
                    token.kind = Token::Field;
                    token.ref = id;
                }
                pos = p + 1;
            } else {
                uint16_t id = 0;
                if (!host.FindFieldIdByName(name, id) || id == 0)
                    return Fail(error, pos, msg::UnknownName);
                token.kind = Token::Field;
                token.ref = id;
                pos = end;
            }
        } else {
            token.kind = Token::Operator;
            // Only < and > look at the next character: <> gives Ne and uses two characters, while
            // < before a digit gives Lt and uses one. At the end of the text n matches nothing.
            const char n = pos + 1 < text.size() ? text[pos + 1] : '\0';
            size_t length = 1;
            switch (c) {
            case '+': token.op = Op::Add; break;
            case '-': token.op = Op::Sub; break;
            case '*': token.op = Op::Mul; break;
            case '/': token.op = Op::Div; break;
            case '^': token.op = Op::Pow; break;
            case '%': token.op = Op::Percent; break;
            case '&': token.op = Op::Concat; break;
            case '=': token.op = Op::Eq; break;
            case '<':
                token.op = n == '>' ? Op::Ne : n == '=' ? Op::Le : Op::Lt;
                length = token.op == Op::Lt ? 1 : 2;
                break;
            case '>':
                token.op = n == '=' ? Op::Ge : Op::Gt;
                length = token.op == Op::Gt ? 1 : 2;
                break;
            case '(': token.kind = Token::Open; break;
            case ')': token.kind = Token::Close; break;
            // Both separators give the same token, and TokensText writes a comma for it: SUM(1;2)
            // comes back as SUM(1,2).
            case ',':
            case ';': token.kind = Token::Comma; break;
            default: return Fail(error, pos, msg::BadCharacter);
            }
            pos += length;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

std::string TokensText(const std::vector<Token>& tokens, FormulaHost& host)
{
    // Indexed by the value of Op, so the order here must follow that enumeration; the empty first
    // entry only fills place 0.
    static constexpr const char* kOps[] = {"", "+", "-", "*", "/", "^", "%", "&", "=", "<>", "<", "<=", ">", ">="};
    std::string out;
    std::string name;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Number: out += NumberText(t.number); break;
        case Token::Text:
            out += '"';
            for (char c : t.text) {
                out += c;
                if (c == '"')
                    out += '"';
            }
            out += '"';
            break;
        case Token::Field:
            // A field that no longer exists shows as a reference that cannot be read back.
            name.clear();
            out += host.CopyFieldName(uint16_t(t.ref), name) && !name.empty() ? name : std::string("#REF");
            break;
        case Token::Range:
            name.clear();
            out += host.GetRangeText(t.ref, name) && !name.empty() ? name : std::string("#REF");
            break;
        case Token::Operator: out += kOps[size_t(t.op)]; break;
        case Token::Function: out += t.text; break;
        case Token::Open: out += '('; break;
        case Token::Close: out += ')'; break;
        case Token::Comma: out += ','; break;
        }
    }
    return out;
}

// Each token is its kind in one byte, then what that kind needs, low byte first. Bytes are added
// to out without clearing it, and a token's position is not stored.
void EncodeTokens(const std::vector<Token>& tokens, std::string& out)
{
    const auto put16 = [&](uint32_t v) { out += char(v & 0xFF); out += char((v >> 8) & 0xFF); };
    for (const Token& t : tokens) {
        out += char(t.kind);
        switch (t.kind) {
        case Token::Number: {
            // The bits of the double are written by shifts, so their order does not depend on the
            // machine: 1.0 gives six bytes of 00, then F0 and 3F.
            uint64_t bits = 0;
            std::memcpy(&bits, &t.number, 8);
            for (int i = 0; i < 8; ++i)
                out += char((bits >> (8 * i)) & 0xFF);
            break;
        }
        case Token::Text:
        case Token::Function:
            put16(uint32_t(t.text.size()));
            out += t.text;
            break;
        case Token::Field: put16(t.ref); break;
        // A ref of 0x00020005 is written as 05 00 02 00; DecodeTokens gets a = 5 and b = 2 and
        // joins them again.
        case Token::Range: put16(t.ref & 0xFFFF); put16(t.ref >> 16); break;
        case Token::Operator: out += char(t.op); break;
        default: break;
        }
    }
}

// Each read first checks how many bytes are left, and an unknown kind gives false. References are
// not looked up in the host, so a field that is gone still decodes. Empty bytes give true and no
// tokens.
bool DecodeTokens(std::string_view bytes, std::vector<Token>& tokens)
{
    tokens.clear();
    size_t pos = 0;
    const auto get16 = [&](uint32_t& v) {
        if (bytes.size() - pos < 2)
            return false;
        // Without the inner casts, a char of 0xFF could extend to all ones and spoil the upper
        // bits.
        v = uint32_t(uint8_t(bytes[pos])) | uint32_t(uint8_t(bytes[pos + 1])) << 8;
        pos += 2;
        return true;
    };
    while (pos < bytes.size()) {
        Token t;
        // Here the position is an offset in the stored bytes, not in a formula's text.
        t.position = pos;
        const uint8_t kind = uint8_t(bytes[pos++]);
        uint32_t a = 0, b = 0;
        switch (kind) {
        case Token::Number: {
            if (bytes.size() - pos < 8)
                return false;
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i)
                bits |= uint64_t(uint8_t(bytes[pos + size_t(i)])) << (8 * i);
            pos += 8;
            std::memcpy(&t.number, &bits, 8);
            if (!std::isfinite(t.number))
                return false;
            break;
        }
        case Token::Text:
        case Token::Function:
            if (!get16(a) || bytes.size() - pos < a)
                return false;
            t.text.assign(bytes.substr(pos, a));
            pos += a;
            if (kind == Token::Function) {
                // A function missing from the list makes the whole formula unreadable. The listed
                // spelling, without its parenthesis, replaces the stored one, as in Tokenize.
                const int index = FindFunction(t.text);
                if (index == 0)
                    return false;
                std::string_view listed = FunctionAt(index)->name;
                t.text.assign(listed.substr(0, listed.size() - 1));
            }
            break;
        case Token::Field:
            if (!get16(a) || a == 0)
                return false;
            t.ref = a;
            break;
        case Token::Range:
            if (!get16(a) || !get16(b))
                return false;
            t.ref = b << 16 | a;
            break;
        case Token::Operator:
            if (pos >= bytes.size())
                return false;
            a = uint8_t(bytes[pos++]);
            // An operator outside this span would index past the table in TokensText.
            if (a < uint32_t(Op::Add) || a > uint32_t(Op::Ge))
                return false;
            t.op = Op(a);
            break;
        case Token::Open:
        case Token::Close:
        case Token::Comma: break;
        default: return false;
        }
        t.kind = Token::Kind(kind);
        tokens.push_back(std::move(t));
    }
    return true;
}

}  // namespace formula
