/*
 * Checks how a drawing context maps between logical units and pixels, describes its page and
 * handles clipping, then how cached brushes are shared. The context tests each build their own
 * canvas, so no mapping or clip carries over. The brush test needs InitBrushCache before its first
 * request and ends with FreeBrushCache.
 */
#include "document/dc/viewdc.h"

#include <gtest/gtest.h>

#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"
#include "support/testcanvas.h"

TEST(DrawingContext, ExtentsAreRecordedAbsoluteAndPointsMapByArithmetic)
{
    TestCanvas canvas(200, 200, 96);
    VIEWDC& dc = canvas.Dc();
    dc.SetWindowExt(1440, -1440);
    EXPECT_EQ(dc.GetWindowExt(), (SIZE{1440, 1440}));
    dc.SetViewportExt(96, 96);
    // Fractions are cut toward zero: 29 * 96 / 1440 is 1.93 and gives 1, while -14 gives 0, not
    // -1.
    struct Case {
        POINT in, out;
    } cases[] = {{{1440, 0}, {96, 0}}, {{15, 15}, {1, 1}}, {{14, 29}, {0, 1}}, {{-15, -14}, {-1, 0}}};
    for (const Case& c : cases) {
        POINT p = c.in;
        dc.LPtoDP(&p, 1);
        EXPECT_EQ(p, c.out) << c.in.x << "," << c.in.y;
    }
    POINT back{96, 48};
    dc.DPtoLP(&back, 1);
    EXPECT_EQ(back, (POINT{1440, 720}));
}

TEST(DrawingContext, PageQueries)
{
    TestCanvas canvas(200, 200, 96);
    VIEWDC& dc = canvas.Dc();
    dc.SetPageSize(2880, 1440);
    EXPECT_EQ(dc.GetPageDeviceWidth(), 192);
    EXPECT_EQ(dc.GetPageDeviceHeight(), 96);
    POINT edge{192, 96}, outside{-1, 5};
    // The far edge counts as on the page: 192 equals the page width in pixels.
    EXPECT_TRUE(dc.IsPointOnPage(&edge));
    EXPECT_FALSE(dc.IsPointOnPage(&outside));
    dc.SetOrigin(100, 0);
    RECT page;
    dc.GetPageRect(&page);
    // The origin is subtracted from both sides, so the right edge is 2880 - 100 = 2780.
    EXPECT_EQ(page, (RECT{-100, 0, 2780, 1440}));
}

TEST(DrawingContext, ClipOperations)
{
    TestCanvas canvas(100, 100, 96);
    VIEWDC& dc = canvas.Dc();
    CRgn region;
    region.CreateRectRgn(10, 10, 50, 50);
    EXPECT_FALSE(dc.CombineClipRgn(&region, RGN_DIFF));  // nothing to take from yet
    EXPECT_TRUE(dc.CombineClipRgn(&region, RGN_AND));
    CRgn saved;
    ASSERT_TRUE(dc.GetClipRgn(saved));
    EXPECT_TRUE(saved.EqualRgn(region));
    RECT r{0, 0, 20, 20};
    EXPECT_TRUE(dc.SetClipRect(&r));
    EXPECT_TRUE(dc.SetClipRgn(&saved));
    EXPECT_FALSE(dc.SetClipRect(nullptr));

    // The same calls succeeded above, so the refusals come from the kind alone.
    dc.SetKind(kDcPicture);
    EXPECT_FALSE(dc.SetClipRect(&r));
    EXPECT_FALSE(dc.CombineClipRgn(&region, RGN_AND));
    EXPECT_FALSE(dc.GetClipRgn(saved));
    EXPECT_FALSE(dc.SetClipRgn(&region));
}

TEST(DrawingContext, BrushCacheKeepsThePaletteBrushes)
{
    InitBrushCache();
    CBrush* black = GetCachedBrush(0x000000);
    EXPECT_EQ(GetCachedBrush(0x000000), black);
    ReleaseCachedBrush(black);
    EXPECT_EQ(GetCachedBrush(0x000000), black);  // still alive
    CBrush* other = GetCachedBrush(0x123456);
    ASSERT_NE(other, nullptr);
    CBrush* again = GetCachedBrush(0x123456);
    // The first brush is still held here, so a different pointer proves that a colour outside the
    // palette gets a new brush per request, each needing its own release.
    EXPECT_NE(again, other);
    ReleaseCachedBrush(other);
    ReleaseCachedBrush(again);
    FreeBrushCache();
}
