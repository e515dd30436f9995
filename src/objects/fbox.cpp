/*
 * Paints a rectangle in layers, the shadow first and then the fill with its border, so that the
 * later ones cover the earlier.
 */
#include "objects/fbox.h"

#include "document/border.h"
#include "document/dc/viewdc.h"
#include "document/shade.h"
#include "document/shadow.h"

namespace {

// Receives each box's border while it is drawn.
BORDER& ScratchBoxBorder()
{
    // One border is shared by all boxes and overwritten by each Draw, so its contents hold for a
    // single call and drawing must stay on one thread.
    static BORDER scratch;
    return scratch;
}

}  // namespace

FBOX::FBOX()
{
    m_tracker.minSize = SIZE{90, 90};
}

FBOX::~FBOX() = default;

void FBOX::Draw(VIEWDC* dc)
{
    if (!dc || !dc->GetDC())
        return;
    BORDER& border = ScratchBoxBorder();
    if (!GetBorder(border))
        return;
    if (dc->GetKind() == kDcPicture && border.GetCornerRadius() > 0) {
        // A picture for embedding takes the rounded box as one shape.
        BASICSHADE fill;
        bool hasFill = GetShade(fill);
        border.DrawRoundRect(dc, m_rect, hasFill ? &fill : nullptr);
        // Returning here leaves out the separate shadow as well.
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
        // shadowRect is filled in only when a shadow was drawn, so null is passed otherwise.
        border.DrawFilledRect(dc, &fill, r, shadowDrawn ? &shadowRect : nullptr);
    }
}

void FBOX::FitBorder(BORDER& border) const
{
    border.SetRounded(true);
}

FORMOBJ* FBOX::Clone()
{
    return CloneAs<FBOX>();
}
