#include "document/shadow.h"

#include "document/core/recordarchive.h"
#include "document/dc/savedmapping.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/dcmapping.h"

namespace {

int32_t Clamp32(int64_t v)
{
    return DcMapping::Clamp32(v);
}

bool Drawable(const VIEWDC* dc)
{
    return dc && dc->GetDC() && dc->GetDC()->CanDraw();
}

RECT Rect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    return RECT{Clamp32(l), Clamp32(t), Clamp32(r), Clamp32(b)};
}

RECT ToDevice(const VIEWDC* dc, const RECT& r)
{
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// The geometry of one shadow call, origin offset removed, in 64 bits so that stored
// coordinates near the limits cannot overflow.
struct SHADOWBOX {
    SHADOWBOX(const VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, const SHADOW& s)
        : l(int64_t(left) - dc->GetOriginX()), t(int64_t(top) - dc->GetOriginY()), r(int64_t(right) - dc->GetOriginX()),
          b(int64_t(bottom) - dc->GetOriginY()), x(s.GetOffsetX()), y(s.GetOffsetY())
    {
    }
    int64_t l, t, r, b, x, y;
};

// Fills device region a less region b in the shadow colour.
void FillDifference(VIEWDC* dc, const CRgn& moved, const CRgn& own, uint32_t color)
{
    CRgn shadow;
    if (shadow.CombineRgn(&moved, &own, RGN_DIFF) == ERROR)
        return;
    CBrush brush;
    if (!brush.CreateSolidBrush(color))
        return;
    SAVEDMAPPING mapping;
    mapping.SetDeviceMapping(dc);
    dc->GetDC()->FillRgn(shadow, brush);
    mapping.Restore(dc);
}

}  // namespace

void SHADOW::CopyFrom(const SHADOW& other)
{
    m_color = other.m_color;
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
}

void SHADOW::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU32(m_color);
    ra.PutI16(m_offsetY);  // y before x, as the record has always been
    ra.PutI16(m_offsetX);
    ra.WriteLeaf(kLeaf);
    ra.EndGroup();
}

void SHADOW::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (uint8_t t = ra.ReadTag(); t != kGroupEnd; t = ra.ReadTag()) {
        if (t != kLeaf) {
            SkipRecord(ra, t);
            continue;
        }
        RECORDLEAF leaf = ra.ReadLeaf();
        uint32_t color = leaf.GetU32();
        int16_t y = leaf.GetI16();
        int16_t x = leaf.GetI16();
        m_color = color;
        m_offsetY = y;
        m_offsetX = x;
    }
}

// ---- drawing ----

void SHADOW::DrawRect(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t radius) const
{
    if (!IsVisible() || !Drawable(dc))
        return;
    const SHADOWBOX s(dc, left, top, right, bottom, *this);
    if (radius == 0) {
        CBrush brush;
        if (!brush.CreateSolidBrush(m_color))
            return;
        CDC& cdc = *dc->GetDC();
        // The strip beside the box, then the one below or above it.
        cdc.FillRect(s.x <= 0 ? Rect(s.l + s.x, s.t + s.y, s.l, s.b + s.y) : Rect(s.r, s.t + s.y, s.r + s.x, s.b + s.y),
                     brush);
        cdc.FillRect(s.y <= 0 ? Rect(s.l + s.x, s.t + s.y, s.r + s.x, s.t) : Rect(s.l + s.x, s.b, s.r + s.x, s.b + s.y),
                     brush);
        return;
    }
    // Rounded: the moved rounded rectangle less the box's own, in device units with the
    // corner as the box's fill and frame take it, so that no shadow shows inside the
    // box's corners.
    POINT p[2] = {{Clamp32(-int64_t(dc->GetOriginX())), Clamp32(-int64_t(dc->GetOriginY()))},
                  {Clamp32(int64_t(radius) - dc->GetOriginX()), Clamp32(int64_t(radius) - dc->GetOriginY())}};
    dc->LPtoDP(p, 2);
    const int32_t cw = Clamp32(2 * (int64_t(p[1].x) - p[0].x));
    const int32_t ch = Clamp32(2 * (int64_t(p[1].y) - p[0].y));
    const RECT own = ToDevice(dc, Rect(s.l, s.t, s.r, s.b));
    const RECT moved = ToDevice(dc, Rect(s.l + s.x, s.t + s.y, s.r + s.x, s.b + s.y));
    CRgn a, b;
    if (!a.CreateRoundRectRgn(own.left, own.top, own.right, own.bottom, cw, ch) ||
        !b.CreateRoundRectRgn(moved.left, moved.top, moved.right, moved.bottom, cw, ch))
        return;
    FillDifference(dc, b, a, m_color);
}

// The ellipse is drawn as the moved elliptic region less the object's own, rather than by
// excluding the object from the clip and painting the moved ellipse: that needs no clip of
// the context, so the shadow shows in previews and pictures as on screen and printer, and
// it covers exactly the pixels the clipped painting would.
void SHADOW::DrawEllipse(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    if (!IsVisible() || !Drawable(dc))
        return;
    const SHADOWBOX s(dc, left, top, right, bottom, *this);
    const RECT own = ToDevice(dc, Rect(s.l, s.t, s.r, s.b));
    const RECT moved = ToDevice(dc, Rect(s.l + s.x, s.t + s.y, s.r + s.x, s.b + s.y));
    CRgn a, b;
    if (!a.CreateEllipticRgnIndirect(own) || !b.CreateEllipticRgnIndirect(moved))
        return;
    FillDifference(dc, b, a, m_color);
}

void SHADOW::DrawNotchedRect(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t notchX,
                             int32_t notchY) const
{
    if (!IsVisible() || !Drawable(dc))
        return;
    const SHADOWBOX s(dc, left, top, right, bottom, *this);
    const int64_t nx = int64_t(notchX) - dc->GetOriginX(), ny = int64_t(notchY) - dc->GetOriginY();
    if ((s.x > 0 && s.y > 0) || (nx == s.l && ny == s.t)) {
        DrawRect(dc, left, top, right, bottom, 0);
        return;
    }
    CBrush brush;
    if (!brush.CreateSolidBrush(m_color))
        return;
    CDC& cdc = *dc->GetDC();
    const int64_t l = s.l, t = s.t, r = s.r, b = s.b, x = s.x, y = s.y;
    if (x <= 0) {
        cdc.FillRect(Rect(nx + x, t + y, nx, ny), brush);
        cdc.FillRect(Rect(l + x, ny + y, l, b + y), brush);
    } else {
        cdc.FillRect(Rect(r, ny + y, r + x, b + y), brush);
        cdc.FillRect(Rect(r, t + y, r + x, ny + y), brush);
    }
    cdc.FillRect(y <= 0 ? Rect(nx + x, t + y, r + x, t) : Rect(nx + x, b, r + x, b + y), brush);
    cdc.FillRect(y <= 0 ? Rect(l + x, ny + y, nx, ny) : Rect(l + x, b, nx + x, b + y), brush);
}
