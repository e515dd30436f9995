// The free line (type tag 22): a straight line at any slant between two opposite corners
// of its rectangle, drawn with the pen its border describes, hit along a narrow band that
// follows the slant, and showing only the handles on its two end points.
#pragma once

#include "objects/fshape.h"

class FLINE : public FSHAPE {
public:
    FLINE();
    ~FLINE() override;

    static constexpr uint8_t kPointsLeaf = 0x94;  // i32 x1, y1, x2, y2, u8 line attribute

    // Directions; none before the first computation.
    enum : uint8_t {
        kDirNone = 0,
        kDirFalling = 1,  // upper left to lower right
        kDirRising = 2,   // lower left to upper right
        kDirHorizontal = 3,
        kDirVertical = 4,
    };

    // A new border, and the default line attribute.
    bool CreateAttributes() override;
    uint8_t GetTypeTag() const override { return objtag::Line; }
    void Draw(VIEWDC* dc) override;
    bool HitTest(VIEWDC* dc, int32_t x, int32_t y) override;
    FORMOBJ* Clone() override;
    void GetDeviceRect(RECT* out, VIEWDC* dc, bool withHandles) override;
    void GetBoundingRect(RECT* out, VIEWDC* dc) override;
    uint32_t GetHandleMask() override;

    // The direction of the stored end points (also kept as the line's direction).
    uint8_t ComputeDirection();
    // Places the end points on the rectangle's corners when they no longer lie there.
    void FitPoints();

    // The hit code whose pointer shows over a point: pagePoint in page twips, clientPoint
    // the same point in device units of a prepared context. 0 to 7 on a handle (the cross
    // pointer), 8 on the line (the move pointer), -1 elsewhere.
    int TrackerCursorCode(VIEWDC* dc, const POINT& pagePoint, const POINT& clientPoint);

    POINT GetStart() const { return m_start; }
    POINT GetEnd() const { return m_end; }
    void SetPoints(const POINT& start, const POINT& end)
    {
        m_start = start;
        m_end = end;
    }
    uint8_t GetDirection() const { return m_direction; }
    uint8_t GetLineAttribute() const { return m_lineAttribute; }
    void SetLineAttribute(uint8_t value) { m_lineAttribute = value; }

protected:
    // The border group, then the end points.
    void SaveAttributes(RECORDARCHIVE& ra) override;
    bool LoadAttribute(RECORDARCHIVE& ra, uint8_t tag) override;

private:
    POINT m_start;
    POINT m_end;
    uint8_t m_direction = kDirNone;
    uint8_t m_lineAttribute = 0;
};
