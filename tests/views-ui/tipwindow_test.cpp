// The tip window as a widget: its strips and links clicked with the mouse, the hand cursor,
// Close hiding the window and its dock, its own timer, and a golden image of a page. Regenerate
// the image on purpose with
//   PELMO_UPDATE_GOLDEN=1 build-asan/tests/pelmo-tests-views-ui --gtest_filter='TipWindow.*Golden*'
#include "views/ui/tipwindow.h"

#include <gtest/gtest.h>

#include <QDockWidget>
#include <QImage>
#include <QMainWindow>
#include <QTest>
#include <memory>
#include <vector>

#include "support/goldenimage.h"
#include "support/recordingeditor.h"
#include "support/tipfixtures.h"
#include "views/tutortip.h"

namespace {

// Members are destroyed in reverse order, so window goes before timer and tip, whose addresses it
// was given, and tip goes before the storage it reads. Keep that order when adding members.
class TipWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        storage = MakeTipStorage();
        // The fixed click points in the tests depend on this size: at a height of 200, y 130, 150
        // and 170 fall on the three strips at the bottom.
        window.resize(300, 200);
        // This stands in for the window's own timer until a test passes nullptr to SetTimer.
        window.SetTimer(&timer);
        tip.SetStorage(storage.get());
        tip.SetWindow(&window);
        tip.SetCommandHook(&hook);
        window.show();
        // Mouse events need an exposed window, and a fatal failure here makes gtest skip the test
        // body.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Click(QPoint p) { QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, p); }
    void Move(QPoint p) { QTest::mouseMove(&window, p); }
    QPoint Center(const RECT& r) const { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    TipTextSetup text;
    TipUi ui;
    std::unique_ptr<stg::Storage> storage;
    TUTORTIP tip;
    ManualTipTimer timer;
    TIPWINDOW window{&tip};
    RecordingCommandHook hook;
};

TEST_F(TipWindow, ClicksOnLinksAndStrips)
{
    // The number after each page's text is how many links that page has: two on the first, none on
    // the second. The links follow in one list, in the order of their runs.
    PutTip(*storage, 10, 1,
           MakeTip({{"Press " + LinkRun("print") + " or read " + LinkRun("more"), 2}, {"page two", 0}},
                   {{TIPLINK::kAction, 57607, 0}, {TIPLINK::kTip, 20, 2}}));
    PutTip(*storage, 20, 2, MakeTip({{"the dialog's tip", 0}}));
    tip.SetContext(10, 1);
    const auto& areas = window.Pane().LinkAreas();
    ASSERT_FALSE(areas[1].IsEmpty());

    // An action link passes its number to the command hook and leaves the tip as it is.
    Click(Center(areas[0].m_first));
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{57607});

    // Back is off: nothing happens there; Next pages.
    Click(QPoint(100, 130));
    EXPECT_EQ(tip.PageIndex(), 0);
    Click(QPoint(100, 150));
    EXPECT_EQ(tip.PageIndex(), 1);
    EXPECT_EQ(window.PageText(), "page two");
    // On the last page Back stands where Next was, so the same point pages from 0 to 1 and then
    // from 1 to 0.
    Click(QPoint(100, 150));  // Back, in Next's place
    EXPECT_EQ(tip.PageIndex(), 0);

    // The second link names tip 20, 2, so the click changes the context instead of sending a
    // command.
    Click(Center(areas[1].m_first));
    EXPECT_EQ(tip.ContextId(), 20u);
    EXPECT_EQ(window.PageText(), "the dialog's tip");

    Click(QPoint(100, 170));
    EXPECT_FALSE(window.isVisible());
}

TEST_F(TipWindow, FindsItsLinksAgainWhenResized)
{
    PutTip(*storage, 10, 1,
           MakeTip({{"A rather long first line of words before " + LinkRun("the link"), 1}}, {{TIPLINK::kAction, 9, 0}}));
    tip.SetContext(10, 1);
    // Both rectangles are copies, so the one taken at the old width can still be compared after
    // the resize lays the text out again.
    const RECT wide = window.Pane().LinkAreas()[0].m_first;
    window.resize(160, 200);
    const RECT narrow = window.Pane().LinkAreas()[0].m_first;
    EXPECT_GT(narrow.top, wide.top);  // wrapped onto a later line
    // The click goes to the new place, which shows that hit testing follows the new layout and not
    // just the reported area.
    Click(Center(narrow));
    EXPECT_EQ(hook.commands, std::vector<uint32_t>{9});
}

TEST_F(TipWindow, ShowsTheHandOverWhatCanBeClicked)
{
    PutTip(*storage, 10, 1, MakeTip({{LinkRun("link"), 1}, {"two", 0}}, {{TIPLINK::kAction, 1, 0}}));
    tip.SetContext(10, 1);
    const RECT link = window.Pane().LinkAreas()[0].m_first;
    struct Case {
        QPoint p;
        bool hand;
    };
    // The page shown is the first of two, so Back at y 130 is off and gets no hand, while Next and
    // Close do. The last point is in Close's row but too far left to hit it.
    const Case cases[] = {{Center(link), true},       {QPoint(150, 60), false}, {QPoint(100, 130), false},
                          {QPoint(100, 150), true},   {QPoint(100, 170), true}, {QPoint(5, 170), false}};
    for (const Case& c : cases) {
        Move(c.p);
        EXPECT_EQ(window.cursor().shape() == Qt::PointingHandCursor, c.hand) << c.p.x() << "," << c.p.y();
    }
}

TEST(TipWindowDock, CloseHidesTheWindowAndItsDock)
{
    TipTextSetup text;
    TUTORTIP tip;
    QMainWindow main;
    auto* dock = new QDockWidget(&main);
    // setWidget hands the window to the dock, and main owns the dock. As main is declared after
    // tip, the window is deleted while tip still exists.
    auto* window = new TIPWINDOW(&tip);
    dock->setWidget(window);
    main.addDockWidget(Qt::RightDockWidgetArea, dock);
    main.resize(600, 400);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(window->isVisible());
    // The dock decides the window's height, so the point is measured from the bottom once the
    // layout is done. Thirty up is the same strip as y 170 in a window 200 high.
    const QPoint close(40, window->height() - 30);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, close);
    EXPECT_FALSE(window->isVisible());
    // A widget also counts as invisible when its parent is hidden, so the dock is checked
    // separately.
    EXPECT_FALSE(dock->isVisible());
}

TEST_F(TipWindow, ItsOwnTimerRunsThirtySecondsFromEachPage)
{
    // With nullptr the window goes back to its own timer, which stays idle until a page is shown.
    // The test reads the interval, 30000 ms, and does not wait for it.
    window.SetTimer(nullptr);
    PutTip(*storage, 10, 1, MakeTip({{"ten", 0}}));
    EXPECT_FALSE(window.OwnTimer().IsActive());
    tip.SetContext(10, 1);
    EXPECT_TRUE(window.OwnTimer().IsActive());
    EXPECT_EQ(window.OwnTimer().Interval(), 30000);
}

TEST_F(TipWindow, EditsThePageInDesignMode)
{
    RecordingEditorFactory editors;
    // No tip has been put in storage for this context, so the design starts without a stored page.
    tip.SetContext(10, 1);
    tip.EnterDesignMode();
    ASSERT_TRUE(window.Pane().HasEditor());
    editors.Last()->Type("typed");
    // Typed text stays in the editor until it is stored, so this has to come before PageText is
    // read.
    window.StoreEditedText();
    EXPECT_EQ(window.PageText(), "typed");
    tip.CancelDesign();
    EXPECT_FALSE(window.Pane().HasEditor());
}

TEST_F(TipWindow, GoldenPageWithALink)
{
    PutTip(*storage, 10, 1,
           MakeTip({{"To print the form, choose " + LinkRun("Print") + " or press Ctrl+P.", 1}, {"two", 0}},
                   {{TIPLINK::kAction, 57607, 0}}));
    tip.SetContext(10, 1);
    QImage image(window.size(), QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, and the comparison needs the same background on every
    // run.
    image.fill(Qt::white);
    window.render(&image);
    EXPECT_TRUE(golden::Matches(image, "tipwindow_page.png"));
}

}  // namespace
