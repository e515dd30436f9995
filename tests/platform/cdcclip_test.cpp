// A clip selected after clipping was removed must clip again.
#include <gtest/gtest.h>

#include <QImage>

#include "platform/drawing/cdc.h"
#include "platform/drawing/crgn.h"
#include "platform/drawing/gdidefs.h"
#include "platform/drawing/gdiobjects.h"

TEST(CdcClipAgain, ARegionSelectedAfterTheClipWasRemovedClips)
{
    QImage img(100, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc(&img, 96, 96);
    CRgn whole;
    whole.CreateRectRgn(0, 0, 100, 100);
    // A clip is set and then removed first, so the later RGN_AND has to start from an unclipped
    // surface and still take effect.
    dc.SelectClipRgn(&whole);
    dc.SelectClipRgn(nullptr);
    CRgn ellipse;
    ellipse.CreateEllipticRgn(10, 10, 90, 90);
    int level = dc.SaveDC();
    EXPECT_NE(dc.ExtSelectClipRgn(&ellipse, RGN_AND), ERROR);
    // A COLORREF keeps red in its low byte, so this 0x0000FF reads back from the image as
    // 0xFF0000.
    dc.FillRect(RECT{0, 0, 100, 100}, CBrush(0x0000FF));
    dc.RestoreDC(level);
    const QImage* drawn = dc.GetImage();
    ASSERT_NE(drawn, nullptr);
    // From the centre (50,50), 38² + 38² = 2888 exceeds the squared radius 1600.
    EXPECT_EQ(drawn->pixel(12, 12) & 0xFFFFFF, 0xFFFFFFu);  // outside the ellipse
    EXPECT_EQ(drawn->pixel(50, 50) & 0xFFFFFF, 0xFF0000u);  // inside: red
}
