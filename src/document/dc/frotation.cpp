#include "document/dc/frotation.h"

#include <cmath>

#include "platform/drawing/geometry.h"
#include "platform/drawing/muldiv.h"

namespace {

// Truncation toward zero, held to the i32 range so that far-off points cannot overflow.
int32_t Trunc(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

}  // namespace

void FROTATION::Set(int32_t left, int32_t top, int32_t right, int32_t bottom, int16_t tenths)
{
    m_angle = tenths * 0.0017453292522222222;
    // The centre in 64 bits: the sum of two far-apart coordinates does not fit in 32.
    auto half = [](int32_t a, int32_t b) {
        int64_t sum = int64_t(a) + b;
        return sum > INT32_MAX || sum < INT32_MIN ? int32_t(sum / 2) : MulDiv(int32_t(sum), 1, 2);
    };
    // Unturned objects are nearly all of a form. Their origin is exactly (0, 0); the general
    // formula below lands within a fraction of a unit of it, which truncation takes to 0.
    if (tenths == 0) {
        m_originX = m_originY = 0;
        return;
    }
    int32_t cx = half(left, right);
    int32_t cy = half(top, bottom);
    if (cx == 0 && cy == 0) {
        m_originX = m_originY = 0;
        return;
    }
    double x = cx, y = cy;
    double r = std::sqrt(x * x + y * y);
    int q = cx < 0 ? (cy < 0 ? 1 : 3) : (cy < 0 ? 2 : 4);
    double ax = std::fabs(x), ay = std::fabs(y);
    double phi;
    if (q == 1 || q == 4)
        phi = ay == 0 ? M_PI / 2 : std::atan(ax / ay);
    else
        phi = ax == 0 ? M_PI / 2 : std::atan(ay / ax);
    double theta = 1.570796327 - (m_angle + phi);
    switch (q) {
    case 1:
        m_originX = Trunc(x + r * std::cos(theta));
        m_originY = Trunc(y + r * std::sin(theta));
        break;
    case 2:
        m_originX = Trunc(x - r * std::sin(theta));
        m_originY = Trunc(y + r * std::cos(theta));
        break;
    case 3:
        m_originX = Trunc(x + r * std::sin(theta));
        m_originY = Trunc(y - r * std::cos(theta));
        break;
    default:
        m_originX = Trunc(x - r * std::cos(theta));
        m_originY = Trunc(y - r * std::sin(theta));
        break;
    }
}

void FROTATION::RotatePoint(POINT* p) const
{
    double c = std::cos(m_angle), s = std::sin(m_angle);
    double x = p->x, y = p->y;
    p->x = Trunc(m_originX + x * c + y * s);
    p->y = Trunc(m_originY - x * s + y * c);
}

void FROTATION::UnrotatePoint(POINT* p) const
{
    double c = std::cos(m_angle), s = std::sin(m_angle);
    double dx = double(p->x) - m_originX, dy = double(p->y) - m_originY;
    p->x = Trunc(dx * c - dy * s);
    p->y = Trunc(dx * s + dy * c);
}
