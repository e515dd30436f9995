// The tip window's pane without a widget: strips, text area, link areas, clicks and cursor.
#include "views/tippane.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/testcanvas.h"
#include "support/tipfixtures.h"
#include "views/tutortip.h"

namespace {

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Joins a real TIPPANE and TUTORTIP to a test site, a hand-driven timer and a command recorder.
// The pane is built from the site, tip and timer, so these are declared before it and destroyed
// after it.
class TipPaneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage = MakeTipStorage();
        tip.SetStorage(storage.get());
        // The tip and the pane refer to each other. The pane got the tip when it was built; this
        // sets the other direction, without which SetContext would have no pane to show pages in.
        tip.SetWindow(&pane);
        tip.SetCommandHook(&hook);
    }

    TipTextSetup text;
    TipUi ui;
    std::unique_ptr<stg::Storage> storage;
    TUTORTIP tip;
    TestTipSite site{SIZE{300, 200}};
    ManualTipTimer timer;
    TIPPANE pane{site, &tip, &timer};
    RecordingCommandHook hook;
};

TEST_F(TipPaneTest, LaysOutTheStripsAtTheBottom)
{
    // Strips are 20 high and stacked upward from 20 above the lower limit. In a pane 200 high,
    // Close ends at 180; a clip bottom of 150 moves that to 130, while 400 changes nothing because
    // the pane ends first.
    struct Case {
        bool back, next;
        int32_t clipBottom;
        RECT backRect, nextRect, closeRect;
    };
    const Case cases[] = {
        {true, true, INT32_MAX, {20, 120, 270, 140}, {20, 140, 270, 160}, {20, 160, 270, 180}},
        {false, false, INT32_MAX, {20, 120, 270, 140}, {20, 140, 270, 160}, {20, 160, 270, 180}},
        {false, true, INT32_MAX, {20, 120, 270, 140}, {20, 140, 270, 160}, {20, 160, 270, 180}},
        // Back takes Next's place.
        {true, false, INT32_MAX, {20, 140, 270, 160}, {20, 140, 270, 160}, {20, 160, 270, 180}},
        // The clipping box's bottom when it is higher.
        {true, true, 150, {20, 70, 270, 90}, {20, 90, 270, 110}, {20, 110, 270, 130}},
        {true, true, 400, {20, 120, 270, 140}, {20, 140, 270, 160}, {20, 160, 270, 180}},
    };
    for (const Case& c : cases) {
        pane.EnableStrips(c.back, c.next);
        const TIPPANE::STRIPRECTS s = pane.GetStripRects(SIZE{300, 200}, c.clipBottom);
        EXPECT_TRUE(SameRect(s.back, c.backRect)) << c.back << c.next << " " << c.clipBottom;
        EXPECT_TRUE(SameRect(s.next, c.nextRect)) << c.back << c.next << " " << c.clipBottom;
        EXPECT_TRUE(SameRect(s.close, c.closeRect)) << c.back << c.next << " " << c.clipBottom;
    }
    // The last case left both strips on, so the top strip starts at 120 and the text ends 10 above
    // it, at 110.
    EXPECT_TRUE(SameRect(pane.TextArea(SIZE{300, 200}), RECT{10, 10, 290, 110}));
}

TEST_F(TipPaneTest, HitsStripsWithTheirEdges)
{
    struct Case {
        bool back, next;
        POINT p;
        int strip;
    };
    // Right and bottom edges belong to a strip, and on a shared edge the upper one wins: y 140 is
    // Back, 141 is Next. The last case shows that a strip is hit even when it is off; whether it
    // acts is decided elsewhere.
    const Case cases[] = {
        {true, true, {20, 120}, TIPPANE::kBack},    {true, true, {270, 139}, TIPPANE::kBack},
        {true, true, {270, 140}, TIPPANE::kBack},   {true, true, {20, 141}, TIPPANE::kNext},
        {true, true, {270, 160}, TIPPANE::kNext},   {true, true, {145, 161}, TIPPANE::kClose},
        {true, true, {270, 180}, TIPPANE::kClose},  {true, true, {19, 130}, TIPPANE::kNoStrip},
        {true, true, {271, 150}, TIPPANE::kNoStrip}, {true, true, {100, 119}, TIPPANE::kNoStrip},
        {true, true, {100, 181}, TIPPANE::kNoStrip}, {true, false, {100, 130}, TIPPANE::kNoStrip},
        {true, false, {100, 150}, TIPPANE::kBack},  {false, false, {100, 130}, TIPPANE::kBack},
    };
    for (const Case& c : cases) {
        pane.EnableStrips(c.back, c.next);
        EXPECT_EQ(pane.HitStrip(c.p, SIZE{300, 200}), c.strip) << c.back << c.next << " " << c.p.x << "," << c.p.y;
    }
}

TEST_F(TipPaneTest, ShowingAPageRepaintsAndRestartsTheTimer)
{
    pane.ShowPage("one", 0, FCHARFMT{});
    EXPECT_EQ(site.wholeInvalidations, 1);
    EXPECT_EQ(timer.starts, 1);
    EXPECT_EQ(timer.interval, 30000u);
    EXPECT_TRUE(timer.Running());
    pane.ShowPage("two", 1, FCHARFMT{});
    EXPECT_EQ(timer.starts, 2);
    EXPECT_EQ(pane.Alignment(), 1);
    // Drops what the ShowPage calls recorded, so the one entry expected next comes from
    // EnableStrips.
    site.invalidations.clear();
    pane.EnableStrips(true, false);
    ASSERT_EQ(site.invalidations.size(), 1u);
    // The area spans both places Back can stand in, 120 to 160, and leaves out Close, which does
    // not move. It reaches to 271 and 161 because the strips' far edges count as part of them.
    EXPECT_TRUE(SameRect(site.invalidations[0], RECT{20, 120, 271, 161}));
}

TEST_F(TipPaneTest, ATimerLetGoStopsFiring)
{
    ManualTipTimer other;
    pane.ShowPage("one", 0, FCHARFMT{});
    ASSERT_TRUE(timer.Running());
    // Changing timers has to stop the old one, or it could still fire for a pane that no longer
    // uses it.
    pane.SetTimer(&other);
    EXPECT_FALSE(timer.Running());
    pane.ShowPage("two", 0, FCHARFMT{});
    EXPECT_TRUE(other.Running());
    // The local timer is let go before it leaves scope, so the pane does not keep a pointer to it.
    pane.SetTimer(nullptr);
    EXPECT_FALSE(other.Running());
    pane.SetTimer(&timer);
}

TEST_F(TipPaneTest, CollectsLinkAreasInClientPixels)
{
    pane.ShowPage("See " + LinkRun("this link") + " and " + LinkRun("that one") + ".", 0, FCHARFMT{});
    ASSERT_EQ(pane.CountLinks(), 2);
    // This is a reference to the pane's own areas, so after the next ShowPage it shows the new
    // page's state, which the last check uses.
    const auto& areas = pane.LinkAreas();
    const RECT text = pane.TextArea(site.size);
    for (int i = 0; i < 2; ++i) {
        EXPECT_GE(areas[i].m_first.left, text.left) << i;
        EXPECT_GE(areas[i].m_first.top, text.top) << i;
        EXPECT_LE(areas[i].m_first.right, text.right) << i;
        EXPECT_LT(areas[i].m_first.top, areas[i].m_first.bottom) << i;
        // The text starts at y 10, so a bottom below 40 places both links near the top, on the
        // first line.
        EXPECT_LT(areas[i].m_first.bottom, 40) << i;
    }
    EXPECT_GT(areas[1].m_first.left, areas[0].m_first.right);
    EXPECT_TRUE(areas[2].IsEmpty());
    pane.ShowPage("no links", 0, FCHARFMT{});
    EXPECT_EQ(pane.CountLinks(), 0);
    EXPECT_TRUE(areas[0].IsEmpty());
}

TEST_F(TipPaneTest, KeepsTwentyLinkAreas)
{
    std::string page;
    for (int i = 0; i < 25; ++i)
        page += LinkRun("L" + std::to_string(i)) + " ";
    pane.ShowPage(page, 0, FCHARFMT{});
    // The first 20 of 25 links keep an area, and the rest are dropped without failing. Index 19 is
    // the last one filled.
    EXPECT_EQ(pane.CountLinks(), 20);
    EXPECT_FALSE(pane.LinkAreas()[19].IsEmpty());
}

TEST_F(TipPaneTest, ALinkOverTwoLinesIsClickedOnEither)
{
    // A narrow pane wraps the link.
    site.size = SIZE{120, 200};
    std::vector<TIPLINK> links = {{TIPLINK::kAction, 4321, 0}};
    PutTip(*storage, 10, 1, MakeTip({{LinkRun("a link that wraps over lines"), 1}}, links));
    // Choosing the context puts the page into the pane, so the narrow size and the stored tip have
    // to be in place by now.
    tip.SetContext(10, 1);
    const HLINKAREA& area = pane.LinkAreas()[0];
    ASSERT_FALSE(area.IsEmpty());
    // A nonzero bottom in m_last shows that the link did wrap; without this check the second click
    // could prove nothing.
    ASSERT_NE(area.m_last.bottom, 0);
    const POINT first{area.m_first.left + 1, area.m_first.top + 1};
    const POINT last{area.m_last.left + 1, area.m_last.bottom - 2};
    EXPECT_TRUE(pane.OnLButtonDown(first));
    EXPECT_TRUE(pane.OnLButtonDown(last));
    EXPECT_EQ(hook.commands, (std::vector<uint32_t>{4321, 4321}));
}

TEST_F(TipPaneTest, ClicksFollowLinksAndStrips)
{
    std::vector<TIPLINK> links = {{TIPLINK::kAction, 32811, 0}, {TIPLINK::kTip, 20, 1}};
    // The number beside each page's text matches the links in it, and the link entries follow in
    // the order of those links: "act" takes the action, "more" the tip.
    PutTip(*storage, 10, 1, MakeTip({{LinkRun("act") + " " + LinkRun("more"), 2}, {"second page", 0}}, links));
    PutTip(*storage, 20, 1, MakeTip({{"the linked tip", 0}}));
    tip.SetContext(10, 1);
    const auto& areas = pane.LinkAreas();
    ASSERT_FALSE(areas[1].IsEmpty());
    const POINT act{areas[0].m_first.left + 2, areas[0].m_first.top + 2};
    EXPECT_TRUE(pane.WantsLinkCursor(act));
    EXPECT_FALSE(pane.WantsLinkCursor(POINT{5, 5}));
    EXPECT_TRUE(pane.OnLButtonDown(act));
    // An action link hands its id to the command hook, and does so on press, unlike the strips.
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{32811});
    EXPECT_FALSE(pane.OnLButtonDown(POINT{5, 5}));

    // Back is off: its strip does nothing and shows no hand; Next pages on release.
    const POINT back{100, 130};
    const POINT next{100, 150};
    EXPECT_FALSE(pane.WantsLinkCursor(back));
    EXPECT_FALSE(pane.OnLButtonDown(back));
    EXPECT_FALSE(pane.OnLButtonUp(back));
    EXPECT_EQ(tip.PageIndex(), 0);
    EXPECT_TRUE(pane.WantsLinkCursor(next));
    EXPECT_TRUE(pane.OnLButtonDown(next));
    EXPECT_EQ(tip.PageIndex(), 0);  // strips act on release
    EXPECT_TRUE(pane.OnLButtonUp(next));
    EXPECT_EQ(tip.PageIndex(), 1);
    // Now Back stands in Next's place.
    EXPECT_TRUE(pane.OnLButtonUp(next));
    EXPECT_EQ(tip.PageIndex(), 0);

    // The areas are read again here because paging away and back has laid the first page out anew.
    const POINT more{areas[1].m_first.left + 2, areas[1].m_first.top + 2};
    EXPECT_TRUE(pane.OnLButtonDown(more));
    EXPECT_EQ(tip.ContextId(), 20u);
    EXPECT_EQ(pane.PageText(), "the linked tip");

    EXPECT_TRUE(pane.WantsLinkCursor(POINT{100, 170}));
    // y 170 lies in Close, which spans 160 to 180; releasing there hides the window.
    EXPECT_TRUE(pane.OnLButtonUp(POINT{100, 170}));
    EXPECT_EQ(site.hides, 1);
}

TEST_F(TipPaneTest, DrawsThePageInsideItsTextArea)
{
    ImageCanvas canvas(300, 200);
    pane.ShowPage("Tips are drawn here, " + LinkRun("with a link") + ".", 0, FCHARFMT{});
    const RECT area = pane.TextArea(site.size);
    pane.DrawTipText(&canvas.Device(), area.left, area.top, area.right, area.bottom, TIPPANE::kDraw);
    const int ink = canvas.InkCount();
    // Without a lower bound on ink, a canvas left blank would pass the check for clean margins
    // below.
    EXPECT_GT(ink, 100);
    // Nothing outside the area, and the mapping is put back.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 300; ++x) {
            // The area's right and bottom are exclusive here, so the pixels at those coordinates
            // must already be white.
            if (x < area.left || y < area.top || x >= area.right || y >= area.bottom) {
                ASSERT_EQ(canvas.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(canvas.Device().GetMapMode(), MM_TEXT);
    EXPECT_EQ(canvas.Device().GetViewportOrg().x, 0);
}

}  // namespace
