// Clipping of device geometry to a box before it reaches QPainter: coordinates near the i32
// limits are legal in GDI but not in Qt's rasterisers, so CDC cuts polygons and polylines to a
// guard box far outside any device; what lies inside the box is drawn unchanged.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <vector>

class PolygonClip {
public:
    // Whether every point lies within the box (nothing to clip).
    static bool Inside(const QPolygonF& points, const QRectF& box);
    // The closed polygon cut to the box; inside the box it fills the same points under either
    // fill rule.
    static QPolygonF Polygon(const QPolygonF& polygon, const QRectF& box);
    // The open polyline cut to the box: the pieces that stay inside.
    static std::vector<QPolygonF> Polyline(const QPolygonF& line, const QRectF& box);
};
