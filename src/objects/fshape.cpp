/*
 * Gives bordered shapes, and filled shapes with a shadow, their shared storage, style lookup,
 * copying and device conversion. Reading an attribute prefers the style source, while setting one
 * detaches the shape from its style and changes its own copy. Copies are made in two steps: the
 * values go in through InitAttributes, then PlaceCopy restores the style source and position. Save
 * and Load handle the common group, and the attribute methods add what each kind of shape stores.
 */
#include "objects/fshape.h"

#include <algorithm>
#include <new>

#include "document/border.h"
#include "document/borderline.h"
#include "document/core/recordarchive.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"
#include "platform/drawing/cdc.h"

namespace {

constexpr uint8_t kBaseGroup = 1;

// The style's attribute while the object has a style source, else a copy of its own.
template <class Value, class Own>
bool GetStyled(FORMOBJ* source, bool (FORMOBJ::*get)(Value&), const Own* own, Value& out)
{
    // The style's answer is final, even when it is false. The depth object stays alive during the
    // nested call; if it does not allow another step, the shape's own attribute is used instead of
    // following the source further.
    if (source) {
        StyleDepth depth;
        if (depth.Allowed())
            return (source->*get)(out);
    }
    if (!own)
        return false;
    out.CopyFrom(*own);
    return true;
}

}  // namespace

// ---- FSHAPE ----

FSHAPE::FSHAPE()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.handleSize = 90;
}

FSHAPE::~FSHAPE() = default;

bool FSHAPE::CreateAttributes()
{
    // The old border is freed before the new one is made, so a failure leaves the shape without a
    // border.
    m_border.reset();
    m_border.reset(new (std::nothrow) BORDER());
    if (!m_border)
        return false;
    FitBorder(*m_border);
    return true;
}

void FSHAPE::Save(RECORDARCHIVE& ra, uint8_t tag)
{
    ra.BeginGroup(tag);
    FORMOBJ::Save(ra, kBaseGroup);
    // Must run between BeginGroup and EndGroup, so that the attributes land inside the shape's own
    // group.
    SaveAttributes(ra);
    ra.EndGroup();
}

void FSHAPE::SaveAttributes(RECORDARCHIVE& ra)
{
    if (m_border)
        m_border->Save(ra, kBorderGroup);
}

void FSHAPE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    LoadRecords(ra, faces);
}

void FSHAPE::LoadRecords(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        // LoadAttribute must answer false without reading anything when it does not take a record,
        // because SkipRecord then has to consume it.
        if (tag == kBaseGroup)
            FORMOBJ::Load(ra, faces);
        else if (!LoadAttribute(ra, tag))
            SkipRecord(ra, tag);
    }
}

bool FSHAPE::LoadAttribute(RECORDARCHIVE& ra, uint8_t tag)
{
    // A border is made on demand when the archive holds one. If that fails, the record is skipped
    // and loading goes on.
    if (tag != kBorderGroup || (!m_border && !CreateAttributes()))
        return false;
    m_border->Load(ra);
    return true;
}

bool FSHAPE::GetBorder(BORDER& out)
{
    return GetStyled(m_styleSource, &FORMOBJ::GetBorder, m_border.get(), out);
}

void FSHAPE::SetBorder(const BORDER* border)
{
    // A null border changes nothing and keeps the style. Otherwise the style is detached first,
    // since GetBorder would go on returning the style's value over the one set here.
    if (!DetachToSet(border))
        return;
    BORDER* own = BorderToSet();
    if (!own)
        return;
    own->CopyFrom(*border);
    // Applied after the copy, which may have brought rounded corners with it.
    FitBorder(*own);
}

bool FSHAPE::DetachToSet(const void* value)
{
    if (!value)
        return false;
    if (m_styleSource)
        DetachStyle();
    return true;
}

void FSHAPE::FitBorder(BORDER& border) const
{
    border.SetRounded(false);
}

bool FSHAPE::InitAttributes(const BORDER& border)
{
    if (!CreateAttributes())
        return false;
    SetBorder(&border);
    return true;
}

bool FSHAPE::CopyInto(FSHAPE& copy)
{
    BORDER border;
    // The result is not tested: without a border to read, the copy starts from a default one.
    GetBorder(border);
    if (!copy.InitAttributes(border))
        return false;
    PlaceCopy(copy);
    return true;
}

void FSHAPE::PlaceCopy(FORMOBJ& copy) const
{
    // Must follow the setting of attributes, because SetBorder would detach a style source set
    // earlier. Page, selection and neighbours are cleared, so the copy belongs to no list yet.
    copy.SetStyleSource(m_styleSource);
    copy.SetPage(0);
    copy.StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy.SetSelected(0);
    copy.SetNext(nullptr);
    copy.SetPrev(nullptr);
}

RECT FSHAPE::ToDevice(VIEWDC* dc, const RECT& r)
{
    RECT less = BORDERDEVICE::PageRectLessOrigin(dc, r);
    // Two corners are mapped, so the result can have top below bottom when the axes are flipped;
    // callers that compare edges put them in order first.
    POINT p[2] = {{less.left, less.top}, {less.right, less.bottom}};
    dc->GetDC()->LPtoDP(p, 2);
    return RECT{p[0].x, p[0].y, p[1].x, p[1].y};
}

int32_t FSHAPE::DeviceWidthX(VIEWDC* dc, int32_t width)
{
    CDC* cdc = dc->GetDC();
    // With both origins at zero the mapping is pure scaling, so a width is not shifted like a
    // position. At 15 units to a pixel, 30 gives 2, while 5 gives 0 and is raised to 1 to keep
    // thin lines visible. The old origins must be put back, as the caller goes on using the
    // context.
    POINT windowOrg = cdc->SetWindowOrg(0, 0);
    POINT viewportOrg = cdc->SetViewportOrg(0, 0);
    POINT p{width, 0};
    cdc->LPtoDP(&p, 1);
    cdc->SetWindowOrg(windowOrg.x, windowOrg.y);
    cdc->SetViewportOrg(viewportOrg.x, viewportOrg.y);
    return std::max(p.x, 1);
}

void FSHAPE::Grow(RECT* r, int64_t dx, int64_t dy)
{
    // The 64-bit amounts make each sum 64 bits wide before it is limited, so growing a rectangle
    // at the edge of the range cannot wrap.
    r->left = BORDERDEVICE::Clamp32(r->left - dx);
    r->top = BORDERDEVICE::Clamp32(r->top - dy);
    r->right = BORDERDEVICE::Clamp32(r->right + dx);
    r->bottom = BORDERDEVICE::Clamp32(r->bottom + dy);
}

// ---- FFILLEDSHAPE ----

FFILLEDSHAPE::~FFILLEDSHAPE() = default;

bool FFILLEDSHAPE::CreateAttributes()
{
    m_border.reset();
    m_shade.reset();
    m_shadow.reset();
    // Stored once all three exist, so a failure leaves none rather than a partial set.
    std::unique_ptr<BORDER> border(new (std::nothrow) BORDER());
    std::unique_ptr<BASICSHADE> shade(new (std::nothrow) BASICSHADE());
    std::unique_ptr<SHADOW> shadow(new (std::nothrow) SHADOW());
    if (!border || !shade || !shadow)
        return false;
    FitBorder(*border);
    m_border = std::move(border);
    m_shade = std::move(shade);
    m_shadow = std::move(shadow);
    return true;
}

void FFILLEDSHAPE::SaveAttributes(RECORDARCHIVE& ra)
{
    FSHAPE::SaveAttributes(ra);
    if (m_shade)
        m_shade->Save(ra, kShadeGroup);
    if (m_shadow)
        m_shadow->Save(ra, kShadowGroup);
}

void FFILLEDSHAPE::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    // Unlike the plain shape's border, these parts are made before reading, since LoadAttribute
    // below does not create them. One missing part replaces the whole set.
    if (!m_border || !m_shade || !m_shadow)
        CreateAttributes();
    LoadRecords(ra, faces);
}

bool FFILLEDSHAPE::LoadAttribute(RECORDARCHIVE& ra, uint8_t tag)
{
    if (tag == kShadeGroup && m_shade)
        m_shade->Load(ra);
    else if (tag == kBorderGroup && m_border)
        m_border->Load(ra);
    else if (tag == kShadowGroup && m_shadow)
        m_shadow->Load(ra);
    else
        return false;
    return true;
}

bool FFILLEDSHAPE::GetShade(SHADE& out)
{
    return GetStyled(m_styleSource, &FORMOBJ::GetShade, m_shade.get(), out);
}

bool FFILLEDSHAPE::GetShadow(SHADOW& out)
{
    return GetStyled(m_styleSource, &FORMOBJ::GetShadow, m_shadow.get(), out);
}

void FFILLEDSHAPE::SetShade(const SHADE* shade)
{
    // The style is detached even when there is no shade to receive the value.
    if (DetachToSet(shade) && m_shade)
        m_shade->CopyFrom(*shade);
}

void FFILLEDSHAPE::SetShadow(const SHADOW* shadow)
{
    if (DetachToSet(shadow) && m_shadow)
        m_shadow->CopyFrom(*shadow);
}

bool FFILLEDSHAPE::InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow)
{
    if (!CreateAttributes())
        return false;
    // The border goes through SetBorder to have its corners squared; fill and shadow need no such
    // fitting and are copied directly.
    SetBorder(&border);
    m_shade->Assign(shade);
    m_shadow->CopyFrom(shadow);
    return true;
}

bool FFILLEDSHAPE::CopyInto(FSHAPE& copy)
{
    // The target must be a filled shape as well, since a plain one has nowhere to keep the fill
    // and shadow; otherwise it is left unchanged.
    auto* filled = dynamic_cast<FFILLEDSHAPE*>(&copy);
    if (!filled)
        return false;
    // With a style source these are the style's values.
    BORDER border;
    BASICSHADE shade;
    SHADOW shadow;
    GetBorder(border);
    GetShade(shade);
    GetShadow(shadow);
    if (!filled->InitAttributes(shade, border, shadow))
        return false;
    PlaceCopy(copy);
    return true;
}
