// Where the prompt popup goes on the screen and how big it is made for its text.
#include <gtest/gtest.h>

#include <string>

#include "fields/fieldprompt.h"
#include "platform/drawing/cdc.h"
#include "platform/drawing/drawtext.h"

TEST(PromptPlacement, FollowsTheOwnerAndKeepsOnTheScreen)
{
    const RECT screen{0, 0, 1024, 768};
    struct Case {
        const char* what;
        RECT owner;
        SIZE popup;
        RECT screen;
        POINT at;
    };
    // Worked through: the first owner's middle is 500, less half of 200 gives x 400, and 330 + 8
    // gives y 338. At the right edge x stops at 1024 - 8 - 200 = 816. Below an owner ending at 730
    // the popup would reach 838, so it goes above, at 700 - 8 - 100 = 592. The gap of 8 is not
    // asked for at the foot: 668 + 100 = 768 still fits.
    const Case cases[] = {
        {"centred under the owner", {400, 300, 600, 330}, {200, 100}, screen, {400, 338}},
        {"odd widths round as halves do", {400, 300, 601, 330}, {201, 100}, screen, {400, 338}},
        {"pushed left at the right edge", {900, 300, 1000, 330}, {200, 100}, screen, {816, 338}},
        {"at least 8 from the left", {0, 300, 40, 330}, {200, 100}, screen, {8, 338}},
        {"wider than the screen: 8 from the left", {400, 300, 600, 330}, {1100, 100}, screen, {8, 338}},
        {"just fits below", {400, 560, 600, 660}, {200, 100}, screen, {400, 668}},
        {"above when it does not fit below", {400, 700, 600, 730}, {200, 100}, screen, {400, 592}},
        {"fits neither: 8 pixels in from the top", {400, 300, 600, 330}, {200, 700}, screen, {400, 8}},
        {"taller than the screen: 8 pixels in", {400, 300, 600, 330}, {200, 900}, screen, {400, 8}},
        {"a second screen's edges", {1030, 700, 1060, 730}, {200, 100}, {1024, 0, 2048, 768}, {1032, 592}},
        {"a screen above the first", {-100, -700, 100, -600}, {200, 900}, {-512, -768, 512, 0}, {-100, -760}},
        {"absurd owner rectangles stay in range",
         {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {200, 100}, screen, {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prompt::PlacePopup(c.owner, c.popup, c.screen), c.at);
    }
}

TEST(PromptPlacement, MeasuresFourInchesOfTextAndTheFrame)
{
    for (const int dpi : {96, 120}) {
        SCOPED_TRACE(dpi);
        CDC dc;
        dc.CreateIC(DeviceKind::Display, dpi, dpi);
        CFont font;
        font.CreateFont(-10, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 2, "MS Sans Serif");
        // The measurement is made with the font selected in the DC, so the prompt font has to go
        // in before the metrics and extents are read.
        dc.SelectObject(font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);

        const std::string shortText = "Your name";
        const SIZE small = prompt::MeasurePopup(&dc, shortText);
        EXPECT_EQ(small.cx, dc.GetTextExtent(shortText).cx + 46);
        EXPECT_EQ(small.cy, tm.tmHeight + 46);

        std::string longText;
        for (int i = 0; i < 40; ++i)
            longText += "word" + std::to_string(i) + " ";
        // The 270 characters must wrap. At 96 dpi the width lies above 334 and at most 430, at 120
        // dpi above 406 and at most 526; the 46 does not scale. The height is more than two lines,
        // and a whole number of them.
        const SIZE large = prompt::MeasurePopup(&dc, longText);
        EXPECT_LE(large.cx, 4 * dpi + 46);
        EXPECT_GT(large.cx, 3 * dpi + 46);
        EXPECT_GT(large.cy, 2 * tm.tmHeight + 46);
        EXPECT_EQ((large.cy - 46) % tm.tmHeight, 0);
    }
}

TEST(PromptPlacement, NeverGrowsBeyondTheScreen)
{
    struct Case {
        SIZE popup;
        RECT screen;
        SIZE fitted;
    };
    // The limit is the screen less 8 on both sides: 1024 - 16 = 1008 and 768 - 16 = 752. A 10 by
    // 10 screen would leave -6, so the size stops at 1.
    const Case cases[] = {
        {{400, 100}, {0, 0, 1024, 768}, {400, 100}},
        {{1008, 752}, {0, 0, 1024, 768}, {1008, 752}},
        {{1009, 100000}, {0, 0, 1024, 768}, {1008, 752}},
        {{400, 900}, {1024, -100, 2048, 668}, {400, 752}},
        {{400, 100}, {0, 0, 10, 10}, {1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(prompt::FitPopup(c.popup, c.screen), c.fitted) << c.popup.cx << " x " << c.popup.cy;
}
