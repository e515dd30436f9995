#include "document/dc/frotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/hostilerects.h"

namespace {

// The rotation's own constants (a rounded pi/2 and pi/1800) and the final truncation put
// results up to two units from the exact ones.
constexpr int kTolerance = 2;

struct Rect {
    int32_t l, t, r, b;
};

}  // namespace

TEST(Rotation, KnownOrigin)
{
    FROTATION rot;
    rot.Set(0, 0, 1000, 500, 450);
    EXPECT_EQ(rot.OriginX(), -30);
    EXPECT_EQ(rot.OriginY(), 426);
}

TEST(Rotation, NoAngleLeavesEveryPointInPlace)
{
    for (Rect r : {Rect{0, 0, 1000, 500}, Rect{-900, -300, -100, -50}, Rect{-5000, 10, 3, 7000}, Rect{0, 0, 0, 0},
                   Rect{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, Rect{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
                   Rect{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}, Rect{1, -1, 2, -2}}) {
        FROTATION rot;
        rot.Set(r.l, r.t, r.r, r.b, 0);
        EXPECT_EQ(rot.OriginX(), 0);
        EXPECT_EQ(rot.OriginY(), 0);
        POINT p{1234, -567};
        rot.RotatePoint(&p);
        EXPECT_EQ(p.x, 1234);
        EXPECT_EQ(p.y, -567);
    }
}

// Every quadrant of the centre, both axes, and a spread of angles: the centre stays put,
// and unrotating gives back the point.
TEST(Rotation, CentreStaysAndUnrotateInvertsInEveryQuadrant)
{
    const Rect rects[] = {
        {100, 100, 900, 500},      // centre in +x +y
        {-900, 100, -100, 500},    // -x +y
        {100, -500, 900, -100},    // +x -y
        {-900, -500, -100, -100},  // -x -y
        {100, -300, 900, 300},     // on the x axis
        {-300, 100, 300, 900},     // on the y axis
        {-1, -1, 1, 1},            // at the origin
        {20000, 30000, 26000, 32000},
    };
    const int16_t angles[] = {1, 15, 450, 900, 1350, 1800, 2250, 2700, 3150, 3599, -450, -900};
    for (const Rect& r : rects) {
        for (int16_t a : angles) {
            SCOPED_TRACE(testing::Message() << r.l << "," << r.t << "," << r.r << "," << r.b << " @" << a);
            FROTATION rot;
            rot.Set(r.l, r.t, r.r, r.b, a);
            POINT c{(r.l + r.r) / 2, (r.t + r.b) / 2};
            POINT p = c;
            rot.RotatePoint(&p);
            EXPECT_LE(std::abs(p.x - c.x), kTolerance);
            EXPECT_LE(std::abs(p.y - c.y), kTolerance);

            POINT q{r.l + 37, r.b - 11};
            POINT back = q;
            rot.RotatePoint(&back);
            rot.UnrotatePoint(&back);
            EXPECT_LE(std::abs(back.x - q.x), kTolerance);
            EXPECT_LE(std::abs(back.y - q.y), kTolerance);
        }
    }
}

TEST(Rotation, QuarterTurnIsCounterClockwiseOnThePage)
{
    FROTATION rot;
    rot.Set(0, 0, 1000, 600, 900);
    POINT right{500 + 100, 300};
    rot.RotatePoint(&right);
    // y grows downwards, so "above" is a smaller y.
    EXPECT_LE(std::abs(right.x - 500), kTolerance);
    EXPECT_LE(std::abs(right.y - 200), kTolerance);
}

// The origin is held to 32 bits, so a centre far out is not kept in place; but what a turn
// gives, unless held at a limit itself, turns back to where it was.
TEST(Rotation, HostileRectanglesTurnBackAndKeepANearCentre)
{
    for (const HostileRect& h : HostileRects()) {
        for (int16_t a : {int16_t(450), int16_t(900), int16_t(1800), int16_t(-2700)}) {
            SCOPED_TRACE(testing::Message() << h.what << " @" << a);
            const RECT& r = h.rect;
            FROTATION rot;
            rot.Set(r.left, r.top, r.right, r.bottom, a);
            const POINT c{int32_t((int64_t(r.left) + r.right) / 2), int32_t((int64_t(r.top) + r.bottom) / 2)};
            POINT p = c;
            rot.RotatePoint(&p);
            if (std::abs(int64_t(c.x)) <= 1000000 && std::abs(int64_t(c.y)) <= 1000000) {
                EXPECT_LE(std::abs(int64_t(p.x) - c.x), kTolerance);
                EXPECT_LE(std::abs(int64_t(p.y) - c.y), kTolerance);
            }
            if (p.x == INT32_MIN || p.x == INT32_MAX || p.y == INT32_MIN || p.y == INT32_MAX)
                continue;
            POINT back = p;
            rot.UnrotatePoint(&back);
            EXPECT_LE(std::abs(int64_t(back.x) - c.x), kTolerance);
            EXPECT_LE(std::abs(int64_t(back.y) - c.y), kTolerance);
        }
    }
}
