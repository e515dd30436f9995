/*
 * Cuts polygons and polylines to a box in floating point, counting the box edges as inside. A
 * polygon goes through four half-plane cuts in turn, each working on the result of the one before,
 * and stays a single ring that may run along the box edges. A polyline is cut segment by segment
 * instead and falls into separate pieces where it leaves the box.
 */
#include "platform/drawing/polygonclip.h"

#include <algorithm>
#include <utility>

namespace {

// One half-plane of the box: 0 left, 1 right, 2 top, 3 bottom.
bool In(const QPointF& p, int side, const QRectF& box)
{
    switch (side) {
    case 0: return p.x() >= box.left();
    case 1: return p.x() <= box.right();
    case 2: return p.y() >= box.top();
    default: return p.y() <= box.bottom();
    }
}

// Needs a and b on opposite sides of the edge, which keeps the divisor from being 0. The edge
// value itself goes into the result, so rounding cannot put the new point outside that edge.
QPointF Cross(const QPointF& a, const QPointF& b, int side, const QRectF& box)
{
    const double edge = side == 0 ? box.left() : side == 1 ? box.right() : side == 2 ? box.top() : box.bottom();
    if (side < 2) {
        const double t = (edge - a.x()) / (b.x() - a.x());
        return QPointF(edge, a.y() + t * (b.y() - a.y()));
    }
    const double t = (edge - a.y()) / (b.y() - a.y());
    return QPointF(a.x() + t * (b.x() - a.x()), edge);
}

// Liang-Barsky: the part of a-b inside the box, false when none.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box)
{
    double t0 = 0;
    double t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    // A negative p[i] means the segment enters across that side, a positive one that it leaves.
    // For x from -5 to 15 and a box from 0 to 10, t0 becomes -5 / -20 = 0.25 and t1 becomes 15 /
    // 20 = 0.75.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this side: the segment is wholly outside it or not limited by it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + t0 * dx, start.y() + t0 * dy);
    b = QPointF(start.x() + t1 * dx, start.y() + t1 * dy);
    return true;
}

}  // namespace

bool PolygonClip::Inside(const QPolygonF& points, const QRectF& box)
{
    return std::all_of(points.begin(), points.end(), [&](const QPointF& p) {
        return p.x() >= box.left() && p.x() <= box.right() && p.y() >= box.top() && p.y() <= box.bottom();
    });
}

QPolygonF PolygonClip::Polygon(const QPolygonF& polygon, const QRectF& box)
{
    QPolygonF out = polygon;
    for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
        QPolygonF in;
        in.swap(out);
        for (qsizetype i = 0; i < in.size(); ++i) {
            const QPointF& cur = in[i];
            const QPointF& prev = in[(i + in.size() - 1) % in.size()];
            const bool curIn = In(cur, side, box);
            const bool prevIn = In(prev, side, box);
            if (curIn) {
                if (!prevIn)
                    out.push_back(Cross(prev, cur, side, box));
                out.push_back(cur);
            } else if (prevIn) {
                out.push_back(Cross(prev, cur, side, box));
            }
        }
    }
    return out;
}

std::vector<QPolygonF> PolygonClip::Polyline(const QPolygonF& line, const QRectF& box)
{
    std::vector<QPolygonF> pieces;
    QPolygonF piece;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        QPointF a = line[i];
        QPointF b = line[i + 1];
        if (!ClipSegment(a, b, box)) {
            if (!piece.isEmpty())
                pieces.push_back(std::exchange(piece, QPolygonF()));
            continue;
        }
        if (!piece.isEmpty() && piece.back() != a)
            pieces.push_back(std::exchange(piece, QPolygonF()));
        if (piece.isEmpty())
            piece.push_back(a);
        piece.push_back(b);
        // The end was cut off, so the line has left the box and may come back elsewhere; joining
        // the two places would draw a false line.
        if (b != line[i + 1])
            pieces.push_back(std::exchange(piece, QPolygonF()));
    }
    if (!piece.isEmpty())
        pieces.push_back(piece);
    return pieces;
}
