// Test main: a Qt application on the offscreen platform, so that fonts and painting work
// without a display; created only after GoogleTest has taken its own arguments. Widget tests
// build it with PELMO_TEST_WIDGETS for a QApplication.
#include <gtest/gtest.h>

#ifdef PELMO_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <cstdlib>
#include <cstring>

#include "objects/objectfactory.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    InstallEngineObjects();
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0)
            return RUN_ALL_TESTS();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
