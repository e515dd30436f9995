#include "objects/fline.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "document/recordarchive.h"
#include "document/viewdc.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"

namespace {

constexpr uint8_t kBaseGroup = 1;
constexpr uint8_t kDefaultLineAttribute = 3;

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

void Grow(RECT* r, int64_t by)
{
    r->left = Clamp(r->left - by);
    r->top = Clamp(r->top - by);
    r->right = Clamp(r->right + by);
    r->bottom = Clamp(r->bottom + by);
}

RECT Normalized(const RECT& r)
{
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// The rectangle less the context's origin, through the device context's own mapping.
RECT ToDevice(VIEWDC* dc, const RECT& r)
{
    POINT p[2] = {{Clamp(int64_t(r.left) - dc->m_originX), Clamp(int64_t(r.top) - dc->m_originY)},
                  {Clamp(int64_t(r.right) - dc->m_originX), Clamp(int64_t(r.bottom) - dc->m_originY)}};
    dc->m_dc->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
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

bool OnEdge(int32_t v, int32_t a, int32_t b)
{
    return v == a || v == b;
}

}  // namespace

FLINE::FLINE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{0, 0};
    m_tracker.handleSize = 90;
}

FLINE::~FLINE() = default;

bool FLINE::CreateAttributes()
{
    m_lineAttribute = kDefaultLineAttribute;
    m_border.reset();
    m_border.reset(new (std::nothrow) BORDER());
    return m_border != nullptr;
}

void FLINE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    if (m_border)
        m_border->Save(ra, kBorderGroup);
    ra.StartLeaf();
    ra.PutI32(m_start.x);
    ra.PutI32(m_start.y);
    ra.PutI32(m_end.x);
    ra.PutI32(m_end.y);
    ra.PutU8(m_lineAttribute);
    ra.WriteLeaf(kPointsLeaf);
    ra.EndGroup();
}

void FLINE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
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
        } else if (tag == kPointsLeaf) {
            RECORDLEAF leaf = ra.ReadLeaf();
            POINT start, end;
            start.x = leaf.GetI32();
            start.y = leaf.GetI32();
            end.x = leaf.GetI32();
            end.y = leaf.GetI32();
            uint8_t attribute = leaf.GetU8();
            m_start = start;
            m_end = end;
            m_lineAttribute = attribute;
        } else {
            SkipRecord(ra, tag);
        }
    }
}

uint8_t FLINE::ComputeDirection()
{
    const int32_t x1 = m_start.x, y1 = m_start.y, x2 = m_end.x, y2 = m_end.y;
    uint8_t d = kDirNone;
    if ((x2 > x1 && y2 > y1) || (x2 < x1 && y2 < y1))
        d = kDirFalling;
    if ((x2 < x1 && y2 > y1) || (x2 > x1 && y2 < y1))
        d = kDirRising;
    if (x2 == x1)
        d = kDirVertical;
    if (y2 == y1)
        d = kDirHorizontal;  // also for two equal points
    m_direction = d;
    return d;
}

void FLINE::FitPoints()
{
    const RECT& r = m_rect;
    bool fits = OnEdge(m_start.x, r.left, r.right) && OnEdge(m_end.x, r.left, r.right) &&
                OnEdge(m_start.y, r.top, r.bottom) && OnEdge(m_end.y, r.top, r.bottom);
    if (fits)
        return;
    // The rectangle was moved or resized since the points were placed: keep the slant.
    if (ComputeDirection() == kDirFalling) {
        m_start = POINT{r.left, r.top};
        m_end = POINT{r.right, r.bottom};
    } else {
        m_start = POINT{r.right, r.top};
        m_end = POINT{r.left, r.bottom};
    }
}

void FLINE::Draw(VIEWDC* dc)
{
    FitPoints();
    if (!dc || !dc->m_dc)
        return;
    BORDER border;
    if (GetBorder(border))
        border.DrawFreeLine(&m_start, &m_end, dc, m_lineAttribute);
}

bool FLINE::HitTest(VIEWDC* dc, int32_t x, int32_t y)
{
    if (!dc || !dc->m_dc)
        return false;
    RECT rect;
    GetRect(&rect);
    RECT r = ToDevice(dc, rect);
    RECT bounds;
    FORMOBJ::GetBoundingRect(&bounds, dc);
    RECT b = Normalized(ToDevice(dc, bounds));

    // The band reaches at least 2 device units beyond the line on each side.
    auto margin = [](int64_t m) { return m <= 2 ? int64_t(2) : m; };
    int64_t mt = margin(int64_t(r.top) - b.top);
    int64_t mb = margin(int64_t(b.bottom) - r.bottom);
    int64_t ml = margin(int64_t(r.left) - b.left);
    int64_t mr = margin(int64_t(b.right) - r.right);

    POINT a, z;
    double t;
    double w = double(int64_t(rect.right) - rect.left);
    if (ComputeDirection() == kDirRising) {
        a = POINT{r.left, r.bottom};
        z = POINT{r.right, r.top};
        t = std::atan2(double(int64_t(rect.bottom) - rect.top), w);
    } else {
        a = POINT{r.left, r.top};
        z = POINT{r.right, r.bottom};
        t = std::atan2(double(int64_t(rect.top) - rect.bottom), w);
    }
    const double ux = std::cos(t), uy = -std::sin(t);
    const double nx = std::sin(t), ny = std::cos(t);
    const int64_t across = mt + mb;
    auto part = [](int64_t m, double f) { return int64_t(std::trunc(double(m) * f)); };

    int64_t p0x = a.x - part(ml, ux) - part(mt, nx), p0y = a.y - part(ml, uy) - part(mt, ny);
    int64_t p1x = z.x + part(mr, ux) - part(mt, nx), p1y = z.y + part(mr, uy) - part(mt, ny);
    int64_t p2x = p1x + part(across, nx), p2y = p1y + part(across, ny);
    int64_t p3x = p0x + part(across, nx), p3y = p0y + part(across, ny);
    POINT band[4] = {{Clamp(p0x), Clamp(p0y)}, {Clamp(p1x), Clamp(p1y)}, {Clamp(p2x), Clamp(p2y)},
                     {Clamp(p3x), Clamp(p3y)}};
    CRgn region;
    if (!region.CreatePolygonRgn(band, 4, WINDING))
        return false;
    return region.PtInRegion(x, y);
}

void FLINE::GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles)
{
    RECT r;
    GetRect(&r);
    if (!dc || !dc->m_dc) {
        *out = r;
        return;
    }
    FORMOBJ* selected = nullptr;
    if (withHandles && GetSelectedObject(&selected))
        Grow(&r, int64_t(GetHandleSize(nullptr)) + 1);
    BORDER border;
    int32_t p = DeviceWidthX(dc, GetBorder(border) ? border.GetWidth() : 0);
    RECT d = ToDevice(dc, r);
    int32_t before = (p + 1) / 2;
    d.left = Clamp(int64_t(d.left) - before);
    d.top = Clamp(int64_t(d.top) - before);
    d.right = Clamp(int64_t(d.right) + p - before);
    d.bottom = Clamp(int64_t(d.bottom) + p - before);
    Grow(&d, 2);
    *out = d;
}

void FLINE::GetBoundingRect(RECT* out, VIEWDC*)
{
    GetRect(out);
}

bool FLINE::GetBorder(BORDER& out)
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

void FLINE::SetBorder(const BORDER* border)
{
    if (!border)
        return;
    if (m_styleSource)
        DetachStyle();
    if (!m_border)
        return;
    m_border->CopyFrom(*border);
    m_border->SetRounded(false);
}

uint32_t FLINE::GetHandleMask()
{
    switch (ComputeDirection()) {
    case kDirFalling:
        return 0x05;
    case kDirRising:
        return 0x0A;
    case kDirHorizontal:
        return 0xAF;
    case kDirVertical:
        return 0x5F;
    default:
        return 0;
    }
}

int FLINE::TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint)
{
    int code = FindHandleAt(dc, pagePoint.x, pagePoint.y);
    if (code >= 0 && code <= 7)
        return code;
    return HitTest(dc, clientPoint.x, clientPoint.y) ? 8 : -1;
}

FORMOBJ* FLINE::Clone()
{
    std::unique_ptr<FLINE> copy(new (std::nothrow) FLINE());
    if (!copy)
        return nullptr;
    BORDER border;
    GetBorder(border);
    if (!copy->CreateAttributes())
        return nullptr;
    copy->SetBorder(&border);
    copy->SetPage(0);
    copy->SetStyleSource(m_styleSource);
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    copy->m_start = m_start;
    copy->m_end = m_end;
    copy->m_lineAttribute = m_lineAttribute;
    copy->m_direction = m_direction;
    return copy.release();
}
