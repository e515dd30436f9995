/*
 * Turns a number into the text a picture asks for, with one advance width for each character. The
 * picture is first parsed into a list of elements while its placeholders are counted, then the
 * number is rounded to the counted decimals, and a second walk over the elements puts the digits
 * in their places. Integer digits beyond the placeholders get extra elements between the two
 * walks. A fill is expanded last, because its length depends on the width of everything else. The
 * element and digit buffers belong to the thread and are reused from call to call.
 */
#include "fields/numberpicture.h"

#include <algorithm>
#include <cstddef>

#include "document/core/enginestrings.h"
#include "fields/numbertext.h"
#include "platform/strings/stringtable.h"

namespace {

enum class Kind : uint8_t { Digit, Point, Space, Fill, Literal };

struct Element {
    Kind kind;
    char ch;
};

// A fill never takes more characters than this, whatever width it is offered.
constexpr int64_t kMaxFill = 0x7FFF;

char QuoteChar()
{
    // Read on the first call and fixed from then on; an empty table entry gives the double quote.
    static const char quote = [] {
        const std::string_view s = EngineStrings().View(ids::PictureQuote);
        return s.empty() ? '"' : s[0];
    }();
    return quote;
}

// The formatter runs once for every number drawn: its working buffers are kept.
struct Scratch {
    std::vector<Element> elements;
    std::vector<char> digits;
};

Scratch& WorkingBuffers()
{
    // One set for each thread, so that drawing on two threads does not mix elements. The contents
    // hold only until the next call on the same thread.
    thread_local Scratch scratch;
    return scratch;
}

}  // namespace

void RenderPicture(std::string_view picture, bool thousands, double magnitude, const uint16_t* widthTable,
                   const int32_t* available, std::string& text, std::vector<int32_t>& widths)
{
    text.clear();
    widths.clear();
    Scratch& scratch = WorkingBuffers();
    std::vector<Element>& els = scratch.elements;
    els.clear();

    const char quote = QuoteChar();
    bool literal = false, point = false, fill = false, group = thousands;
    size_t intPlaces = 0, fracPlaces = 0;
    size_t firstIntPlace = std::string_view::npos, pointAt = std::string_view::npos;
    for (size_t i = 0; i < picture.size(); ++i) {
        const char c = picture[i];
        if (c == quote) {
            literal = !literal;
            continue;
        }
        if (literal) {
            els.push_back({Kind::Literal, c});
            continue;
        }
        switch (c) {
        case '0':
        case '#':
        case '?':
            if (point) {
                ++fracPlaces;
            } else {
                // Where placeholders are inserted when the number has more integer digits than the
                // picture.
                if (firstIntPlace == std::string_view::npos)
                    firstIntPlace = els.size();
                ++intPlaces;
            }
            els.push_back({Kind::Digit, c});
            break;
        case '.':
            if (!point) {
                point = true;
                pointAt = els.size();
                els.push_back({Kind::Point, c});
            } else {
                els.push_back({Kind::Literal, c});
            }
            break;
        case '_':
            // "_)" gives a space as wide as ")". A "_" that ends the picture has no character to
            // measure and is dropped.
            if (i + 1 < picture.size())
                els.push_back({Kind::Space, picture[++i]});
            break;
        case '*':
            // One fill per picture; a later one is dropped with its character.
            if (i + 1 < picture.size()) {
                ++i;
                if (!fill) {
                    fill = true;
                    els.push_back({Kind::Fill, picture[i]});
                }
            }
            break;
        case kThousandsSeparator:
            group = true;
            break;
        default:
            els.push_back({Kind::Literal, c});
            break;
        }
    }

    // The digits, rounded to the decimals the picture has.
    std::string_view intDigits, fracDigits;
    // A picture without placeholders and point shows its literal text alone, whatever the number.
    if (intPlaces + fracPlaces > 0 || point) {
        const std::string_view all =
            FixedRounded(magnitude, int(std::min<size_t>(fracPlaces, 0x7FFFFF)), scratch.digits);
        const size_t dot = all.find('.');
        intDigits = all.substr(0, dot);
        if (dot != std::string_view::npos)
            fracDigits = all.substr(dot + 1);
        // Zeros in front are left to the placeholders: 0.5 is "0.50" through "0.00" but ".50"
        // through "#.00".
        while (!intDigits.empty() && intDigits.front() == '0')
            intDigits.remove_prefix(1);
        if (intDigits.size() > intPlaces) {
            // Every integer digit is shown: the picture gets the placeholders it lacks.
            const size_t at = firstIntPlace != std::string_view::npos ? firstIntPlace : pointAt;
            // One of the two positions is set, since a picture with neither does not get here.
            // 1234 through "0" gains three elements; all four then take a real digit, so the
            // inserted kind never shows.
            els.insert(els.begin() + std::ptrdiff_t(at), intDigits.size() - intPlaces, Element{Kind::Digit, '#'});
            intPlaces = intDigits.size();
        }
    }
    // Placeholders in front that have no digit. The insertion above keeps this from going below
    // zero.
    const size_t pad = intPlaces - intDigits.size();
    // 1234567 has seven digits and takes (7 - 1) / 3 = 2 separators; 123 takes none.
    const size_t separators = group && !intDigits.empty() ? (intDigits.size() - 1) / 3 : 0;
    size_t fracEnd = fracDigits.size();  // where the zeros at the end begin
    while (fracEnd > 0 && fracDigits[fracEnd - 1] == '0')
        --fracEnd;
    // Zeros at the end of the fraction all follow the first placeholder after the point.
    char fracKind = '0';
    bool pastPoint = false;
    // The first placeholder after the point decides for all zeros at the end: 1.5 is "1.50"
    // through "0.0#" but "1.5" through "0.#0".
    for (const Element& el : els) {
        if (el.kind == Kind::Point) {
            pastPoint = true;
        } else if (pastPoint && el.kind == Kind::Digit) {
            fracKind = el.ch;
            break;
        }
    }

    // Text and widths grow together, so an index means the same character in both.
    const auto put = [&](char c, uint16_t width) {
        text.push_back(c);
        widths.push_back(width);
    };
    // A "#" without a digit writes nothing, not even a width.
    const auto byPlaceholder = [&](char kind) {
        if (kind == '0')
            put('0', widthTable[uint8_t('0')]);
        else if (kind == '?')
            put(' ', widthTable[uint8_t('0')]);
    };
    size_t k = 0, j = 0, fillAt = 0;
    char fillChar = 0;
    bool afterPoint = false;
    for (const Element& el : els) {
        switch (el.kind) {
        case Kind::Digit:
            if (!afterPoint) {
                const size_t left = intPlaces - k;
                // A separator goes before a digit when the count still to come is a multiple of
                // three. The last test keeps separators out of the padding: 1234 through "0000000"
                // has one separator, so six left gives none, three left gives one, and the result
                // is "0001,234".
                if (separators && k > 0 && left % 3 == 0 && left / 3 <= separators)
                    put(kThousandsSeparator, widthTable[uint8_t(kThousandsSeparator)]);
                if (k < pad)
                    byPlaceholder(el.ch);
                else
                    put(intDigits[k - pad], widthTable[uint8_t(intDigits[k - pad])]);
                ++k;
            } else if (j < fracDigits.size()) {
                if (j >= fracEnd)
                    byPlaceholder(fracKind);
                else
                    put(fracDigits[j], widthTable[uint8_t(fracDigits[j])]);
                ++j;
            }
            break;
        case Kind::Point:
            afterPoint = true;
            put('.', widthTable[uint8_t('.')]);
            break;
        case Kind::Space:
            put(' ', widthTable[uint8_t(el.ch)]);
            break;
        case Kind::Fill:
            // Only the place is noted here; the width left over is known after the last element.
            fillAt = text.size();
            fillChar = el.ch;
            break;
        case Kind::Literal:
            put(el.ch, widthTable[uint8_t(el.ch)]);
            break;
        }
    }

    if (fill && available) {
        int64_t total = 0;
        for (int32_t w : widths)
            total += w;
        const int64_t w = widthTable[uint8_t(fillChar)];
        // A fill character without width would divide by zero, and text already too wide gets no
        // fill. With 100 available, 60 used and a width of 7, five characters go in and 5 units
        // stay unused.
        if (w > 0 && *available >= total) {
            const size_t n = size_t(std::min((*available - total) / w, kMaxFill));
            text.insert(fillAt, n, fillChar);
            widths.insert(widths.begin() + std::ptrdiff_t(fillAt), n, int32_t(w));
        }
    }
}
