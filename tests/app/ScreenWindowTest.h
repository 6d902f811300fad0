#pragma once

#include "AppTestBase.h"

#include "app/shell/MenuBarLayout.h"

#include <QSize>

namespace qv::test {

// A widget test that shows screens where the program does: in the main window's body, made on
// first use and deleted after each test.
class ScreenWindowTest : public AppTestBase {
protected:
    void TearDown() override {
        delete window_;
        window_ = nullptr;
        AppTestBase::TearDown();
    }

    // The window, sized like a small laptop screen unless the test asks for another size.
    MenuBarLayout* window(QSize size = {1100, 720}) {
        if (window_ == nullptr) {
            window_ = new MenuBarLayout;
            window_->resize(size);
            window_->show();
        }
        return window_;
    }

    // Shows the screen in the window once the work it started on workers is done.
    template <typename Screen>
    Screen* open(Screen* screen) {
        window()->changeScreen(screen);
        EXPECT_TRUE(waitForWorkers());
        return screen;
    }

    MenuBarLayout* window_ = nullptr;
};

}  // namespace qv::test
