// DrawText: a text laid out in a rectangle, broken into lines at its line ends and, on request,
// between words so that it fits the rectangle's width; or only measured. Left-aligned from the
// top, as the popups and captions that use it draw their texts. Text is Windows-1252.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/drawing/geometry.h"

class CDC;

inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

// Draws with the context's font, text colour and background mode, clipped to the rectangle
// unless DT_NOCLIP. Without DT_NOPREFIX an ampersand underlines the character after it and
// "&&" stands for one. With DT_CALCRECT nothing is drawn: the rectangle's right becomes the
// widest line's end and its bottom the last line's. Answers the height of the lines (logical
// units). A word wider than the rectangle keeps a line of its own and runs past the edge.
int32_t DrawText(CDC* dc, std::string_view text, RECT* rect, unsigned format);
