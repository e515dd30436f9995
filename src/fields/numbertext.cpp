#include "fields/numbertext.h"

#include <charconv>
#include <cmath>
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
