/*
 * Works out which pixels ellipses, rounded rectangles and polygons cover, as spans of one row with
 * the left column included and the right one excluded. A pixel counts when its centre lies in the
 * shape; coordinates are doubled so that centres are whole numbers. Spans come out row by row
 * downwards and, within a row, from left to right. SplitOutline and ToRegion find neighbouring
 * rows by their place in the list, so they need that order kept.
 */
#include "platform/drawing/shapespans.h"

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using Wide = __int128;

// Plain division rounds towards zero, which would shift shapes at negative coordinates: -3 has to
// give -2 here, and -1 in CeilDiv2.
int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
int64_t CeilDiv2(int64_t v) { return -FloorDiv2(-v); }

// The largest u >= 0 with u^2 H^2 <= W^2 (H^2 - dy^2), |dy| < H: how far, in doubled units, a
// pixel centre may lie from the centre line of the ellipse on a row dy doubled units from its
// middle.
int64_t MaxOffset(int64_t w, int64_t h, int64_t dy)
{
    const long double ratio = static_cast<long double>(dy) / static_cast<long double>(h);
    const long double guess = static_cast<long double>(w) * std::sqrt(std::max<long double>(0, 1 - ratio * ratio));
    // Up to this size the products below stay within 2^120 and fit in 128 bits. Sides near 2^32
    // would overflow them, so there the floating-point guess is taken as it is.
    constexpr int64_t kExactLimit = int64_t(1) << 30;
    if (w > kExactLimit || h > kExactLimit)
        return int64_t(std::floor(guess));
    const Wide h2 = Wide(h) * h;
    const Wide bound = Wide(w) * w * (h2 - Wide(dy) * dy);
    // The guess may be off by rounding; the two loops move it to the exact answer. For w = h = 4
    // and dy = 3, u * u * 16 may be at most 112, so u is 2.
    int64_t u = std::clamp<int64_t>(int64_t(guess), 0, w);
    while (u > 0 && Wide(u) * u * h2 > bound)
        --u;
    while (u < w && Wide(u + 1) * (u + 1) * h2 <= bound)
        ++u;
    return u;
}

// The pixels of row y of the ellipse inscribed in [l, l + w) x [t, t + h); false when none.
bool EllipseRow(int64_t l, int64_t t, int64_t w, int64_t h, int64_t y, int64_t& left, int64_t& right)
{
    // Twice the distance from the middle of the ellipse to the centre of the row: -3 for the first
    // of four rows.
    const int64_t dy = 2 * y + 1 - (2 * t + h);
    if (dy <= -h || dy >= h)
        return false;
    const int64_t u = MaxOffset(w, h, dy);
    const int64_t sx = 2 * l + w;  // twice the centre
    // Column x has its centre at 2x + 1 in doubled units and is kept when that is within u of sx.
    // With l = 0, w = 4 and u = 2, this gives left 1 and right 3.
    left = CeilDiv2(sx - 1 - u);
    right = FloorDiv2(sx - 1 + u) + 1;
    // A row can miss every centre near the tip of a narrow ellipse: w = 2 with u = 0 gives left =
    // right.
    return left < right;
}

// Corners may come in any order; the callers rely on l <= r and t <= b afterwards.
void Normalize(int32_t& l, int32_t& t, int32_t& r, int32_t& b)
{
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
}

}  // namespace

std::vector<ShapeSpans::Span> ShapeSpans::Ellipse(int32_t l, int32_t t, int32_t r, int32_t b, int32_t rowFrom,
                                                  int32_t rowTo)
{
    Normalize(l, t, r, b);
    std::vector<Span> rows;
    const int64_t w = int64_t(r) - l;
    const int64_t h = int64_t(b) - t;
    if (w == 0 || h == 0)
        return rows;
    // Rows outside the asked range are skipped before any work, so a huge shape costs no more than
    // its visible rows.
    const int32_t from = std::max(t, rowFrom);
    const int32_t to = std::min(b, rowTo);
    if (from < to)
        rows.reserve(size_t(to - from));
    for (int64_t y = from; y < to; ++y) {
        int64_t left = 0;
        int64_t right = 0;
        if (EllipseRow(l, t, w, h, y, left, right))
            rows.push_back(Span{int32_t(y), int32_t(left), int32_t(right)});
    }
    return rows;
}

std::vector<ShapeSpans::Span> ShapeSpans::RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cornerWidth,
                                                    int32_t cornerHeight, int32_t rowFrom, int32_t rowTo)
{
    Normalize(l, t, r, b);
    std::vector<Span> rows;
    const int64_t w = int64_t(r) - l;
    const int64_t h = int64_t(b) - t;
    if (w == 0 || h == 0)
        return rows;
    // The sign of a corner size is ignored, and corners cannot exceed the shape. Widening before
    // abs keeps INT32_MIN from overflowing.
    const int64_t ew = std::min<int64_t>(std::abs(int64_t(cornerWidth)), w);
    const int64_t eh = std::min<int64_t>(std::abs(int64_t(cornerHeight)), h);
    const bool square = ew < 2 || eh < 2;
    const int32_t from = std::max(t, rowFrom);
    const int32_t to = std::min(b, rowTo);
    if (from < to)
        rows.reserve(size_t(to - from));
    for (int64_t y = from; y < to; ++y) {
        int64_t inset = 0;
        if (!square && (y < t + eh / 2 || y >= b - eh / 2)) {
            // The corner ellipse is placed at the top or the bottom of the shape, against its left
            // side; its inset there is used on the right as well. For a shape 10 wide with 4 x 4
            // corners the first row has inset 1 and covers columns 1 to 8.
            const int64_t boxTop = y < t + eh / 2 ? t : b - eh;
            int64_t left = 0;
            int64_t right = 0;
            // Where the ellipse has no pixel in this row, the whole half corner is left out.
            inset = EllipseRow(l, boxTop, ew, eh, y, left, right) ? left - l : ew / 2;
        }
        if (l + inset < r - inset)
            rows.push_back(Span{int32_t(y), int32_t(l + inset), int32_t(r - inset)});
    }
    return rows;
}

std::vector<ShapeSpans::Span> ShapeSpans::Polygon(const POINT* points, const int* counts, int polygonCount,
                                                  bool winding, int32_t rowFrom, int32_t rowTo, int32_t colFrom,
                                                  int32_t colTo)
{
    struct Edge {
        int64_t x0, y0, x1, y1;  // y0 < y1
        int dir;
    };
    // All rings go into one list, so that a ring inside another can cut a hole by the fill rule.
    std::vector<Edge> edges;
    const POINT* polygon = points;
    for (int k = 0; k < polygonCount; ++k) {
        const int n = counts[k];
        for (int i = 0; i < n; ++i) {
            const POINT a = polygon[i];
            const POINT b = polygon[(i + 1) % n];
            // A level edge never crosses the centre line of a row between its ends; it would also
            // give a divisor of 0 below.
            if (a.y == b.y)
                continue;
            if (a.y < b.y)
                edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
            else
                edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
        }
        polygon += n;
    }
    std::vector<Span> rows;
    if (edges.empty() || rowFrom >= rowTo || colFrom >= colTo)
        return rows;
    // Sorted by upper end, so that next only moves forward as the rows go down.
    std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
    int64_t top = edges.front().y0;
    int64_t bottom = top;
    for (const Edge& e : edges)
        bottom = std::max(bottom, e.y1);
    top = std::max<int64_t>(top, rowFrom);
    bottom = std::min<int64_t>(bottom, rowTo);

    struct Crossing {
        int64_t at;  // first pixel at or right of the edge
        int dir;
    };
    std::vector<const Edge*> active;
    std::vector<Crossing> crossings;
    size_t next = 0;
    for (int64_t y = top; y < bottom; ++y) {
        // Edges whose span of rows holds this row's centre: y0 <= y + 0.5 < y1.
        while (next < edges.size() && edges[next].y0 <= y)
            active.push_back(&edges[next++]);
        // This also drops edges that ended above the first row asked for, which were added just
        // now.
        active.erase(std::remove_if(active.begin(), active.end(), [y](const Edge* e) { return e->y1 <= y; }),
                     active.end());
        crossings.clear();
        for (const Edge* e : active) {
            // ceil(x - 0.5) of the edge at the row's centre, exactly.
            const Wide d = Wide(e->y1 - e->y0);
            // The numerator over 2d is the edge's x at height y + 0.5, less 0.5. For an edge from
            // (0, 0) to (4, 4) and y = 1 it is 8 / 8, so the crossing is at pixel 1. A centre
            // exactly on an edge goes to the shape on its right, so shapes that share an edge do
            // not both paint it.
            const Wide num = Wide(2 * e->x0 - 1) * d + Wide(2 * y + 1 - 2 * e->y0) * Wide(e->x1 - e->x0);
            const Wide den = 2 * d;
            Wide q = num / den;
            if (num % den != 0 && num > 0)
                ++q;
            crossings.push_back(Crossing{int64_t(q), e->dir});
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
        auto emit = [&](int64_t from, int64_t to) {
            from = std::max<int64_t>(from, colFrom);
            to = std::min<int64_t>(to, colTo);
            if (from >= to)
                return;
            // Spans that touch or overlap are joined, so the spans of one row stay apart from each
            // other.
            if (!rows.empty() && rows.back().y == y && rows.back().right >= from)
                rows.back().right = std::max(rows.back().right, int32_t(to));
            else
                rows.push_back(Span{int32_t(y), int32_t(from), int32_t(to)});
        };
        // Even-odd rule: closed rings cross a row an even number of times, and the pixels between
        // each pair are inside.
        if (!winding) {
            for (size_t i = 0; i + 1 < crossings.size(); i += 2)
                emit(crossings[i].at, crossings[i + 1].at);
        } else {
            // Two nested rings in the same direction count 1, 2, 1, 0 and give one span; in
            // opposite directions they count 1, 0, 1, 0 and leave a hole.
            int wind = 0;
            int64_t start = 0;
            for (const Crossing& c : crossings) {
                const int before = wind;
                wind += c.dir;
                if (before == 0 && wind != 0)
                    start = c.at;
                else if (before != 0 && wind == 0)
                    emit(start, c.at);
            }
        }
    }
    return rows;
}

// Adds to both lists without clearing them. It suits lists with one span a row, as Ellipse and
// RoundRect give, because the rows above and below are looked up in the neighbouring entries.
void ShapeSpans::SplitOutline(const std::vector<Span>& rows, std::vector<Span>& outline, std::vector<Span>& interior)
{
    outline.reserve(outline.size() + 2 * rows.size());
    interior.reserve(interior.size() + rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Span& row = rows[i];
        const Span* above = i > 0 && rows[i - 1].y == row.y - 1 ? &rows[i - 1] : nullptr;
        const Span* below = i + 1 < rows.size() && rows[i + 1].y == row.y + 1 ? &rows[i + 1] : nullptr;
        int32_t inLeft = row.left + 1;
        int32_t inRight = row.right - 1;
        if (above && below) {
            // An interior pixel needs covered pixels on all four sides. For a row from 0 to 10
            // under one from 2 to 8 and over one from 0 to 10, the interior is 2 to 8 and the rest
            // is outline.
            inLeft = std::max({inLeft, above->left, below->left});
            inRight = std::min({inRight, above->right, below->right});
        }
        if (!above || !below || inLeft >= inRight) {
            outline.push_back(row);
            continue;
        }
        outline.push_back(Span{row.y, row.left, inLeft});
        interior.push_back(Span{row.y, inLeft, inRight});
        outline.push_back(Span{row.y, inRight, row.right});
    }
}

QRegion ShapeSpans::ToRegion(const std::vector<Span>& rows)
{
    // One band for each run of rows whose spans are the same.
    auto rowEnd = [&](size_t i) {
        size_t j = i + 1;
        while (j < rows.size() && rows[j].y == rows[i].y)
            ++j;
        return j;
    };
    auto sameRow = [&](size_t a, size_t aEnd, size_t b, size_t bEnd) {
        if (aEnd - a != bEnd - b)
            return false;
        for (size_t k = 0; k < aEnd - a; ++k)
            if (rows[a + k].left != rows[b + k].left || rows[a + k].right != rows[b + k].right)
                return false;
        return true;
    };
    std::vector<QRect> rects;
    size_t i = 0;
    while (i < rows.size()) {
        const size_t iEnd = rowEnd(i);
        int32_t lastY = rows[i].y;
        size_t j = iEnd;
        // The band grows while the next row follows without a gap and has the same spans.
        while (j < rows.size() && rows[j].y == lastY + 1) {
            const size_t jEnd = rowEnd(j);
            if (!sameRow(i, iEnd, j, jEnd))
                break;
            lastY = rows[j].y;
            j = jEnd;
        }
        // QRect's corner points are both included, hence right - 1 and the last row itself.
        for (size_t k = i; k < iEnd; ++k)
            if (rows[k].left < rows[k].right)
                rects.emplace_back(QPoint(rows[k].left, rows[k].y), QPoint(rows[k].right - 1, lastY));
        i = j;
    }
    QRegion region;
    // setRects takes the rectangles as they are, so they must already be in bands from top to
    // bottom, sorted from left to right and not overlapping.
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}
