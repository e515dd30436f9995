// The orthogonal line (type tag 18): the horizontal or vertical rule of a form, drawn in the
// style of its border along its rectangle. Table boundaries derive from it and replace the
// rectangle the line is drawn along. Also the scratch border that lines, boundaries and
// tables copy their border into for drawing.
#pragma once

#include "objects/fshape.h"

// Process-wide; used only within one drawing call.
BORDER& ScratchLineBorder();

class FORTHLINE : public FSHAPE {
public:
    FORTHLINE();
    ~FORTHLINE() override;

    uint8_t GetTypeTag() const override { return objtag::OrthLine; }
    void Draw(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    void GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    uint32_t GetHandleMask() override;

    // The rectangle the line is drawn along, in page twips; the line's own rectangle.
    virtual void GetLineRect(RECT* out, VIEWDC* dc);

    // Attributes made and the border set; false when they cannot be made.
    using FSHAPE::InitAttributes;
    // The base attributes and the border of another line.
    void CopyFrom(const FORTHLINE& other);

    // A line is vertical when its rectangle is higher than wide; a square is horizontal.
    static bool IsVertical(const RECT& r);

protected:
    // A line takes a border before its attributes are made: they are made then.
    BORDER* BorderToSet() override;
};
