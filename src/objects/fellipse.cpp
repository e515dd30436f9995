#include "objects/fellipse.h"

#include <algorithm>
#include <new>

#include "document/recordarchive.h"
#include "document/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdiobjects.h"

namespace {

constexpr uint8_t kBaseGroup = 1;

// Style sources chain only backwards through the style list, but a file can make that
// chain as long as the list; past this depth an ellipse answers with its own attributes.
constexpr int kMaxStyleDepth = 32;
int g_styleDepth = 0;

struct StyleDepth {
    StyleDepth() { ++g_styleDepth; }
    ~StyleDepth() { --g_styleDepth; }
    bool Allowed() const { return g_styleDepth <= kMaxStyleDepth; }
};

int32_t Clamp(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The rectangle less the context's origin, through the device context's own mapping.
RECT ToDevice(VIEWDC* dc, const RECT& r)
{
    POINT p[2] = {{Clamp(int64_t(r.left) - dc->m_originX), Clamp(int64_t(r.top) - dc->m_originY)},
                  {Clamp(int64_t(r.right) - dc->m_originX), Clamp(int64_t(r.bottom) - dc->m_originY)}};
    dc->m_dc->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

}  // namespace

FELLIPSE::FELLIPSE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.handleSize = 90;
}

FELLIPSE::~FELLIPSE() = default;

bool FELLIPSE::CreateAttributes()
{
    m_border.reset();
    m_shade.reset();
    m_shadow.reset();
    std::unique_ptr<BORDER> border(new (std::nothrow) BORDER());
    std::unique_ptr<BASICSHADE> shade(new (std::nothrow) BASICSHADE());
    std::unique_ptr<SHADOW> shadow(new (std::nothrow) SHADOW());
    if (!border || !shade || !shadow)
        return false;
    m_border = std::move(border);
    m_shade = std::move(shade);
    m_shadow = std::move(shadow);
    return true;
}

void FELLIPSE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_border)
        m_border->Save(ra, kBorderGroup);
    if (m_shade)
        m_shade->Save(ra, kShadeGroup);
    if (m_shadow)
        m_shadow->Save(ra, kShadowGroup);
    ra.EndGroup();
}

void FELLIPSE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (!m_border || !m_shade || !m_shadow)
        CreateAttributes();
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup) {
            FORMOBJ::Load(ra, faces);
        } else if (tag == kShadeGroup && m_shade) {
            m_shade->Load(ra);
        } else if (tag == kBorderGroup && m_border) {
            // Through SetBorder, so a stored border is made solid and square; an ellipse
            // with a style source detaches from it here.
            BORDER border;
            border.Load(ra);
            SetBorder(&border);
        } else if (tag == kShadowGroup && m_shadow) {
            m_shadow->Load(ra);
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void FELLIPSE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->m_dc)
        return;
    if (dc->m_kind == kDcPicture) {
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
        device.right = Clamp(int64_t(device.right) + 1);
        device.bottom = Clamp(int64_t(device.bottom) + 1);
        fill.FillEllipse(dc, device);
    }
    // Style 0 comes only from a style source: it draws no outline.
    if (hasBorder && border.GetStyle() != BORDER::kStyleNone)
        border.DrawForShape(r, dc, objtag::Ellipse);
}

void FELLIPSE::DrawMetafile(VIEWDC* dc)
{
    if (!dc || !dc->m_dc)
        return;
    CDC* cdc = dc->m_dc;
    RECT r;
    GetRect(&r);

    BORDER border;
    bool hasBorder = GetBorder(border);
    CPen pen;
    CGdiObject oldPen;
    if (hasBorder && border.GetWidth() != 0 && pen.CreatePen(PS_SOLID, border.GetWidth(), border.GetColor()))
        oldPen = cdc->SelectObject(pen);
    else
        oldPen = cdc->SelectStockObject(NULL_PEN);

    BASICSHADE fill;
    bool hasFill = GetShade(fill);
    CBrush brush;
    CGdiObject oldBrush;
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
    cdc->SelectObject(oldBrush);
    cdc->SelectObject(oldPen);
}

bool FELLIPSE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || !dc->m_dc)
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
    if (code == 8 && !HitTest(dc, clientPoint.x, clientPoint.y))
        return -1;
    code = NormalizeHit(code);
    if (code == 8 && (m_tracker.style & kTrackHatchedBorder)) {
        const RECT& t = m_tracker.rect;
        bool inside = pagePoint.x >= std::min(t.left, t.right) && pagePoint.x < std::max(t.left, t.right) &&
                      pagePoint.y >= std::min(t.top, t.bottom) && pagePoint.y < std::max(t.top, t.bottom);
        if (!inside)
            code = 9;
    }
    return code;
}

bool FELLIPSE::GetBorder(BORDER& out)
{
    if (m_styleSource) {
        StyleDepth depth;
        if (depth.Allowed())
            return m_styleSource->GetBorder(out);
    }
    if (!m_border)
        return false;
    out.CopyFrom(*m_border);
    return true;
}

bool FELLIPSE::GetShade(SHADE& out)
{
    if (m_styleSource) {
        StyleDepth depth;
        if (depth.Allowed())
            return m_styleSource->GetShade(out);
    }
    if (!m_shade)
        return false;
    out.CopyFrom(*m_shade);
    return true;
}

bool FELLIPSE::GetShadow(SHADOW& out)
{
    if (m_styleSource) {
        StyleDepth depth;
        if (depth.Allowed())
            return m_styleSource->GetShadow(out);
    }
    if (!m_shadow)
        return false;
    out.CopyFrom(*m_shadow);
    return true;
}

void FELLIPSE::SetBorder(const BORDER* border)
{
    if (!border)
        return;
    if (m_styleSource)
        DetachStyle();
    if (!m_border)
        return;
    m_border->CopyFrom(*border);
    // Outlines of ellipses are always solid and never rounded.
    m_border->SetStyle(BORDER::kStyleSolid);
    m_border->SetRounded(false);
}

void FELLIPSE::SetShade(const SHADE* shade)
{
    if (!shade)
        return;
    if (m_styleSource)
        DetachStyle();
    if (m_shade)
        m_shade->CopyFrom(*shade);
}

void FELLIPSE::SetShadow(const SHADOW* shadow)
{
    if (!shadow)
        return;
    if (m_styleSource)
        DetachStyle();
    if (m_shadow)
        m_shadow->CopyFrom(*shadow);
}

bool FELLIPSE::InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow)
{
    if (!CreateAttributes())
        return false;
    SetBorder(&border);
    m_shade->Assign(shade);
    m_shadow->CopyFrom(shadow);
    return true;
}

FORMOBJ* FELLIPSE::Clone()
{
    std::unique_ptr<FELLIPSE> copy(new (std::nothrow) FELLIPSE());
    if (!copy)
        return nullptr;
    // With a style source these are the style's values.
    BORDER border;
    BASICSHADE shade;
    SHADOW shadow;
    GetBorder(border);
    GetShade(shade);
    GetShadow(shadow);
    if (!copy->InitAttributes(shade, border, shadow))
        return nullptr;
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(0);
    copy->SetRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}
