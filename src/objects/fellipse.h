// The ellipse (type tag 17): the ellipse or circle inscribed in its rectangle, with a solid
// outline, a fill and a drop shadow. It is hit and selected on the ellipse itself, not on
// the corners of its rectangle.
#pragma once

#include "objects/fshape.h"

class FELLIPSE : public FFILLEDSHAPE {
public:
    FELLIPSE();
    ~FELLIPSE() override;

    uint8_t GetTypeTag() const override { return objtag::Ellipse; }
    void Draw(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;

    // The hit code whose pointer shows over a point: pagePoint in page twips, clientPoint
    // the same point in device units of a prepared context. -1 when no pointer shape is
    // set: outside the object, or inside its rectangle but off the ellipse.
    int TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint);

    // The ellipse in a picture for embedding: one GDI ellipse in logical units.
    void DrawMetafile(VIEWDC* dc);

protected:
    // Outlines of ellipses are always solid and never rounded.
    void FitBorder(BORDER& border) const override;
    // A stored border goes through SetBorder.
    bool LoadAttribute(RECORDARCHIVE& ra, uint8_t tag) override;
};
