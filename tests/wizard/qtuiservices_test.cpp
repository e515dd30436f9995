// The program's UI services answer the clipboard with the application's clipboard and the system
// colours with the application palette's button roles.
#include "platform/uiservices/ui/qtuiservices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPalette>
#include <memory>

namespace {

TEST(QtUiServices, ClipboardIsTheApplications)
{
    ui::QtUiServices services;
    auto data = std::make_unique<QMimeData>();
    data->setData("application/x-pelmo-test", QByteArray("bytes"));
    // The move leaves data null, so from here on the bytes can be reached only through the
    // clipboard.
    ASSERT_TRUE(services.SetClipboardData(std::move(data)));
    const QMimeData* offered = services.GetClipboardData();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->data("application/x-pelmo-test"), QByteArray("bytes"));
    // Compares pointers, not bytes: the service must hand out the clipboard's own object, not a
    // copy.
    EXPECT_EQ(offered, QGuiApplication::clipboard()->mimeData());
    QGuiApplication::clipboard()->clear();
}

TEST(QtUiServices, SystemColoursAreThePalettesButtonRoles)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end for
    // the tests that follow.
    const QPalette before = QGuiApplication::palette();
    QPalette palette = before;
    palette.setColor(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Active, QPalette::Light, QColor(40, 50, 60));
    palette.setColor(QPalette::Active, QPalette::Dark, QColor(70, 80, 90));
    QApplication::setPalette(palette);
    ui::QtUiServices services;
    // Red lies in the lowest byte: 10, 20, 30 are 0A, 14, 1E in hex, which gives 0x001E140A.
    EXPECT_EQ(services.GetSysColor(ui::SysColor::ButtonFace), 0x001E140Au);
    EXPECT_EQ(services.GetSysColor(ui::SysColor::ButtonHighlight), 0x003C3228u);
    EXPECT_EQ(services.GetSysColor(ui::SysColor::ButtonShadow), 0x005A5046u);
    QApplication::setPalette(before);
}

}  // namespace
