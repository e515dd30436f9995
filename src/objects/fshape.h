// The part the drawn shapes share: FSHAPE, a form object that owns a border (the lines),
// and FFILLEDSHAPE, one that also owns a fill and a drop shadow (boxes and ellipses). While
// a style source is set the attributes answer with the style's; setting one detaches the
// object from its style first. Also the attribute groups of their records, the device
// geometry their hit tests share, and the depth guard every style-source lookup takes.
#pragma once

#include <memory>
#include <new>

#include "document/formobj.h"

class BASICSHADE;
class BORDER;
class SHADE;
class SHADOW;

class FSHAPE : public FORMOBJ {
public:
    ~FSHAPE() override;

    // The record's border group.
    static constexpr uint8_t kBorderGroup = 3;

    // A new border, by the shape's rule; false when it cannot be made.
    bool CreateAttributes() override;
    void Save(RECORDARCHIVE& ra, uint8_t tag) override;
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    bool GetBorder(BORDER& out) override;
    void SetBorder(const BORDER* border) override;

    // The shape's own border; null before CreateAttributes.
    const BORDER* OwnBorder() const { return m_border.get(); }

protected:
    // A dotted tracker that resizes outside the shape, with handles of 90 twips.
    FSHAPE();

    // The shape's rule for every border it takes; by default never rounded (the radius is
    // kept for boxes the border may go to).
    virtual void FitBorder(BORDER& border) const;
    // The own border that SetBorder copies into; null takes nothing. By default none
    // before CreateAttributes.
    virtual BORDER* BorderToSet() { return m_border.get(); }
    // The records after the base group; by default the border.
    virtual void SaveAttributes(RECORDARCHIVE& ra);
    // Reads one record after the base group; false for one the shape does not take, which
    // is then skipped. By default the border, made first when missing.
    virtual bool LoadAttribute(RECORDARCHIVE& ra, uint8_t tag);
    // The records of the group up to its end: the base group and the shape's attributes.
    void LoadRecords(RECORDARCHIVE& ra, FONTTABLE* faces);

    // Whether a value to set is given; if so the shape is first detached from its style,
    // so that the value goes into its own attributes.
    bool DetachToSet(const void* value);

    // Attributes made and the border set; false when they cannot be made.
    bool InitAttributes(const BORDER& border);
    // The copy, a new shape of this one's class, takes this shape's attributes (the style's
    // while linked), the style link and the rectangle, on no page, unselected and in no
    // list; false when its attributes cannot be made.
    virtual bool CopyInto(FSHAPE& copy);
    // Clone by CopyInto; null when the copy cannot be made.
    template <class Shape>
    Shape* CloneAs()
    {
        std::unique_ptr<Shape> copy(new (std::nothrow) Shape());
        if (!copy || !CopyInto(*copy))
            return nullptr;
        return copy.release();
    }
    // The style link and the rectangle of a copy; no page, no selection, no neighbours.
    void PlaceCopy(FORMOBJ& copy) const;

    // The rectangle less the context's origin, through the device context's own mapping.
    static RECT ToDevice(VIEWDC* dc, const RECT& r);
    // A width in twips along x in device units, by the device context's scale alone; at
    // least 1.
    static int32_t DeviceWidthX(VIEWDC* dc, int32_t width);
    // Widened by dx on the left and right and dy on the top and bottom, held to 32 bits.
    static void Grow(RECT* r, int64_t dx, int64_t dy);

    std::unique_ptr<BORDER> m_border;
};

class FFILLEDSHAPE : public FSHAPE {
public:
    ~FFILLEDSHAPE() override;

    // The record's fill and shadow groups.
    static constexpr uint8_t kShadeGroup = 2;
    static constexpr uint8_t kShadowGroup = 5;

    // A new border (by the shape's rule), fill and shadow; false when one cannot be made.
    bool CreateAttributes() override;
    void Load(RECORDARCHIVE& ra, FONTTABLE* faces) override;
    bool GetShade(SHADE& out) override;
    bool GetShadow(SHADOW& out) override;
    void SetShade(const SHADE* shade) override;
    void SetShadow(const SHADOW* shadow) override;

    // Attributes made, then the border set by the shape's rule, the fill and the shadow
    // copied; false when the attributes cannot be made.
    bool InitAttributes(const SHADE& shade, const BORDER& border, const SHADOW& shadow);

    // The shape's own fill and shadow; null before CreateAttributes.
    const BASICSHADE* OwnShade() const { return m_shade.get(); }
    const SHADOW* OwnShadow() const { return m_shadow.get(); }

protected:
    FFILLEDSHAPE() = default;

    void SaveAttributes(RECORDARCHIVE& ra) override;
    // The border, fill and shadow, each only once made.
    bool LoadAttribute(RECORDARCHIVE& ra, uint8_t tag) override;
    // With the fill and the shadow; false for a copy that is not a filled shape.
    bool CopyInto(FSHAPE& copy) override;

    std::unique_ptr<BASICSHADE> m_shade;
    std::unique_ptr<SHADOW> m_shadow;
};
