/*
 * Draws the borders of boxes, rounded boxes and ellipses, and loads, saves and copies their
 * attributes. For a frame, a page rectangle is turned into device units, the line thickness is
 * worked out, and the two give eight strips, four to each line of a double frame. The context is
 * then switched to device mapping, the strips are filled or the outlines drawn, and the mapping is
 * put back. Page measurements must come before that switch, since they use the mapping it
 * replaces. Dashed strips are cut into cells whose layout depends on the strip and not on the
 * visible part.
 */
#include "document/border.h"

#include <algorithm>
#include <array>
#include <span>

#include "document/borderline.h"
#include "document/core/recordarchive.h"
#include "document/dc/savedmapping.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "platform/drawing/cdc.h"

using D = BORDERDEVICE;

// ---- Dash cells ----

namespace {

// One repeat of a dash style, counted in cells as long as the strip is thick. In the first
// pattern, 0b111 with a period of 5 is three filled cells and two empty ones, and a place of 3
// ends the strip on a whole dash: 8 cells run on, on, on, off, off, on, on, on.
struct DashPattern {
    int32_t period;
    int32_t place;      // where in its period the cell count is brought
    uint32_t onCells;   // bit i: cell i of the period is filled
};

const DashPattern* PatternOf(uint8_t style)
{
    // Indexed by the style less kStyleDash, so the rows must keep the order of the style
    // constants.
    static const DashPattern kPatterns[] = {
        {5, 3, 0b111},                // dashes
        {3, 1, 0b1},                  // dots
        {8, 3, 0b100111},             // dash and dot
        {11, 3, 0b100100111},         // dash and two dots
    };
    return IsDashStyle(style) ? &kPatterns[style - BORDER::kStyleDash] : nullptr;
}

}  // namespace

bool IsDashStyle(uint8_t style)
{
    return style >= BORDER::kStyleDash && style <= BORDER::kStyleDashDotDot;
}

namespace {

// Calls visit(from, to) for each filled cell of DashOnCells, in order.
template <class Visit>
void ForEachDashOnCell(int32_t start, int32_t end, int32_t thickness, uint8_t style, int32_t visibleFrom,
                       int32_t visibleTo, Visit&& visit)
{
    const DashPattern* pattern = PatternOf(style);
    int64_t length = int64_t(end) - start;
    if (!pattern || thickness <= 0 || length <= 0)
        return;

    // The cell count is moved within its period to the pattern's place, so that the strip ends as
    // it begins. Dashes 10 thick on a strip from 0 to 70: count 7, remainder 2, so 7 - 2 + 3 = 8
    // cells.
    int64_t count = length / thickness;
    int64_t mod = count % pattern->period;
    if (mod != pattern->place)
        count = count - mod + pattern->place;
    if (count == 0)
        count = 1;
    // The first and last cells absorb the misfit, half each. Here 8 * 10 - 70 = 10 is too much, so
    // the first cell ends at 0 + 10 - 5 = 5 and the last runs from 65 to 70. A large excess on a
    // short strip can put firstEnd before start, which is why the loop cuts cells to the strip.
    int64_t excess = count * thickness - length;
    int64_t firstEnd = int64_t(start) + thickness - excess / 2;

    int64_t from = std::max<int64_t>(start, visibleFrom);
    int64_t to = std::min<int64_t>(end, visibleTo);
    if (from >= to)
        return;

    // Cell 0 runs up to firstEnd, cell i >= 1 from firstEnd + (i - 1) * thickness, and the
    // last cell ends at the strip's end. Each cell starts where the one before ends.
    int64_t first = 0;
    // Goes straight to the first cell that can be seen. With firstEnd 5 and from 30, (30 - 5) / 10
    // + 1 = 3, the cell from 25 to 35.
    if (from > firstEnd)
        first = std::min<int64_t>(count - 1, (from - firstEnd) / thickness + 1);
    int64_t cellStart = first == 0 ? int64_t(start) : firstEnd + (first - 1) * thickness;
    int32_t phase = int32_t(first % pattern->period);
    for (int64_t i = first; i < count; ++i) {
        const int64_t cellEnd = i == count - 1 ? int64_t(end) : firstEnd + i * thickness;
        if (pattern->onCells >> phase & 1) {
            // Cells are cut to the strip but not to the visible range, which only decides which
            // are visited. A partial repaint therefore gets the same cells as a full one.
            int64_t a = std::max<int64_t>(cellStart, start);
            int64_t b = std::min<int64_t>(cellEnd, end);
            if (a >= to)
                break;
            if (b > from && a < b)
                visit(int32_t(a), int32_t(b));
        } else if (cellStart >= to) {
            break;
        }
        cellStart = cellEnd;
        phase = phase + 1 == pattern->period ? 0 : phase + 1;
    }
}

}  // namespace

std::vector<DASHCELL> DashOnCells(int32_t start, int32_t end, int32_t thickness, uint8_t style,
                                  int32_t visibleFrom, int32_t visibleTo)
{
    std::vector<DASHCELL> cells;
    ForEachDashOnCell(start, end, thickness, style, visibleFrom, visibleTo,
                      [&](int32_t a, int32_t b) { cells.push_back({a, b}); });
    return cells;
}

// ---- The attribute ----

uint8_t BORDER::SetStyle(uint8_t style)
{
    uint8_t previous = m_style;
    // An unknown style is ignored; the caller gets the earlier style either way.
    if (style <= kStyleDashDotDot)
        m_style = style;
    return previous;
}

uint16_t BORDER::SetWidth(uint16_t width)
{
    uint16_t previous = m_width;
    m_width = width;
    // The radius depends on the width, so it is chosen again; a radius of 0 stays 0.
    SetCornerRadius(m_cornerRadius);
    return previous;
}

void BORDER::SetCornerRadius(uint16_t radius)
{
    // The value passed is only a switch: any non-zero radius becomes the large or the small one,
    // by the current width.
    if (radius == 0)
        m_cornerRadius = 0;
    else
        m_cornerRadius = m_width >= kLargeRadiusFromWidth ? kLargeRadius : kSmallRadius;
}

void BORDER::CopyFrom(const BORDER& other)
{
    m_style = other.m_style;
    m_width = other.m_width;
    m_lineCount = other.m_lineCount;
    m_color = other.m_color;
    m_rounded = other.m_rounded;
    // Comes after m_width, because the radius is chosen by the width just copied.
    SetCornerRadius(other.m_cornerRadius);
}

// Writes a group of two leaves whose fields Load reads back in the same order and sizes. The line
// leaf goes first: Load's SetWidth can change the radius, and the corner leaf must have the last
// word.
void BORDER::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU8(m_style);
    ra.PutU16(m_width);
    ra.PutU16(m_lineCount);
    ra.PutU32(m_color);
    ra.WriteLeaf(kLineLeaf);
    ra.StartLeaf();
    ra.PutU16(m_rounded ? 1 : 0);
    ra.PutU16(m_cornerRadius);
    ra.WriteLeaf(kCornerLeaf);
    ra.EndGroup();
}

void BORDER::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (;;) {
        uint8_t t = ra.ReadTag();
        if (t == kGroupEnd)
            break;
        if (t == kLineLeaf) {
            // All fields first, so that a short leaf changes nothing.
            RECORDLEAF leaf = ra.ReadLeaf();
            uint8_t style = leaf.GetU8();
            uint16_t width = leaf.GetU16();
            uint16_t count = leaf.GetU16();
            uint32_t color = leaf.GetU32();
            // A style outside the known ones is kept as read; FillStrip fills it solid.
            m_style = style;
            SetWidth(width);
            m_lineCount = count;
            m_color = color;
        } else if (t == kCornerLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            uint16_t rounded = leaf.GetU16();
            uint16_t radius = leaf.GetU16();
            m_rounded = rounded == 1 ? 1 : 0;
            // Kept as stored, without SetCornerRadius, so until the next SetWidth a loaded radius
            // may differ from the two that method picks.
            m_cornerRadius = radius;
        } else {
            SkipRecord(ra, t);
        }
    }
}

// ---- Device geometry ----

namespace {

// Device coordinates are held well inside what regions and the arithmetic below can take;
// no device is anywhere near as large.
constexpr int64_t kDeviceLimit = CRgn::kCoordinateLimit;

}  // namespace

int32_t BORDERDEVICE::ClampDevice(int64_t v) { return int32_t(std::clamp<int64_t>(v, -kDeviceLimit, kDeviceLimit)); }

int32_t BORDERDEVICE::Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool BORDERDEVICE::IsMapped(const VIEWDC* dc)
{
    if (!dc)
        return false;
    // A preview counts as mapped whatever its extents. Elsewhere a zero extent would leave the
    // conversions nothing to scale by, so all four are tested.
    if (dc->GetKind() == kDcPreview)
        return true;
    return dc->GetWindowExt().cx != 0 && dc->GetWindowExt().cy != 0 && dc->GetViewportExt().cx != 0 &&
           dc->GetViewportExt().cy != 0;
}

POINT BORDERDEVICE::PageToDevice(const VIEWDC* dc, int64_t x, int64_t y)
{
    // The origin is taken off in 64 bits and the result clamped, so a far-off page position cannot
    // wrap round to the other side.
    POINT p{Clamp32(x - dc->GetOriginX()), Clamp32(y - dc->GetOriginY())};
    dc->LPtoDP(&p, 1);
    return POINT{ClampDevice(p.x), ClampDevice(p.y)};
}

POINT BORDERDEVICE::DeviceToPage(const VIEWDC* dc, int32_t x, int32_t y)
{
    POINT p{x, y};
    dc->DPtoLP(&p, 1);
    return POINT{Clamp32(int64_t(p.x) + dc->GetOriginX()), Clamp32(int64_t(p.y) + dc->GetOriginY())};
}

RECT BORDERDEVICE::PageRectLessOrigin(const VIEWDC* dc, const RECT& rect)
{
    return RECT{Clamp32(int64_t(rect.left) - dc->GetOriginX()), Clamp32(int64_t(rect.top) - dc->GetOriginY()),
                Clamp32(int64_t(rect.right) - dc->GetOriginX()), Clamp32(int64_t(rect.bottom) - dc->GetOriginY())};
}

SIZE BORDERDEVICE::DeviceSizeOf(const VIEWDC* dc, int32_t twips)
{
    // Measures the distance between two mapped points, so the mapping's own offset drops out. The
    // result is at least 1, which keeps a border of width 0 or a much reduced one visible.
    POINT p[2] = {{0, 0}, {twips, twips}};
    dc->LPtoDP(p, 2);
    return SIZE{int32_t(std::clamp<int64_t>(int64_t(p[1].x) - p[0].x, 1, kDeviceLimit)),
                int32_t(std::clamp<int64_t>(int64_t(p[1].y) - p[0].y, 1, kDeviceLimit))};
}

SIZE BORDERDEVICE::OneDeviceUnit(const VIEWDC* dc)
{
    POINT p[2] = {{0, 0}, {1, 1}};
    dc->DPtoLP(p, 2);
    return SIZE{Clamp32(int64_t(p[1].x) - p[0].x), Clamp32(int64_t(p[1].y) - p[0].y)};
}

bool BORDERDEVICE::VisibleRange(const CDC* cdc, bool vertical, int32_t* from, int32_t* to)
{
    RECT box;
    int kind = cdc->GetClipBox(&box);
    // Nothing can be drawn through an empty clip, so false tells the caller to skip. On ERROR the
    // clip is unknown, and the whole range is given so that nothing is left out.
    if (kind == NULLREGION)
        return false;
    if (kind == ERROR) {
        *from = INT32_MIN;
        *to = INT32_MAX;
        return true;
    }
    box = Normalized(box);
    *from = Clamp32(int64_t(vertical ? box.top : box.left) - 1);
    *to = Clamp32(int64_t(vertical ? box.bottom : box.right) + 1);
    return *from < *to;
}

RECT BORDERDEVICE::Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// ---- Thickness ----

namespace {

// The device thickness of a frame or ellipse outline: lines drawn, per-line thickness, gap
// and the total re-formed from whole lines.
struct FrameThickness {
    int32_t lines = 1;
    int32_t lx = 1, ly = 1;
    int32_t gx = 0, gy = 0;
    int32_t tx = 1, ty = 1;
};

FrameThickness ThicknessOf(const BORDER& border, const VIEWDC* dc)
{
    FrameThickness t;
    SIZE total = D::DeviceSizeOf(dc, border.GetWidth());
    t.lx = total.cx;
    t.ly = total.cy;
    if (border.GetLineCount() > 1) {
        SIZE gap = D::DeviceSizeOf(dc, BORDER::kGapTwips);
        t.gx = gap.cx;
        t.gy = gap.cy;
        // Frames hold two lines; a larger stored count draws as a double line. A double
        // border too thin to split is one line of the full thickness.
        if (total.cx >= 3 && total.cy >= 3) {
            // The gap is taken off first and the rest halved, rounding down: 10 with a gap of 3
            // gives lines of 3. A total of 4 gives 0, and the border stays one line of 4.
            int32_t lx = (total.cx - t.gx) / 2;
            int32_t ly = (total.cy - t.gy) / 2;
            if (lx >= 1 && ly >= 1) {
                t.lines = 2;
                t.lx = lx;
                t.ly = ly;
            }
        }
    }
    // The sum can be less than the width asked for: 3 * 2 + 3 = 9 in place of 10. With one line
    // the gap drops out.
    t.tx = t.lx * t.lines + t.gx * (t.lines - 1);
    t.ty = t.ly * t.lines + t.gy * (t.lines - 1);
    return t;
}

// The brush of the border colour from the cache, given back at the end of the scope.
class CachedBrush {
public:
    explicit CachedBrush(uint32_t color) : m_brush(GetCachedBrush(color)) {}
    ~CachedBrush()
    {
        if (m_brush)
            ReleaseCachedBrush(m_brush);
    }
    // A copy would give the same brush back twice.
    CachedBrush(const CachedBrush&) = delete;
    CachedBrush& operator=(const CachedBrush&) = delete;
    CBrush* Get() const { return m_brush; }

private:
    CBrush* m_brush;
};

bool HasDc(const VIEWDC* dc) { return dc && dc->GetDC() && D::IsMapped(dc); }

}  // namespace

// ---- Frame geometry ----

bool BORDER::ComputeFrameRects(VIEWDC* dc, const RECT& rect, FRAMERECTS* out) const
{
    if (!D::IsMapped(dc) || !out)
        return false;
    RECT r = D::Normalized(rect);
    POINT lt = D::PageToDevice(dc, r.left, r.top);
    POINT rb = D::PageToDevice(dc, r.right, r.bottom);
    int64_t L = std::min(lt.x, rb.x), R = std::max(lt.x, rb.x);
    int64_t T = std::min(lt.y, rb.y), B = std::max(lt.y, rb.y);

    FrameThickness t = ThicknessOf(*this, dc);
    FRAMERECTS f;
    f.lines = t.lines;
    f.lineX = t.lx;
    f.lineY = t.ly;
    f.gapX = t.gx;
    f.gapY = t.gy;
    f.totalX = t.tx;
    f.totalY = t.ty;

    auto make = [](int64_t l, int64_t t, int64_t r, int64_t b) {
        return RECT{D::ClampDevice(l), D::ClampDevice(t), D::ClampDevice(r), D::ClampDevice(b)};
    };
    // The lines are centred on the rectangle's edges.
    int64_t x0 = L - t.tx / 2, y0 = T - t.ty / 2;
    int64_t x1 = R - t.tx / 2, y1 = B - t.ty / 2;
    RECT* s = f.strip;
    s[FRAMERECTS::kLeft1] = make(x0, T, x0 + t.lx, B);
    s[FRAMERECTS::kTop1] = make(L, y0, R, y0 + t.ly);
    s[FRAMERECTS::kRight1] = make(x1, T, x1 + t.lx, B);
    s[FRAMERECTS::kBottom1] = make(L, y1, R, y1 + t.ly);
    // The second set of strips lies a line and a gap further right and down. With edges at 100 and
    // 200, lines and gap of 3 and a total of 9, the left strips are 96 to 99 and 102 to 105, the
    // right ones 196 to 199 and 202 to 205. For one line the shift is 0 and the sets coincide.
    int64_t dx = t.lines == 2 ? t.gx + t.lx : 0;
    int64_t dy = t.lines == 2 ? t.gy + t.ly : 0;
    s[FRAMERECTS::kLeft2] = make(x0 + dx, T, x0 + dx + t.lx, B);
    s[FRAMERECTS::kTop2] = make(L, y0 + dy, R, y0 + dy + t.ly);
    s[FRAMERECTS::kRight2] = make(x1 + dx, T, x1 + dx + t.lx, B);
    s[FRAMERECTS::kBottom2] = make(L, y1 + dy, R, y1 + dy + t.ly);

    // Each ring's strips meet at square corners.
    auto ring = [&](int left, int top, int right, int bottom) {
        s[left].top = s[right].top = s[top].top;
        s[left].bottom = s[right].bottom = s[bottom].bottom;
        s[top].left = s[bottom].left = s[left].left;
        s[top].right = s[bottom].right = s[right].right;
    };
    // The shift goes right and down on all sides, so Left1 and Top1 are outermost but Right1 and
    // Bottom1 innermost. The outer ring is therefore Left1, Top1, Right2 and Bottom2, and the
    // inner ring the other four.
    ring(FRAMERECTS::kLeft1, FRAMERECTS::kTop1, FRAMERECTS::kRight2, FRAMERECTS::kBottom2);
    ring(FRAMERECTS::kLeft2, FRAMERECTS::kTop2, FRAMERECTS::kRight1, FRAMERECTS::kBottom1);

    f.outer = RECT{s[FRAMERECTS::kLeft1].left, s[FRAMERECTS::kTop1].top, s[FRAMERECTS::kRight2].right,
                   s[FRAMERECTS::kBottom2].bottom};
    f.inner = RECT{s[FRAMERECTS::kLeft2].right, s[FRAMERECTS::kTop2].bottom, s[FRAMERECTS::kRight1].left,
                   s[FRAMERECTS::kBottom1].top};
    // In a rectangle smaller than its border the inner edges cross; the inner rectangle is then
    // made empty instead of inverted.
    f.inner.right = std::max(f.inner.right, f.inner.left);
    f.inner.bottom = std::max(f.inner.bottom, f.inner.top);
    *out = f;
    return true;
}

void BORDER::GetOuterDeviceRect(RECT* out, VIEWDC* dc, const RECT& rect) const
{
    FRAMERECTS f;
    if (ComputeFrameRects(dc, rect, &f))
        *out = f.outer;
    else
        *out = rect;
}

namespace {

RECT DeviceRectToPage(const VIEWDC* dc, const RECT& r)
{
    POINT lt = D::DeviceToPage(dc, r.left, r.top);
    POINT rb = D::DeviceToPage(dc, r.right, r.bottom);
    return RECT{lt.x, lt.y, rb.x, rb.y};
}

}  // namespace

void BORDER::GetOuterRect(RECT* out, VIEWDC* dc, const RECT& rect) const
{
    // A border with no lines takes no room, so the page rectangle comes back unchanged, as it does
    // when the context is not mapped.
    FRAMERECTS f;
    if (m_lineCount == 0 || !ComputeFrameRects(dc, rect, &f))
        *out = rect;
    else
        *out = DeviceRectToPage(dc, f.outer);
}

void BORDER::GetInnerRect(RECT* out, VIEWDC* dc, const RECT& rect) const
{
    FRAMERECTS f;
    if (m_lineCount == 0 || !ComputeFrameRects(dc, rect, &f))
        *out = rect;
    else
        *out = DeviceRectToPage(dc, f.inner);
}

// ---- Strips ----

void BORDER::FillStrip(VIEWDC* dc, const RECT& strip, bool vertical) const
{
    if (!dc || !dc->GetDC() || strip.right <= strip.left || strip.bottom <= strip.top)
        return;
    CachedBrush brush(m_color);
    if (!brush.Get())
        return;
    CDC* cdc = dc->GetDC();
    if (!IsDashStyle(m_style)) {
        cdc->FillRect(strip, *brush.Get());
        return;
    }
    int32_t from, to;
    if (!D::VisibleRange(cdc, vertical, &from, &to))
        return;
    // Cells that touch make one rectangle: a dash is one fill, not one per cell. They are
    // handed on a batch at a time from a buffer here, not collected on the heap.
    std::array<RECT, 64> cells;
    size_t n = 0;
    // Extending the last rectangle is tried before the buffer is checked, so a full buffer is
    // flushed only when a new rectangle needs room. The dashes of the strip from 0 to 70 become 0
    // to 25 and 45 to 70, two rectangles from six filled cells.
    auto add = [&](int32_t a, int32_t b) {
        if (n > 0) {
            int32_t& lastEnd = vertical ? cells[n - 1].bottom : cells[n - 1].right;
            if (lastEnd == a) {
                lastEnd = b;
                return;
            }
            if (n == cells.size()) {
                cdc->FillRectList(std::span<const RECT>(cells.data(), n), *brush.Get());
                n = 0;
            }
        }
        cells[n++] = vertical ? RECT{strip.left, a, strip.right, b} : RECT{a, strip.top, b, strip.bottom};
    };
    // The strip's short side is the cell length, so dashes grow with the border's thickness.
    if (vertical)
        ForEachDashOnCell(strip.top, strip.bottom, strip.right - strip.left, m_style, from, to, add);
    else
        ForEachDashOnCell(strip.left, strip.right, strip.bottom - strip.top, m_style, from, to, add);
    if (n > 0)
        cdc->FillRectList(std::span<const RECT>(cells.data(), n), *brush.Get());
}

void BORDER::FillHorzStrip(VIEWDC* dc, const RECT& strip) const { FillStrip(dc, strip, false); }

void BORDER::FillVertStrip(VIEWDC* dc, const RECT& strip) const { FillStrip(dc, strip, true); }

// ---- Frames ----

void BORDER::DrawForShape(const RECT& rect, VIEWDC* dc, uint8_t shapeTag) const
{
    if (m_lineCount == 0)
        return;
    if (shapeTag == kEllipseTag)
        DrawEllipseOutline(rect, dc);
    else if (shapeTag == kBoxTag)
        DrawBoxFrame(dc, rect);
}

void BORDER::DrawBoxFrame(VIEWDC* dc, const RECT& rect) const
{
    FRAMERECTS f;
    if (m_lineCount == 0 || !HasDc(dc) || !ComputeFrameRects(dc, rect, &f))
        return;
    const RECT* s = f.strip;
    // A pass draws four strips in a row, so the second set's indexes must stay four after the
    // first's. When the sets coincide, a second pass would only paint the same places again.
    int passes = m_lineCount != 1 && s[FRAMERECTS::kLeft1] != s[FRAMERECTS::kLeft2] ? 2 : 1;
    SAVEDMAPPING saved;
    saved.SetDeviceMapping(dc);
    for (int pass = 0; pass < passes; ++pass) {
        const RECT* p = s + pass * 4;
        FillVertStrip(dc, p[FRAMERECTS::kLeft1]);
        FillHorzStrip(dc, p[FRAMERECTS::kTop1]);
        FillVertStrip(dc, p[FRAMERECTS::kRight1]);
        FillHorzStrip(dc, p[FRAMERECTS::kBottom1]);
    }
    saved.Restore(dc);
}

namespace {

// One line's ring of a rounded frame: the box its rounded rectangle is drawn in, its
// corner ellipse and its four strips.
struct FrameRing {
    RECT box;
    int32_t ew, eh;
    // These point into the FRAMERECTS given to RingsOf, which must outlive the rings.
    const RECT *left, *top, *right, *bottom;
};

// The outer line's ring and, for a double line, the inner line's.
struct FrameRings {
    FrameRing ring[2];
    int count = 1;
};

// The corner ellipse in device units, measured where the page's origin lands.
SIZE CornerEllipseSize(VIEWDC* dc, uint16_t radius)
{
    // RoundRect takes the full width and height of the corner ellipse, so the mapped radius is
    // doubled: 20 device units give 40.
    POINT e[2] = {{-dc->GetOriginX(), -dc->GetOriginY()},
                  {D::Clamp32(int64_t(radius) - dc->GetOriginX()), D::Clamp32(int64_t(radius) - dc->GetOriginY())}};
    dc->LPtoDP(e, 2);
    return SIZE{D::ClampDevice(2 * (int64_t(e[1].x) - e[0].x)), D::ClampDevice(2 * (int64_t(e[1].y) - e[0].y))};
}

// Each ring with its own corner ellipse: the inner ring's is smaller by the lines and the
// gap between them.
FrameRings RingsOf(const FRAMERECTS& f, SIZE ellipse, bool twoLines)
{
    const RECT* s = f.strip;
    const RECT& left1 = s[FRAMERECTS::kLeft1];
    const RECT& left2 = s[FRAMERECTS::kLeft2];
    const RECT& top1 = s[FRAMERECTS::kTop1];
    const RECT& top2 = s[FRAMERECTS::kTop2];
    FrameRings rings;
    rings.ring[0] = {f.outer, std::max(ellipse.cx, 0), std::max(ellipse.cy, 0), &left1, &top1,
                     &s[FRAMERECTS::kRight2], &s[FRAMERECTS::kBottom2]};
    // With Left1 starting at 96 and Left2 ending at 105, an ellipse 40 wide becomes 40 + 2 * (96 -
    // 105) = 22. It stops at 0, where the inner corners are square. For a single line this ring is
    // filled in too, but count leaves it out.
    rings.ring[1] = {
        RECT{left2.left, top2.top, s[FRAMERECTS::kRight1].right, s[FRAMERECTS::kBottom1].bottom},
        D::ClampDevice(std::max<int64_t>(0, ellipse.cx + 2 * (int64_t(left1.left) - left2.right))),
        D::ClampDevice(std::max<int64_t>(0, ellipse.cy + 2 * (int64_t(top1.top) - top2.bottom))),
        &left2, &top2, &s[FRAMERECTS::kRight1], &s[FRAMERECTS::kBottom1]};
    rings.count = twoLines && left1 != left2 ? 2 : 1;
    return rings;
}

void DrawWholeRings(CDC* cdc, const FrameRings& rings)
{
    for (int i = 0; i < rings.count; ++i) {
        const FrameRing& g = rings.ring[i];
        cdc->RoundRect(g.box.left, g.box.top, g.box.right, g.box.bottom, g.ew, g.eh);
    }
}

// The rounded rectangles clipped to their corner boxes. The inner ring goes first: its
// corner boxes lie within the outer ring's, so that narrowing the clip further for the
// outer ring needs no restore in between.
void DrawRingCorners(CDC* cdc, const FrameRings& rings)
{
    for (int i = rings.count - 1; i >= 0; --i) {
        const FrameRing& g = rings.ring[i];
        // The two bands cover all but the four corner boxes. For a box from 0 to 100 with an
        // ellipse of 20, bandA takes out 10 to 90 across and bandB 10 to 90 down, leaving corners
        // of 10 by 10.
        RECT bandA = D::Normalized(RECT{g.box.left + g.ew / 2, g.box.top, g.box.right - g.ew / 2, g.box.bottom});
        RECT bandB = D::Normalized(RECT{g.box.left, g.box.top + g.eh / 2, g.box.right, g.box.bottom - g.eh / 2});
        int a = cdc->ExcludeClipRect(bandA);
        int b = cdc->ExcludeClipRect(bandB);
        if (a != ERROR && a != NULLREGION && b != ERROR && b != NULLREGION)
            cdc->RoundRect(g.box.left, g.box.top, g.box.right, g.box.bottom, g.ew, g.eh);
    }
}

// The rounded parts, with a pen as thick as one line and no fill. Solid frames are whole
// rounded rectangles; patterned ones draw only their corners here, keeping the clip by the
// device context's own save, which works whether or not the context has a clip region of
// its own. Where the save fails the whole rounded rectangles are drawn instead. Answers
// whether only the corners were drawn.
bool DrawRoundedParts(CDC* cdc, const FrameRings& rings, int32_t penWidth, uint32_t color, bool patterned)
{
    // PS_INSIDEFRAME keeps the whole pen width inside the ring's box, where the strips lie too.
    CPen pen(PS_INSIDEFRAME, penWidth, color);
    CPen oldPen = cdc->SelectObject(pen);
    CGdiObject oldBrush = cdc->SelectStockObject(HOLLOW_BRUSH);
    // RestoreDC brings back the objects selected at the time of SaveDC, so the save comes after
    // the pen and brush: both are then still in place to be swapped out below.
    int level = patterned ? cdc->SaveDC() : 0;
    if (level == 0) {
        DrawWholeRings(cdc, rings);
    } else {
        DrawRingCorners(cdc, rings);
        cdc->RestoreDC(level);
    }
    cdc->SelectObject(oldPen);
    cdc->SelectObject(oldBrush);
    return level != 0;
}

// The straight parts between the corners, in the border's style.
void FillRingSides(const BORDER& border, VIEWDC* dc, const FrameRings& rings)
{
    for (int i = 0; i < rings.count; ++i) {
        const FrameRing& g = rings.ring[i];
        int32_t hx = g.ew / 2, hy = g.eh / 2;
        // Each side is shortened by half the ellipse at both ends, where the corner was drawn: 96
        // to 205 with an ellipse of 40 is filled from 116 to 185. FillStrip rejects a side with
        // nothing left between its corners.
        border.FillHorzStrip(dc, RECT{g.top->left + hx, g.top->top, g.top->right - hx, g.top->bottom});
        border.FillHorzStrip(dc, RECT{g.bottom->left + hx, g.bottom->top, g.bottom->right - hx, g.bottom->bottom});
        border.FillVertStrip(dc, RECT{g.left->left, g.left->top + hy, g.left->right, g.left->bottom - hy});
        border.FillVertStrip(dc, RECT{g.right->left, g.right->top + hy, g.right->right, g.right->bottom - hy});
    }
}

}  // namespace

void BORDER::DrawRectFrame(VIEWDC* dc, const RECT& rect) const
{
    if (m_lineCount == 0)
        return;
    if (!m_rounded || m_cornerRadius == 0) {
        DrawForShape(rect, dc, kBoxTag);
        return;
    }
    if (!HasDc(dc))
        return;
    SIZE ellipse = CornerEllipseSize(dc, m_cornerRadius);
    FRAMERECTS f;
    if (!ComputeFrameRects(dc, rect, &f))
        return;
    FrameRings rings = RingsOf(f, ellipse, m_lineCount > 1);
    const RECT& firstLeft = f.strip[FRAMERECTS::kLeft1];
    SAVEDMAPPING saved;
    saved.SetDeviceMapping(dc);
    // Solid rings are complete after this call; the sides are wanted only when the corners alone
    // were drawn.
    if (DrawRoundedParts(dc->GetDC(), rings, firstLeft.right - firstLeft.left, m_color, m_style != kStyleSolid))
        FillRingSides(*this, dc, rings);
    saved.Restore(dc);
}

void BORDER::DrawFilledRect(VIEWDC* dc, SHADE* fill, const RECT& rect, const RECT* outer) const
{
    if (!HasDc(dc))
        return;
    RECT area;
    if (outer)
        area = *outer;
    else
        GetOuterRect(&area, dc, rect);
    // Leaves early when nothing of the bordered area is visible. RectVisible takes the context's
    // own coordinates, so the page origin is taken off first.
    if (!dc->GetDC()->RectVisible(D::Normalized(D::PageRectLessOrigin(dc, area))))
        return;
    if (fill) {
        if (m_rounded && m_cornerRadius != 0)
            fill->FillRoundRect(dc, area, int16_t(std::min<uint16_t>(m_cornerRadius, INT16_MAX)));
        else
            fill->FillRect(dc, area);
    }
    // The frame goes over the fill, so it has to be drawn last.
    DrawRectFrame(dc, rect);
}

void BORDER::DrawEllipseOutline(const RECT& rect, VIEWDC* dc) const
{
    if (!HasDc(dc))
        return;
    CDC* cdc = dc->GetDC();
    RECT r = D::Normalized(rect);
    if (!cdc->RectVisible(D::PageRectLessOrigin(dc, r)))
        return;
    POINT lt = D::PageToDevice(dc, r.left, r.top);
    POINT rb = D::PageToDevice(dc, r.right, r.bottom);
    // Ellipse leaves out the right and bottom edges of its box, hence the extra unit.
    int64_t L = lt.x, T = lt.y, R = int64_t(rb.x) + 1, B = int64_t(rb.y) + 1;
    FrameThickness t = ThicknessOf(*this, dc);

    SAVEDMAPPING saved;
    saved.SetDeviceMapping(dc);
    // The outline is a solid pen whatever the border's dash style, and the horizontal thickness
    // serves for the whole curve.
    CPen pen(PS_INSIDEFRAME, t.lx, m_color);
    CPen oldPen = cdc->SelectObject(pen);
    CGdiObject oldBrush = cdc->SelectStockObject(HOLLOW_BRUSH);
    L -= t.tx / 2;
    R += t.tx / 2;
    T -= t.ty / 2;
    B += t.ty / 2;
    cdc->Ellipse(D::ClampDevice(L), D::ClampDevice(T), D::ClampDevice(R), D::ClampDevice(B));
    if (t.lines == 2) {
        // The second ellipse lies a line and a gap further in on all four sides: with lines and
        // gap of 3, L goes from 96 to 102. A shape too small for it keeps only the outer one.
        L += t.lx + t.gx;
        R -= t.lx + t.gx;
        T += t.ly + t.gy;
        B -= t.ly + t.gy;
        if (L < R && T < B)
            cdc->Ellipse(D::ClampDevice(L), D::ClampDevice(T), D::ClampDevice(R), D::ClampDevice(B));
    }
    cdc->SelectObject(oldPen);
    cdc->SelectObject(oldBrush);
    saved.Restore(dc);
}

void BORDER::DrawRoundRect(VIEWDC* dc, const RECT& rect, const BASICSHADE* fill) const
{
    if (!dc || !dc->GetDC())
        return;
    CDC* cdc = dc->GetDC();
    // Works in whatever mapping the context has: no origin is taken off, and width and radius are
    // used as they are. Style and line count are not looked at.
    CPen pen(PS_SOLID, m_width, m_color);
    CPen oldPen = cdc->SelectObject(pen);
    CBrush pattern;
    CGdiObject oldBrush;
    // With no fill, a transparent one or a pattern brush that cannot be made, the inside is left
    // unpainted.
    if (fill && !fill->IsTransparent() && SHADEPATTERNS::CreatePatternBrush(pattern, fill->GetPattern()))
        oldBrush = cdc->SelectObject(pattern);
    else
        oldBrush = cdc->SelectStockObject(HOLLOW_BRUSH);
    COLORREF oldBk = 0, oldText = 0;
    if (fill) {
        // GDI paints a monochrome pattern brush in the context's text and background colours, so
        // both are set for the call and put back after it.
        oldBk = cdc->SetBkColor(fill->GetBackground());
        oldText = cdc->SetTextColor(fill->GetForeground());
    }
    int32_t corner = int32_t(std::min<int64_t>(2 * int64_t(m_cornerRadius), INT32_MAX));
    cdc->RoundRect(rect.left, rect.top, rect.right, rect.bottom, corner, corner);
    if (fill) {
        cdc->SetBkColor(oldBk);
        cdc->SetTextColor(oldText);
    }
    // The pattern brush must be out of the context before it is destroyed at the end of the scope.
    cdc->SelectObject(oldBrush);
    cdc->SelectObject(oldPen);
}
