/*
 * Splits text into lines and then either measures them into the rectangle or draws them from its
 * top left corner. Prefix characters are removed first, so the line offsets and the place of the
 * underlined character all refer to the stripped text. BreakParagraph receives one paragraph at a
 * time and appends to a shared list of lines, which both the measuring and the drawing walk.
 */
#include "platform/drawing/drawtext.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/drawing/cdc.h"

namespace {

struct Line {
    size_t begin = 0;
    size_t end = 0;       // what is drawn
    size_t measured = 0;  // the end less the spaces at a break
};

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

int32_t Extent(const CDC* dc, std::string_view text, size_t begin, size_t end)
{
    return end > begin ? dc->GetTextExtent(text.substr(begin, end - begin)).cx : 0;
}

// One paragraph [begin, end) into lines no wider than width where the words allow.
void BreakParagraph(const CDC* dc, std::string_view text, size_t begin, size_t end, bool wordBreak,
                    int32_t width, std::vector<Line>& lines)
{
    if (!wordBreak || begin == end) {
        // An empty paragraph also yields a line, so blank lines keep their height.
        lines.push_back(Line{begin, end, end});
        return;
    }
    size_t start = begin;
    while (start < end) {
        size_t lineEnd = start;
        size_t at = start;
        while (at < end) {
            size_t wordEnd = at;
            // A word is tried together with the spaces before it, since those count towards the
            // width once the word joins the line.
            while (wordEnd < end && text[wordEnd] == ' ')
                ++wordEnd;
            while (wordEnd < end && text[wordEnd] != ' ')
                ++wordEnd;
            // The first word stays on the line however wide it is.
            if (lineEnd != start && Extent(dc, text, start, wordEnd) > width)
                break;
            lineEnd = wordEnd;
            at = wordEnd;
        }
        size_t measured = lineEnd;
        while (measured > start && text[measured - 1] == ' ')
            --measured;
        // Spaces at a break stay with the line they end. If only "ab cd" of "ab cd  ef" fits, the
        // line is begin 0, end 7, measured 5, and the next starts at "ef".
        size_t next = lineEnd;
        while (next < end && text[next] == ' ')
            ++next;
        lines.push_back(Line{start, next, measured});
        start = next;
    }
}

}  // namespace

int32_t DrawText(CDC* dc, std::string_view source, RECT* rect, unsigned format)
{
    if (!dc || !rect)
        return 0;

    // Mnemonic prefixes out, the underlined character's place kept.
    std::string text;
    size_t underlined = std::string::npos;
    if (format & DT_NOPREFIX) {
        text.assign(source);
    } else {
        text.reserve(source.size());
        for (size_t i = 0; i < source.size(); ++i) {
            if (source[i] == '&') {
                // "&File" becomes "File" with place 0 underlined, "&&" becomes a plain "&", and a
                // lone "&" at the end is dropped. With several prefixes the last one wins.
                if (++i == source.size())
                    break;
                if (source[i] != '&' && !IsLineEnd(source[i]))
                    underlined = text.size();
            }
            text.push_back(source[i]);
        }
    }

    const int32_t width = rect->right - rect->left;
    std::vector<Line> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && !IsLineEnd(text[end]))
            ++end;
        BreakParagraph(dc, text, at, end, (format & DT_WORDBREAK) != 0, width, lines);
        at = end;
        // "\r\n" counts as one break. A break at the very end adds no line: "a\n" gives one line,
        // "a\n\nb" three.
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
    }

    TEXTMETRIC tm;
    dc->GetTextMetrics(&tm);
    const int32_t lineHeight = tm.tmHeight;
    // The line count is capped so that the product fits int32_t; max keeps a line height of 0 from
    // dividing by zero.
    const int32_t height = int32_t(std::min<size_t>(lines.size(), 0x7FFFFFFF / std::max(lineHeight, 1))) * lineHeight;

    // Measuring returns before anything is drawn; only the right and bottom edges change.
    if (format & DT_CALCRECT) {
        int32_t widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, Extent(dc, text, line.begin, line.measured));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    const bool clip = !(format & DT_NOCLIP);
    // The clip is narrowed on a saved state, which RestoreDC(-1) brings back after the loop;
    // nothing may return in between.
    if (clip) {
        dc->SaveDC();
        dc->IntersectClipRect(*rect);
    }
    int32_t y = rect->top;
    for (const Line& line : lines) {
        // Lines below the rectangle are skipped only when clipping, and the full height is still
        // returned.
        if (y >= rect->bottom && clip)
            break;
        std::string_view drawn = std::string_view(text).substr(line.begin, line.end - line.begin);
        dc->TextOut(rect->left, y, drawn);
        // Without a mnemonic underlined is npos, which is below no line end, so the test fails for
        // each line.
        if (underlined >= line.begin && underlined < line.end) {
            const int32_t x = rect->left + Extent(dc, text, line.begin, underlined);
            const int32_t w = Extent(dc, text, underlined, underlined + 1);
            const int32_t under = y + tm.tmAscent + 1;
            dc->FillSolidRect(RECT{x, under, x + w, under + 1}, dc->GetTextColor());
        }
        y += lineHeight;
    }
    if (clip)
        dc->RestoreDC(-1);
    return height;
}
