// The ellipse (type tag 17): the ellipse or circle inscribed in its rectangle, with a solid
// outline, a fill and a drop shadow. It is hit and selected on the ellipse itself, not on
// the corners of its rectangle.
#pragma once

#include <memory>

#include "document/border.h"
#include "document/formobj.h"
#include "document/shade.h"
#include "document/shadow.h"

class FELLIPSE : public FORMOBJ {
public:
    FELLIPSE();
    ~FELLIPSE() override;

    static constexpr uint8_t kShadeGroup = 2;
    static constexpr uint8_t kBorderGroup = 3;
    static constexpr uint8_t kShadowGroup = 5;

    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    uint8_t GetTypeTag() const override { return objtag::Ellipse; }
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    void Draw(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    bool GetBorder(BORDER& out) override;
    bool GetShade(SHADE& out) override;
    bool GetShadow(SHADOW& out) override;
    void SetBorder(const BORDER* border) override;
    void SetShade(const SHADE* shade) override;
    void SetShadow(const SHADOW* shadow) override;

    // The hit code whose pointer shows over a point: pagePoint in page twips, clientPoint
    // the same point in device units of a prepared context. -1 when no pointer shape is
    // set: outside the object, or inside its rectangle but off the ellipse.
    int TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint);

    // Attributes made, then the border set (solid, not rounded), the fill and the shadow
    // copied; false when the attributes cannot be made.
    bool InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow);
    // The ellipse in a picture for embedding: one GDI ellipse in logical units.
    void DrawMetafile(VIEWDC* dc);

    const BORDER* OwnBorder() const { return m_border.get(); }
    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    const SHADOW* OwnShadow() const { return m_shadow.get(); }

private:
    std::unique_ptr<BORDER> m_border;
    std::unique_ptr<BASICSHADE> m_shade;
    std::unique_ptr<SHADOW> m_shadow;
};
