// The picture language of number formats: digit placeholders ("0" shown, "#" left out, "?" a
// space as wide as a digit), the decimal point, "_" spaces as wide as the next character, a
// "*" fill, literal text between quote strings, and grouping by thousands. The text comes
// with the advance width of every character, so that a field draws it in one call with exact
// spacing at any zoom.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writes a non-negative finite magnitude through the picture. widthTable holds the advance
// of each of the 256 characters; available (or null) is the width a fill may take up. text
// and widths are replaced and grow as they need. A "," outside literal text is not shown: it
// asks for grouping, as the thousands flag does. A character the language gives no meaning
// is shown as it is.
void RenderPicture(std::string_view picture, bool thousands, double magnitude, const uint16_t* widthTable,
                   const int32_t* available, std::string& text, std::vector<int32_t>& widths);
