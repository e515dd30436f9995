// The face of the small drop-down button at the right end of a field with a value list: a 3-D
// face in the system's button colours with a down arrow sized by the face's width. The field
// drawing paints it into the form in form units; the in-place editor's drop-down button paints
// its client area with it in device units.
#pragma once

#include <QImage>
#include <cstdint>

#include "platform/drawing/gdidefs.h"

class CDC;

// The arrows, by resource id: large (faces over 25 pixels), small (8 to 13), medium (14 to 25).
enum : int {
    kDropArrowLarge = 2172,
    kDropArrowSmall = 2173,
    kDropArrowMedium = 2174,
};

// The button colours the face is painted in: the system colours the UI services answer.
struct DROPBUTTONCOLORS {
    COLORREF face = 0;
    COLORREF highlight = 0;
    COLORREF shadow = 0;
};
DROPBUTTONCOLORS GetDropButtonColors();

// The arrow image of a resource id (black on transparent, drawn at its own pixel size), or
// null for another id.
const QImage* LoadDropArrow(int id);

// Paints the face into (left, top, right, bottom), logical units of dc. Nothing on a printing
// context; the context's state (mapping, clip, selected objects) is as it was afterwards.
void DrawDropButtonFace(CDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
