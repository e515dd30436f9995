// The geometry behind drawing lines in a border's style (BORDER::DrawOrthoLine and
// BORDER::DrawFreeLine, for orthogonal lines, table boundaries and free lines), and the
// conversions between page twips and device units that the frame drawing shares with it.
// Everything here is in device units unless it says page.
#pragma once

#include <cstdint>

#include "platform/drawing/geometry.h"

class CDC;
class VIEWDC;

struct BORDERDEVICE {
    // Whether the context has the mapping conversions need: a prepared context (extents
    // recorded) or a print preview.
    static bool IsMapped(const VIEWDC* dc);
    // A page point less the context's origin, in device units; held to what regions take.
    static POINT PageToDevice(const VIEWDC* dc, int64_t x, int64_t y);
    // A device point back in page twips (the origin added).
    static POINT DeviceToPage(const VIEWDC* dc, int32_t x, int32_t y);
    static RECT PageRectLessOrigin(const VIEWDC* dc, const RECT& rect);
    // The device size of a distance in twips along x and y: the difference of the device
    // coordinates of 0 and twips, at least 1.
    static SIZE DeviceSizeOf(const VIEWDC* dc, int32_t twips);
    // The logical size of one device unit along x and y.
    static SIZE OneDeviceUnit(const VIEWDC* dc);
    // The range along x (or y when vertical) that drawing can reach, a little widened;
    // false when nothing can be drawn.
    static bool VisibleRange(const CDC* cdc, bool vertical, int32_t* from, int32_t* to);
    static int32_t ClampDevice(int64_t v);
    static int32_t Clamp32(int64_t v);
    // Left above right and top above bottom.
    static RECT Normalized(const RECT& r);
};

// Whether the line from p1 to p2 falls to the right: down the device as it goes right.
bool FallsToTheRight(POINT p1, POINT p2);

// The length of a line piece, truncated.
int32_t LineLength(POINT p1, POINT p2);

// The line piece from p1 to p2 laid flat through its lower end point: from the lower end
// (the higher y) along x for the line's length, lw high and centred on that end's y. A line
// that falls to the right is laid leftwards from its lower end, so that the rectangle ends
// there.
RECT FlatLineRect(POINT p1, POINT p2, int32_t lw);

// The point (x, y) turned about (cx, cy) by angle radians (counter-clockwise on a device
// whose y grows downwards), each product truncated toward zero.
void RotatePointAround(POINT* out, int32_t x, int32_t y, int32_t cx, int32_t cy, double angle);

// The pivot and angle that turn a flat rectangle of FlatLineRect back onto its line.
void FlatLinePivot(POINT p1, POINT p2, POINT* pivot, double* angle);
