// The floating navigation toolbar: its buttons in order, the commands they send, showing and
// hiding; and the plain bar used without a window system.
#include <gtest/gtest.h>

#include <QAction>
#include <QToolBar>
#include <QWidget>

#include <cstdlib>
#include <vector>

#include "database/ui/qtnavigationbar.h"

TEST(NavigationBar, FloatsOverItsOwnerWithTheThreeFindButtons)
{
    QWidget owner;
    owner.setGeometry(200, 150, 600, 400);
    owner.show();
    std::vector<uint32_t> sent;
    QTNAVIGATIONBARFACTORY factory([&](uint32_t command) { sent.push_back(command); });
    ScopedNavigationBarFactory installed(factory);
    std::unique_ptr<NAVIGATIONBAR> bar = MakeNavigationBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->Exists());
    EXPECT_FALSE(bar->IsShown());
    bar->Show(true);  // nothing to show yet
    EXPECT_FALSE(bar->Exists());

    ASSERT_TRUE(bar->Create(&owner, &owner));
    EXPECT_TRUE(bar->Exists());
    EXPECT_TRUE(bar->IsShown());
    QToolBar* toolbar = static_cast<QTNAVIGATIONBAR*>(bar.get())->Bar();
    ASSERT_TRUE(toolbar);
    EXPECT_TRUE(toolbar->isWindow());
    EXPECT_FALSE(toolbar->isMovable());
    const QList<QAction*> actions = toolbar->actions();
    ASSERT_EQ(actions.size(), 3);
    const QStringList texts = {"Find Prior", "Find Next", "End Find"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actions[i]->text(), texts[i]);
        actions[i]->trigger();
    }
    EXPECT_EQ(sent, (std::vector<uint32_t>{32848, 32847, 32851}));
    // With PELMO_SCREENSHOT_DIR set, the bar as drawn goes there for a look.
    if (const char* folder = std::getenv("PELMO_SCREENSHOT_DIR")) {
        EXPECT_TRUE(toolbar->grab().save(QString::fromLocal8Bit(folder) + "/navigationbar.png"));
    }

    bar->Show(false);
    EXPECT_FALSE(bar->IsShown());
    EXPECT_TRUE(bar->Exists());
    bar->Show(true);
    EXPECT_TRUE(bar->IsShown());
    // Created once: a second create keeps the same window.
    ASSERT_TRUE(bar->Create(&owner, &owner));
    EXPECT_EQ(static_cast<QTNAVIGATIONBAR*>(bar.get())->Bar(), toolbar);
}

TEST(NavigationBar, WithoutAFactoryTheBarOnlyKeepsItsState)
{
    std::unique_ptr<NAVIGATIONBAR> bar = MakeNavigationBar();
    ASSERT_TRUE(bar);
    EXPECT_FALSE(bar->Exists());
    bar->Show(true);
    EXPECT_FALSE(bar->IsShown());
    ASSERT_TRUE(bar->Create(nullptr, nullptr));
    EXPECT_TRUE(bar->IsShown());
    bar->Show(false);
    EXPECT_FALSE(bar->IsShown());
}
