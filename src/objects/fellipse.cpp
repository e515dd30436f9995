/*
 * Draws an ellipse inscribed in its rectangle, tests points against it and loads its border. Draw
 * paints shadow, fill and outline in that order, but hands a picture context to DrawMetafile,
 * which selects pen and brush and makes a single GDI call. HitTest builds a region from the
 * bounding rectangle, and TrackerCursorCode uses it to narrow down the code found for the
 * rectangle.
 */
#include "objects/fellipse.h"

#include <algorithm>

#include "document/border.h"
#include "document/borderline.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdiobjects.h"

FELLIPSE::FELLIPSE() = default;

FELLIPSE::~FELLIPSE() = default;

bool FELLIPSE::LoadAttribute(RECORDARCHIVE& ra, uint8_t tag)
{
    if (tag != kBorderGroup || !m_border)
        return FFILLEDSHAPE::LoadAttribute(ra, tag);
    // Through SetBorder, so a stored border is made solid and square; an ellipse with a
    // style source detaches from it here.
    BORDER border;
    border.Load(ra);
    SetBorder(&border);
    return true;
}

void FELLIPSE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    if (dc->GetKind() == kDcPicture) {
        DrawMetafile(dc);
        return;
    }
    RECT bounds;
    GetBoundingRect(&bounds, dc);
    BORDER border;
    bool hasBorder = GetBorder(border);
    RECT r;
    GetRect(&r);
    RECT device;
    border.GetOuterDeviceRect(&device, dc, r);
    SHADOW shadow;
    if (GetShadow(shadow))
        shadow.DrawEllipse(dc, bounds.left, bounds.top, bounds.right, bounds.bottom);
    BASICSHADE fill;
    if (GetShade(fill)) {
        // The fill reaches one device unit further right and down than the outer rectangle, so 200
        // becomes 201. The 64-bit sum is clamped so that INT32_MAX does not wrap.
        device.right = BORDERDEVICE::Clamp32(int64_t(device.right) + 1);
        device.bottom = BORDERDEVICE::Clamp32(int64_t(device.bottom) + 1);
        fill.FillEllipse(dc, device);
    }
    // Style 0 comes only from a style source: it draws no outline.
    if (hasBorder && border.GetStyle() != BORDER::kStyleNone)
        border.DrawForShape(r, dc, objtag::Ellipse);
}

void FELLIPSE::DrawMetafile(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    CDC* cdc = dc->GetDC();
    RECT r;
    GetRect(&r);

    BORDER border;
    bool hasBorder = GetBorder(border);
    CPen pen;
    CGdiObject oldPen;
    // Width 0 must get the null pen, since GDI draws a solid pen of width 0 one pixel wide.
    if (hasBorder && border.GetWidth() != 0 && pen.CreatePen(PS_SOLID, border.GetWidth(), border.GetColor()))
        oldPen = cdc->SelectObject(pen);
    else
        oldPen = cdc->SelectStockObject(NULL_PEN);

    BASICSHADE fill;
    bool hasFill = GetShade(fill);
    CBrush brush;
    CGdiObject oldBrush;
    // The brush is made from the pattern alone; its colours come from the context, which is why
    // both are set below.
    if (hasFill && !fill.IsTransparent() && SHADEPATTERNS::CreatePatternBrush(brush, fill.GetPattern()))
        oldBrush = cdc->SelectObject(brush);
    else
        oldBrush = cdc->SelectStockObject(HOLLOW_BRUSH);

    // Without a fill of its own, the colours of a new one: black on white.
    const BASICSHADE colors = hasFill ? fill : BASICSHADE();
    COLORREF oldBack = cdc->SetBkColor(colors.GetBackground());
    COLORREF oldText = cdc->SetTextColor(colors.GetForeground());
    cdc->Ellipse(r.left, r.top, r.right, r.bottom);
    cdc->SetTextColor(oldText);
    cdc->SetBkColor(oldBack);
    // The old brush and pen go back before the local ones are destroyed, as GDI objects must not
    // be deleted while selected.
    cdc->SelectObject(oldBrush);
    cdc->SelectObject(oldPen);
}

bool FELLIPSE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || !dc->GetDC())
        return false;
    RECT bounds;
    GetBoundingRect(&bounds, dc);
    RECT d = ToDevice(dc, bounds);
    // The whole ellipse, filled or not, with the outer half of its outline; not the corners.
    CRgn region;
    if (!region.CreateEllipticRgnIndirect(d))
        return false;
    return region.PtInRegion(x, y);
}

int FELLIPSE::TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint)
{
    int code = FindHandleAt(dc, pagePoint.x, pagePoint.y);
    if (code < 0)
        return -1;
    // Only code 8 has to lie on the ellipse. Other codes pass as found, so a handle at a corner,
    // off the curve, still counts.
    if (code == 8 && !HitTest(dc, clientPoint.x, clientPoint.y))
        return -1;
    code = NormalizeHit(code);
    // With a hatched border, code 8 outside the tracker's rectangle becomes 9. The right and
    // bottom edges count as outside: from 100 to 300, x = 300 gives 9. The min and max allow for
    // swapped sides.
    if (code == 8 && (m_tracker.style & kTrackHatchedBorder)) {
        const RECT& t = m_tracker.rect;
        bool inside = pagePoint.x >= std::min(t.left, t.right) && pagePoint.x < std::max(t.left, t.right) &&
                      pagePoint.y >= std::min(t.top, t.bottom) && pagePoint.y < std::max(t.top, t.bottom);
        if (!inside)
            code = 9;
    }
    return code;
}

void FELLIPSE::FitBorder(BORDER& border) const
{
    border.SetStyle(BORDER::kStyleSolid);
    border.SetRounded(false);
}

FORMOBJ* FELLIPSE::Clone()
{
    return CloneAs<FELLIPSE>();
}
