#include "objects/fbox.h"

#include <new>

#include "document/recordarchive.h"
#include "document/viewdc.h"

namespace {

constexpr uint8_t kBaseGroup = 1;

// Style sources chain only backwards through the style list, but a file can make that
// chain as long as the list; past this depth a box answers with its own attributes.
constexpr int kMaxStyleDepth = 32;
int g_styleDepth = 0;

struct StyleDepth {
    StyleDepth() { ++g_styleDepth; }
    ~StyleDepth() { --g_styleDepth; }
    bool Allowed() const { return g_styleDepth <= kMaxStyleDepth; }
};

// Receives each box's border while it is drawn.
BORDER& ScratchBoxBorder()
{
    static BORDER scratch;
    return scratch;
}

}  // namespace

FBOX::FBOX()
{
    InitTracker(m_rect, kTrackDottedLine | kTrackResizeOutside);
    m_tracker.minSize = SIZE{90, 90};
    m_tracker.handleSize = 90;
}

FBOX::~FBOX() = default;

bool FBOX::CreateAttributes()
{
    m_border.reset();
    m_shade.reset();
    m_shadow.reset();
    std::unique_ptr<BORDER> border(new (std::nothrow) BORDER());
    std::unique_ptr<BASICSHADE> shade(new (std::nothrow) BASICSHADE());
    std::unique_ptr<SHADOW> shadow(new (std::nothrow) SHADOW());
    if (!border || !shade || !shadow)
        return false;
    border->SetRounded(true);
    m_border = std::move(border);
    m_shade = std::move(shade);
    m_shadow = std::move(shadow);
    return true;
}

void FBOX::Save(RECORDARCHIVE& ra, uint8_t tag)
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

void FBOX::Load(RECORDARCHIVE& ra, FONTTABLE* faces)
{
    RECORDARCHIVE::Nesting nest(ra);
    if (!m_border || !m_shade || !m_shadow)
        CreateAttributes();
    for (;;) {
        uint8_t tag = ra.ReadTag();
        if (tag == kGroupEnd)
            return;
        if (tag == kBaseGroup)
            FORMOBJ::Load(ra, faces);
        else if (tag == kShadeGroup && m_shade)
            m_shade->Load(ra);
        else if (tag == kBorderGroup && m_border)
            m_border->Load(ra);
        else if (tag == kShadowGroup && m_shadow)
            m_shadow->Load(ra);
        else
            SkipRecord(ra, tag);
    }
}

void FBOX::Draw(VIEWDC* dc)
{
    if (!dc || !dc->m_dc)
        return;
    BORDER& border = ScratchBoxBorder();
    if (!GetBorder(border))
        return;
    if (dc->m_kind == kDcPicture && border.GetCornerRadius() > 0) {
        // A picture for embedding takes the rounded box as one shape.
        BASICSHADE fill;
        bool hasFill = GetShade(fill);
        border.DrawRoundRect(dc, m_rect, hasFill ? &fill : nullptr);
        return;
    }
    RECT shadowRect;
    bool shadowDrawn = false;
    SHADOW shadow;
    if (GetShadow(shadow) && shadow.IsVisible()) {
        GetBoundingRect(&shadowRect, dc);
        shadow.DrawRect(dc, shadowRect.left, shadowRect.top, shadowRect.right, shadowRect.bottom,
                        int16_t(border.GetCornerRadius()));
        shadowDrawn = true;
    }
    BASICSHADE fill;
    if (GetShade(fill)) {
        RECT r;
        GetRect(&r);
        border.DrawFilledRect(dc, &fill, r, shadowDrawn ? &shadowRect : nullptr);
    }
}

bool FBOX::GetBorder(BORDER& out)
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

bool FBOX::GetShade(SHADE& out)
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

bool FBOX::GetShadow(SHADOW& out)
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

void FBOX::SetBorder(const BORDER* border)
{
    if (!border)
        return;
    if (m_styleSource)
        DetachStyle();
    if (!m_border)
        return;
    m_border->CopyFrom(*border);
    // Corners are rounded exactly when the radius is nonzero.
    m_border->SetRounded(true);
}

void FBOX::SetShade(const SHADE* shade)
{
    if (!shade)
        return;
    if (m_styleSource)
        DetachStyle();
    if (m_shade)
        m_shade->CopyFrom(*shade);
}

void FBOX::SetShadow(const SHADOW* shadow)
{
    if (!shadow)
        return;
    if (m_styleSource)
        DetachStyle();
    if (m_shadow)
        m_shadow->CopyFrom(*shadow);
}

bool FBOX::InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow)
{
    if (!CreateAttributes())
        return false;
    SetBorder(&border);
    m_shade->Assign(shade);
    m_shadow->CopyFrom(shadow);
    return true;
}

FORMOBJ* FBOX::Clone()
{
    std::unique_ptr<FBOX> copy(new (std::nothrow) FBOX());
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
    copy->StoreRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
    copy->SetSelected(0);
    copy->SetNext(nullptr);
    copy->SetPrev(nullptr);
    return copy.release();
}
