// What a check box type asks of the field it belongs to: the field's rectangle, format and
// kind, the field's frame, fill and shadow drawn round the box, the colour of its dot, the
// frame it shows while it has the focus, and the other boxes it is linked with. The field
// object implements it; the type keeps the field that owns it.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CHECK_DATATYPE;
class FBASEVIEW;
class VIEWDC;

class CHECKFIELD {
public:
    // The field's rectangle in page twips.
    virtual void GetCheckFieldRect(RECT* out) = 0;
    virtual void GetCheckCharFormat(FCHARFMT& out) = 0;
    // A table cell centres its box in the cell.
    virtual bool IsCheckCell() = 0;
    // The field's shadow, fill and border round the box (page twips), as an ellipse when
    // round; a table cell rings a round box in the default border.
    virtual void DrawCheckFrame(VIEWDC* dc, const RECT& box, bool round) = 0;
    // The area inside the field's border drawn round the box, in page twips.
    virtual void GetCheckBoxInside(VIEWDC* dc, const RECT& box, RECT* out) = 0;
    // The colour of the round dot: the border's.
    virtual uint32_t GetCheckMarkColor() = 0;
    // The rectangle the focus frame goes round (page twips); false while the field is
    // selected or highlighted, which shows it otherwise.
    virtual bool GetCheckFocusRect(VIEWDC* dc, RECT* out) = 0;
    // Unchecks every other check box linked with the field when kept is a radio box.
    virtual void ClearOtherChecks(FBASEVIEW* view, CHECK_DATATYPE* kept, bool recalc) = 0;

protected:
    ~CHECKFIELD() = default;
};
