#pragma once

#include "app/common/AppPaths.h"
#include "app/common/AsyncTask.h"
#include "app/search/BottomSheet.h"
#include "app/shell/GuardedApplication.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "server/ServerApp.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/settings/ConfigService.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "services/sync/SyncJob.h"
#include "services/sync/SyncService.h"
#include "services/update/UpdateSettings.h"
#include "services/workers/WorkerPool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace qv::test {

// The one application object of the test process, guarded as the program's is.
inline QApplication& testApp() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own statics may already be gone, and its teardown would crash.
    static auto* instance = new GuardedApplication(argc, argv);
    return *instance;
}

// A widget test's world: a QApplication, a fresh data folder (preferences, database, logs, key
// file) and the stand-in server in test mode on a free loopback port, which every server client
// of the application talks to. The password-reset code of the test-mode server is kTestOtp.
class AppTestBase : public ::testing::Test {
protected:
    static constexpr const char* kTestOtp = "123456";
    static constexpr const char* kPassword = "secret12@";

    void SetUp() override {
        testApp();
        dataDir_ = std::filesystem::path(::testing::TempDir()) / ("qv-app-" + Uuid::randomV4());
        std::filesystem::create_directories(dataDir_);
        AppLogger::init(dataDir_);
        AppPaths::setDataDir(dataDir_);
        SyncJob::reset();
        preferences_ = std::make_shared<MemoryPreferenceStore>();
        protector_ = std::make_shared<FileKeySecretProtector>(dataDir_ / "key.bin");
        useThisMachine();

        ServerAppOptions options;
        options.store.dbPath = (dataDir_ / "server.db").string();
        options.store.testMode = true;
        adjust(options);
        server_ = std::make_unique<ServerApp>(options);
        port_ = server_->start();
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port_));
        // Document and voucher numbers come from that server, as in the program.
        MiscApi::install(&HttpMiscApi::instance());
        // The automatic update check of every main window asks the stand-in server, never the
        // internet; it has no manifest, so the check fails without a word.
        StorageService::addKey(UpdateSettings::kManifestUrlKey, ServerEndpoint::url("updates/version.json"));
    }

    // For fixtures whose server needs other bounds than its own.
    virtual void adjust(ServerAppOptions&) {}

    void TearDown() override {
        // Workers still running would touch the database and server being removed.
        waitUntil(workersDone, 10000);
        SyncService::stopBackgroundDownloads();
        for (QWidget* w : QApplication::topLevelWidgets()) w->close();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        server_.reset();
        AppDatabase::instance().setPath((dataDir_ / "closed.db").string());
        AppLogger::shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(dataDir_, ignored);
    }

    // Makes this test's machine (its preferences, database and device) the process's again, as
    // after a test has stood in for another machine of the company.
    void useThisMachine() {
        StorageService::install(preferences_, protector_);
        AppDatabase::instance().setPath(AppDatabase::databasePath(dataDir_.string()));
        DeviceContext::setDeviceId("DESKTOP-TEST");
    }

    // Makes `store` this machine's preferences, with the test's own key; `useThisMachine` puts the
    // test's own preferences back.
    void usePreferences(std::shared_ptr<PreferenceStore> store) { StorageService::install(std::move(store), protector_); }

    // Processes events until `done` holds or `ms` pass; answers whether it held.
    static bool waitUntil(const std::function<bool()>& done, int ms = 5000) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms) return false;
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(5);
        }
        return true;
    }

    // Every worker the program started has ended (a background download included) and every
    // screen's has delivered its result.
    static bool workersDone() { return AsyncTask::pending().load() == 0 && WorkerPool::instance().idle(); }

    // Waits until every worker has ended and delivered its result, then lets the events that
    // result posted run: a widget added to a shown layout becomes visible one event later.
    static bool waitForWorkers(int ms = 10000) {
        const bool done = waitUntil(workersDone, ms);
        QApplication::processEvents();
        return done;
    }

    // The first button under `root` whose text is `text` (ampersands ignored); nullptr if none.
    static QAbstractButton* findButton(QWidget* root, const QString& text) {
        for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
            if (b->text().remove(QLatin1Char('&')) == text && b->isVisible()) return b;
        }
        return nullptr;
    }

    static bool clickButton(QWidget* root, const QString& text) {
        QAbstractButton* button = findButton(root, text);
        if (button == nullptr || !button->isEnabled()) return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }

    // The dialog a person has to answer now: a pick sheet that is open (it holds the window under
    // it still itself, not as a Qt modal window), else the modal dialog on top.
    static QDialog* answeredDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* sheet = qobject_cast<BottomSheet*>(widget);
            if (sheet != nullptr && sheet->isVisible()) return sheet;
        }
        return qobject_cast<QDialog*>(QApplication::activeModalWidget());
    }

    // Arranges for `handle` to run on the next modal dialog or pick sheet once it shows (one opened
    // with exec() or run() blocks the test until it is handled). Call it before the action that
    // opens it.
    static void whenModalShows(std::function<void(QDialog*)> handle, int ms = 5000) {
        auto* poll = new QTimer;
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        QObject::connect(poll, &QTimer::timeout, [poll, started, ms, handle = std::move(handle)] {
            QDialog* dialog = answeredDialog();
            if (dialog == nullptr && started->elapsed() < ms) return;
            poll->stop();
            poll->deleteLater();
            if (dialog != nullptr) handle(dialog);
        });
        poll->start(10);
    }

    // Runs `open`, which opens a search sheet of type `Sheet`, types `text` into its search field and
    // picks the first row found (Enter); false when no such sheet showed.
    template <typename Sheet>
    static bool pickFirstFromSheet(const QString& text, const std::function<void()>& open) {
        bool picked = false;
        whenModalShows([&](QDialog* dialog) {
            auto* sheet = dialog->findChild<Sheet*>();
            if (sheet == nullptr) {
                dialog->reject();
                return;
            }
            EXPECT_TRUE(waitUntil([sheet] { return !sheet->state().searching(); }));
            QTest::keyClicks(sheet->searchField(), text);
            EXPECT_TRUE(waitUntil(
                [sheet] { return !sheet->state().searching() && sheet->list()->topLevelItemCount() > 0; }));
            QTest::keyClick(sheet->searchField(), Qt::Key_Return);
            picked = true;
        });
        open();
        return picked;
    }

    // Clicks the button `text` of the next modal dialog, remembering the dialog's text.
    void answerNextDialog(const QString& text) {
        whenModalShows([this, text](QDialog* dialog) {
            lastDialogText_.clear();
            for (QLabel* label : dialog->findChildren<QLabel*>()) lastDialogText_ += label->text() + "\n";
            screenshot(dialog, dialog->objectName().isEmpty() ? QStringLiteral("Dialog") : dialog->objectName());
            if (!clickButton(dialog, text)) dialog->reject();
        });
    }

    // Types into a line edit the way a person does: focus, clear, keys.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, text);
    }

    // With QV_SCREENSHOT_DIR set, saves `widget` as <dir>/<name>.png (name: the screen's class).
    // A screen in a main window of another size is saved a second time, as <name>-1366x768.png,
    // with the window at the common laptop size of 1366x768, and the window is then put back.
    static void screenshot(QWidget* widget, const QString& name) {
        const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
        if (dir.isEmpty() || widget == nullptr) return;
        std::filesystem::create_directories(dir.toStdString());
        const QString stem = QString::fromLocal8Bit(dir) + QLatin1Char('/') + name;
        QApplication::processEvents();
        widget->grab().save(stem + QStringLiteral(".png"));
        QWidget* window = widget->window();
        const QSize laptop(1366, 768);
        if (qobject_cast<QDialog*>(window) != nullptr || !window->isVisible() || window->size() == laptop) return;
        const QSize size = window->size();
        window->resize(laptop);
        QApplication::processEvents();
        widget->grab().save(stem + QStringLiteral("-1366x768.png"));
        window->resize(size);
        QApplication::processEvents();
    }

    // With QV_SCREENSHOT_DIR set, saves a modal `dialog` as a person meets it, drawn centred over its
    // dimmed window: <name>.png at the window's size and <name>-1366x768.png at the laptop size.
    static void screenshotOverWindow(QDialog* dialog, const QString& name) {
        const QByteArray dir = qgetenv("QV_SCREENSHOT_DIR");
        if (dir.isEmpty() || dialog == nullptr || dialog->parentWidget() == nullptr) return;
        std::filesystem::create_directories(dir.toStdString());
        const QString stem = QString::fromLocal8Bit(dir) + QLatin1Char('/') + name;
        QWidget* window = dialog->parentWidget()->window();
        const QSize size = window->size();
        for (const QSize& at : {size, QSize(1366, 768)}) {
            window->resize(at);
            QApplication::processEvents();
            QPixmap picture = window->grab();
            const QPixmap question = dialog->grab();
            QPainter painter(&picture);
            painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
            painter.drawPixmap((picture.width() - question.width()) / 2, (picture.height() - question.height()) / 2,
                               question);
            painter.end();
            picture.save(stem + (at == size ? QString() : QStringLiteral("-1366x768")) + QStringLiteral(".png"));
        }
        window->resize(size);
        QApplication::processEvents();
    }

    static void screenshot(QWidget* widget) {
        if (widget != nullptr) screenshot(widget, QString::fromLatin1(widget->metaObject()->className()).section(QStringLiteral("::"), -1));
    }

    // Points every server client at a loopback port nobody listens on (a server that is down), or
    // back at the stand-in server.
    void setServerReachable(bool reachable) {
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(reachable ? port_ : 1));
    }

    // Makes the server answer the next `count` calls of `path` (e.g. "/quorvane/auth/login") with
    // `status`.
    void injectFailure(const std::string& path, int status, int count = 1) {
        httplib::Client client("127.0.0.1", port_);
        const Json body{{"path", path}, {"status", status}, {"count", count}};
        auto result = client.Post("/quorvane/test/fail", body.dump(), "application/json");
        ASSERT_TRUE(result && result->status == 200) << "failure not injected";
    }

    // An account made straight through the sign-up client (its organisation is stored here).
    static void signUpDirectly(const std::string& email, const std::string& mobile, const std::string& name) {
        SignupApi::instance().signUpAccount(email, mobile, name, kPassword);
    }

    std::filesystem::path dataDir() const { return dataDir_; }
    MemoryPreferenceStore& preferences() { return *preferences_; }
    ServerApp& server() { return *server_; }
    QString lastDialogText_;

private:
    std::filesystem::path dataDir_;
    std::shared_ptr<MemoryPreferenceStore> preferences_;
    std::shared_ptr<FileKeySecretProtector> protector_;
    std::unique_ptr<ServerApp> server_;
    int port_ = 0;
};

}  // namespace qv::test
