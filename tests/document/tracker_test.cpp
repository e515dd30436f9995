#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "document/formobj.h"
#include "support/hostilerects.h"
#include "support/testcanvas.h"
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

namespace {

int32_t Held(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

// Handles, hit tests and the frame of objects whose rectangles lie at the limits of the
// coordinates, seen through contexts whose origins lie there too.
TEST(Tracker, HostileRectanglesGiveOrderedHandlesAndAFrameOnlyWhereTheObjectIs)
{
    const POINT origins[] = {{0, 0}, {-INT32_MAX, INT32_MAX}, {INT32_MAX, -INT32_MAX}};
    for (const HostileRect& h : HostileRects()) {
        for (uint16_t rotation : {uint16_t(0), uint16_t(900)}) {
            for (int32_t handleSize : {4, 90, INT16_MAX}) {
                for (POINT origin : origins) {
                    SCOPED_TRACE(testing::Message() << h.what << ", rotation " << rotation << ", handles "
                                                    << handleSize << ", origin " << origin.x << ", " << origin.y);
                    TestCanvas canvas(60, 60);
                    canvas.Dc().SetActiveView(1);
                    canvas.Dc().SetOrigin(origin.x, origin.y);
                    TESTOBJ obj;
                    obj.InitTracker(RECT{}, 18);
                    obj.SetStoredRotation(rotation);
                    obj.Place(1, h.rect);
                    obj.SetHandleSize(handleSize);
                    obj.SetSelected(1);

                    const uint32_t mask = obj.GetHandleMask();
                    for (int code = 0; code < 8; ++code) {
                        RECT handle;
                        obj.GetHandleRect(&canvas.Dc(), code, &handle, nullptr);
                        EXPECT_TRUE(IsOrdered(handle)) << "handle " << code;
                        RECT given;
                        obj.GetHandleRect(&canvas.Dc(), code, &given, &h.rect);
                        EXPECT_TRUE(IsOrdered(given)) << "handle " << code << " of the rectangle as given";
                        // Just outside the handle's corners.
                        const POINT outside[] = {{Held(int64_t(handle.left) - 1), Held(int64_t(handle.top) - 1)},
                                                 {handle.right, handle.bottom}};
                        for (POINT p : outside) {
                            const int hit = obj.HitTestHandles(&canvas.Dc(), p.x, p.y);
                            EXPECT_TRUE(hit >= -1 && hit <= 8) << "handle " << code << " answered " << hit;
                        }
                        // At its corner: unturned, a handle the mask shows is found there.
                        const int hit = obj.FindHandleAt(&canvas.Dc(), handle.left, handle.top);
                        if (rotation == 0 && (mask & (1u << code)) && handle.left < handle.right &&
                            handle.top < handle.bottom)
                            EXPECT_TRUE(hit >= 0 && hit < 8) << "handle " << code << " answered " << hit;
                        else
                            EXPECT_TRUE(hit >= -1 && hit <= 8) << "handle " << code << " answered " << hit;
                    }

                    obj.DrawTracker(&canvas.Dc());
                    // The frame is the (turned) tracker rectangle, a device unit wider, less
                    // the origin: give or take a pixel of rounding.
                    RECT frame;
                    obj.GetRotatedRect(&frame);
                    const RECT allowed = Grown(TwipsToPixels(Moved(frame, -origin.x, -origin.y)), 2);
                    EXPECT_TRUE(canvas.InkWithin(allowed));
                }
            }
        }
    }
}
