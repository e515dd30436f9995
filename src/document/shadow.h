// The drop shadow of form objects: a colour and an offset in twips. Boxes, ellipses,
// pictures, embedded objects, fields, tables and buttons own one and draw it first, before
// their fill and border: the object's outline moved by the offset, filled wherever the
// object itself does not cover it. Also the shadow's record inside an object's record.
#pragma once

#include <cstdint>

class RECORDARCHIVE;
class VIEWDC;

class SHADOW {
public:
    static constexpr uint8_t kLeaf = 0x81;

    SHADOW() = default;

    uint32_t GetColor() const { return m_color; }
    void SetColor(uint32_t color) { m_color = color; }
    int16_t GetOffsetX() const { return m_offsetX; }
    int16_t GetOffsetY() const { return m_offsetY; }
    void SetOffset(int16_t x, int16_t y)
    {
        m_offsetX = x;
        m_offsetY = y;
    }
    // Offsets (0, 0) show no shadow, whatever the colour.
    bool IsVisible() const { return m_offsetX != 0 || m_offsetY != 0; }

    void CopyFrom(const SHADOW& other);
    bool operator==(const SHADOW&) const = default;

    // The group: tag, leaf 0x81 {u32 colour, i16 y offset, i16 x offset}, 0xFF.
    void Save(RECORDARCHIVE& ra, uint8_t tag) const;
    // Reads after the group tag up to its 0xFF; other records are skipped.
    void Load(RECORDARCHIVE& ra);

    // Coordinates in page twips. A rectangle, rounded when radius is nonzero.
    void DrawRect(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                  int16_t radius = 0) const;
    // The ellipse of the rectangle.
    void DrawEllipse(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    // A rectangle whose top-left corner up to the notch point is cut away (tables with
    // header rows or columns).
    void DrawNotchedRect(VIEWDC* dc, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         int32_t notchX, int32_t notchY) const;

private:
    uint32_t m_color = 0;
    int16_t m_offsetX = 0;
    int16_t m_offsetY = 0;
};
