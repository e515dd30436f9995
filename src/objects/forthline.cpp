#include "objects/forthline.h"

#include <algorithm>
#include <new>

#include "document/recordarchive.h"
#include "document/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/muldiv.h"

namespace {

constexpr uint8_t kBaseGroup = 1;

// Style sources chain only backwards through the style list, but a file can make that
// chain as long as the list; past this depth a line answers with its own border.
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

void Grow(RECT* r, int64_t dx, int64_t dy)
{
    r->left = Clamp(r->left - dx);
    r->right = Clamp(r->right + dx);
    r->top = Clamp(r->top - dy);
    r->bottom = Clamp(r->bottom + dy);
}

// The rectangle less the context's origin, through the device context's own mapping.
RECT ToDevice(VIEWDC* dc, const RECT& r)
{
    POINT p[2] = {{Clamp(int64_t(r.left) - dc->m_originX), Clamp(int64_t(r.top) - dc->m_originY)},
                  {Clamp(int64_t(r.right) - dc->m_originX), Clamp(int64_t(r.bottom) - dc->m_originY)}};
    dc->m_dc->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// A width in twips along x in device units, by the device context's scale alone.
int32_t DeviceWidthX(VIEWDC* dc, int32_t width)
{
    CDC* cdc = dc->m_dc;
    POINT windowOrg = cdc->SetWindowOrg(0, 0);
    POINT viewportOrg = cdc->SetViewportOrg(0, 0);
    POINT p{width, 0};
    cdc->LPtoDP(&p, 1);
    cdc->SetWindowOrg(windowOrg.x, windowOrg.y);
    cdc->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    return std::max(p.x, 1);
}

}  // namespace

BORDER& ScratchLineBorder()
{
    static BORDER scratch;
    return scratch;
}

bool FORTHLINE::IsVertical(const RECT& r)
{
    return int64_t(r.bottom) - r.top > int64_t(r.right) - r.left;
}

FORTHLINE::FORTHLINE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{0, 0};
    m_tracker.handleSize = 90;
}

FORTHLINE::~FORTHLINE() = default;

bool FORTHLINE::CreateAttributes()
{
    m_border.reset();
    m_border.reset(new (std::nothrow) BORDER());
    return m_border != nullptr;
}

void FORTHLINE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_border)
        m_border->Save(ra, kBorderGroup);
    ra.EndGroup();
}

void FORTHLINE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup) {
            FORMOBJ::Load(ra, faces);
        } else if (tag == kBorderGroup) {
            if (!m_border && !CreateAttributes()) {
                SkipRecord(ra, tag);
                continue;
            }
            m_border->Load(ra);
        } else {
            SkipRecord(ra, tag);
        }
    }
}

void FORTHLINE::GetLineRect(RECT* out, VIEWDC*)
{
    GetRect(out);
}

void FORTHLINE::Draw(VIEWDC* dc)
{
    if (!dc || !dc->m_dc)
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
    if (!dc || !dc->m_dc)
        return false;
    RECT r;
    GetBoundingRect(&r, dc);
    int64_t h = int64_t(r.bottom) - r.top, w = int64_t(r.right) - r.left;
    // Thin lines get a band wide enough to be hit with the mouse.
    if (h > w) {
        if (w <= MulDiv(1440, 3, 100))
            Grow(&r, MulDiv(1440, 1, 100), 0);
    } else if (h <= MulDiv(1440, 4, 100)) {
        Grow(&r, 0, MulDiv(1440, 2, 100));
    }
    RECT d = Normalized(ToDevice(dc, r));
    return x >= d.left && x <= d.right && y >= d.top && y <= d.bottom;
}

void FORTHLINE::GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles)
{
    RECT line;
    GetLineRect(&line, dc);
    if (!dc || !dc->m_dc) {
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
    int32_t half = (t + 1) / 2;
    if (d.bottom != d.top)
        Grow(&d, half, 0);
    else
        Grow(&d, 0, half);
    *out = d;
}

bool FORTHLINE::GetBorder(BORDER& out)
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

void FORTHLINE::SetBorder(const BORDER* border)
{
    if (!border)
        return;
    if (m_styleSource)
        DetachStyle();
    if (!m_border && !CreateAttributes())
        return;
    m_border->CopyFrom(*border);
    // A line is never rounded; the radius is kept for boxes the border may go to.
    m_border->SetRounded(false);
}

uint32_t FORTHLINE::GetHandleMask()
{
    // The handles at the line's two ends.
    return IsVertical(m_rect) ? 0x50 : 0xA0;
}

bool FORTHLINE::InitAttributes(const BORDER& border)
{
    if (!CreateAttributes())
        return false;
    SetBorder(&border);
    return true;
}

void FORTHLINE::CopyFrom(const FORTHLINE& other)
{
    CopyBaseAttributes(other);
    if (other.m_border && (m_border || CreateAttributes()))
        m_border->CopyFrom(*other.m_border);
}

FORMOBJ* FORTHLINE::Clone()
{
    std::unique_ptr<FORTHLINE> copy(new (std::nothrow) FORTHLINE());
    if (!copy)
        return nullptr;
    BORDER border;
    GetBorder(border);
    if (!copy->InitAttributes(border))
        return nullptr;
    copy->SetStyleSource(m_styleSource);
    copy->SetPage(0);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}
