// One number format: the picture a value is shown through, the power of ten it is scaled by
// (2 for percentages), whether the integer digits are grouped by thousands, and the colour
// of the value's text. A number type has one for positive values, one for negative values
// and optionally one for zero.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class RECORDARCHIVE;

class NUMBERFORMAT {
public:
    // Powers above this are taken as this: a double has no more exact digits, and a stored
    // power of hundreds would make every value infinite.
    static constexpr uint16_t kMaxPower = 15;

    NUMBERFORMAT() = default;

    void SetPicture(std::string_view picture) { m_picture = picture; }
    const std::string& Picture() const { return m_picture; }
    void SetPower(uint16_t power) { m_power = power; }
    uint16_t Power() const { return m_power; }
    // The power values are scaled by: the stored one held to kMaxPower.
    uint16_t EffectivePower() const { return m_power > kMaxPower ? kMaxPower : m_power; }
    void SetThousands(bool on) { m_thousands = on ? 1 : 0; }
    bool Thousands() const { return m_thousands != 0; }
    void SetColor(int32_t color) { m_color = color; }
    // A COLORREF, or -1 for the field's own colour.
    int32_t Color() const { return m_color; }

    void CopyTo(NUMBERFORMAT& other) const;

    // The record under the owner's group tag: leaf 0x81 with power, thousands flag, colour
    // and the picture, then 0xFF.
    void Save(RECORDARCHIVE& ra, uint8_t groupTag) const;
    // Reads after the group tag up to and including 0xFF; false when the picture cannot be
    // held. A damaged leaf raises CIntException as every record reader does.
    bool Load(RECORDARCHIVE& ra);

    // Ten to the power, for scaling.
    static double PowerOfTen(uint16_t power);

private:
    std::string m_picture = "0.00";
    uint16_t m_power = 0;
    uint32_t m_thousands = 0;
    int32_t m_color = -1;
};
