#include "app/MainWindow.h"

#include "AppTestBase.h"

namespace {

TEST(MainWindowTest, OpensTitledQuorvane) {
    qv::test::testApp();
    qv::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Quorvane");
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
