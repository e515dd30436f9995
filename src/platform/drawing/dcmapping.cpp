/*
 * Converts coordinates and lengths between logical and device units by the ratio of two extents
 * per axis. Both directions share Transform, with the window and viewport pairs swapped, and
 * lengths use Length, which leaves out origins and signs. The map mode decides who may set the
 * extents: fixed modes derive them from the resolution, while the isotropic and anisotropic modes
 * take them from the caller. In MM_ISOTROPIC each change of mode, extent or resolution must be
 * followed by AdjustIsotropic, which alters only the viewport extent.
 */
#include "platform/drawing/dcmapping.h"

#include <algorithm>

#include "platform/drawing/gdidefs.h"

namespace {

using Wide = __int128;

constexpr int64_t kWideLimit = int64_t(1) << 62;

int64_t ClampWide(Wide v)
{
    if (v > Wide(kWideLimit))
        return kWideLimit;
    if (v < -Wide(kWideLimit))
        return -kWideLimit;
    return int64_t(v);
}

Wide Abs(Wide v) { return v < 0 ? -v : v; }

// n / d rounded to nearest, halves away from zero; d != 0.
Wide DivRounded(Wide n, Wide d)
{
    // Rounding is done on magnitudes and the sign put back afterwards, which makes it symmetric: 5
    // / 2 gives (5 + 1) / 2 = 3 and -5 / 2 gives -3.
    const bool negative = (n < 0) != (d < 0);
    const Wide an = Abs(n);
    const Wide ad = Abs(d);
    const Wide q = (an + ad / 2) / ad;
    return negative ? -q : q;
}

// Maps v from one origin and extent to another. With extents 1440 to -96 and zero origins, 720
// gives (69120 + 720) / 1440 = 48, then -48 for the sign; 8 gives (768 + 720) / 1440 = 1, then -1.
int64_t Transform(int64_t v, int32_t fromOrg, int32_t fromExt, int32_t toOrg, int32_t toExt)
{
    if (fromExt == 0)
        return toOrg;
    // A 32-bit coordinate needs no 128 bits: |v - origin| < 2^32 and |extent| <= 2^31, so the
    // product stays below 2^63. Same rounding and clamp as the wide path.
    if (v >= INT32_MIN && v <= INT32_MAX) {
        const int64_t d = v - fromOrg;
        // Equal extents make this a plain shift, exact and without a division.
        if (fromExt == toExt)
            return d + toOrg;
        // The extents are widened before they are negated, because -INT32_MIN does not fit 32
        // bits.
        const uint64_t an = uint64_t(d < 0 ? -d : d) * uint64_t(toExt < 0 ? -int64_t(toExt) : int64_t(toExt));
        const uint64_t ad = uint64_t(fromExt < 0 ? -int64_t(fromExt) : int64_t(fromExt));
        const uint64_t q = (an + ad / 2) / ad;
        // The result is negative when an odd number of the three factors is negative.
        const bool negative = ((d < 0) != (toExt < 0)) != (fromExt < 0);
        // The largest quotient, 2^63 - 2^31, plus a 32-bit origin still fits int64_t, so the sum
        // cannot overflow before it is clamped.
        return std::clamp((negative ? -int64_t(q) : int64_t(q)) + toOrg, -kWideLimit, kWideLimit);
    }
    const Wide scaled = DivRounded((Wide(v) - fromOrg) * toExt, fromExt);
    return ClampWide(scaled + toOrg);
}

// The same rounding as Transform, but on magnitudes only, so the answer is never negative even
// where an axis is flipped.
int64_t Length(int64_t v, int32_t fromExt, int32_t toExt)
{
    if (fromExt == 0)
        return 0;
    if (v >= INT32_MIN && v <= INT32_MAX) {
        const uint64_t an = uint64_t(v < 0 ? -v : v) * uint64_t(toExt < 0 ? -int64_t(toExt) : int64_t(toExt));
        const uint64_t ad = uint64_t(fromExt < 0 ? -int64_t(fromExt) : int64_t(fromExt));
        return int64_t((an + ad / 2) / ad);
    }
    return ClampWide(DivRounded(Abs(Wide(v)) * Abs(Wide(toExt)), Abs(Wide(fromExt))));
}

int32_t Sign(int32_t v) { return v < 0 ? -1 : 1; }

}  // namespace

int64_t DcMapping::ScaleRounded(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    // The product of two 64-bit values fits 128 bits, so only the quotient needs clamping. 7 * 3 /
    // 2 gives 11.
    return ClampWide(DivRounded(Wide(a) * b, c));
}

int32_t DcMapping::Clamp32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A resolution of zero or less becomes 96, which keeps the divisors in AdjustIsotropic from being
// zero.
DcMapping::DcMapping(int logPixelsX, int logPixelsY)
    : m_dpiX(logPixelsX > 0 ? logPixelsX : 96), m_dpiY(logPixelsY > 0 ? logPixelsY : 96)
{
}

void DcMapping::SetResolution(int logPixelsX, int logPixelsY)
{
    m_dpiX = logPixelsX > 0 ? logPixelsX : 96;
    m_dpiY = logPixelsY > 0 ? logPixelsY : 96;
    // The fixed modes depend on the resolution, so setting the same mode again rebuilds their
    // extents. MM_TEXT and MM_ANISOTROPIC keep theirs.
    if (m_mode != MM_TEXT && m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC)
        SetMapMode(m_mode);
    else if (m_mode == MM_ISOTROPIC)
        AdjustIsotropic();
}

void DcMapping::FixedExtents(int unitsPerInch)
{
    m_windowExt = SIZE{unitsPerInch, unitsPerInch};
    // One inch is unitsPerInch logical units and dpi device units; at 96 dpi, 1440 units make 96
    // pixels, or 15 to a pixel. The minus sign makes logical y grow upwards.
    m_viewportExt = SIZE{m_dpiX, -m_dpiY};
}

int DcMapping::SetMapMode(int mode)
{
    const int previous = m_mode;
    switch (mode) {
    case MM_TEXT:
        m_windowExt = SIZE{1, 1};
        m_viewportExt = SIZE{1, 1};
        break;
    case MM_LOMETRIC:
        FixedExtents(254);
        break;
    case MM_HIMETRIC:
        FixedExtents(2540);
        break;
    case MM_LOENGLISH:
        FixedExtents(100);
        break;
    case MM_HIENGLISH:
        FixedExtents(1000);
        break;
    case MM_TWIPS:
        FixedExtents(1440);
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Both modes start from whatever extents the mode before left.
        break;
    default:
        return 0;
    }
    m_mode = mode;
    if (mode == MM_ISOTROPIC)
        AdjustIsotropic();
    return previous;
}

POINT DcMapping::SetWindowOrg(int32_t x, int32_t y)
{
    const POINT previous = m_windowOrg;
    m_windowOrg = POINT{x, y};
    return previous;
}

POINT DcMapping::OffsetWindowOrg(int32_t dx, int32_t dy)
{
    const POINT previous = m_windowOrg;
    // The sum is taken in 64 bits and then clamped, so an offset near the end of the range stops
    // there and does not wrap.
    m_windowOrg = POINT{Clamp32(int64_t(previous.x) + dx), Clamp32(int64_t(previous.y) + dy)};
    return previous;
}

POINT DcMapping::SetViewportOrg(int32_t x, int32_t y)
{
    const POINT previous = m_viewportOrg;
    m_viewportOrg = POINT{x, y};
    return previous;
}

POINT DcMapping::OffsetViewportOrg(int32_t dx, int32_t dy)
{
    const POINT previous = m_viewportOrg;
    m_viewportOrg = POINT{Clamp32(int64_t(previous.x) + dx), Clamp32(int64_t(previous.y) + dy)};
    return previous;
}

SIZE DcMapping::SetWindowExt(int32_t cx, int32_t cy)
{
    const SIZE previous = m_windowExt;
    // Zero is refused because each extent is a divisor in one of the two directions.
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return previous;
    m_windowExt = SIZE{cx, cy};
    if (m_mode == MM_ISOTROPIC)
        AdjustIsotropic();
    return previous;
}

SIZE DcMapping::SetViewportExt(int32_t cx, int32_t cy)
{
    const SIZE previous = m_viewportExt;
    if ((m_mode != MM_ISOTROPIC && m_mode != MM_ANISOTROPIC) || cx == 0 || cy == 0)
        return previous;
    // AdjustIsotropic overwrites this value and the requested size is not kept, so in MM_ISOTROPIC
    // the window extent should be set first. At equal dpi, window 2x1 then viewport 200x100 keeps
    // 200x100; with the window still 1x1 the viewport shrinks to 100x100, and a later window of
    // 2x1 leaves 100x50.
    m_viewportExt = SIZE{cx, cy};
    if (m_mode == MM_ISOTROPIC)
        AdjustIsotropic();
    return previous;
}

SIZE DcMapping::ScaleWindowExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return m_windowExt;
    // A result that rounds to 0, such as 1 * 1 / 3, is refused by SetWindowExt, and then neither
    // axis changes.
    return SetWindowExt(Clamp32(ScaleRounded(m_windowExt.cx, xNum, xDenom)),
                        Clamp32(ScaleRounded(m_windowExt.cy, yNum, yDenom)));
}

SIZE DcMapping::ScaleViewportExt(int32_t xNum, int32_t xDenom, int32_t yNum, int32_t yDenom)
{
    if (xDenom == 0 || yDenom == 0)
        return m_viewportExt;
    return SetViewportExt(Clamp32(ScaleRounded(m_viewportExt.cx, xNum, xDenom)),
                          Clamp32(ScaleRounded(m_viewportExt.cy, yNum, yDenom)));
}

// A logical unit spans |VE| / (|WE| * dpi) inches on each axis; the longer one is shrunk to the
// shorter, keeping its sign and at least one device unit.
void DcMapping::AdjustIsotropic()
{
    const Wide wx = Abs(Wide(m_windowExt.cx));
    const Wide wy = Abs(Wide(m_windowExt.cy));
    const Wide vx = Abs(Wide(m_viewportExt.cx));
    const Wide vy = Abs(Wide(m_viewportExt.cy));
    if (wx == 0 || wy == 0 || vx == 0 || vy == 0)
        return;
    // Both unit lengths are multiplied by wx * wy * m_dpiX * m_dpiY, so they compare exactly as
    // integers with no division.
    const Wide unitX = vx * wy * m_dpiY;  // proportional to the x unit's length
    const Wide unitY = vy * wx * m_dpiX;
    if (unitX > unitY) {
        // This is the vx at which unitX would equal unitY, rounded.
        const Wide shrunk = std::max<Wide>(1, DivRounded(vy * wx * m_dpiX, wy * m_dpiY));
        m_viewportExt.cx = Sign(m_viewportExt.cx) * Clamp32(int64_t(std::min<Wide>(shrunk, INT32_MAX)));
    } else if (unitY > unitX) {
        const Wide shrunk = std::max<Wide>(1, DivRounded(vx * wy * m_dpiY, wx * m_dpiX));
        m_viewportExt.cy = Sign(m_viewportExt.cy) * Clamp32(int64_t(std::min<Wide>(shrunk, INT32_MAX)));
    }
}

int64_t DcMapping::LPtoDPX(int64_t x) const
{
    return Transform(x, m_windowOrg.x, m_windowExt.cx, m_viewportOrg.x, m_viewportExt.cx);
}

int64_t DcMapping::LPtoDPY(int64_t y) const
{
    return Transform(y, m_windowOrg.y, m_windowExt.cy, m_viewportOrg.y, m_viewportExt.cy);
}

int64_t DcMapping::DPtoLPX(int64_t x) const
{
    // The inverse only up to rounding: with window extent 1440 and viewport extent 96, logical 20
    // goes to device 1, which comes back as 15.
    return Transform(x, m_viewportOrg.x, m_viewportExt.cx, m_windowOrg.x, m_windowExt.cx);
}

int64_t DcMapping::DPtoLPY(int64_t y) const
{
    return Transform(y, m_viewportOrg.y, m_viewportExt.cy, m_windowOrg.y, m_windowExt.cy);
}

POINT DcMapping::LPtoDP(POINT p) const
{
    // The 64-bit result is held to the 32-bit range, so far points stop at its ends and do not
    // wrap.
    return POINT{Clamp32(LPtoDPX(p.x)), Clamp32(LPtoDPY(p.y))};
}

POINT DcMapping::DPtoLP(POINT p) const
{
    return POINT{Clamp32(DPtoLPX(p.x)), Clamp32(DPtoLPY(p.y))};
}

int64_t DcMapping::LengthToDeviceX(int64_t v) const { return Length(v, m_windowExt.cx, m_viewportExt.cx); }
int64_t DcMapping::LengthToDeviceY(int64_t v) const { return Length(v, m_windowExt.cy, m_viewportExt.cy); }
int64_t DcMapping::LengthToLogicalX(int64_t v) const { return Length(v, m_viewportExt.cx, m_windowExt.cx); }
int64_t DcMapping::LengthToLogicalY(int64_t v) const { return Length(v, m_viewportExt.cy, m_windowExt.cy); }
