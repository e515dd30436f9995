// What the value types share to paint a value: the message drawn in place of an invalid value,
// and one text drawn through the editor facade into a value rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class VIEWDC;

// The message of the error id, or the general invalid-value message when the table has none.
std::string ErrorValueText(uint16_t errorId);

// Draws the text into the rectangle (clipped to it on a screen), leaving the device as it was;
// the result is the facade's. lineHeight 0xFFFF: no fixed line height.
bool DrawValueText(VIEWDC* dc, const RECT& rect, const std::string& text, FCHARFMT format, uint8_t alignment,
                   uint16_t lineHeight);
