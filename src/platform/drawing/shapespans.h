// The pixels of ellipses, rounded rectangles and polygons as rows of spans, in device units: a
// pixel belongs to the shape when its centre lies inside it (the ellipse is the one inscribed in
// the box [l, r) x [t, b); a rounded rectangle's corners are quarters of an ellipse of the given
// size; a centre on a polygon's edge counts when the edge is a left one). Regions (CRgn) and
// CDC's fills and one-pixel outlines on raster devices are built on these, so that a filled
// shape, its outline and its region cover the same pixels. Also the outline/interior split of
// convex rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing/geometry.h"

class QRegion;

class ShapeSpans {
public:
    struct Span {
        int32_t y;
        int32_t left;   // first pixel
        int32_t right;  // past the last
        bool operator==(const Span&) const = default;
    };

    // Only rows in [rowFrom, rowTo) are produced, so that a huge box costs only the rows asked
    // for. Boxes are normalised; an empty box gives nothing.
    static std::vector<Span> Ellipse(int32_t l, int32_t t, int32_t r, int32_t b, int32_t rowFrom = INT32_MIN,
                                     int32_t rowTo = INT32_MAX);
    static std::vector<Span> RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t cornerWidth,
                                       int32_t cornerHeight, int32_t rowFrom = INT32_MIN, int32_t rowTo = INT32_MAX);

    // Rows of the polygons (counts[i] points each, closed implicitly) under the even-odd or the
    // winding rule, limited to rows [rowFrom, rowTo) and columns [colFrom, colTo); a row may
    // hold several spans, left to right.
    static std::vector<Span> Polygon(const POINT* points, const int* counts, int polygonCount, bool winding,
                                     int32_t rowFrom, int32_t rowTo, int32_t colFrom, int32_t colTo);

    // Splits convex rows (one span a row, rows ascending) into the outline, the pixels with a
    // horizontal or vertical neighbour outside the shape, and the interior. A row missing from
    // rows counts as outside, so a caller that wants part of a shape asks one more row on each
    // side and drops them.
    static void SplitOutline(const std::vector<Span>& rows, std::vector<Span>& outline,
                             std::vector<Span>& interior);

    // The region of rows (ascending, spans of a row left to right and apart), merging equal
    // neighbouring rows.
    static QRegion ToRegion(const std::vector<Span>& rows);
};
