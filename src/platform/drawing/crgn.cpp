/*
 * Builds pixel regions as a QRegion plus a flag saying whether a region exists at all, so an empty
 * region and an empty handle stay distinct states. The Create calls bring their edges or points
 * within the coordinate limit, turn them into a QRegion and finish in Set, which raises the flag;
 * shapes that are refused go through DeleteObject, so the earlier region is gone too. CombineRgn
 * works on regions already held and also ends in Set, while the tests and OffsetRgn answer false
 * or ERROR when the flag is down.
 */
#include "platform/drawing/crgn.h"

#include <algorithm>
#include <vector>

#include "platform/drawing/gdidefs.h"
#include "platform/drawing/shapespans.h"

namespace {

// The bounds are +-134217727, so even the widest span between two limited values, 268435454, fits
// an int32_t.
int32_t Limit(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, -CRgn::kCoordinateLimit, CRgn::kCoordinateLimit));
}

// A region moved by (dx, dy) with every coordinate kept within the limit.
QRegion Moved(const QRegion& region, int64_t dx, int64_t dy)
{
    const QRect box = region.boundingRect();
    const int64_t lim = CRgn::kCoordinateLimit;
    // When the whole box stays within the limit the region is translated in one step.
    // QRect::right() and bottom() name the last pixel inside, hence the + 1 to get the excluded
    // edge.
    if (box.left() + dx >= -lim && int64_t(box.right()) + 1 + dx <= lim && box.top() + dy >= -lim &&
        int64_t(box.bottom()) + 1 + dy <= lim)
        return region.translated(int(dx), int(dy));
    QRegion out;
    // Otherwise each rectangle is limited by itself. One whose excluded right edge lies on the
    // limit and is 10 wide becomes 6 wide when moved right by 4, and vanishes when moved by 10,
    // since both its edges then land on the limit.
    for (const QRect& r : region) {
        const QRect moved = CRgn::DeviceRect(r.left() + dx, r.top() + dy, int64_t(r.right()) + 1 + dx,
                                             int64_t(r.bottom()) + 1 + dy);
        if (!moved.isEmpty())
            out += moved;
    }
    return out;
}

}  // namespace

QRect CRgn::DeviceRect(int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    int32_t l = Limit(left), t = Limit(top), r = Limit(right), b = Limit(bottom);
    // Edges may come in either order: (10, 0, 4, 3) becomes l = 4, r = 10 and covers columns 4 to
    // 9 and rows 0 to 2.
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
    if (l == r || t == b)
        return QRect();
    // This QRect constructor takes the last pixel inside as its second corner, so the excluded
    // edges go in less one.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

int CRgn::KindOf(const QRegion& region)
{
    // Emptiness has to be tested first, as an empty region has no rectangles and would otherwise
    // be reported as COMPLEXREGION.
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

CRgn CRgn::FromRegion(const QRegion& region)
{
    CRgn out;
    const QRect box = region.boundingRect();
    const int64_t lim = kCoordinateLimit;
    if (region.isEmpty() || (box.left() >= -lim && int64_t(box.right()) + 1 <= lim && box.top() >= -lim &&
                             int64_t(box.bottom()) + 1 <= lim))
        out.Set(region);
    else
        out.Set(Moved(region, 0, 0));
    return out;
}

// The argument is a value of its own, complete before m_region is replaced, which is what lets
// CombineRgn name this region as a source.
void CRgn::Set(QRegion region)
{
    m_region = std::move(region);
    m_valid = true;
}

bool CRgn::CreateRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    Set(QRegion(DeviceRect(left, top, right, bottom)));
    return true;
}

bool CRgn::CreateRectRgnIndirect(const RECT& rect)
{
    return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

bool CRgn::CreateEllipticRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    const int32_t l = Limit(std::min(left, right)), r = Limit(std::max(left, right));
    const int32_t t = Limit(std::min(top, bottom)), b = Limit(std::max(top, bottom));
    // Only the height is tested, not the width; exactly 1048576 rows are still accepted.
    if (int64_t(b) - t > kMaxShapeRows) {
        DeleteObject();
        return false;
    }
    Set(ShapeSpans::ToRegion(ShapeSpans::Ellipse(l, t, r, b)));
    return true;
}

bool CRgn::CreateEllipticRgnIndirect(const RECT& rect)
{
    return CreateEllipticRgn(rect.left, rect.top, rect.right, rect.bottom);
}

bool CRgn::CreateRoundRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t cornerWidth,
                              int32_t cornerHeight)
{
    const int32_t l = Limit(std::min(left, right)), r = Limit(std::max(left, right));
    const int32_t t = Limit(std::min(top, bottom)), b = Limit(std::max(top, bottom));
    if (int64_t(b) - t > kMaxShapeRows) {
        DeleteObject();
        return false;
    }
    Set(ShapeSpans::ToRegion(ShapeSpans::RoundRect(l, t, r, b, cornerWidth, cornerHeight)));
    return true;
}

bool CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // The address of count serves as an array of one polygon.
    return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

bool CRgn::CreatePolyPolygonRgn(const POINT* points, const int* counts, int polygonCount, int fillMode)
{
    if (!points || !counts || polygonCount <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) {
        DeleteObject();
        return false;
    }
    std::vector<POINT> held;
    std::vector<int> heldCounts;
    int64_t top = INT64_MAX;
    int64_t bottom = INT64_MIN;
    // at is the index in points where the current polygon starts.
    for (int k = 0, at = 0; k < polygonCount; ++k) {
        // All polygons together may hold at most 2^24 points. Comparing with what is left, rather
        // than adding first, keeps a huge count from overflowing at.
        if (counts[k] < 2 || counts[k] > (1 << 24) - at) {
            DeleteObject();
            return false;
        }
        for (int i = 0; i < counts[k]; ++i) {
            const POINT p = points[at + i];
            // Coordinates beyond the limit are pulled in; the pixels within it keep their shape
            // only approximately, as the region could not hold the rest anyway.
            held.push_back(POINT{Limit(p.x), Limit(p.y)});
            // The height is taken from the limited points, since those are the ones passed on to
            // be filled.
            top = std::min<int64_t>(top, held.back().y);
            bottom = std::max<int64_t>(bottom, held.back().y);
        }
        heldCounts.push_back(counts[k]);
        at += counts[k];
    }
    // The minimum applies to the total: a single polygon of two points is refused here, while two
    // such polygons, four points, go on.
    if (held.size() < 3 || bottom - top > kMaxShapeRows) {
        DeleteObject();
        return false;
    }
    Set(ShapeSpans::ToRegion(ShapeSpans::Polygon(held.data(), heldCounts.data(), int(heldCounts.size()),
                                                 fillMode == WINDING, INT32_MIN, INT32_MAX, INT32_MIN,
                                                 INT32_MAX)));
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // The sources and the mode are checked before any Set, so this region keeps its pixels on
    // every ERROR.
    if (!a || a->IsNull())
        return ERROR;
    if (mode != RGN_COPY && (!b || b->IsNull()))
        return ERROR;
    switch (mode) {
    case RGN_AND:
        Set(a->m_region.intersected(b->m_region));
        break;
    case RGN_OR:
        Set(a->m_region.united(b->m_region));
        break;
    case RGN_XOR:
        Set(a->m_region.xored(b->m_region));
        break;
    case RGN_DIFF:
        Set(a->m_region.subtracted(b->m_region));
        break;
    case RGN_COPY:
        Set(a->m_region);
        break;
    default:
        return ERROR;
    }
    // A combination without pixels, such as RGN_AND of two separate rectangles, is still a valid
    // region and answers NULLREGION, not ERROR.
    return KindOf(m_region);
}

bool CRgn::CopyRgn(const CRgn& source)
{
    return CombineRgn(&source, nullptr, RGN_COPY) != ERROR;
}

void CRgn::SetRectRgn(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CreateRectRgn(left, top, right, bottom);
}

int CRgn::OffsetRgn(int32_t dx, int32_t dy)
{
    if (!m_valid)
        return ERROR;
    // Pixels moved past the limit are lost, so the opposite offset does not bring them back.
    if (!m_region.isEmpty())
        m_region = Moved(m_region, dx, dy);
    return KindOf(m_region);
}

bool CRgn::PtInRegion(int32_t x, int32_t y) const
{
    return m_valid && m_region.contains(QPoint(x, y));
}

bool CRgn::RectInRegion(const RECT& rect) const
{
    if (!m_valid)
        return false;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    return !r.isEmpty() && m_region.intersects(r);
}

int CRgn::GetRgnBox(RECT* box) const
{
    if (!m_valid) {
        if (box)
            *box = RECT{};
        return ERROR;
    }
    if (box) {
        if (m_region.isEmpty()) {
            *box = RECT{};
        } else {
            // The inclusive QRect corners go back to excluded edges: a region made from (2, 3, 5,
            // 7) has right() 4 and bottom() 6 and gives 2, 3, 5, 7 again.
            const QRect r = m_region.boundingRect();
            *box = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        }
    }
    return KindOf(m_region);
}

bool CRgn::EqualRgn(const CRgn& other) const
{
    // Two empty regions are equal, but an empty handle equals nothing, not even another empty
    // handle.
    return m_valid && other.m_valid && m_region == other.m_region;
}

int CRgn::Kind() const
{
    return m_valid ? KindOf(m_region) : ERROR;
}

// Answers whether there was a region, so a second call gives false. The pixels are cleared as
// well, because Region() can be read without looking at the flag.
bool CRgn::DeleteObject()
{
    const bool was = m_valid;
    m_region = QRegion();
    m_valid = false;
    return was;
}
