/*
 * Checks that the main window opens titled and visible, and that its placement keeps it on its
 * screen. One test shows real windows after different sizes were stored; the table test calls
 * WindowPlacement::place with fixed screens, so its numbers do not depend on the machine. Both add
 * assumedFrame() around the window's rectangle before comparing it with the available area.
 */
#include "app/MainWindow.h"
#include "app/shell/WindowPlacement.h"

#include "AppTestBase.h"

#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"

#include <QScreen>

namespace {

using qv::WindowPlacement;

TEST(MainWindowTest, OpensTitledQuorvane) {
    qv::test::testApp();
    qv::MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle().toStdString(), "Quorvane");
    EXPECT_TRUE(window.isVisible());
}

// The window with its frame lies wholly within the screen's available area, whatever size was
// stored when it last closed, and keeps a size that fits.
TEST(MainWindowTest, OpensWithinTheScreenWhateverSizeWasStored) {
    qv::test::testApp();
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("qv-window-" + qv::Uuid::randomV4());
    std::filesystem::create_directories(dir);
    // The stored sizes go through StorageService, so this must come before the setInt calls and
    // the windows below.
    qv::StorageService::install(std::make_shared<qv::MemoryPreferenceStore>(),
                                std::make_shared<qv::FileKeySecretProtector>(dir / "key.bin"));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize fits(available.width() * 3 / 4, available.height() * 3 / 4);
    // QSize() is invalid, so the first pass stores nothing. It must stay first, as later passes
    // leave their sizes in the store.
    for (const QSize& stored : {QSize(), QSize(1280, 800), QSize(4000, 3000), fits}) {
        SCOPED_TRACE(stored.width());
        if (stored.isValid()) {
            qv::StorageService::setInt("window_width", stored.width());
            qv::StorageService::setInt("window_height", stored.height());
        }
        qv::MainWindow window;
        window.show();
        const QRect framed = window.geometry().marginsAdded(WindowPlacement::assumedFrame());
        EXPECT_TRUE(available.contains(framed)) << framed.width() << "x" << framed.height() << " at "
                                                << framed.x() << "," << framed.y();
        if (stored == fits) {
            EXPECT_EQ(window.size(), fits);
        }
    }
    std::filesystem::remove_all(dir);
}

// Laptop screens (with a taskbar), a large screen and a second screen to the right.
TEST(MainWindowTest, PlacementKeepsTheWindowAndItsFrameOnItsScreen) {
    const QMargins frame = WindowPlacement::assumedFrame();
    struct Case {
        QRect available;
        QSize wanted;
        QRect expected;
    };
    // The rows fit a frame of 40 on top and 4 on the other sides. In the first, the height shrinks
    // to 728 - 44 = 684 and x is (1366 - 1288) / 2 + 4 = 43; in the last, 100x100 grows to 480x360
    // before it is centred.
    const Case cases[] = {
        {QRect(0, 0, 1366, 728), QSize(1280, 800), QRect(43, 40, 1280, 684)},
        {QRect(0, 0, 1280, 720), QSize(1280, 800), QRect(4, 40, 1272, 676)},
        {QRect(0, 0, 1920, 1040), QSize(1280, 800), QRect(320, 138, 1280, 800)},
        {QRect(1920, 0, 1366, 768), QSize(4000, 3000), QRect(1924, 40, 1358, 724)},
        {QRect(0, 0, 1366, 728), QSize(100, 100), QRect(443, 202, 480, 360)},
    };
    for (const Case& c : cases) {
        const QRect placed = WindowPlacement::place(c.available, c.wanted, frame);
        EXPECT_EQ(placed, c.expected) << c.available.width() << "x" << c.available.height();
        EXPECT_TRUE(c.available.contains(placed.marginsAdded(frame)));
    }
}

}  // namespace
