// The line attribute of form objects: style, width, number of lines, colour and corner
// rounding of an object's outline, with its record inside an object's record. Boxes,
// ellipses, pictures, embedded objects, fields and buttons own one as their outline;
// orthogonal lines, table boundaries and free lines use one as their line style.
//
// The drawing routines take page twips and draw through a VIEWDC in device units: the
// thickness of a line, the gap of a double line and the cells of a dash pattern are always
// whole device pixels, never left to a pen's scaling. Frames of rectangles and outlines of
// ellipses are here (border.cpp); straight and slanted lines in a border's style are in
// borderline.cpp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/drawing/geometry.h"

class BASICSHADE;
class CBrush;
class RECORDARCHIVE;
class SHADE;
class VIEWDC;

// The device strips of a frame: left, top, right and bottom strip of the first line, then
// of the second line. The outer ring is the first line's left and top strips with the
// second line's right and bottom strips; the inner ring is the rest.
struct FRAMERECTS {
    enum : int { kLeft1, kTop1, kRight1, kBottom1, kLeft2, kTop2, kRight2, kBottom2, kCount };
    RECT strip[kCount];
    // What the strips were made from, in device units: lines drawn, per-line thickness,
    // gap and total thickness along x and y.
    int32_t lines = 1;
    int32_t lineX = 1, lineY = 1;
    int32_t gapX = 0, gapY = 0;
    int32_t totalX = 1, totalY = 1;
    RECT outer;  // the area covered by the lines
    RECT inner;  // the area inside the lines
};

// Dash patterns: styles 2 to 5 cut a strip into square cells as long as the strip is thick
// and fill the cells at the style's "on" positions of every period.
bool IsDashStyle(uint8_t style);

// One cell of a dashed strip along the strip's length: from <= x < to.
struct DASHCELL {
    int32_t from = 0;
    int32_t to = 0;
    bool operator==(const DASHCELL&) const = default;
};

// The filled cells of a strip running from start to end along its length with the given
// thickness: the count of cells is brought to the style's place in its period, the surplus
// or shortfall shared between the two ends, every cell clipped to the strip. Only the cells
// that meet visibleFrom <= x < visibleTo are answered, so that a strip far larger than the
// device costs no more than the part that can show. Nothing for a thickness or length of 0.
std::vector<DASHCELL> DashOnCells(int32_t start, int32_t end, int32_t thickness, uint8_t style,
                                  int32_t visibleFrom, int32_t visibleTo);

class BORDER {
public:
    static constexpr uint8_t kLineLeaf = 0x81;    // u8 style, u16 width, u16 line count, u32 colour
    static constexpr uint8_t kCornerLeaf = 0x82;  // u16 rounded, u16 corner radius
    static constexpr uint16_t kGapTwips = 15;     // between the two lines of a double border
    static constexpr uint16_t kSmallRadius = 144;
    static constexpr uint16_t kLargeRadius = 250;
    static constexpr uint16_t kLargeRadiusFromWidth = 76;  // widths from here get the large radius

    // Styles. 0 is solid wherever a frame or line is drawn, but ellipses and pictures draw
    // no outline for it; 6 marks a group none of whose members has a border.
    enum : uint8_t {
        kStyleNone = 0,
        kStyleSolid = 1,
        kStyleDash = 2,
        kStyleDot = 3,
        kStyleDashDot = 4,
        kStyleDashDotDot = 5,
        kStyleUndefined = 6,
    };

    // The type tags of the shapes DrawForShape knows.
    static constexpr uint8_t kEllipseTag = 17;
    static constexpr uint8_t kBoxTag = 19;

    // Style 1, width 20, one line, black, square corners.
    BORDER() = default;

    uint8_t GetStyle() const { return m_style; }
    // Accepts 0 to 5; anything else leaves the style as it is. Answers the previous style.
    uint8_t SetStyle(uint8_t style);
    void SetUndefined() { m_style = kStyleUndefined; }
    bool IsUndefined() const { return m_style == kStyleUndefined; }

    uint16_t GetWidth() const { return m_width; }
    // Also re-derives a nonzero corner radius from the new width. Answers the previous width.
    uint16_t SetWidth(uint16_t width);

    // 0 draws no border at all, 1 a single line, 2 a double line.
    uint16_t GetLineCount() const { return m_lineCount; }
    void SetLineCount(uint16_t count) { m_lineCount = count; }

    uint32_t GetColor() const { return m_color; }
    void SetColor(uint32_t color) { m_color = color; }

    bool IsRounded() const { return m_rounded != 0; }
    void SetRounded(bool rounded) { m_rounded = rounded ? 1 : 0; }

    uint16_t GetCornerRadius() const { return m_cornerRadius; }
    // 0 stays 0; any other value becomes 250 when the width exceeds 75 twips, else 144.
    void SetCornerRadius(uint16_t radius);

    // Style, width, line count, colour and the rounded flag; the radius re-derived.
    void CopyFrom(const BORDER& other);
    bool operator==(const BORDER&) const = default;

    // The group: tag, leaf 0x81, leaf 0x82, 0xFF.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads after the group tag up to its 0xFF; other records are skipped. The style is
    // taken as stored; the radius too, until the width or the radius is next set.
    void Load(RECORDARCHIVE& ra);

    // ---- Frames and outlines (rectangles in page twips) ----

    // Tag 17: the outline of the ellipse of rect; tag 19: the square-cornered frame.
    // Nothing for other tags or without lines.
    void DrawForShape(const RECT& rect, VIEWDC* dc, uint8_t shapeTag) const;
    // The frame with square corners.
    void DrawBoxFrame(VIEWDC* dc, const RECT& rect) const;
    // The frame with rounded corners when the border is rounded, else square ones.
    void DrawRectFrame(VIEWDC* dc, const RECT& rect) const;
    // The fill under the lines, then the frame. outer is the area to fill; null for the
    // area the lines cover (GetOuterRect).
    void DrawFilledRect(VIEWDC* dc, SHADE* fill, const RECT& rect, const RECT* outer) const;
    // One rounded rectangle in the context's logical units, pen as wide as the border,
    // filled with the fill's pattern (hollow without a fill); for embedded-object pictures.
    void DrawRoundRect(VIEWDC* dc, const RECT& rect, const BASICSHADE* fill) const;

    // The area inside the lines and the area covered including them, in page twips; the
    // rectangle itself without lines or without a prepared context.
    void GetInnerRect(RECT* out, VIEWDC* dc, const RECT& rect) const;
    void GetOuterRect(RECT* out, VIEWDC* dc, const RECT& rect) const;
    // The covered area in device units.
    void GetOuterDeviceRect(RECT* out, VIEWDC* dc, const RECT& rect) const;
    // The frame geometry in device units; false (and out untouched) without a prepared
    // context.
    bool ComputeFrameRects(VIEWDC* dc, const RECT& rect, FRAMERECTS* out) const;

    // Device rectangles on a context in device units: the whole strip in the border colour,
    // or its dash cells (a cell is as long as the strip is thick) for styles 2 to 5.
    void FillHorzStrip(VIEWDC* dc, const RECT& strip) const;
    void FillVertStrip(VIEWDC* dc, const RECT& strip) const;

    // ---- Lines (borderline.cpp) ----

    // The line along a rectangle in page twips: vertical when the rectangle is higher than
    // wide, else horizontal.
    void DrawOrthoLine(const RECT& rect, VIEWDC* dc) const;
    // The line between two points in page twips, at any angle. lineAttribute is the free
    // line's own attribute byte; the drawing does not use it.
    void DrawFreeLine(const POINT* from, const POINT* to, VIEWDC* dc, uint8_t lineAttribute = 0) const;

    // Device thickness of the width and of the double-line gap, along the vertical axis,
    // at least 1.
    int32_t GetLineDeviceWidth(VIEWDC* dc) const;
    int32_t GetGapDeviceWidth(VIEWDC* dc) const;

private:
    void DrawEllipseOutline(const RECT& rect, VIEWDC* dc) const;
    // One orthogonal line, its strips side by side across its direction.
    void DrawStraightLine(const RECT& rect, VIEWDC* dc, bool vertical) const;
    // One straight line of width lw in device units, in the border's style.
    void DrawLinePiece(VIEWDC* dc, POINT p1, POINT p2, int32_t lw) const;
    // The flat rectangle (or a cell of it) turned onto the line from p1 to p2.
    void FillRotatedRect(VIEWDC* dc, const RECT& flat, POINT p1, POINT p2, int32_t lw, const CBrush& brush) const;
    void FillStrip(VIEWDC* dc, const RECT& strip, bool vertical) const;

    uint8_t m_style = kStyleSolid;
    uint16_t m_width = 20;
    uint16_t m_lineCount = 1;
    uint32_t m_color = 0;
    uint32_t m_rounded = 0;
    uint16_t m_cornerRadius = 0;
};
