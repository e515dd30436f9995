/*
 * Supplies awkward rectangles and the reference arithmetic that predicts where they land. Sums and
 * products are done in 64 bits and brought back by Held, so sides at the int32 limits saturate
 * instead of overflowing. TwipsToPixels orders its input first; Moved, Union and Grown take the
 * sides as they come.
 */
#include "support/hostilerects.h"

#include <algorithm>
#include <climits>

const std::vector<HostileRect>& HostileRects()
{
    static const std::vector<HostileRect> rects = {
        {"empty at the origin", {0, 0, 0, 0}},
        {"a point on the page", {150, 150, 150, 150}},
        {"reversed", {900, 800, 100, 50}},
        {"the whole range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}},
        {"the whole range reversed", {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}},
        {"at the upper limit", {INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX}},
        {"from the page to the upper limit", {150, 150, INT32_MAX, INT32_MAX - 7}},
        {"at the lower limit", {INT32_MIN, INT32_MIN, INT32_MIN + 10, INT32_MIN + 10}},
        {"reversed across the range", {INT32_MAX - 5, 0, INT32_MIN + 5, 10}},
        {"far off the page", {1000000000, 1000000000, 1000000100, 1000000100}},
        {"the whole range, left and right swapped", {INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX}},
        {"far to the right", {1500000000, 0, 1500000015, 15}},
        {"thin and wide", {-100000, 5, 100000, 7}},
        {"a line across the range", {INT32_MIN, 300, INT32_MAX, 300}},
        {"a column across the range", {300, INT32_MIN, 300, INT32_MAX}},
    };
    return rects;
}

RECT Ordered(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

bool IsOrdered(const RECT& r)
{
    return r.left <= r.right && r.top <= r.bottom;
}

namespace {

int32_t Held(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Division in C++ truncates towards zero, so a negative inexact quotient needs one less: -7 / 2
// gives -3, and this gives -4.
int64_t FloorDiv(int64_t a, int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

RECT TwipsToPixels(const RECT& twips, int dpi)
{
    const RECT r = Ordered(twips);
    auto down = [dpi](int32_t v) { return Held(FloorDiv(int64_t(v) * dpi, 1440)); };
    // Negating twice turns the floor into a ceiling. At 96 dpi, 20 twips are 1.33 pixels: down
    // gives 1, up gives 2.
    auto up = [dpi](int32_t v) { return Held(-FloorDiv(-int64_t(v) * dpi, 1440)); };
    return RECT{down(r.left), down(r.top), up(r.right), up(r.bottom)};
}

RECT Moved(const RECT& r, int32_t dx, int32_t dy)
{
    // Each side is held by itself, so a rectangle pushed against a limit gets narrower.
    return RECT{Held(int64_t(r.left) + dx), Held(int64_t(r.top) + dy), Held(int64_t(r.right) + dx),
                Held(int64_t(r.bottom) + dy)};
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty rectangle still counts: {0, 0, 0, 0} stretches the result to the origin.
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Grown(const RECT& r, int32_t by)
{
    return RECT{Held(int64_t(r.left) - by), Held(int64_t(r.top) - by), Held(int64_t(r.right) + by),
                Held(int64_t(r.bottom) + by)};
}
