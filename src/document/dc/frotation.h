// Rotation of points about the centre of a rectangle, in tenths of a degree; a positive
// angle turns counter-clockwise as seen on the page (y down). Objects keep one for their
// rectangle in twips and one for their device rectangle.
#pragma once

#include <cstdint>

struct POINT;

class FROTATION {
public:
    FROTATION() = default;

    void Set(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t tenths);
    void RotatePoint(POINT* p) const;
    void UnrotatePoint(POINT* p) const;

    int32_t OriginX() const { return m_originX; }
    int32_t OriginY() const { return m_originY; }
    double Angle() const { return m_angle; }

private:
    int32_t m_originX = 0;
    int32_t m_originY = 0;
    double m_angle = 0.0;
};
