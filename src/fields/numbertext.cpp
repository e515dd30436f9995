#include "fields/numbertext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstddef>
#include <system_error>
#include <vector>

namespace {

// Whether the value lies exactly halfway between two neighbours at that many decimals: a
// binary fraction of n bits has exactly n decimals, the last of them a 5.
bool IsHalfway(double value, int decimals)
{
    if (!std::isfinite(value) || value == std::trunc(value))
        return false;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    int64_t bits = int64_t(53) - exponent;  // binary digits after the point
    while (mantissa && !(mantissa & 1)) {
        mantissa >>= 1;
        --bits;
    }
    return bits == int64_t(decimals) + 1;
}

}  // namespace

std::string_view FixedRounded(double value, int decimals, std::vector<char>& buf)
{
    if (decimals < 0)
        decimals = 0;
    const bool halfway = IsHalfway(value, decimals);
    // Fixed notation of a double holds at most 309 integer digits.
    buf.resize(size_t(decimals) + 330);
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed,
                                   halfway ? decimals + 1 : decimals);
    if (res.ec != std::errc())
        return {};
    size_t n = size_t(res.ptr - buf.data());
    if (!halfway)
        return std::string_view(buf.data(), n);
    // The exact digits end in the 5: drop it (and a point left last) and add one unit.
    --n;
    if (buf[n - 1] == '.')
        --n;
    size_t i = n;
    while (i > 0) {
        char& c = buf[--i];
        if (c == '.')
            continue;
        if (c < '0' || c > '9') {
            ++i;
            break;
        }
        if (c != '9') {
            ++c;
            return std::string_view(buf.data(), n);
        }
        c = '0';
        if (i == 0)
            break;
    }
    // Carried past the first digit: a 1 goes in front of it (after a sign).
    buf.insert(buf.begin() + std::ptrdiff_t(i), '1');
    return std::string_view(buf.data(), n + 1);
}

void FormatNumberText(std::string& out, double value, bool percent)
{
    out.clear();
    if (!std::isfinite(value)) {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.assign(buf, res.ptr);
    } else {
        std::vector<char> buf;
        std::string text(FixedRounded(value, 10, buf));
        size_t end = text.size();
        while (end > 0 && text[end - 1] == '0')
            --end;
        if (end > 0 && text[end - 1] == '.')
            --end;
        text.resize(end);
        if (text == "-0" || text.empty())
            text.assign(1, '0');
        out = std::move(text);
    }
    if (percent)
        out += '%';
}

std::string FormatShortNumber(double value)
{
    // With a precision, the general form is printf's "%.*g" exactly.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    return std::string(buf, res.ptr);
}

bool ReadLeadingNumber(std::string_view text, double& out)
{
    out = 0.0;
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // Only digits, a point and an exponent: from_chars would also take "inf" and "nan".
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    if (first == last || !(std::isdigit(uint8_t(*first)) || *first == '.'))
        return false;
    double value = 0.0;
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec != std::errc() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

void StripThousands(std::string& text)
{
    if (text.size() >= 118)
        return;
    text.erase(std::remove(text.begin(), text.end(), kThousandsSeparator), text.end());
}

bool IsCurrencySign(char c)
{
    return c == '$' || uint8_t(c) == 0xA3;
}
