// The mapping's conversions against their definition, exactly: (v - from origin) * to extent /
// from extent + to origin, rounded to nearest with halves away from zero, over the edges of the
// 32-bit range and beyond it, where the arithmetic has the least room.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/drawing/dcmapping.h"
#include "platform/drawing/gdidefs.h"

namespace {

using Wide = __int128;

// The nearest integer to n / d, halves away from zero, as floor((2|n| + |d|) / 2|d|).
Wide NearestQuotient(Wide n, Wide d)
{
    // The division works on magnitudes because integer division cuts towards zero. The sign goes
    // back on at the end, so -7 / 2 is worked as 7 / 2 = 4 and returned as -4.
    const bool negative = (n < 0) != (d < 0);
    const Wide an = n < 0 ? -n : n;
    const Wide ad = d < 0 ? -d : d;
    // Doubling keeps the half exact for odd divisors too: 7 / 2 gives (14 + 2) / 4 = 4, and 4 / 3
    // gives (8 + 3) / 6 = 1.
    const Wide q = (2 * an + ad) / (2 * ad);
    return negative ? -q : q;
}

// The quotient is rounded before toOrg is added, which matters for halves: -0.5 with an origin of
// 1 gives -1 + 1 = 0, while rounding the sum 0.5 would give 1.
Wide Defined(int64_t v, int32_t fromOrg, int32_t fromExt, int32_t toOrg, int32_t toExt)
{
    // With v near 2^40 and an extent near 2^31 the product needs about 71 bits, hence the widening
    // before the arithmetic.
    return NearestQuotient((Wide(v) - fromOrg) * toExt, fromExt) + toOrg;
}

// A POINT has 32-bit fields, so a result past either end is expected to stop at that end and not
// to wrap.
int32_t Held32(Wide v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// The 64-bit conversions are held to +-2^62.
int64_t Held62(Wide v)
{
    const Wide limit = Wide(1) << 62;
    return int64_t(v > limit ? limit : v < -limit ? -limit : v);
}

struct Extents {
    int32_t window;
    int32_t viewport;
};

const int32_t kOrigins[] = {INT32_MIN, -1000001, -7, 0, 1, 5, 999999, INT32_MAX};
// No extent is zero: the tests run the pairs both ways, and Defined divides by the one it converts
// from.
const Extents kExtents[] = {
    {1, 1},        {7, 7},           {-7, 7},        {2, 1},          {1, 2},        {3, 2},
    {-3, 2},       {2, -3},          {12240, 200},   {15840, 260},    {1440, 96},    {1440, -96},
    {96, 1440},    {254, 600},       {INT32_MAX, 1}, {1, INT32_MAX},  {INT32_MIN, 1}, {1, INT32_MIN},
    {INT32_MAX, INT32_MIN}, {INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MIN}, {-1, -1}};
const int32_t kCoordinates[] = {INT32_MIN, INT32_MIN + 1, -2000000000, -65537, -1441, -3, -1, 0,
                                1,         2,             3,           7,      720,   1441, 65536,
                                2000000000, INT32_MAX - 1, INT32_MAX};

// The mode is set before the extents because GDI takes extents only in the isotropic and
// anisotropic modes.
DcMapping Anisotropic(POINT windowOrg, SIZE windowExt, POINT viewportOrg, SIZE viewportExt)
{
    DcMapping m(96, 96);
    m.SetMapMode(MM_ANISOTROPIC);
    m.SetWindowExt(windowExt.cx, windowExt.cy);
    m.SetViewportExt(viewportExt.cx, viewportExt.cy);
    m.SetWindowOrg(windowOrg.x, windowOrg.y);
    m.SetViewportOrg(viewportOrg.x, viewportOrg.y);
    return m;
}

}  // namespace

TEST(DcMappingRounding, PointsBothWaysMatchTheDefinition)
{
    for (const Extents& e : kExtents) {
        for (int32_t wo : kOrigins) {
            for (int32_t vo : kOrigins) {
                // x takes the extents as listed, y turned round, so that both axes see both.
                const DcMapping m = Anisotropic(POINT{wo, vo}, SIZE{e.window, e.viewport}, POINT{vo, wo},
                                                SIZE{e.viewport, e.window});
                // With both origins 0 and the extents {2, 1}, v = 1 gives 0.5 on x, expected as 1,
                // and 2 on y, where the extents are swapped.
                for (int32_t v : kCoordinates) {
                    const POINT d = m.LPtoDP(POINT{v, v});
                    ASSERT_EQ(d.x, Held32(Defined(v, wo, e.window, vo, e.viewport)))
                        << v << " from " << wo << "/" << e.window << " to " << vo << "/" << e.viewport;
                    ASSERT_EQ(d.y, Held32(Defined(v, vo, e.viewport, wo, e.window)))
                        << v << " from " << vo << "/" << e.viewport << " to " << wo << "/" << e.window;
                    ASSERT_EQ(m.LPtoDPX(v), Held62(Defined(v, wo, e.window, vo, e.viewport))) << v;
                    // Since y is x turned round, going back on y uses the same four numbers as
                    // going forward on x, and the expected value is the same.
                    ASSERT_EQ(m.DPtoLPY(v), Held62(Defined(v, wo, e.window, vo, e.viewport))) << v;
                    const POINT l = m.DPtoLP(POINT{v, v});
                    ASSERT_EQ(l.x, Held32(Defined(v, vo, e.viewport, wo, e.window))) << v;
                    ASSERT_EQ(l.y, Held32(Defined(v, wo, e.window, vo, e.viewport))) << v;
                }
            }
        }
    }
}

TEST(DcMappingRounding, WideCoordinatesMatchTheDefinition)
{
    // Coordinates beyond 32 bits (sums of device offsets) go through the same rule.
    const int64_t wide[] = {int64_t(INT32_MIN) - 1, int64_t(INT32_MAX) + 1, -(int64_t(1) << 40), int64_t(1) << 40,
                            int64_t(3) << 33};
    for (const Extents& e : kExtents) {
        for (int32_t wo : {INT32_MIN, 0, INT32_MAX}) {
            // Dividing by 3 before negating keeps the viewport origin in range, as INT32_MIN
            // itself has no positive counterpart in 32 bits.
            const DcMapping m = Anisotropic(POINT{wo, 0}, SIZE{e.window, 1}, POINT{-(wo / 3), 0}, SIZE{e.viewport, 1});
            for (int64_t v : wide) {
                ASSERT_EQ(m.LPtoDPX(v), Held62(Defined(v, wo, e.window, -(wo / 3), e.viewport)))
                    << v << " " << e.window << "/" << e.viewport;
            }
        }
    }
}

TEST(DcMappingRounding, LengthsAreRoundedMagnitudes)
{
    for (const Extents& e : kExtents) {
        // The origins are not zero, yet they do not appear in the expected lengths: a length
        // depends on the extents alone.
        const DcMapping m = Anisotropic(POINT{123, -45}, SIZE{e.window, e.viewport}, POINT{-67, 89},
                                        SIZE{e.viewport, e.window});
        for (int32_t v : kCoordinates) {
            // INT32_MIN is widened before it is negated, because its magnitude does not fit in 32
            // bits.
            const Wide magnitude = v < 0 ? -Wide(v) : Wide(v);
            const Wide we = e.window < 0 ? -Wide(e.window) : Wide(e.window);
            const Wide ve = e.viewport < 0 ? -Wide(e.viewport) : Wide(e.viewport);
            // No limit is applied here, as the largest expected length is 2^31 * 2^31 / 1 = 2^62,
            // which a 64-bit result can hold.
            ASSERT_EQ(Wide(m.LengthToDeviceX(v)), NearestQuotient(magnitude * ve, we)) << v;
            ASSERT_EQ(Wide(m.LengthToDeviceY(v)), NearestQuotient(magnitude * we, ve)) << v;
            ASSERT_EQ(Wide(m.LengthToLogicalX(v)), NearestQuotient(magnitude * we, ve)) << v;
        }
    }
}
