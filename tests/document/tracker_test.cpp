#include <gtest/gtest.h>

#include "document/formobj.h"
#include "support/testobject.h"

TEST(Tracker, HandleMaskByWidthAndHeight)
{
    struct Case {
        RECT r;
        int32_t handleSize;
        uint32_t mask;
    } cases[] = {
        {{0, 0, 100, 100}, 90, 0x0F},  // 100 - 270 is not more than 4: corners only
        {{0, 0, 16, 16}, 4, 0x0F},     // 16 - 12 = 4: not more than 4
        {{0, 0, 17, 16}, 4, 0x5F},     // wide enough for top and bottom
        {{0, 0, 16, 17}, 4, 0xAF},     // high enough for left and right
        {{0, 0, 1000, 1000}, 90, 0xFF},
        {{1000, 0, 0, 1000}, 90, 0xFF},  // inverted: the absolute width counts
    };
    for (const Case& c : cases) {
        TESTOBJ obj;
        obj.InitTracker(c.r, 18);
        obj.SetHandleSize(c.handleSize);
        EXPECT_EQ(obj.GetHandleMask(), c.mask) << c.r.right << "x" << c.r.bottom;
    }
}

TEST(Tracker, HandleRectanglesAroundTheFrame)
{
    TESTOBJ obj;
    obj.Place(1, RECT{1000, 2000, 1400, 2600});
    obj.InitTracker(RECT{1000, 2000, 1400, 2600}, 18);  // dotted frame, handles outside
    int32_t size = obj.GetHandleSize(nullptr);
    ASSERT_EQ(size, 4);
    // The frame grows by 1, the outside handles by size - 1: r = (996, 1996, 1404, 2604).
    struct Case {
        int code;
        RECT expected;
    } cases[] = {
        {0, {996, 1996, 1000, 2000}},
        {1, {1400, 1996, 1404, 2000}},
        {2, {1400, 2600, 1404, 2604}},
        {3, {996, 2600, 1000, 2604}},
        {4, {1198, 1996, 1202, 2000}},
        {5, {1400, 2298, 1404, 2302}},
        {6, {1198, 2600, 1202, 2604}},
        {7, {996, 2298, 1000, 2302}},
    };
    for (const Case& c : cases) {
        RECT h;
        obj.GetHandleRect(nullptr, c.code, &h, nullptr);
        EXPECT_EQ(h, c.expected) << "handle " << c.code;
    }
    EXPECT_EQ(obj.NormalizeHit(8), 8);
    EXPECT_EQ(obj.NormalizeHit(-1), -1);
    EXPECT_EQ(obj.NormalizeHit(2), 2);
    EXPECT_EQ(obj.FindHandleAt(nullptr, 1402, 2602), 2);
    EXPECT_EQ(obj.FindHandleAt(nullptr, 1200, 2300), -1);  // the body needs a context to hit-test
}

TEST(Tracker, HandleSizeInsideIsAtMostHalfTheSmallerSide)
{
    TESTOBJ obj;
    obj.InitTracker(RECT{0, 0, 6, 100}, 8);  // handles inside
    EXPECT_EQ(obj.GetHandleSize(nullptr), 3);
    RECT wide{0, 0, 100, 100};
    EXPECT_EQ(obj.GetHandleSize(&wide), 4);
}
