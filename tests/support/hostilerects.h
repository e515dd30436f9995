// Rectangles a damaged or hostile form can hold: reversed, empty, huge, near the int32 limits
// and far off the page; and what a drawing of them may show.
#pragma once

#include <vector>

#include "platform/drawing/geometry.h"

struct HostileRect {
    const char* what;
    RECT rect;
};

// One table for every test that draws, maps or stores such rectangles.
const std::vector<HostileRect>& HostileRects();

// The rectangle with its sides in order.
RECT Ordered(const RECT& r);
// Whether left <= right and top <= bottom.
bool IsOrdered(const RECT& r);
// A rectangle in twips on a canvas of that resolution at zoom 100, in order, as device
// pixels rounded outwards and held to 32 bits.
RECT TwipsToPixels(const RECT& twips, int dpi = 96);
// The rectangle moved by (dx, dy), held to 32 bits.
RECT Moved(const RECT& r, int32_t dx, int32_t dy);
// The smallest rectangle holding both.
RECT Union(const RECT& a, const RECT& b);
// Widened by by on every side, held to 32 bits.
RECT Grown(const RECT& r, int32_t by);
