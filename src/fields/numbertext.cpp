#include "fields/numbertext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

void FormatNumberText(std::string& out, double value, bool percent)
{
    out.clear();
    if (!std::isfinite(value)) {
        char buf[16];
        auto res = std::to_chars(buf, buf + sizeof buf, value);
        out.assign(buf, res.ptr);
    } else {
        // Fixed notation of a double holds at most 309 integer digits.
        std::vector<char> buf(340);
        auto res = std::to_chars(buf.data(), buf.data() + buf.size(), value, std::chars_format::fixed, 10);
        std::string text(buf.data(), res.ptr);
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
