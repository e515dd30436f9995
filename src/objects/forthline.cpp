/*
 * Draws a horizontal or vertical line along a rectangle and answers questions about its area for
 * clicking and repainting. Each of these starts from GetLineRect, so a derived class that replaces
 * that rectangle moves drawing, bounds and hit testing together. The bounds add the border's
 * thickness, and HitTest widens those bounds further for thin lines.
 */
#include "objects/forthline.h"

#include "document/border.h"
#include "document/borderline.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/muldiv.h"

namespace {

using D = BORDERDEVICE;

}  // namespace

BORDER& ScratchLineBorder()
{
    // One shared object is overwritten by each user, so its contents must not be relied on after
    // another object has drawn.
    static BORDER scratch;
    return scratch;
}

bool FORTHLINE::IsVertical(const RECT& r)
{
    // 64-bit differences keep very large rectangles from overflowing. The strict comparison sends
    // equal sides, including an empty rectangle, to horizontal.
    return int64_t(r.bottom) - r.top > int64_t(r.right) - r.left;
}

FORTHLINE::FORTHLINE()
{
    m_tracker.minSize = SIZE{0, 0};
}

FORTHLINE::~FORTHLINE() = default;

void FORTHLINE::GetLineRect(RECT* out, VIEWDC*)
{
    GetRect(out);
}

void FORTHLINE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    RECT line;
    GetLineRect(&line, dc);
    BORDER& scratch = ScratchLineBorder();
    if (GetBorder(scratch))
        scratch.DrawOrthoLine(line, dc);
}

void FORTHLINE::GetBoundingRect(RECT* out, VIEWDC* dc)
{
    RECT line;
    GetLineRect(&line, dc);
    BORDER border;
    // Without a border there is no thickness to add, so the bare rectangle is the answer.
    if (!GetBorder(border)) {
        *out = line;
        return;
    }
    RECT outer;
    border.GetOuterRect(&outer, dc, line);
    // The lines widen a line across its direction only.
    if (IsVertical(line))
        *out = RECT{outer.left, line.top, outer.right, line.bottom};
    else
        *out = RECT{line.left, outer.top, line.right, outer.bottom};
}

bool FORTHLINE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || !dc->GetDC())
        return false;
    RECT r;
    GetBoundingRect(&r, dc);
    int64_t h = int64_t(r.bottom) - r.top, w = int64_t(r.right) - r.left;
    // Thin lines get a band wide enough to be hit with the mouse.
    if (h > w) {
        // A vertical line up to 43 twips wide gets 14 more on each side: one of 20 twips can be
        // hit over 48.
        if (w <= MulDiv(1440, 3, 100))
            Grow(&r, MulDiv(1440, 1, 100), 0);
    } else if (h <= MulDiv(1440, 4, 100)) {
        Grow(&r, 0, MulDiv(1440, 2, 100));
    }
    // Mapping to device units can swap top and bottom when the axes run opposite ways, so the
    // corners are put in order before the comparisons.
    RECT d = D::Normalized(ToDevice(dc, r));
    return x >= d.left && x <= d.right && y >= d.top && y <= d.bottom;
}

void FORTHLINE::GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles)
{
    RECT line;
    GetLineRect(&line, dc);
    // Without a device the answer stays in page units.
    if (!dc || !dc->GetDC()) {
        *out = line;
        return;
    }
    BORDER border;
    int32_t width = GetBorder(border) ? border.GetWidth() : 0;
    int32_t t = DeviceWidthX(dc, width);
    FORMOBJ* selected = nullptr;
    if (withHandles && GetSelectedObject(&selected)) {
        int64_t by = int64_t(GetHandleSize(nullptr)) + 1;
        Grow(&line, by, by);
    }
    RECT d = ToDevice(dc, line);
    // Rounding up keeps odd widths covered: 5 pixels give 3 on each side, and the minimum width of
    // 1 gives 1.
    int32_t half = (t + 1) / 2;
    if (d.bottom != d.top)
        Grow(&d, half, 0);
    else
        Grow(&d, 0, half);
    *out = d;
}

BORDER* FORTHLINE::BorderToSet()
{
    // Null tells SetBorder and CopyFrom that no border could be made, and they then leave the line
    // without one.
    if (!m_border && !CreateAttributes())
        return nullptr;
    return m_border.get();
}

uint32_t FORTHLINE::GetHandleMask()
{
    // The handles at the line's two ends.
    return IsVertical(m_rect) ? 0x50 : 0xA0;
}

void FORTHLINE::CopyFrom(const FORTHLINE& other)
{
    CopyBaseAttributes(other);
    if (!other.m_border)
        return;
    // This takes the other line's own border, not the one its style would give. If the other has
    // none, this line's border stays as it was.
    if (BORDER* own = BorderToSet())
        own->CopyFrom(*other.m_border);
}

FORMOBJ* FORTHLINE::Clone()
{
    return CloneAs<FORTHLINE>();
}
