// The focus window of a check box being filled in, as the person filling in the form meets it:
// it sits over the field in the view's window with the focus; Space and a click with either
// button toggle the box, Tab goes to the next field, and it goes quietly when the type lets
// it go or when the view's window takes it with it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <memory>

#include "fields/ui/checkfocuswnd.h"
#include "support/fakecheckfield.h"
#include "support/testview.h"

namespace {

void RunDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The view outlives its window, as a view that destroys its window does.
struct ViewWindow {
    TestFillView view;
    CWnd window;

    ViewWindow()
    {
        window.setGeometry(60, 40, 480, 320);
        view.window = &window;
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

CHECKFOCUSWND* FocusWindowIn(QWidget& parent)
{
    return parent.findChild<CHECKFOCUSWND*>();
}

}  // namespace

TEST(CheckFocusWnd, SpaceAndClicksToggleTheBox)
{
    ViewWindow view;
    FakeCheckField field;
    field.type->SetChecked(false);
    QTCHECKFOCUSFACTORY factory;
    const RECT place{100, 100, 300, 140};
    std::unique_ptr<CHECKFOCUSWINDOW> handle = factory.MakeFocusWindow(&view.view, &field, place);
    ASSERT_NE(handle, nullptr);
    CHECKFOCUSWND* window = FocusWindowIn(view.window);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->geometry(), QRect(100, 100, 200, 40));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(handle->HasFocus());
    EXPECT_GE(field.focusChanges, 1);

    QTest::keyClick(window, Qt::Key_Space);
    EXPECT_TRUE(field.type->IsChecked());
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(field.type->IsChecked());
    QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(field.type->IsChecked());
    EXPECT_EQ(field.toggles, 3);

    // Tab stays with the form: the view goes to the next field, Qt's focus does not move.
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(view.view.nextFieldCalls.size(), 2u);
    EXPECT_FALSE(view.view.nextFieldCalls[0]);
    EXPECT_TRUE(view.view.nextFieldCalls[1]);
    EXPECT_TRUE(window->hasFocus());

    QTest::keyClick(window, Qt::Key_F1);
    EXPECT_EQ(field.prompts, 1);
    QTest::keyRelease(window, Qt::Key_PageDown);
    ASSERT_EQ(view.view.keyUps.size(), 1u);
    EXPECT_EQ(view.view.keyUps[0].key, CHECKFOCUSINPUT::kKeyPageDown);

    handle->Move(RECT{10, 20, 60, 50});
    EXPECT_EQ(window->geometry(), QRect(10, 20, 50, 30));
}

TEST(CheckFocusWnd, LettingGoHidesAndDeletesItOnce)
{
    ViewWindow view;
    FakeCheckField field;
    QTCHECKFOCUSFACTORY factory;
    auto handle = factory.MakeFocusWindow(&view.view, &field, RECT{0, 0, 50, 20});
    QPointer<CHECKFOCUSWND> window = FocusWindowIn(view.window);
    ASSERT_FALSE(window.isNull());
    int deletions = 0;
    QObject::connect(window.data(), &QObject::destroyed, [&] { ++deletions; });
    const int toggles = field.toggles;
    handle.reset();
    ASSERT_FALSE(window.isNull()) << "not inside its own event";
    EXPECT_FALSE(window->isVisible());
    QTest::keyClick(window.data(), Qt::Key_Space);
    EXPECT_EQ(field.toggles, toggles) << "a window let go listens no more";
    RunDeferredDeletes();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(deletions, 1);
}

TEST(CheckFocusWnd, TheViewsWindowMayTakeItFirst)
{
    FakeCheckField field;
    QTCHECKFOCUSFACTORY factory;
    std::unique_ptr<CHECKFOCUSWINDOW> handle;
    {
        ViewWindow view;
        handle = factory.MakeFocusWindow(&view.view, &field, RECT{0, 0, 50, 20});
        ASSERT_NE(handle, nullptr);
    }
    handle->SetFocus();
    handle->Move(RECT{0, 0, 10, 10});
    EXPECT_FALSE(handle->HasFocus());
    handle.reset();

    TestFillView windowless;
    EXPECT_EQ(factory.MakeFocusWindow(&windowless, &field, RECT{0, 0, 50, 20}), nullptr);
}

TEST(CheckFocusWnd, ATabThatEndsTheEditFromInsideTheKey)
{
    // The view's next-field ends the box's editing, which lets the window go while its key
    // event is still running.
    struct EndingView : TestFillView {
        std::unique_ptr<CHECKFOCUSWINDOW>* handle = nullptr;
        void GoToNextField(bool backward) override
        {
            TestFillView::GoToNextField(backward);
            handle->reset();
        }
    };
    EndingView view;
    CWnd window;
    window.setGeometry(60, 40, 480, 320);
    view.window = &window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    FakeCheckField field;
    QTCHECKFOCUSFACTORY factory;
    std::unique_ptr<CHECKFOCUSWINDOW> handle = factory.MakeFocusWindow(&view, &field, RECT{0, 0, 50, 20});
    view.handle = &handle;
    QPointer<CHECKFOCUSWND> focus = FocusWindowIn(window);
    QTest::keyClick(focus.data(), Qt::Key_Tab);
    EXPECT_EQ(handle, nullptr);
    RunDeferredDeletes();
    EXPECT_TRUE(focus.isNull());
}
