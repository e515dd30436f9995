#include "document/shade.h"

#include <algorithm>
#include <vector>

#include "document/core/recordarchive.h"
#include "document/dc/savedmapping.h"
#include "document/dc/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/dcmapping.h"

namespace {

// One byte a row, top row first, high bit leftmost; 1 shows the background colour.
constexpr uint8_t kPatternBits[SHADEPATTERNS::kCount][SHADEPATTERNS::kCell] = {
    {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},  // 0: background only
    {0xff, 0xbf, 0xff, 0xfb, 0xff, 0xbf, 0xff, 0xfb},
    {0x77, 0xff, 0xdd, 0xff, 0x77, 0xff, 0xdd, 0xff},
    {0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd, 0x77, 0xdd},
    {0x77, 0xaa, 0xdd, 0xaa, 0x77, 0xaa, 0xdd, 0xaa},
    {0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa},  // 5: half tone
    {0x88, 0x55, 0x22, 0x55, 0x88, 0x55, 0x22, 0x55},
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},
    {0x00, 0x40, 0x00, 0x04, 0x00, 0x40, 0x00, 0x04},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 10: foreground only
    {0x00, 0xff, 0xff, 0xff, 0x00, 0xff, 0xff, 0xff},  // 11: horizontal lines
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77},  // 12: vertical lines
    {0x77, 0xbb, 0xdd, 0xee, 0x77, 0xbb, 0xdd, 0xee},
    {0x77, 0xee, 0xdd, 0xbb, 0x77, 0xee, 0xdd, 0xbb},
    {0x00, 0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77},  // 15: grid
    {0x77, 0xaa, 0xdd, 0xaa, 0x77, 0xaa, 0xdd, 0xaa},  // 16: the bits of 4, as it always was
    {0xff, 0xf7, 0xf7, 0xf7, 0x88, 0xf7, 0xf7, 0xf7},
    {0x0f, 0xf0, 0xff, 0xff, 0x0f, 0xf0, 0xff, 0xff},
    {0xbb, 0xbb, 0xbb, 0xbb, 0x77, 0x77, 0x77, 0x77},
};

constexpr int16_t kBackgroundOnly = 0;
constexpr int16_t kForegroundOnly = 10;

int32_t Clamp32(int64_t v)
{
    return DcMapping::Clamp32(v);
}

// The rectangle less the context's origin offset, without overflow.
RECT LessOrigin(const VIEWDC* dc, const RECT& r)
{
    return RECT{Clamp32(int64_t(r.left) - dc->GetOriginX()), Clamp32(int64_t(r.top) - dc->GetOriginY()),
                Clamp32(int64_t(r.right) - dc->GetOriginX()), Clamp32(int64_t(r.bottom) - dc->GetOriginY())};
}

// Both corners to device units by the context's recorded mapping.
RECT ToDevice(const VIEWDC* dc, const RECT& r)
{
    POINT p[2] = {{r.left, r.top}, {r.right, r.bottom}};
    dc->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

// Device size of a corner radius along each axis, as the rounded frames take it.
POINT RadiusToDevice(const VIEWDC* dc, int16_t radius)
{
    POINT p[2] = {{Clamp32(-int64_t(dc->GetOriginX())), Clamp32(-int64_t(dc->GetOriginY()))},
                  {Clamp32(int64_t(radius) - dc->GetOriginX()), Clamp32(int64_t(radius) - dc->GetOriginY())}};
    dc->LPtoDP(p, 2);
    return POINT{Clamp32(int64_t(p[1].x) - p[0].x), Clamp32(int64_t(p[1].y) - p[0].y)};
}

bool Drawable(const VIEWDC* dc)
{
    return dc && dc->GetDC() && dc->GetDC()->CanDraw();
}

// Text and background colours for a pattern fill, put back when it ends.
class PATTERNCOLORS {
public:
    PATTERNCOLORS(CDC& dc, uint32_t fg, uint32_t bg)
        : m_dc(dc), m_text(dc.SetTextColor(fg)), m_bk(dc.SetBkColor(bg))
    {
    }
    ~PATTERNCOLORS()
    {
        m_dc.SetBkColor(m_bk);
        m_dc.SetTextColor(m_text);
    }
    PATTERNCOLORS(const PATTERNCOLORS&) = delete;
    PATTERNCOLORS& operator=(const PATTERNCOLORS&) = delete;

private:
    CDC& m_dc;
    COLORREF m_text;
    COLORREF m_bk;
};

}  // namespace

// ---- SHADE: the interface fills nothing ----

void SHADE::FillRect(VIEWDC*, const RECT&) {}
void SHADE::FillEllipse(VIEWDC*, const RECT&) {}
void SHADE::FillRoundRect(VIEWDC*, const RECT&, int16_t) {}
void SHADE::Save(RECORDARCHIVE&, uint8_t) const {}
void SHADE::Load(RECORDARCHIVE&) {}

// ---- BASICSHADE: data and records ----

BASICSHADE::BASICSHADE()
{
    SHADEPATTERNS::Instance();  // the first shade sets up the patterns and the brush cache
}

bool BASICSHADE::operator==(const BASICSHADE& other) const
{
    return m_foreground == other.m_foreground && m_background == other.m_background &&
           m_pattern == other.m_pattern && m_transparent == other.m_transparent;
}

void BASICSHADE::CopyFrom(const SHADE& other)
{
    const auto* src = dynamic_cast<const BASICSHADE*>(&other);
    if (!src || src == this)
        return;
    m_foreground = src->m_foreground;
    m_background = src->m_background;
    m_pattern = src->m_pattern;
    m_transparent = src->m_transparent;
}

void BASICSHADE::Assign(const SHADE& other)
{
    CopyFrom(other);
}

void BASICSHADE::Save(RECORDARCHIVE& ra, uint8_t tag) const
{
    ra.BeginGroup(tag);
    ra.StartLeaf();
    ra.PutU32(m_foreground);
    ra.PutU32(m_background);
    ra.PutI16(m_pattern);
    ra.PutU16(m_transparent);
    ra.WriteLeaf(kLeaf);
    ra.EndGroup();
}

void BASICSHADE::Load(RECORDARCHIVE& ra)
{
    RECORDARCHIVE::Nesting guard(ra);
    for (uint8_t t = ra.ReadTag(); t != kGroupEnd; t = ra.ReadTag()) {
        if (t != kLeaf && t != kOldLeaf) {
            SkipRecord(ra, t);
            continue;
        }
        // Fields go to locals first, so that a short leaf leaves the shade as it was.
        RECORDLEAF leaf = ra.ReadLeaf();
        uint32_t fg = leaf.GetU32();
        uint32_t bg = leaf.GetU32();
        int16_t pattern = leaf.GetI16();
        uint16_t transparent = t == kLeaf ? leaf.GetU16() : m_transparent;
        m_foreground = fg;
        m_background = bg;
        m_pattern = pattern;
        // The old leaf had no flag: plain white on pattern 0 was how "no fill" was stored.
        if (t == kOldLeaf && bg == 0xFFFFFF && pattern == 0)
            transparent = 1;
        m_transparent = transparent;
    }
}

// ---- BASICSHADE: drawing ----

void BASICSHADE::FillRect(VIEWDC* dc, const RECT& rect)
{
    if (IsTransparent() || !Drawable(dc))
        return;
    CDC& cdc = *dc->GetDC();
    const RECT r = LessOrigin(dc, rect);
    if (!cdc.RectVisible(r))
        return;
    const int16_t pattern = SHADEPATTERNS::Normalize(m_pattern);
    PATTERNCOLORS colors(cdc, m_foreground, m_background);

    // A fill of one colour is drawn with a solid brush, which gives the same pixels as the
    // pattern brush at far less cost.
    const bool solid = pattern == kBackgroundOnly || pattern == kForegroundOnly || m_foreground == m_background;
    if (dc->GetKind() != kDcPrinter && !solid) {
        if (const CBrush* brush = GetPatternBrush(pattern))
            cdc.FillRect(r, *brush);
        return;
    }
    // A printer's dots are too small for the 8 x 8 cells: solid fills stay solid, patterns
    // are tiled from a copy enlarged to the printer's resolution.
    if (solid) {
        CBrush* brush = GetCachedBrush(pattern == kForegroundOnly ? m_foreground : m_background);
        if (brush) {
            cdc.FillRect(r, *brush);
            ReleaseCachedBrush(brush);
        }
        return;
    }
    TilePattern(dc, r, pattern);
}

void BASICSHADE::TilePattern(VIEWDC* dc, const RECT& rect, int16_t pattern) const
{
    CDC& cdc = *dc->GetDC();
    RECT d = ToDevice(dc, rect);
    if (d.left > d.right)
        std::swap(d.left, d.right);
    if (d.top > d.bottom)
        std::swap(d.top, d.bottom);

    const uint16_t xScale = uint16_t(std::clamp(cdc.GetDeviceCaps(LOGPIXELSX) / 100, 1, 0xFFFF));
    const uint16_t yScale = uint16_t(std::clamp(cdc.GetDeviceCaps(LOGPIXELSY) / 100, 1, 0xFFFF));
    const CBitmap bitmap = SHADEPATTERNS::Instance().GetScaledBitmap(pattern, xScale, yScale);
    if (bitmap.IsNull())
        return;
    const QImage tile = bitmap.Image();
    const int64_t tw = tile.width(), th = tile.height();
    if (tw <= 0 || th <= 0)
        return;

    const int saved = cdc.SaveDC();
    SAVEDMAPPING mapping;
    mapping.SetDeviceMapping(dc);
    // Tiles start at the rectangle's corner; only those that meet the clip are copied, so
    // a rectangle far larger than the page costs no more than the page.
    RECT box;
    int64_t x0 = d.left, y0 = d.top, x1 = d.right, y1 = d.bottom;
    if (cdc.GetClipBox(&box) != ERROR) {
        x1 = std::min<int64_t>(x1, std::max(box.left, box.right));
        y1 = std::min<int64_t>(y1, std::max(box.top, box.bottom));
        const int64_t cl = std::min(box.left, box.right), ct = std::min(box.top, box.bottom);
        if (cl > x0)
            x0 += (cl - x0) / tw * tw;
        if (ct > y0)
            y0 += (ct - y0) / th * th;
    }
    for (int64_t y = y0; y < y1; y += th) {
        const int64_t h = std::min(th, y1 - y);
        for (int64_t x = x0; x < x1; x += tw) {
            const int64_t w = std::min(tw, x1 - x);
            cdc.BitBlt(int32_t(x), int32_t(y), int32_t(w), int32_t(h), tile, 0, 0, SRCCOPY);
        }
    }
    mapping.Restore(dc);
    if (saved)
        cdc.RestoreDC(saved);
}

bool BASICSHADE::FillInside(VIEWDC* dc, const CRgn& region, const RECT& rect)
{
    CDC& cdc = *dc->GetDC();
    if (dc->GetKind() == kDcPicture)
        return false;  // pictures take no region clip
    CRgn saved;
    if (dc->GetKind() != kDcPrinter && dc->GetClipRgn(saved)) {
        // Through the context's own clip, so that its record of the clip stays true.
        const bool inside = dc->CombineClipRgn(&region, RGN_AND);
        if (inside)
            FillRect(dc, rect);
        dc->SetClipRgn(&saved);
        return inside;
    }
    // Printers, and contexts without a clip of their own (previews): the device clip,
    // narrowed by the region for the one fill.
    const int level = cdc.SaveDC();
    if (!level)
        return false;
    const int kind = cdc.ExtSelectClipRgn(&region, RGN_AND);
    const bool inside = kind != ERROR && kind != NULLREGION;
    if (inside)
        FillRect(dc, rect);
    cdc.RestoreDC(level);
    return inside;
}

void BASICSHADE::FillRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius)
{
    if (IsTransparent() || !Drawable(dc))
        return;
    const RECT d = ToDevice(dc, LessOrigin(dc, rect));
    const POINT rd = RadiusToDevice(dc, radius);
    CRgn region;
    if (region.CreateRoundRectRgn(d.left, d.top, Clamp32(int64_t(d.right) + 1), Clamp32(int64_t(d.bottom) + 1),
                                  Clamp32(2 * int64_t(rd.x)), Clamp32(2 * int64_t(rd.y))) &&
        FillInside(dc, region, rect))
        return;
    PaintRoundRect(dc, rect, radius);
}

void BASICSHADE::PaintRoundRect(VIEWDC* dc, const RECT& rect, int16_t radius) const
{
    CDC& cdc = *dc->GetDC();
    const CBrush* brush = GetPatternBrush(SHADEPATTERNS::Normalize(m_pattern));
    if (!brush)
        return;
    const RECT r = LessOrigin(dc, rect);
    PATTERNCOLORS colors(cdc, m_foreground, m_background);
    const CPen oldPen(cdc.SelectStockObject(NULL_PEN));
    const CBrush oldBrush = cdc.SelectObject(*brush);
    const int32_t corner = Clamp32(2 * int64_t(radius));
    cdc.RoundRect(r.left, r.top, r.right, r.bottom, corner, corner);
    cdc.SelectObject(oldBrush);
    cdc.SelectObject(oldPen);
}

void BASICSHADE::FillEllipse(VIEWDC* dc, const RECT& deviceRect)
{
    if (IsTransparent() || !Drawable(dc))
        return;
    RECT logical = deviceRect;
    {
        POINT p[2] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
        dc->DPtoLP(p, 2);
        logical = RECT{p[0].x, p[0].y, p[1].x, p[1].y};
    }
    if (!dc->GetDC()->RectVisible(logical))
        return;
    const RECT page{Clamp32(int64_t(logical.left) + dc->GetOriginX()), Clamp32(int64_t(logical.top) + dc->GetOriginY()),
                    Clamp32(int64_t(logical.right) + dc->GetOriginX()),
                    Clamp32(int64_t(logical.bottom) + dc->GetOriginY())};
    CRgn region;
    if (region.CreateEllipticRgnIndirect(deviceRect) && FillInside(dc, region, page))
        return;
    PaintEllipse(dc, deviceRect);
}

void BASICSHADE::PaintEllipse(VIEWDC* dc, const RECT& deviceRect) const
{
    CDC& cdc = *dc->GetDC();
    const CBrush* brush = GetPatternBrush(SHADEPATTERNS::Normalize(m_pattern));
    if (!brush)
        return;
    PATTERNCOLORS colors(cdc, m_foreground, m_background);
    const CPen oldPen(cdc.SelectStockObject(NULL_PEN));
    const CBrush oldBrush = cdc.SelectObject(*brush);
    SAVEDMAPPING mapping;
    mapping.SetDeviceMapping(dc);
    cdc.Ellipse(deviceRect);
    mapping.Restore(dc);
    cdc.SelectObject(oldBrush);
    cdc.SelectObject(oldPen);
}

// ---- SHADEPATTERNS ----

SHADEPATTERNS& SHADEPATTERNS::Instance()
{
    static SHADEPATTERNS patterns;
    return patterns;
}

SHADEPATTERNS::SHADEPATTERNS()
{
    InitBrushCache();
    for (int i = 0; i < kCount; ++i) {
        // Monochrome rows are padded to 16 bits.
        uint8_t rows[kCell * 2] = {};
        for (int y = 0; y < kCell; ++y)
            rows[y * 2] = kPatternBits[i][y];
        if (m_bitmaps[i].CreateBitmap(kCell, kCell, 1, 1, rows))
            m_brushes[i].CreatePatternBrush(m_bitmaps[i]);
    }
}

SHADEPATTERNS::~SHADEPATTERNS()
{
    for (Entry& e : m_cache)
        e.bitmap.DeleteObject();
    for (int i = 0; i < kCount; ++i) {
        m_brushes[i].DeleteObject();
        m_bitmaps[i].DeleteObject();
    }
    FreeBrushCache();
}

const uint8_t* SHADEPATTERNS::Bits(int16_t pattern)
{
    return kPatternBits[Normalize(pattern)];
}

const CBrush* SHADEPATTERNS::Brush(int16_t pattern) const
{
    const CBrush& brush = m_brushes[Normalize(pattern)];
    return brush.IsNull() ? nullptr : &brush;
}

bool SHADEPATTERNS::CreatePatternBrush(CBrush& brush, int16_t pattern)
{
    brush.DeleteObject();
    const CBitmap& bitmap = Instance().Bitmap(pattern);
    return !bitmap.IsNull() && brush.CreatePatternBrush(bitmap);
}

CBitmap SHADEPATTERNS::GetScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale)
{
    const ScaledKey key{uint16_t(Normalize(pattern)), std::max<uint16_t>(xScale, 1), std::max<uint16_t>(yScale, 1)};
    for (int i = 0; i < kCacheSize && !m_cache[i].bitmap.IsNull(); ++i) {
        if (m_cache[i].key != key)
            continue;
        std::rotate(m_cache, m_cache + i, m_cache + i + 1);  // to the front, the others back by one
        return m_cache[0].bitmap;
    }
    CBitmap made = MakeScaledBitmap(int16_t(key.pattern), key.xScale, key.yScale);
    if (made.IsNull())
        return made;
    std::rotate(m_cache, m_cache + kCacheSize - 1, m_cache + kCacheSize);  // the last one goes
    m_cache[0].key = key;
    m_cache[0].bitmap = made;
    return made;
}

std::vector<SHADEPATTERNS::ScaledKey> SHADEPATTERNS::CachedKeys() const
{
    std::vector<ScaledKey> keys;
    for (const Entry& e : m_cache) {
        if (e.bitmap.IsNull())
            break;
        keys.push_back(e.key);
    }
    return keys;
}

CBitmap SHADEPATTERNS::MakeScaledBitmap(int16_t pattern, uint16_t xScale, uint16_t yScale)
{
    // A whole-number enlargement is a plain repetition of each pixel, so the bits are laid
    // out directly rather than stretched through a device.
    const int64_t width = int64_t(kCell) * xScale * kRepeat;
    const int64_t height = int64_t(kCell) * yScale * kRepeat;
    CBitmap bitmap;
    if (width * height > CBitmap::kMaxPixels)
        return bitmap;
    const int64_t stride = (width + 15) / 16 * 2;
    std::vector<uint8_t> bits(size_t(stride * height), 0);
    const uint8_t* rows = Bits(pattern);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t row = rows[y / yScale % kCell];
        uint8_t* out = bits.data() + y * stride;
        for (int64_t x = 0; x < width; ++x)
            if (row >> (7 - x / xScale % kCell) & 1)
                out[x / 8] |= uint8_t(0x80 >> (x % 8));
    }
    bitmap.CreateBitmap(int(width), int(height), 1, 1, bits.data());
    return bitmap;
}

const CBrush* GetPatternBrush(int16_t pattern)
{
    return SHADEPATTERNS::Instance().Brush(pattern);
}
