/*
 * Draws a border's line, straight or slanted, as device pixels. The public methods test
 * visibility, turn page points and thicknesses into device units, and only then switch the context
 * to device mapping through SAVEDMAPPING, restoring it at the end; measuring after the switch
 * would give wrong sizes. Straight lines become upright strips for FillStrip. Slanted ones go to
 * DrawLinePiece, which strokes with a pen or works on the line laid flat, turning the flat
 * rectangle or its dash cells back onto the line.
 */
#include "document/borderline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "document/border.h"
#include "document/dc/savedmapping.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"

using D = BORDERDEVICE;

namespace {

// Truncated square root of a non-negative 64-bit value, exact where a double is not.
int64_t ISqrt(int64_t v)
{
    if (v <= 0)
        return 0;
    // Beyond 2^53 a double cannot hold every integer, so the root may be slightly off. The loops
    // step it down, then up, until r * r <= v < (r + 1) * (r + 1).
    int64_t r = int64_t(std::sqrt(double(v)));
    while (r > 0 && r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return r;
}

// The clamp comes before the cast because converting a double outside the 64-bit range is
// undefined.
int32_t TruncToInt(double v) { return D::Clamp32(int64_t(std::trunc(std::clamp(v, -9.0e18, 9.0e18)))); }

// How many lines a straight line is drawn with and how thick each is: the stored count
// when the line is thick enough to split, else one line of the full thickness.
void SplitLines(uint16_t lineCount, int32_t minimum, int32_t gap, int32_t* lines, int32_t* lw)
{
    *lines = 1;
    // Callers have already returned for a count of 0, so from here n is at least 2 and the
    // division holds.
    if (lineCount == 1 || *lw < minimum)
        return;
    int64_t n = lineCount;
    // The gaps come out of the full thickness: 11 pixels with a gap of 2 and two lines give (11 -
    // 2) / 2 = 4 each, and the odd pixel is dropped.
    int64_t each = (int64_t(*lw) - int64_t(gap) * (n - 1)) / n;
    // A count the thickness cannot hold (a damaged record) draws one line.
    if (each < 1)
        return;
    *lines = int32_t(n);
    *lw = int32_t(each);
}

}  // namespace

// ---- Geometry ----

bool FallsToTheRight(POINT p1, POINT p2)
{
    // Both comparisons are strict, so horizontal and vertical lines, and two equal points, count
    // as not falling to the right.
    return (p2.x < p1.x && p2.y < p1.y) || (p2.x > p1.x && p2.y > p1.y);
}

int32_t LineLength(POINT p1, POINT p2)
{
    // Widened before subtracting, so that the difference itself cannot overflow 32 bits.
    int64_t dx = int64_t(p1.x) - p2.x;
    int64_t dy = int64_t(p1.y) - p2.y;
    // Device points are held to 2^27, so the squares cannot overflow.
    return D::Clamp32(ISqrt(dx * dx + dy * dy));
}

RECT FlatLineRect(POINT p1, POINT p2, int32_t lw)
{
    // From (0, 0) to (30, 40) with lw 4 the length is 50, and the rectangle is left 30 - 50 = -20,
    // top 38, right 30, bottom 42. With an odd lw the extra pixel lies above the axis.
    int64_t len = LineLength(p1, p2);
    int64_t lowY = std::max(p1.y, p2.y);
    int64_t left = FallsToTheRight(p1, p2) ? int64_t(std::max(p1.x, p2.x)) - len : int64_t(std::min(p1.x, p2.x));
    int64_t bottom = lowY + lw / 2;
    return RECT{D::Clamp32(left), D::Clamp32(bottom - lw), D::Clamp32(left + len), D::Clamp32(bottom)};
}

void RotatePointAround(POINT* out, int32_t x, int32_t y, int32_t cx, int32_t cy, double angle)
{
    double dx = double(x) - cx;
    double dy = double(y) - cy;
    // For the line from (0, 0) to (30, 40) the flat end (-20, 40) turns about (30, 40) with cosine
    // 0.6 and sine -0.8, giving (30 - 30, 40 - 40), the line's upper end, give or take a pixel of
    // truncation.
    double c = std::cos(angle), s = std::sin(angle);
    out->x = D::Clamp32(int64_t(cx) + TruncToInt(dx * c) + TruncToInt(dy * s));
    out->y = D::Clamp32(int64_t(cy) + TruncToInt(dy * c - dx * s));
}

void FlatLinePivot(POINT p1, POINT p2, POINT* pivot, double* angle)
{
    // Absolute differences keep the angle between 0 and a quarter turn; the branch below supplies
    // the sign. The pivot must be the end FlatLineRect laid the rectangle from, or the turned
    // shape would miss the line.
    double a = std::atan2(std::abs(double(p1.y) - p2.y), std::abs(double(p1.x) - p2.x));
    if (FallsToTheRight(p1, p2)) {
        *pivot = POINT{std::max(p1.x, p2.x), std::max(p1.y, p2.y)};
        *angle = -a;
    } else {
        *pivot = POINT{std::min(p1.x, p2.x), std::max(p1.y, p2.y)};
        *angle = a;
    }
}

// ---- Device sizes ----

int32_t BORDER::GetLineDeviceWidth(VIEWDC* dc) const { return D::DeviceSizeOf(dc, m_width).cy; }

int32_t BORDER::GetGapDeviceWidth(VIEWDC* dc) const { return D::DeviceSizeOf(dc, kGapTwips).cy; }

// ---- Orthogonal lines ----

namespace {

bool GrownRectVisible(VIEWDC* dc, const RECT& rect)
{
    // A horizontal or vertical line can have a rectangle without area, which would count as
    // invisible, so it is grown by one device unit on each side. The unit may be negative on a
    // flipped axis, hence the absolute values.
    SIZE unit = D::OneDeviceUnit(dc);
    int64_t ux = std::abs(int64_t(unit.cx)), uy = std::abs(int64_t(unit.cy));
    RECT r = D::Normalized(D::PageRectLessOrigin(dc, rect));
    RECT grown{D::Clamp32(r.left - ux), D::Clamp32(r.top - uy), D::Clamp32(r.right + ux), D::Clamp32(r.bottom + uy)};
    return dc->GetDC()->RectVisible(grown);
}

bool CanDrawLines(VIEWDC* dc) { return dc && dc->GetDC() && D::IsMapped(dc); }

}  // namespace

void BORDER::DrawOrthoLine(const RECT& rect, VIEWDC* dc) const
{
    if (m_lineCount == 0 || !CanDrawLines(dc))
        return;
    if (!GrownRectVisible(dc, rect))
        return;
    int64_t wide = std::abs(int64_t(rect.right) - rect.left);
    int64_t high = std::abs(int64_t(rect.bottom) - rect.top);
    // A rectangle as high as it is wide is drawn horizontally.
    DrawStraightLine(rect, dc, high > wide);
}

void BORDER::DrawStraightLine(const RECT& rect, VIEWDC* dc, bool vertical) const
{
    int32_t lw = GetLineDeviceWidth(dc);
    int32_t g = GetGapDeviceWidth(dc);
    POINT a = D::PageToDevice(dc, rect.left, rect.top);
    POINT b = D::PageToDevice(dc, rect.right, rect.bottom);
    int32_t n;
    // Below 4 device pixels even a multiple line is drawn as one. At 4 with a gap of 1, two lines
    // get (4 - 1) / 2 = 1 pixel each.
    SplitLines(m_lineCount, 4, g, &n, &lw);
    SAVEDMAPPING saved;
    saved.SetDeviceMapping(dc);
    // The lines lie side by side across the line's direction, centred on its axis.
    int64_t total = int64_t(n - 1) * g + int64_t(n) * lw;
    // The axis is the rectangle's left or top edge; its extent across the line is not used. With
    // two lines of 4, a gap of 2 and the axis at 100, the total is 10 and the strips cover 95 to
    // 99 and 101 to 105.
    int64_t across = int64_t(vertical ? a.x : a.y) - total / 2;
    // Ordered by value, since the corners may be given in either order or the mapping may flip an
    // axis.
    int32_t from = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
    int32_t to = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
    for (int32_t i = 0; i < n; ++i, across += int64_t(lw) + g) {
        int32_t side1 = D::ClampDevice(across), side2 = D::ClampDevice(across + lw);
        FillStrip(dc, vertical ? RECT{side1, from, side2, to} : RECT{from, side1, to, side2}, vertical);
    }
    saved.Restore(dc);
}

// ---- Slanted lines ----

void BORDER::DrawFreeLine(const POINT* from, const POINT* to, VIEWDC* dc, uint8_t /*lineAttribute*/) const
{
    if (m_lineCount == 0 || !from || !to || !CanDrawLines(dc))
        return;
    RECT span = D::Normalized(RECT{from->x, from->y, to->x, to->y});
    if (!GrownRectVisible(dc, span))
        return;
    // Wide lines at a slant look heavier than straight ones of the same width; the
    // common 100-twip width is thinned on screen.
    bool correct = m_width == 100 && !dc->GetDC()->IsPrinting() && from->x != to->x && from->y != to->y;

    int32_t lw = GetLineDeviceWidth(dc);
    int32_t g = GetGapDeviceWidth(dc);
    POINT a = D::PageToDevice(dc, from->x, from->y);
    POINT b = D::PageToDevice(dc, to->x, to->y);
    int32_t n;
    // A slanted line holds two lines at most; a larger stored count draws as a double line.
    SplitLines(std::min<uint16_t>(m_lineCount, 2), 4, g, &n, &lw);

    SAVEDMAPPING saved;
    saved.SetDeviceMapping(dc);
    int64_t dx = std::abs(int64_t(a.x) - b.x);
    int64_t dy = std::abs(int64_t(a.y) - b.y);
    int32_t len = LineLength(a, b);
    // Distance from the centre line to the first line's axis. Two lines of 4 with a gap of 2 give
    // 10 / 2 - 2 = 3, and the second axis lies 4 + 2 = 6 further, at 3 on the other side. A single
    // line gives 0.
    int64_t off = (int64_t(n - 1) * g + int64_t(n) * lw) / 2 - lw / 2;
    int32_t s = (b.x > a.x && b.y > a.y) || (b.x < a.x && b.y < a.y) ? 1 : -1;
    // Measured from the vertical, as dx is the first argument: 0 for a vertical line, a quarter
    // turn for a horizontal one. Its cosine therefore goes with dy and its sine with dx.
    double theta = std::atan2(double(dx), double(dy));

    // The first line's axis, off its centre line towards the first side.
    int32_t shiftX = 0, shiftY = 0;
    // Both ends can land on the same pixel; the length is then 0 and must not be divided by.
    if (len > 0) {
        shiftX = MulDiv(int32_t(off), int32_t(dy), len);
        shiftY = s * MulDiv(int32_t(off), int32_t(dx), len);
    }
    POINT p1{D::ClampDevice(int64_t(a.x) - shiftX), D::ClampDevice(int64_t(a.y) + shiftY)};
    POINT p2{D::ClampDevice(int64_t(b.x) - shiftX), D::ClampDevice(int64_t(b.y) + shiftY)};

    // The factor is near 1 close to an axis and falls to 0.75 towards 45 degrees, where 10 pixels
    // become 7.
    if (correct)
        lw = int32_t(lw * std::max({0.75, std::sin(theta), std::cos(theta)}));
    // Thinning truncates a single pixel to 0, so the minimum is restored here.
    lw = std::max(lw, 1);
    DrawLinePiece(dc, p1, p2, lw);

    if (n == 2) {
        int64_t d = int64_t(g) + lw;
        int64_t mx, my;
        // Lines parallel to an axis step by the whole distance. For a horizontal line the computed
        // cosine is a tiny positive number, which rounding up would turn into a sideways pixel.
        if (p1.x == p2.x) {
            mx = d;
            my = 0;
        } else if (p1.y == p2.y) {
            mx = 0;
            my = d;
        } else {
            mx = int64_t(std::ceil(std::cos(theta) * double(d)));
            // The sign is opposite to the first line's shift, so this step crosses the centre
            // line. Rounding up keeps truncation from narrowing the gap.
            my = -s * int64_t(std::ceil(std::sin(theta) * double(d)));
        }
        POINT q1{D::ClampDevice(p1.x + mx), D::ClampDevice(p1.y + my)};
        POINT q2{D::ClampDevice(p2.x + mx), D::ClampDevice(p2.y + my)};
        DrawLinePiece(dc, q1, q2, lw);
    }
    saved.Restore(dc);
}

namespace {

// The part of a flat line's length, as flat x, whose turned points can reach the visible
// box (widened by margin); false when none can.
bool VisibleFlatRange(const CDC* cdc, POINT pivot, double angle, int32_t margin, int64_t* from, int64_t* to)
{
    RECT box;
    int kind = cdc->GetClipBox(&box);
    if (kind == NULLREGION)
        return false;
    // Without a known clip box the range is left unbounded, so no cell is dropped.
    if (kind == ERROR) {
        *from = INT32_MIN;
        *to = INT32_MAX;
        return true;
    }
    box = D::Normalized(box);
    // A flat point at x turns to pivot + (x - pivot.x) * (cos, -sin).
    double dir[2] = {std::cos(angle), -std::sin(angle)};
    // The box is taken relative to the pivot. Each axis then limits the distance along the line,
    // and what remains between tmin and tmax lies within both limits.
    double lo[2] = {double(box.left) - margin - pivot.x, double(box.top) - margin - pivot.y};
    double hi[2] = {double(box.right) + margin - pivot.x, double(box.bottom) + margin - pivot.y};
    double tmin = -1e18, tmax = 1e18;
    for (int axis = 0; axis < 2; ++axis) {
        // The line runs parallel to this pair of sides, so dividing would be meaningless: it is
        // either between them all along or never.
        if (std::abs(dir[axis]) < 1e-12) {
            if (lo[axis] > 0 || hi[axis] < 0)
                return false;
            continue;
        }
        double t1 = lo[axis] / dir[axis], t2 = hi[axis] / dir[axis];
        tmin = std::max(tmin, std::min(t1, t2));
        tmax = std::min(tmax, std::max(t1, t2));
    }
    // The distances are held to 4.0e9 before conversion so that they fit 64 bits, and one more
    // unit at each end absorbs rounding.
    if (tmin > tmax)
        return false;
    *from = int64_t(std::floor(std::clamp(tmin, -4.0e9, 4.0e9))) + pivot.x - 1;
    *to = int64_t(std::ceil(std::clamp(tmax, -4.0e9, 4.0e9))) + pivot.x + 1;
    return true;
}

}  // namespace

void BORDER::DrawLinePiece(VIEWDC* dc, POINT p1, POINT p2, int32_t lw) const
{
    CDC* cdc = dc->GetDC();
    RECT flat = FlatLineRect(p1, p2, lw);
    CBrush brush(m_color);
    LOGBRUSH logBrush{BS_SOLID, m_color, 0};
    CPen pen(PS_GEOMETRIC | PS_SOLID, lw, logBrush);
    // The pen also serves FillRotatedRect for thin cells, so it stays selected throughout and is
    // exchanged back before it goes out of scope.
    CPen oldPen = cdc->SelectObject(pen);

    if (!IsDashStyle(m_style)) {
        // Styles other than solid and the dashes are stroked only below 3 pixels; from 3 on they
        // are filled as a turned rectangle.
        if (lw < 3 || m_style == kStyleSolid) {
            cdc->MoveTo(p1);
            cdc->LineTo(p2);
        } else {
            FillRotatedRect(dc, flat, p1, p2, lw, brush);
        }
    } else {
        POINT pivot;
        double angle;
        FlatLinePivot(p1, p2, &pivot, &angle);
        int64_t from, to;
        // Cells are cut on the flat line, so the pattern keeps its proportions at any slant. The
        // margin covers the thickness and rounding.
        if (VisibleFlatRange(cdc, pivot, angle, lw + 2, &from, &to)) {
            for (const DASHCELL& c : DashOnCells(flat.left, flat.right, flat.bottom - flat.top, m_style,
                                                 D::Clamp32(from), D::Clamp32(to)))
                FillRotatedRect(dc, RECT{c.from, flat.top, c.to, flat.bottom}, p1, p2, lw, brush);
        }
    }
    cdc->SelectObject(oldPen);
}

void BORDER::FillRotatedRect(VIEWDC* dc, const RECT& flat, POINT p1, POINT p2, int32_t lw, const CBrush& brush) const
{
    CDC* cdc = dc->GetDC();
    POINT pivot;
    double angle;
    // The pivot comes from the whole line, not from the cell in flat, so that every cell of a line
    // turns about the same point and keeps its place.
    FlatLinePivot(p1, p2, &pivot, &angle);
    if (lw >= 3) {
        POINT corners[4];
        // The corners go round the rectangle in order; any other order would make the outline
        // cross itself.
        RotatePointAround(&corners[0], flat.left, flat.bottom, pivot.x, pivot.y, angle);
        RotatePointAround(&corners[1], flat.left, flat.top, pivot.x, pivot.y, angle);
        RotatePointAround(&corners[2], flat.right, flat.top, pivot.x, pivot.y, angle);
        RotatePointAround(&corners[3], flat.right, flat.bottom, pivot.x, pivot.y, angle);
        CRgn region;
        if (region.CreatePolygonRgn(corners, 4, WINDING))
            cdc->FillRgn(region, brush);
    } else {
        // One or two pixels are too thin for a polygon, so the middle line is stroked with the pen
        // the caller has selected.
        int32_t mid = int32_t((int64_t(flat.top) + flat.bottom) / 2);
        POINT a, b;
        RotatePointAround(&a, flat.left, mid, pivot.x, pivot.y, angle);
        RotatePointAround(&b, flat.right, mid, pivot.x, pivot.y, angle);
        cdc->MoveTo(a);
        cdc->LineTo(b);
    }
}
