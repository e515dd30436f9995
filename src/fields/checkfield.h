// What a check box type asks of the field it belongs to: the field's rectangle, format and
// kind, the field's frame, fill and shadow drawn round the box, the colour of its dot, the
// frame it shows while it has the focus, and the other boxes it is linked with. The field
// object implements it; the type keeps the field that owns it. The base type also takes the
// field's value rectangle from it.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"
#include "text/fcharfmt.h"

class CHECK_DATATYPE;
class CWnd;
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

    // What the focus window of a box being filled in asks of its field. A click or the Space
    // bar: the type toggles.
    virtual void ToggleCheck(FBASEVIEW* view) = 0;
    // The focus window gained or lost the focus: the field's focus frame is drawn again (by
    // default the whole field is invalidated).
    virtual void CheckFocusChanged(FBASEVIEW* view);
    // F1: the field's prompt near the owner's rectangle (screen coordinates); false without one.
    virtual bool ShowPrompt(CWnd* owner, int32_t left, int32_t top, int32_t right, int32_t bottom) = 0;
    // The box was toggled: the document's formulas are recalculated for the field (nothing
    // by default).
    virtual void RecalculateCheck(FBASEVIEW* view) { (void)view; }
    // The alignment the label is edited with (left by default).
    virtual uint8_t GetCheckAlignment() { return 0; }

protected:
    ~CHECKFIELD() = default;
};
