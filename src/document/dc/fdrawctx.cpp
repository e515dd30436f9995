/*
 * Turns text coordinates into device context calls. Drawing sends each point through Place; length
 * conversions work on a copy of the device context's mapping with its origins zeroed, and the
 * mapping setters record a value before passing it on. The device context is borrowed: it is not
 * deleted here and has to outlive its use. Without one, the offset conversions leave the point as
 * it is.
 */
#include "document/dc/fdrawctx.h"

#include <algorithm>
#include <string_view>

#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/dcmapping.h"

namespace {

int32_t Clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }
int16_t Clamp16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The device context's mapping with both origins at (0, 0), so that a point converts as a
// length from the origin whatever the scroll position.
DcMapping WithoutOrigins(const CDC& dc)
{
    // Changes a copy, so the device context keeps its origins. At 1:1 with the window origin at
    // 100, a length of 5 would otherwise convert to -95.
    DcMapping m = dc.Mapping();
    m.SetWindowOrg(0, 0);
    m.SetViewportOrg(0, 0);
    return m;
}

}  // namespace

FDRAWCTX::FDRAWCTX()
{
    m_rotation.Set(0, 0, 0, 0, 0);
}

FDRAWCTX::FDRAWCTX(CDC* dc, int32_t offsetX, int32_t offsetY, uint8_t kind, uint8_t layoutByte,
                   uint16_t referencePrinter, int32_t zoomX, int32_t zoomY, int32_t stretchX, int32_t stretchY,
                   int16_t angleTenths, int32_t left, int32_t top, int32_t right, int32_t bottom)
    : m_offsetX(offsetX), m_offsetY(offsetY), m_dc(dc), m_referencePrinter(referencePrinter),
      m_layoutByte(layoutByte), m_kind(kind), m_zoomX(zoomX), m_zoomY(zoomY), m_stretchX(stretchX),
      m_stretchY(stretchY)
{
    m_rotation.Set(left, top, right, bottom, angleTenths);
}

FDRAWCTX::FDRAWCTX(const VIEWDC& view, int32_t offsetX, int32_t offsetY, int16_t angleTenths, const RECT& about)
    : FDRAWCTX(view.GetDC(), offsetX, offsetY, view.GetKind(), view.GetLayoutByte(), view.GetReferencePrinter(),
               view.GetZoomX(), view.GetZoomY(), view.GetStretchX(), view.GetStretchY(), angleTenths, about.left,
               about.top, about.right, about.bottom)
{
}

FDRAWCTX::FDRAWCTX(const FDRAWCTX& other)
{
    CopyFrom(other);
}

FDRAWCTX& FDRAWCTX::operator=(const FDRAWCTX& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

// The copy constructor and assignment both end here, so a new field is copied only if it is added
// to this list. An assigned-to context keeps its own recorded extents and origins.
void FDRAWCTX::CopyFrom(const FDRAWCTX& other)
{
    m_offsetX = other.m_offsetX;
    m_offsetY = other.m_offsetY;
    m_dc = other.m_dc;
    m_kind = other.m_kind;
    m_layoutByte = other.m_layoutByte;
    m_referencePrinter = other.m_referencePrinter;
    m_zoomX = other.m_zoomX;
    m_zoomY = other.m_zoomY;
    m_stretchX = other.m_stretchX;
    m_stretchY = other.m_stretchY;
    m_rotation = other.m_rotation;
}

POINT FDRAWCTX::Place(int32_t x, int32_t y) const
{
    // The rotation's centre is given in coordinates before the offset, so turning has to come
    // first. The sum is made in 64 bits: x 2147483647 with offset 10 is held at 2147483647 instead
    // of wrapping.
    POINT p{x, y};
    m_rotation.RotatePoint(&p);
    return POINT{Clamp32(int64_t(p.x) + m_offsetX), Clamp32(int64_t(p.y) + m_offsetY)};
}

bool FDRAWCTX::ExtTextOut(int32_t x, int32_t y, uint32_t options, const RECT* clip, const char* text, int count,
                          const int* widths)
{
    // A null text is accepted with count 0, so a call made for the clip rectangle alone still
    // reaches the device context.
    if (!m_dc || count < 0 || (count > 0 && !text))
        return false;
    const POINT at = Place(x, y);
    RECT moved;
    if (clip) {
        moved.left = Clamp32(int64_t(clip->left) + m_offsetX);
        moved.top = Clamp32(int64_t(clip->top) + m_offsetY);
        moved.right = Clamp32(int64_t(clip->right) + m_offsetX);
        moved.bottom = Clamp32(int64_t(clip->bottom) + m_offsetY);
    }
    const std::string_view bytes(count > 0 ? text : "", size_t(count));
    return m_dc->ExtTextOut(at.x, at.y, options, clip ? &moved : nullptr, bytes, widths);
}

POINT FDRAWCTX::MoveTo(int32_t x, int32_t y)
{
    if (!m_dc)
        return POINT{};
    const POINT at = Place(x, y);
    return m_dc->MoveTo(at.x, at.y);
}

bool FDRAWCTX::LineTo(int32_t x, int32_t y)
{
    if (!m_dc)
        return false;
    const POINT at = Place(x, y);
    return m_dc->LineTo(at.x, at.y);
}

void FDRAWCTX::LPtoDPOffset(POINT* p) const
{
    if (!m_dc || !p)
        return;
    *p = WithoutOrigins(*m_dc).LPtoDP(*p);
}

void FDRAWCTX::DPtoLPOffset(POINT* p) const
{
    if (!m_dc || !p)
        return;
    *p = WithoutOrigins(*m_dc).DPtoLP(*p);
}

void FDRAWCTX::LPtoDPWidth(int16_t* length) const
{
    if (!length)
        return;
    // With a window extent of 100 and a viewport extent of 200, 30 becomes 60; 20000 would become
    // 40000 and is held at 32767.
    POINT p{*length, 0};
    LPtoDPOffset(&p);
    *length = Clamp16(p.x);
}

int16_t FDRAWCTX::LPtoDPHeight(uint16_t length) const
{
    // The length comes in unsigned but the result is signed, so 40000 answers 32767 even when no
    // device context scales it.
    POINT p{0, length};
    LPtoDPOffset(&p);
    return Clamp16(p.y);
}

void FDRAWCTX::DPtoLPWidth(int16_t* length) const
{
    if (!length)
        return;
    POINT p{*length, 0};
    DPtoLPOffset(&p);
    *length = Clamp16(p.x);
}

void FDRAWCTX::LPtoDPRect(RECT* rect) const
{
    if (!m_dc || !rect)
        return;
    m_dc->LPtoDP(rect);
}

SIZE FDRAWCTX::SetWindowExt(int32_t cx, int32_t cy)
{
    // Recorded first, so the values are kept even with no device context; one assigned to m_dc
    // later does not receive them by itself.
    m_windowExt = SIZE{cx, cy};
    return m_dc ? m_dc->SetWindowExt(cx, cy) : SIZE{};
}

SIZE FDRAWCTX::SetViewportExt(int32_t cx, int32_t cy)
{
    m_viewportExt = SIZE{cx, cy};
    return m_dc ? m_dc->SetViewportExt(cx, cy) : SIZE{};
}

POINT FDRAWCTX::SetWindowOrg(int32_t x, int32_t y)
{
    m_windowOrg = POINT{x, y};
    return m_dc ? m_dc->SetWindowOrg(x, y) : POINT{};
}

POINT FDRAWCTX::SetViewportOrg(int32_t x, int32_t y)
{
    m_viewportOrg = POINT{x, y};
    return m_dc ? m_dc->SetViewportOrg(x, y) : POINT{};
}
