/*
 * Drives the application window: a stack of pages with the last one added on show, background
 * syncs of the current company, and a window size kept between runs. The constructor puts up a
 * busy bar, and start() must follow to replace it with the main body or the login page. showLogin
 * and showMain clear the whole stack, while pushPage and popPage work on its top. The sync at
 * start and those on activation share foregroundSync, which looks up the company afresh each time.
 * Closing asks the main body first, then stores the size and closes the session.
 */
#include "app/MainWindow.h"

#include "app/accounts/LoginScreen.h"
#include "app/common/AsyncTask.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/RootSession.h"
#include "app/shell/WindowPlacement.h"
#include "base/AppLogger.h"
#include "services/settings/StorageService.h"
#include "services/sync/AppLifecycleObserver.h"
#include "services/sync/SyncJob.h"
#include "services/sync/SyncService.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QStackedWidget>

namespace qv {

namespace {
constexpr const char* kWindowCaller = "QuorvaneApp";
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 800;
}  // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quorvane"));
    setObjectName(QStringLiteral("MainWindow"));
    pages_ = new QStackedWidget(this);
    setCentralWidget(pages_);
    auto* spinner = new QProgressBar;
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(240);
    pages_->addWidget(spinner);
    restoreSize();
}

// Defined here, where AppLifecycleObserver is a complete type: the header only declares it, and
// the unique_ptr must be able to delete it.
MainWindow::~MainWindow() = default;

// A dialog is a window of its own even when it has a parent, so a widget inside one gets nullptr
// too.
MainWindow* MainWindow::of(QWidget* w) {
    return w != nullptr ? qobject_cast<MainWindow*>(w->window()) : nullptr;
}

void MainWindow::start() {
    const RootSession session = RootSession::read();
    registerSyncLifecycle();
    if (session.loggedIn && !session.companyId.empty()) {
        showMain(session.tenantId, session.companyId);
        runOnWorker(foregroundSync);
    } else {
        showLogin();
    }
}

void MainWindow::showLogin() { replaceAll(new LoginScreen); }

void MainWindow::showMain(const std::string& tenantId, const std::string& companyId) {
    replaceAll(new MenuBarLayout(tenantId, companyId));
}

void MainWindow::pushPage(QWidget* page) {
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

QWidget* MainWindow::popPage() {
    // The bottom page stays: with one page left nothing is removed, so the window is not left
    // blank.
    if (pages_->count() < 2) return nullptr;
    QWidget* top = pages_->widget(pages_->count() - 1);
    pages_->removeWidget(top);
    top->hide();
    top->deleteLater();
    pages_->setCurrentIndex(pages_->count() - 1);
    return pages_->currentWidget();
}

QWidget* MainWindow::currentPage() const { return pages_->currentWidget(); }

void MainWindow::replaceAll(QWidget* page) {
    // The page that asked for the change may still be on the stack below us: delete it later.
    while (pages_->count() > 0) {
        QWidget* old = pages_->widget(0);
        // Taking a page out of the stack neither deletes it nor changes its parent, so it is
        // hidden by hand until the event loop deletes it. The removal also lowers the count that
        // ends the loop.
        pages_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

void MainWindow::runOnWorker(std::function<void()> task) {
    AsyncTask::run(qApp, std::move(task), [] {},
                   [](const QString& error) { AppLogger::e("Uncaught Zoned Error", kWindowCaller, error.toStdString()); });
}

void MainWindow::syncInBackground(const std::string& companyId) {
    if (companyId.empty()) return;
    // The id is captured by value, since the caller's string may be gone when the worker runs.
    runOnWorker([companyId] { SyncService().sync(companyId); });
}

void MainWindow::foregroundSync() {
    // Resume syncs the company stored as current, and nothing once the user has logged out;
    // the 30 s throttle keeps a burst of resumes to one sync.
    const std::optional<std::string> companyId = RootSession::companyToSync();
    if (!companyId) return;
    SyncJob::runForegroundSync([id = *companyId] { SyncService().sync(id); });
}

void MainWindow::registerSyncLifecycle() {
    // A second call must not connect again, or each activation would be reported twice.
    if (lifecycle_) return;
    lifecycle_ = std::make_unique<AppLifecycleObserver>(&MainWindow::foregroundSync, &MainWindow::runOnWorker);
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && lifecycle_) lifecycle_->didChangeAppLifecycleState(AppLifecycleState::Resumed);
    });
}

void MainWindow::restoreSize() {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    try {
        width = static_cast<int>(StorageService::getInt("window_width").value_or(kDefaultWidth));
        height = static_cast<int>(StorageService::getInt("window_height").value_or(kDefaultHeight));
    } catch (const std::exception& e) {
        AppLogger::w(std::string("Window size not read: ") + e.what(), kWindowCaller);
    }
    const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    if (shown == nullptr) {
        // With no screen to fit, the size is only clamped: a stored 100 x 9000 becomes 480 x 8000.
        resize(qBound(480, width, 8000), qBound(360, height, 8000));
        return;
    }
    setGeometry(WindowPlacement::place(shown->availableGeometry(), QSize(width, height),
                                       WindowPlacement::assumedFrame()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Closing the window leaves the screen shown as any other way out does.
    if (auto* body = qobject_cast<MenuBarLayout*>(currentPage()); body != nullptr && !body->mayLeaveScreen()) {
        // Refused before anything is written, so a cancelled close stores no size and leaves the
        // session open.
        event->ignore();
        return;
    }
    try {
        StorageService::setInt("window_width", width());
        StorageService::setInt("window_height", height());
    } catch (const std::exception& e) {
        AppLogger::w(std::string("Window size not stored: ") + e.what(), kWindowCaller);
    }
    RootSession::closeSession();
    event->accept();
}

}  // namespace qv
