/*
 * Exercises the shared widgets and the background-task helper through simulated clicks and keys. A
 * modal dialog blocks its caller, so each answer is queued before the call that opens the dialog.
 * Task results come back to the UI thread, so the task tests wait for the workers before looking
 * at what was delivered. The tests share nothing but the fixture, which adds nothing to its base.
 */
#include "app/common/AsyncTask.h"
#include "app/common/Common.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "app/shell/MenuBarLayout.h"

#include "AppTestBase.h"

#include <QLabel>
#include <QThreadPool>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>

namespace {

using qv::test::AppTestBase;

class CommonWidgetsTest : public AppTestBase {};

TEST_F(CommonWidgetsTest, ConfirmDialogAnswersYesNoAndDismissal) {
    QWidget window;
    window.show();
    answerNextDialog(QStringLiteral("Yes"));
    EXPECT_TRUE(qv::Common::showConfirmDialog(&window, QStringLiteral("Logout"), QStringLiteral("Sure?")));
    answerNextDialog(QStringLiteral("No"));
    EXPECT_FALSE(qv::Common::showConfirmDialog(&window, QStringLiteral("Logout"), QStringLiteral("Sure?")));
    // Esc presses neither button, and the result must still read as No.
    whenModalShows([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_FALSE(qv::Common::showConfirmDialog(&window, QStringLiteral("Logout"), QStringLiteral("Sure?")));
}

TEST_F(CommonWidgetsTest, CompanyPickerGivesTheClickedIdOrNothingOnEsc) {
    QWidget window;
    window.show();
    const std::vector<qv::CompanyChoice> companies{{"c1", "Asha Traders"}, {"c2", "Bala Stores"}};
    whenModalShows([](QDialog* d) {
        // Every entry has the same object name, so the accessible name tells the companies apart.
        for (QAbstractButton* entry : d->findChildren<QAbstractButton*>(QStringLiteral("companyEntry"))) {
            if (entry->accessibleName() == QStringLiteral("Bala Stores")) QTest::mouseClick(entry, Qt::LeftButton);
        }
    });
    EXPECT_EQ(qv::Common::showCompanyPicker(&window, companies), std::optional<QString>(QStringLiteral("c2")));
    // A single company still waits for a click; Esc leaves without one.
    whenModalShows([](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); });
    EXPECT_EQ(qv::Common::showCompanyPicker(&window, {{"c1", "Asha Traders"}}), std::nullopt);
}

TEST_F(CommonWidgetsTest, SnackBarShowsOneMessageAtATimeAndGoes) {
    QWidget window;
    window.resize(600, 400);
    window.show();
    qv::SnackBar::show(&window, QStringLiteral("first"), qv::SnackBar::failure(), 200);
    qv::SnackBar::show(&window, QStringLiteral("second"), qv::SnackBar::success(), 200);
    // The second message replaces the first at once instead of queueing behind it.
    EXPECT_EQ(qv::SnackBar::current(&window), QStringLiteral("second"));
    EXPECT_TRUE(waitUntil([&] { return qv::SnackBar::current(&window).isEmpty(); }, 2000));
}

TEST_F(CommonWidgetsTest, CustomButtonWithoutActionIsDisabled) {
    int presses = 0;
    qv::CustomButton active(QStringLiteral("Save"), Qt::blue, [&] { ++presses; });
    qv::CustomButton inert(QStringLiteral("Save"), Qt::blue, nullptr);
    QTest::mouseClick(&active, Qt::LeftButton);
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(inert.isEnabled());
}

TEST_F(CommonWidgetsTest, ChangeScreenReplacesContentAndIsInertOutsideAWindow) {
    qv::MenuBarLayout layout;
    auto* first = new QLabel(QStringLiteral("first"));
    auto* second = new QLabel(QStringLiteral("second"));
    layout.changeScreen(first);
    EXPECT_EQ(qv::MenuBarLayout::of(first), &layout);
    layout.changeScreen(second);
    EXPECT_EQ(layout.contentScreen(), second);
    // Changing the screen twice has not moved the menu selection.
    EXPECT_EQ(layout.selectedMenuLabel(), QStringLiteral("Dashboard"));
    QLabel outside(QStringLiteral("alone"));
    EXPECT_EQ(qv::MenuBarLayout::of(&outside), nullptr);
}

TEST_F(CommonWidgetsTest, AsyncTaskDeliversValuesAndThrownErrorsOnTheUiThread) {
    QObject context;
    int value = 0;
    QString error;
    qv::AsyncTask::run(&context, [] { return 42; }, [&](int v) { value = v; }, [&](const QString& e) { error = e; });
    // The return type is spelled out because a lambda that only throws would be deduced as
    // returning void, which would not fit the int callback.
    qv::AsyncTask::run(&context, []() -> int { throw std::runtime_error("disk full"); }, [](int) {},
                       [&](const QString& e) { error = e; });
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(value, 42);
    EXPECT_EQ(error, QStringLiteral("disk full"));
}

TEST_F(CommonWidgetsTest, AsyncTaskDropsTheResultOfAContextThatIsGone) {
    bool delivered = false;
    {
        // The context dies at the end of this block while the work is still sleeping; `delivered`
        // lives outside it, so a late callback would be seen.
        QObject context;
        qv::AsyncTask::run(&context, [] { QThread::msleep(30); }, [&] { delivered = true; },
                           [&](const QString&) { delivered = true; });
    }
    ASSERT_TRUE(waitForWorkers());
    EXPECT_FALSE(delivered);
}

// Work that waits (a call to a server that does not answer) holds none of the threads of Qt's
// own pool, which the window's painting waits on: more such waits than that pool has threads
// leave it free.
TEST_F(CommonWidgetsTest, AsyncTaskWaitsLeaveQtsOwnPoolFree) {
    QObject context;
    std::promise<void> answer;
    const std::shared_future<void> answered = answer.get_future().share();
    // The `<=` starts one wait more than the pool has threads: with 8 threads, 9 waits.
    for (int call = 0; call <= QThreadPool::globalInstance()->maxThreadCount(); ++call) {
        qv::AsyncTask::run(&context, [answered] { answered.wait(); }, [] {}, [](const QString&) {});
    }
    // Shared, so the flag is still valid if the pool runs the task only after the wait below has
    // given up.
    auto painted = std::make_shared<std::atomic<bool>>(false);
    QThreadPool::globalInstance()->start([painted] { *painted = true; });
    const bool free = waitUntil([painted] { return painted->load(); });
    // Release the waits before asserting anything: an early return, or waiting for the workers
    // first, would leave them blocked for good.
    answer.set_value();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_TRUE(free) << "the waits held Qt's own pool";
}

}  // namespace
