#include "app/MainWindow.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

QApplication& app() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication instance(argc, argv);
    return instance;
}

TEST(MainWindowTest, OpensTitledQuorvane) {
    app();
    qv::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Quorvane");
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
