// The box (type tag 19): the rectangle object of a form, a frame with square or rounded
// corners over a fill, with a drop shadow. Views and previews draw it through the object
// list; its geometry, hit testing and tracker are the form object base's.
#pragma once

#include "objects/fshape.h"

// The attributes, their records and InitAttributes are the filled shape's; every border
// a box takes is rounded.
class FBOX : public FFILLEDSHAPE {
public:
    FBOX();
    ~FBOX() override;

    uint8_t GetTypeTag() const override { return objtag::Box; }
    void Draw(VIEWDC* dc) override;
    FORMOBJ* Clone() override;

protected:
    // Corners are rounded exactly when the radius is nonzero.
    void FitBorder(BORDER& border) const override;
};
