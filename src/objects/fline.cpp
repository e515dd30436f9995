/*
 * Keeps two end points beside the object's rectangle and derives slant, handles and hit band from
 * them. The rectangle leads: moving it leaves the points behind until Draw calls FitPoints.
 * HitTest therefore takes only the direction from the points and the corners from the rectangle,
 * so it works before the next drawing too. The direction is computed anew at each use, and the
 * stored one is just the last result.
 */
#include "objects/fline.h"

#include <cmath>

#include "document/border.h"
#include "document/borderline.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"

namespace {

using D = BORDERDEVICE;

constexpr uint8_t kDefaultLineAttribute = 3;

bool OnEdge(int32_t v, int32_t a, int32_t b)
{
    return v == a || v == b;
}

}  // namespace

FLINE::FLINE()
{
    // A level or upright line has a rectangle without height or width, so the tracker must accept
    // a size of zero.
    m_tracker.minSize = SIZE{0, 0};
}

FLINE::~FLINE() = default;

bool FLINE::CreateAttributes()
{
    m_lineAttribute = kDefaultLineAttribute;
    return FSHAPE::CreateAttributes();
}

void FLINE::SaveAttributes(RECORDARCHIVE& ra)
{
    FSHAPE::SaveAttributes(ra);
    // LoadAttribute reads these fields back in this same order, so both must change together.
    ra.StartLeaf();
    ra.PutI32(m_start.x);
    ra.PutI32(m_start.y);
    ra.PutI32(m_end.x);
    ra.PutI32(m_end.y);
    ra.PutU8(m_lineAttribute);
    ra.WriteLeaf(kPointsLeaf);
}

bool FLINE::LoadAttribute(RECORDARCHIVE& ra, uint8_t tag)
{
    if (tag != kPointsLeaf)
        return FSHAPE::LoadAttribute(ra, tag);
    RECORDLEAF leaf = ra.ReadLeaf();
    // The values go through locals first, so if a read throws, the line keeps its former points
    // and attribute.
    POINT start, end;
    start.x = leaf.GetI32();
    start.y = leaf.GetI32();
    end.x = leaf.GetI32();
    end.y = leaf.GetI32();
    uint8_t attribute = leaf.GetU8();
    m_start = start;
    m_end = end;
    m_lineAttribute = attribute;
    return true;
}

// Later tests override earlier ones, and y grows downwards. From (0,0) to (10,10) is falling and
// from (0,10) to (10,0) is rising, whichever end comes first. Each pair of points matches some
// test, so kDirNone is never the result.
uint8_t FLINE::ComputeDirection()
{
    const int32_t x1 = m_start.x, y1 = m_start.y, x2 = m_end.x, y2 = m_end.y;
    uint8_t d = kDirNone;
    if ((x2 > x1 && y2 > y1) || (x2 < x1 && y2 < y1))
        d = kDirFalling;
    if ((x2 < x1 && y2 > y1) || (x2 > x1 && y2 < y1))
        d = kDirRising;
    if (x2 == x1)
        d = kDirVertical;
    if (y2 == y1)
        d = kDirHorizontal;  // also for two equal points
    m_direction = d;
    return d;
}

void FLINE::FitPoints()
{
    const RECT& r = m_rect;
    // The comparison is exact: one coordinate off the edges is enough to place both points anew.
    bool fits = OnEdge(m_start.x, r.left, r.right) && OnEdge(m_end.x, r.left, r.right) &&
                OnEdge(m_start.y, r.top, r.bottom) && OnEdge(m_end.y, r.top, r.bottom);
    if (fits)
        return;
    // The rectangle was moved or resized since the points were placed: keep the slant.
    if (ComputeDirection() == kDirFalling) {
        // Falling points (0,0) and (10,10) in a rectangle moved to 5 through 15 become (5,5) and
        // (15,15). The direction has to be read before this, while the old points still hold it.
        m_start = POINT{r.left, r.top};
        m_end = POINT{r.right, r.bottom};
    } else {
        // Level and upright lines come here too; in a rectangle without height or width both
        // diagonals are the same line.
        m_start = POINT{r.right, r.top};
        m_end = POINT{r.left, r.bottom};
    }
}

void FLINE::Draw(VIEWDC* dc)
{
    // Comes before the device check, so the points catch up with the rectangle even when nothing
    // can be drawn.
    FitPoints();
    if (!dc || !dc->GetDC())
        return;
    BORDER border;
    if (GetBorder(border))
        border.DrawFreeLine(&m_start, &m_end, dc, m_lineAttribute);
}

bool FLINE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || !dc->GetDC())
        return false;
    RECT rect;
    GetRect(&rect);
    RECT r = ToDevice(dc, rect);
    RECT bounds;
    // The base version is called by name because this class's own override returns the bare
    // rectangle, which would leave no border margin to measure.
    FORMOBJ::GetBoundingRect(&bounds, dc);
    RECT b = D::Normalized(ToDevice(dc, bounds));

    // The band reaches at least 2 device units beyond the line on each side.
    auto margin = [](int64_t m) { return m <= 2 ? int64_t(2) : m; };
    int64_t mt = margin(int64_t(r.top) - b.top);
    int64_t mb = margin(int64_t(b.bottom) - r.bottom);
    int64_t ml = margin(int64_t(r.left) - b.left);
    int64_t mr = margin(int64_t(b.right) - r.right);

    POINT a, z;
    double t;
    double w = double(int64_t(rect.right) - rect.left);
    // The angle comes from the page rectangle and counts upwards as positive, so a rising line has
    // a positive angle and a falling one a negative angle. An upright line takes the second branch
    // with w at 0, which atan2 turns into minus 90 degrees.
    if (ComputeDirection() == kDirRising) {
        a = POINT{r.left, r.bottom};
        z = POINT{r.right, r.top};
        t = std::atan2(double(int64_t(rect.bottom) - rect.top), w);
    } else {
        a = POINT{r.left, r.top};
        z = POINT{r.right, r.bottom};
        t = std::atan2(double(int64_t(rect.top) - rect.bottom), w);
    }
    // u runs along the line from a to z and n across it. The sine is negated in uy because device
    // y grows downwards.
    const double ux = std::cos(t), uy = -std::sin(t);
    const double nx = std::sin(t), ny = std::cos(t);
    const int64_t across = mt + mb;
    auto part = [](int64_t m, double f) { return int64_t(std::trunc(double(m) * f)); };

    // Each end is pushed outwards along the line, then the band is spread across it. A level line
    // from (10,50) to (110,50) with margins of 2 gives (8,48), (112,48), (112,52) and (8,52). The
    // sums stay in 64 bits until they are clamped.
    int64_t p0x = a.x - part(ml, ux) - part(mt, nx), p0y = a.y - part(ml, uy) - part(mt, ny);
    int64_t p1x = z.x + part(mr, ux) - part(mt, nx), p1y = z.y + part(mr, uy) - part(mt, ny);
    int64_t p2x = p1x + part(across, nx), p2y = p1y + part(across, ny);
    int64_t p3x = p0x + part(across, nx), p3y = p0y + part(across, ny);
    POINT band[4] = {{D::Clamp32(p0x), D::Clamp32(p0y)},
                     {D::Clamp32(p1x), D::Clamp32(p1y)},
                     {D::Clamp32(p2x), D::Clamp32(p2y)},
                     {D::Clamp32(p3x), D::Clamp32(p3y)}};
    CRgn region;
    if (!region.CreatePolygonRgn(band, 4, WINDING))
        return false;
    return region.PtInRegion(x, y);
}

void FLINE::GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles)
{
    RECT r;
    GetRect(&r);
    // Without a device the answer stays in page units and gets no allowance for pen or handles.
    if (!dc || !dc->GetDC()) {
        *out = r;
        return;
    }
    FORMOBJ* selected = nullptr;
    if (withHandles && GetSelectedObject(&selected)) {
        // Handles are added in page units, so this must happen before the conversion to device
        // units.
        int64_t by = int64_t(GetHandleSize(nullptr)) + 1;
        Grow(&r, by, by);
    }
    BORDER border;
    int32_t p = DeviceWidthX(dc, GetBorder(border) ? border.GetWidth() : 0);
    RECT d = ToDevice(dc, r);
    // Splits the pen width around the line, with the odd unit going to the upper left: a width of
    // 5 gives 3 before and 2 after.
    int32_t before = (p + 1) / 2;
    d.left = D::Clamp32(int64_t(d.left) - before);
    d.top = D::Clamp32(int64_t(d.top) - before);
    d.right = D::Clamp32(int64_t(d.right) + p - before);
    d.bottom = D::Clamp32(int64_t(d.bottom) + p - before);
    Grow(&d, 2, 2);
    *out = d;
}

void FLINE::GetBoundingRect(RECT* out, VIEWDC*)
{
    GetRect(out);
}

uint32_t FLINE::GetHandleMask()
{
    // A set bit shows the handle of that number: 0x05 is handles 0 and 2, 0x0A handles 1 and 3,
    // the two diagonals. Level and upright lines show all four corners, which meet in pairs there,
    // and two side handles.
    switch (ComputeDirection()) {
    case kDirFalling:
        return 0x05;
    case kDirRising:
        return 0x0A;
    case kDirHorizontal:
        return 0xAF;
    case kDirVertical:
        return 0x5F;
    default:
        return 0;
    }
}

int FLINE::TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint)
{
    // Handles are tried first because they sit on the line's ends, where HitTest would answer 8 as
    // well.
    int code = FindHandleAt(dc, pagePoint.x, pagePoint.y);
    if (code >= 0 && code <= 7)
        return code;
    return HitTest(dc, clientPoint.x, clientPoint.y) ? 8 : -1;
}

FORMOBJ* FLINE::Clone()
{
    FLINE* copy = CloneAs<FLINE>();
    if (!copy)
        return nullptr;
    // The members this class adds are copied by hand, so a new one needs a line here, and a place
    // in the points leaf if it is to be saved.
    copy->m_start = m_start;
    copy->m_end = m_end;
    copy->m_lineAttribute = m_lineAttribute;
    copy->m_direction = m_direction;
    return copy;
}
