#include "app/ui/previewbutton.h"

#include <gtest/gtest.h>

TEST(PreviewButton, ZoomFitsThePageWithItsMarginInBothDirections)
{
    struct Case {
        const char* what;
        int32_t width, height, pageWidth, pageHeight, dpiX, dpiY;
        int32_t zoom;
    };
    const Case cases[] = {
        // 112 x 136 pixels: A4 portrait is held by its height, landscape by its width.
        {"portrait", 112, 136, 11906, 16838, 96, 96, 11},
        {"landscape", 112, 136, 16838, 11906, 96, 96, 9},
        {"large preview", 247, 328, 12240, 15840, 96, 96, 29},
        {"other resolutions", 112, 136, 11906, 16838, 120, 72, 10},
        {"empty page", 100, 100, 0, 0, 96, 96, 416},
        {"largest page", 200, 200, 65535, 65535, 96, 96, 4},
        // Nothing to draw at: the preview shows its frame only.
        {"tiny button", 6, 6, 11906, 16838, 96, 96, 0},
        {"no width", 0, 136, 11906, 16838, 96, 96, 0},
        {"no resolution", 112, 136, 11906, 16838, 0, 96, 0},
        {"negative page", 112, 136, -1, 16838, 96, 96, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PREVIEWBUTTON::FitZoom(c.width, c.height, c.pageWidth, c.pageHeight, c.dpiX, c.dpiY), c.zoom)
            << c.what;
}
