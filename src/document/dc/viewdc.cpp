/*
 * Keeps its own record of the window and viewport mapping beside the device context and converts
 * points from that record, except in print preview, where an attached device context converts
 * them. The mapping setters feed the record, so a mapping changed directly on the device context
 * goes unseen by the conversions outside preview. Clip changes are worked out in one owned region,
 * which is then selected into the device context again. The brush cache at the end stands apart
 * from the contexts: it shares brushes only between InitBrushCache and FreeBrushCache, and
 * GetCachedBrush pairs with ReleaseCachedBrush.
 */
#include "document/dc/viewdc.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "document/core/hostapp.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "platform/drawing/muldiv.h"

namespace {

// x' = (x - window origin) * viewport extent / window extent + viewport origin, in 32-bit
// integers truncating toward zero; computed in 64 bits and held to the i32 range.
int32_t Map(int32_t v, int32_t fromOrg, int32_t fromExt, int32_t toOrg, int32_t toExt)
{
    // A zero source extent would divide by zero, so such a point lands on the target origin.
    if (fromExt == 0)
        return toOrg;
    // Multiplying before dividing keeps the precision: 720 twips with extents 1440 to 96 and
    // origins 0 give 720 * 96 / 1440 = 48 pixels.
    int64_t r = (int64_t(v) - fromOrg) * toExt / fromExt + toOrg;
    return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

// An empty region counts as a failure here, so a clip call can answer false although its empty
// region was selected and nothing will be drawn.
bool Usable(int kind)
{
    return kind != ERROR && kind != NULLREGION;
}

}  // namespace

VIEWDC::VIEWDC() = default;
VIEWDC::~VIEWDC() = default;

int VIEWDC::SetMapMode(int mode)
{
    return m_dc ? m_dc->SetMapMode(mode) : 0;
}

SIZE VIEWDC::SetWindowExt(int32_t cx, int32_t cy)
{
    // The record is made even without a device context, so the conversions also work with none. It
    // drops the sign that the device context still receives, so Map never mirrors an axis.
    m_windowExt = SIZE{std::abs(cx), std::abs(cy)};
    return m_dc ? m_dc->SetWindowExt(cx, cy) : SIZE{};
}

SIZE VIEWDC::SetViewportExt(int32_t cx, int32_t cy)
{
    m_viewportExt = SIZE{std::abs(cx), std::abs(cy)};
    return m_dc ? m_dc->SetViewportExt(cx, cy) : SIZE{};
}

POINT VIEWDC::SetWindowOrg(int32_t x, int32_t y)
{
    m_windowOrg = POINT{x, y};
    return m_dc ? m_dc->SetWindowOrg(x, y) : POINT{};
}

POINT VIEWDC::SetViewportOrg(int32_t x, int32_t y)
{
    m_viewportOrg = POINT{x, y};
    return m_dc ? m_dc->SetViewportOrg(x, y) : POINT{};
}

void VIEWDC::LPtoDP(POINT* points, int count) const
{
    if (m_kind == kDcPreview && m_dc) {
        m_dc->LPtoDP(points, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        points[i].x = Map(points[i].x, m_windowOrg.x, m_windowExt.cx, m_viewportOrg.x, m_viewportExt.cx);
        points[i].y = Map(points[i].y, m_windowOrg.y, m_windowExt.cy, m_viewportOrg.y, m_viewportExt.cy);
    }
}

void VIEWDC::DPtoLP(POINT* points, int count) const
{
    if (m_kind == kDcPreview && m_dc) {
        m_dc->DPtoLP(points, count);
        return;
    }
    for (int i = 0; i < count; ++i) {
        // The same formula with source and target swapped. Truncation makes a round trip lossy: at
        // 1440 to 96, 10 twips become 0 pixels and come back as 0.
        points[i].x = Map(points[i].x, m_viewportOrg.x, m_viewportExt.cx, m_windowOrg.x, m_windowExt.cx);
        points[i].y = Map(points[i].y, m_viewportOrg.y, m_viewportExt.cy, m_windowOrg.y, m_windowExt.cy);
    }
}

void VIEWDC::GetPageRect(RECT* out) const
{
    *out = RECT{-m_originX, -m_originY, m_pageWidth - m_originX, m_pageHeight - m_originY};
}

namespace {

// A distance through the device context's own mapping with both origins at 0.
int16_t DeviceDistance(CDC* dc, POINT p)
{
    if (!dc)
        return 0;
    // Zero origins make the result a length instead of a position. The calls go straight to the
    // device context, so the recorded mapping stays as it was, and the old origins are put back
    // below.
    POINT windowOrg = dc->SetWindowOrg(0, 0);
    POINT viewportOrg = dc->SetViewportOrg(0, 0);
    dc->LPtoDP(&p, 1);
    dc->SetWindowOrg(windowOrg.x, windowOrg.y);
    dc->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    // The callers fill one axis and leave the other 0, so the nonzero coordinate is the distance.
    // 12240 twips at 96 pixels per 1440 twips give 816.
    return int16_t(std::clamp<int32_t>(p.x != 0 ? p.x : p.y, INT16_MIN, INT16_MAX));
}

}  // namespace

int16_t VIEWDC::GetPageDeviceWidth() const
{
    return DeviceDistance(m_dc, POINT{m_pageWidth, 0});
}

int16_t VIEWDC::GetPageDeviceHeight() const
{
    return DeviceDistance(m_dc, POINT{0, m_pageHeight});
}

bool VIEWDC::IsPointOnPage(const POINT* p) const
{
    // Both edges belong to the page. The scroll origin is not considered, and without a device
    // context both sizes are 0, so only (0, 0) passes.
    return p->x >= 0 && p->x <= GetPageDeviceWidth() && p->y >= 0 && p->y <= GetPageDeviceHeight();
}

bool VIEWDC::SetClipRect(const RECT* rect)
{
    if (m_kind == kDcPicture || !rect || !m_dc)
        return false;
    if (!m_clip) {
        m_clip = std::make_unique<CRgn>();
        if (!m_clip->CreateRectRgnIndirect(*rect))
            return false;
    } else {
        m_clip->SetRectRgn(rect->left, rect->top, rect->right, rect->bottom);
    }
    return Usable(m_dc->SelectClipRgn(m_clip.get()));
}

bool VIEWDC::CombineClipRgn(const CRgn* region, int mode)
{
    if (m_kind == kDcPicture || !region || !m_dc)
        return false;
    if (mode != RGN_AND && mode != RGN_OR && mode != RGN_XOR && mode != RGN_DIFF)
        return false;
    if (!m_clip) {
        // With no clip yet, AND and OR both start from a copy of the region, and combining it with
        // itself below changes nothing. XOR and DIFF have nothing to work on and are refused.
        if (mode != RGN_AND && mode != RGN_OR)
            return false;
        m_clip = std::make_unique<CRgn>();
        // CombineRgn needs an existing target region, hence the empty rectangle first.
        m_clip->CreateRectRgn(0, 0, 0, 0);
        if (!Usable(m_clip->CombineRgn(region, nullptr, RGN_COPY)))
            return false;
        if (!Usable(m_dc->SelectClipRgn(m_clip.get())))
            return false;
    }
    if (!Usable(m_clip->CombineRgn(m_clip.get(), region, mode)))
        return false;
    return Usable(m_dc->SelectClipRgn(m_clip.get()));
}

bool VIEWDC::GetClipRgn(CRgn& out) const
{
    if (m_kind == kDcPicture || !m_clip)
        return false;
    if (out.IsNull())
        out.CreateRectRgn(0, 0, 0, 0);
    return Usable(out.CombineRgn(m_clip.get(), nullptr, RGN_COPY));
}

// A null region does not remove the clip; it answers false and leaves the clip unchanged.
bool VIEWDC::SetClipRgn(const CRgn* region)
{
    if (m_kind == kDcPicture || !region || !m_dc)
        return false;
    if (!m_clip)
        m_clip = std::make_unique<CRgn>();
    m_clip->CreateRectRgn(0, 0, 0, 0);
    if (!Usable(m_clip->CombineRgn(region, nullptr, RGN_COPY)))
        return false;
    return Usable(m_dc->SelectClipRgn(m_clip.get()));
}

void PrepareScreenContext(VIEWDC& vdc, CDC* dc, int32_t zoomPercent)
{
    vdc.SetDC(dc);
    vdc.SetKind(kDcScreen);
    vdc.SetDrawMode(1);
    vdc.SetZoom(zoomPercent, zoomPercent);
    vdc.SetEngineOption(EngineOption(6));
    vdc.SetOrigin(0, 0);
    // The map mode comes before the extents, which a fixed mode such as MM_TEXT would ignore.
    vdc.SetMapMode(MM_ANISOTROPIC);
    vdc.SetWindowOrg(0, 0);
    vdc.SetViewportOrg(0, 0);
    // A stretch of 200 makes this extent 2880 and so halves the drawing. At 96 dpi a zoom of 150
    // makes the viewport extent 144, so 720 twips cover 72 pixels.
    vdc.SetWindowExt(MulDiv(1440, vdc.GetStretchX(), 100), MulDiv(1440, vdc.GetStretchY(), 100));
    int dpiX = dc ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
    int dpiY = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
    vdc.SetViewportExt(MulDiv(dpiX, zoomPercent, 100), MulDiv(dpiY, zoomPercent, 100));
}

// ---- the brush cache ----

namespace {

// The first sixteen colours of the default palette.
constexpr std::array<COLORREF, 16> kPaletteColors = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
};

struct BrushCache {
    std::array<COLORREF, 16> colors{};
    std::array<CBrush*, 16> brushes{};
    bool made = false;
};

BrushCache& Cache()
{
    static BrushCache cache;
    return cache;
}

}  // namespace

void InitBrushCache()
{
    BrushCache& c = Cache();
    if (c.made)
        return;
    for (size_t i = 0; i < 16; ++i) {
        c.colors[i] = kPaletteColors[i];
        c.brushes[i] = new CBrush(kPaletteColors[i]);
    }
    c.made = true;
}

// A colour outside the cache, or a cache not yet made, gives a new brush, or null when memory is
// short. Callers hand either kind to ReleaseCachedBrush, which tells them apart by pointer and
// deletes only the uncached ones.
CBrush* GetCachedBrush(uint32_t color)
{
    BrushCache& c = Cache();
    if (c.made)
        for (size_t i = 0; i < 16; ++i)
            if (c.colors[i] == color)
                return c.brushes[i];
    return new (std::nothrow) CBrush(COLORREF(color));
}

void ReleaseCachedBrush(CBrush* brush)
{
    BrushCache& c = Cache();
    if (c.made)
        for (CBrush* cached : c.brushes)
            if (cached == brush)
                return;
    delete brush;
}

// Call this only once no cached brush is in use: with the cache gone, ReleaseCachedBrush would
// delete such a brush a second time.
void FreeBrushCache()
{
    BrushCache& c = Cache();
    if (!c.made)
        return;
    for (CBrush*& b : c.brushes) {
        delete b;
        b = nullptr;
    }
    c.made = false;
}
