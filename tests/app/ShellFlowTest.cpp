#include "app/MainWindow.h"
#include "app/accounts/AccountIcons.h"
#include "app/accounts/LoginScreen.h"
#include "app/accounts/PasswordRule.h"
#include "app/accounts/ResetPasswordScreen.h"
#include "app/accounts/SignupScreen.h"
#include "app/common/LabeledTextField.h"
#include "app/common/ProgressDialog.h"
#include "app/common/SnackBar.h"
#include "app/company/CompanyDialog.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/invoices/InvoiceScreen.h"
#include "app/settings/GeneralSettingsScreen.h"
#include "app/sync/SyncScreen.h"
#include "app/shell/MenuBarLayout.h"
#include "app/shell/MenuBarLayoutState.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/shell/ProgramRun.h"
#include "app/shell/Sidebar.h"
#include "db/AppDatabase.h"
#include "services/clients/CurlHttpClient.h"
#include "services/clients/NetworkError.h"
#include "services/clients/NetworkUtil.h"
#include "services/settings/SyncState.h"
#include "support/HeldHashes.h"
#include "support/SilentServer.h"

#include "../services/SyncTestSupport.h"
#include "AppTestBase.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QThread>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace {

using qv::MainWindow;
using qv::MenuBarLayout;

class ShellFlowTest : public qv::test::AppTestBase {
protected:
    static qv::LabeledTextField* field(QWidget* page, const QString& label) {
        for (auto* f : page->findChildren<qv::LabeledTextField*>()) {
            if (f->label() == label) return f;
        }
        ADD_FAILURE() << "no field " << label.toStdString();
        return nullptr;
    }

    static void fill(QWidget* page, const QString& label, const QString& text) {
        if (auto* f = field(page, label)) {
            if (auto* edit = qobject_cast<QLineEdit*>(f->editor())) {
                typeInto(edit, text);
            } else {
                f->setText(text);
            }
        }
    }

    // Clicks the eye at the end of `eyeField` twice: the first click shows the text of every one of
    // `fields`, the second hides it again, and the eye is struck through exactly while the texts are
    // hidden (`crossedWhileHidden`) or exactly while they show. Saves the page in both states.
    static void expectEyeToggles(QWidget* page, const QString& eyeField, const QStringList& fields,
                                 bool crossedWhileHidden, const QString& shot) {
        auto* holder = qobject_cast<QLineEdit*>(field(page, eyeField)->editor());
        ASSERT_NE(holder, nullptr);
        QToolButton* eye = nullptr;
        for (auto* button : holder->findChildren<QToolButton*>()) {
            if (button->defaultAction() != nullptr && button->defaultAction()->objectName() == "passwordEye") eye = button;
        }
        ASSERT_NE(eye, nullptr) << "no eye at the end of " << eyeField.toStdString();
        const auto picture = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
        for (int click = 0; click < 3; ++click) {
            if (click > 0) QTest::mouseClick(eye, Qt::LeftButton);
            const bool shown = click == 1;
            const std::string state = shown ? "shown" : "hidden";
            for (const QString& label : fields) {
                auto* edit = qobject_cast<QLineEdit*>(field(page, label)->editor());
                EXPECT_EQ(edit->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password) << label.toStdString() << " " << state;
            }
            EXPECT_EQ(picture(eye->icon()), picture(qv::AccountIcons::eye(shown != crossedWhileHidden))) << state;
            if (click < 2) screenshot(page, shot + QStringLiteral("-") + QString::fromStdString(state));
        }
    }

    template <typename Page>
    Page* waitForPage(MainWindow& window, int ms = 10000) {
        Page* page = nullptr;
        waitUntil([&] { return (page = qobject_cast<Page*>(window.currentPage())) != nullptr && page->isVisible(); }, ms);
        return page;
    }

    MenuBarLayout* waitForMain(MainWindow& window) {
        auto* main = waitForPage<MenuBarLayout>(window);
        if (main == nullptr) return nullptr;
        EXPECT_TRUE(waitUntil([&] { return main->isSettled() && qv::AsyncTask::pending() == 0; }, 15000));
        return main;
    }

    MenuBarLayout* logIn(MainWindow& window, const QString& username, const QString& password, bool remember = false) {
        auto* login = waitForPage<qv::LoginScreen>(window);
        if (login == nullptr) return nullptr;
        fill(login, QStringLiteral("Username"), username);
        fill(login, QStringLiteral("Password"), password);
        if (remember) login->findChild<QCheckBox*>()->setChecked(true);
        EXPECT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        return waitForMain(window);
    }

    static QString contentName(MenuBarLayout* main) {
        if (qobject_cast<qv::DashboardScreen*>(main->contentScreen()) != nullptr) return QStringLiteral("Dashboard");
        auto* placeholder = qobject_cast<qv::PlaceholderScreen*>(main->contentScreen());
        return placeholder != nullptr ? placeholder->screenName() : QString();
    }

    void openWindow(MainWindow& window) {
        window.resize(1200, 780);
        window.show();
        window.start();
    }
};

// A point where a worker waits while a test holds it, so the test acts while the worker is there.
class Gate {
public:
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Where the worker may be held.
    void pass() {
        std::unique_lock lock(mutex_);
        ++reached_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !holding_; });
    }
    // Whether a worker has got here.
    bool reached() {
        std::lock_guard lock(mutex_);
        return reached_ > 0;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int reached_ = 0;
    bool holding_ = false;
};

// What the desktop sends, counted as each call starts. The answer to the next call of a chosen path
// can be held at `held` on its way back, as a slow download's is.
class CountedCalls : public qv::HttpClient {
public:
    CountedCalls() { qv::HttpClient::install(this); }
    ~CountedCalls() override {
        held.release();
        qv::HttpClient::install(nullptr);
    }
    CountedCalls(const CountedCalls&) = delete;
    CountedCalls& operator=(const CountedCalls&) = delete;

    qv::HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                          std::optional<std::chrono::milliseconds> timeout) override {
        ++started_;
        qv::HttpResponse reply = real_.post(url, headers, body, timeout);
        if (const std::optional<bool> cut = holdsAnswerTo(url)) {
            heldStatus_ = reply.status;
            held.pass();
            if (*cut) throw qv::NetworkError("The connection was cut before the answer came");
        }
        return reply;
    }
    int started() const { return started_; }
    int heldStatus() const { return heldStatus_; }
    // Holds the answer of the next call whose address holds `path` at `held` until released; with
    // `cut`, the connection fails then instead of bringing the answer.
    void holdAnswer(const std::string& path, bool cut = false) {
        std::lock_guard lock(mutex_);
        heldPath_ = path;
        cutHeld_ = cut;
        held.hold();
    }

    Gate held;

private:
    // Whether the answer to `url` is held, and if so whether its connection is then cut.
    std::optional<bool> holdsAnswerTo(const std::string& url) {
        std::lock_guard lock(mutex_);
        if (heldPath_.empty() || url.find(heldPath_) == std::string::npos) return std::nullopt;
        heldPath_.clear();
        return cutHeld_;
    }

    qv::CurlHttpClient real_;
    std::atomic<int> started_{0};
    std::atomic<int> heldStatus_{0};
    std::mutex mutex_;
    std::string heldPath_;
    bool cutHeld_ = false;
};

// The reachability check a sign-in makes before its first call, held at `gate`.
class HeldReachability {
public:
    HeldReachability() {
        gate.hold();
        qv::NetworkUtil::install([this] {
            gate.pass();
            return true;
        });
    }
    ~HeldReachability() {
        gate.release();
        qv::NetworkUtil::install({});
    }
    HeldReachability(const HeldReachability&) = delete;
    HeldReachability& operator=(const HeldReachability&) = delete;

    Gate gate;
};

// The test's preferences, where the reads of a company's pull position (the first thing a sign-in
// reads once its session is stored) wait at `gate`.
class HeldPullPosition : public qv::PreferenceStore {
public:
    explicit HeldPullPosition(qv::PreferenceStore& inner) : inner_(inner) { gate.hold(); }

    std::optional<std::string> getString(const std::string& key) const override { return inner_.getString(key); }
    void setString(const std::string& key, const std::string& value) override { inner_.setString(key, value); }
    std::optional<bool> getBool(const std::string& key) const override { return inner_.getBool(key); }
    void setBool(const std::string& key, bool value) override { inner_.setBool(key, value); }
    std::optional<std::int64_t> getInt(const std::string& key) const override {
        if (key.rfind("sync:lastPulledAt:", 0) == 0) gate.pass();
        return inner_.getInt(key);
    }
    void setInt(const std::string& key, std::int64_t value) override { inner_.setInt(key, value); }
    void remove(const std::string& key) override { inner_.remove(key); }

    mutable Gate gate;

private:
    qv::PreferenceStore& inner_;
};

// The session keys a sign-in stores; none may stay after a sign-in that was left.
bool anySessionKeyStored() {
    for (const char* key : {"user_token", "remember_me", "user_id", "company_id"}) {
        if (qv::StorageService::getKey(key).has_value()) return true;
    }
    return false;
}

// The server has room for one password hash, which a sign-in held in its hash takes: past it, a
// sign-in is told 503 with a time to come back.
class BusySignInTest : public ShellFlowTest {
protected:
    void adjust(qv::ServerAppOptions& options) override {
        options.store.maxHashesAtOnce = 1;
        options.store.whileHashing = hashes_.hook();
    }
    void TearDown() override {
        release();
        if (holder_.joinable()) holder_.join();
        ShellFlowTest::TearDown();
    }

    void holdTheHash() {
        hashes_.hold(true);
        holder_ = std::thread([port = server().port()] {
            httplib::Client client("127.0.0.1", port);
            // The server may still keep the place of a sign-in from this address that it told to
            // wait: the holder comes back as told until the hash is its own.
            for (int tries = 0; tries < 30; ++tries) {
                const auto reply = client.Post("/quorvane/auth/login",
                                               R"({"username":"other@example.com","password":"guess12@"})", "application/json");
                if (!reply || reply->status != 503) return;
                std::this_thread::sleep_for(std::chrono::seconds(1));
            }
        });
        ASSERT_TRUE(hashes_.reach(1)) << "the hash was never taken";
    }
    void release() { hashes_.hold(false); }

    // An account made on another machine: this one has never pulled its company, so its first
    // sign-in here downloads it.
    void signUpElsewhere(const std::string& email, const std::string& mobile, const std::string& name) {
        {
            qv::test::SyncMachine signedUpOn("DESKTOP-SIGNUP");
            signUpDirectly(email, mobile, name);
        }
        useThisMachine();
    }

    // Fills the login page of `window` and presses LOGIN while the hash is held; the note the
    // page shows once the server has said it is busy.
    QLabel* signInWhileBusy(MainWindow& window, const QString& username) {
        auto* login = waitForPage<qv::LoginScreen>(window);
        if (login == nullptr) return nullptr;
        holdTheHash();
        fill(login, QStringLiteral("Username"), username);
        fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
        EXPECT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        auto* note = login->findChild<QLabel*>(QStringLiteral("busyNote"));
        if (note == nullptr || !waitUntil([note] { return note->isVisible(); }, 10000)) return nullptr;
        return note;
    }

    // Fills the login page of `window` and presses LOGIN while the server holds the sign-in's
    // hash and so says nothing; the note the page shows while it waits.
    QLabel* signInWhileSilent(MainWindow& window, const QString& username) {
        auto* login = waitForPage<qv::LoginScreen>(window);
        if (login == nullptr) return nullptr;
        hashes_.hold(true);
        fill(login, QStringLiteral("Username"), username);
        fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
        EXPECT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        EXPECT_TRUE(hashes_.reach(1)) << "the sign-in never reached the server";
        auto* note = login->findChild<QLabel*>(QStringLiteral("busyNote"));
        if (note == nullptr || !waitUntil([note] { return note->isVisible(); }, 5000)) return nullptr;
        return note;
    }

    // The modifier a key of the keypad comes with.
    static Qt::KeyboardModifiers padOf(Qt::Key enter) { return enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier; }

    // `enter` (Return or the keypad's Enter) held down on the focused widget: one press, then the
    // keyboard's repeats, each to whatever has the focus by then, and the release.
    static void holdEnter(Qt::Key enter) {
        QTest::keyPress(QApplication::focusWidget(), enter, padOf(enter));
        for (int repeat = 0; repeat < 3; ++repeat) {
            QTest::qWait(35);
            QKeyEvent again(QEvent::KeyPress, enter, padOf(enter), QStringLiteral("\r"), true);
            QApplication::sendEvent(QApplication::focusWidget(), &again);
        }
        QTest::qWait(35);
        QTest::keyRelease(QApplication::focusWidget(), enter, padOf(enter));
    }

    qv::HeldHashes hashes_;
    std::thread holder_;
};

TEST_F(BusySignInTest, TheLoginSaysTheServerIsBusyWaitsAsToldAndGetsIn) {
    signUpDirectly("esha@example.com", "9876500011", "Esha");
    MainWindow window;
    openWindow(window);
    QLabel* note = signInWhileBusy(window, QStringLiteral("esha@example.com"));
    ASSERT_NE(note, nullptr) << "the login never said the server was busy";
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("The server is busy; trying again in 1 s (waiting 0:"))) << note->text().toStdString();
    screenshot(window.currentPage(), QStringLiteral("LoginScreen-busy"));
    release();
    ASSERT_NE(waitForMain(window), nullptr) << "no second try after the wait";
}

// Still told to wait, the login tries again for some twenty seconds; once its window is gone it
// tries no more.
TEST_F(BusySignInTest, ALoginWaitingForTheServerEndsWithItsWindow) {
    signUpDirectly("farah@example.com", "9876500012", "Farah");
    {
        MainWindow window;
        openWindow(window);
        ASSERT_NE(signInWhileBusy(window, QStringLiteral("farah@example.com")), nullptr);
    }
    EXPECT_TRUE(waitUntil([] { return qv::AsyncTask::pending() == 0; }, 8000)) << "the login went on waiting";
}

// A person who no longer wants to wait stops from the keyboard, whether the server said it is
// busy or says nothing at all: the note and Stop show within a few seconds, the login ends its
// wait at once, stays on its page without signing in, and signs in with Enter once the server
// has room. A held Enter, Return or the keypad's, stops once; its repeats start nothing. The
// button that has the focus shows it, however it got there.
TEST_F(BusySignInTest, ALoginWaitingForTheServerIsStoppedFromTheKeyboard) {
    signUpDirectly("gita@example.com", "9876500013", "Gita");
    struct Case {
        const char* name;
        bool silent;
        Qt::Key enter;
    };
    const Case cases[] = {
        {"a silent server, Return held", true, Qt::Key_Return},
        {"a busy server, the keypad's Enter held", false, Qt::Key_Enter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool silent = c.silent;
        qv::StorageService::logout();
        CountedCalls calls;
        MainWindow window;
        window.resize(1366, 768);
        window.show();
        window.start();
        QLabel* note = silent ? signInWhileSilent(window, QStringLiteral("gita@example.com"))
                              : signInWhileBusy(window, QStringLiteral("gita@example.com"));
        ASSERT_NE(note, nullptr) << "the login never said it was waiting";
        auto* login = qobject_cast<qv::LoginScreen*>(window.currentPage());
        ASSERT_NE(login, nullptr);
        auto* stop = login->findChild<QPushButton*>(QStringLiteral("stopWaiting"));
        ASSERT_NE(stop, nullptr) << "nothing to stop the wait with";
        ASSERT_TRUE(waitUntil([stop] { return stop->isVisible(); }, 5000));
        QWidget* password = field(login, QStringLiteral("Password"))->editor();
        const auto focusShows = [password](QWidget* button) {
            button->setFocus();
            const QImage focused = button->grab().toImage();
            password->setFocus();
            return focused != button->grab().toImage();
        };
        EXPECT_TRUE(focusShows(stop)) << "Stop looks the same with the focus";
        screenshot(&window, silent ? QStringLiteral("LoginScreen-silent") : QStringLiteral("LoginScreen-waiting"));
        for (int tab = 0; tab < 10 && QApplication::focusWidget() != stop && QApplication::focusWidget() != nullptr; ++tab) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), stop) << "Stop is not reached with Tab";
        const int sent = calls.started();
        holdEnter(c.enter);
        EXPECT_FALSE(note->isVisible());
        EXPECT_FALSE(stop->isVisible());
        release();
        if (holder_.joinable()) holder_.join();
        EXPECT_TRUE(waitForWorkers(8000)) << "the login went on waiting";
        EXPECT_EQ(calls.started(), sent) << "the held Enter signed in again";
        EXPECT_EQ(window.currentPage(), login) << "signed in after the person stopped";
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        auto* loginButton = findButton(login, QStringLiteral("LOGIN"));
        ASSERT_NE(loginButton, nullptr) << "LOGIN still busy";
        EXPECT_TRUE(focus == loginButton || focus == password) << "the focus went to " << focus->metaObject()->className();
        EXPECT_TRUE(focusShows(loginButton)) << "LOGIN looks the same with the focus";
        focus->setFocus();
        QTest::keyClick(focus, c.enter, padOf(c.enter));
        ASSERT_NE(waitForMain(window), nullptr) << "Enter did not sign in";
        qv::SyncService::stopBackgroundDownloads();
    }
}

// Leaving the login page ends its sign-in wherever it is: not yet begun, the first call still held
// by the server, the wait after the server said it was busy, the answer come but not yet heard by
// the page, the session stored, or the first download of the company on its way. The session
// goes with it, Remember Me or not; what the server answers next signs nobody in, downloads
// nothing, and no call follows.
TEST_F(BusySignInTest, LeavingTheLoginPageEndsTheSignInAtAnyStage) {
    signUpElsewhere("hema@example.com", "9876500014", "Hema");
    enum class Stage { NotBegun, BeforeAnswer, ToldToWait, Answered, SessionStored, FirstDownload };
    struct Case {
        const char* name;
        Stage stage;
        // The link or button that leaves the page; none to close the window.
        QString way;
        bool remember;
    };
    const QString forgot = QStringLiteral("Forgot Password?");
    const QString signUp = QStringLiteral("Sign Up");
    const QString stop = QStringLiteral("Stop");
    const Case cases[] = {
        {"Forgot Password? at once", Stage::NotBegun, forgot, false},
        {"the window closed at once", Stage::NotBegun, QString(), true},
        {"Forgot Password? before any answer", Stage::BeforeAnswer, forgot, false},
        {"Sign Up before any answer", Stage::BeforeAnswer, signUp, false},
        {"the window closed before any answer", Stage::BeforeAnswer, QString(), false},
        {"Sign Up once answered, before the page heard it", Stage::Answered, signUp, true},
        {"Forgot Password? with the session stored", Stage::SessionStored, forgot, false},
        {"the window closed with the session stored, remembered", Stage::SessionStored, QString(), true},
        {"Forgot Password? during the first download", Stage::FirstDownload, forgot, false},
        {"Stop during the first download", Stage::FirstDownload, stop, true},
        {"the window closed during the first download, remembered", Stage::FirstDownload, QString(), true},
        // Last: the server keeps a place in line a while for a sign-in it told to wait, and tells
        // the next ones from this address to wait meanwhile.
        {"Forgot Password? while told to wait", Stage::ToldToWait, forgot, false},
        {"Sign Up while told to wait", Stage::ToldToWait, signUp, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useThisMachine();
        qv::StorageService::logout();
        CountedCalls calls;
        std::optional<HeldReachability> reachability;
        std::shared_ptr<HeldPullPosition> pullPosition;
        auto window = std::make_unique<MainWindow>();
        openWindow(*window);
        auto* login = waitForPage<qv::LoginScreen>(*window);
        ASSERT_NE(login, nullptr);
        login->findChild<QCheckBox*>()->setChecked(c.remember);
        if (c.stage == Stage::ToldToWait) {
            ASSERT_NE(signInWhileBusy(*window, QStringLiteral("hema@example.com")), nullptr);
        } else {
            if (c.stage == Stage::NotBegun) reachability.emplace();
            if (c.stage == Stage::BeforeAnswer) hashes_.hold(true);  // the sign-in's own hash waits in the server
            if (c.stage == Stage::SessionStored) {
                pullPosition = std::make_shared<HeldPullPosition>(preferences());
                usePreferences(pullPosition);
            }
            if (c.stage == Stage::Answered) calls.holdAnswer("auth/login");
            if (c.stage == Stage::FirstDownload) calls.holdAnswer("sync/full/bootstrap");
            fill(login, QStringLiteral("Username"), QStringLiteral("hema@example.com"));
            fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
            ASSERT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        }
        switch (c.stage) {
        case Stage::NotBegun:
            ASSERT_TRUE(waitUntil([&] { return reachability->gate.reached(); }, 10000)) << "the sign-in never began";
            break;
        case Stage::BeforeAnswer:
            ASSERT_TRUE(hashes_.reach(1)) << "the sign-in never reached the server";
            break;
        case Stage::ToldToWait:
            break;
        case Stage::Answered:
            ASSERT_TRUE(waitUntil([&] { return calls.held.reached(); }, 10000)) << "the server never answered";
            ASSERT_EQ(calls.heldStatus(), 200) << "the server did not take the sign-in";
            break;
        case Stage::SessionStored:
            ASSERT_TRUE(waitUntil([&] { return pullPosition->gate.reached(); }, 10000)) << "no session stored";
            ASSERT_TRUE(qv::StorageService::getKey("user_token").has_value());
            break;
        case Stage::FirstDownload:
            ASSERT_TRUE(waitUntil([&] { return calls.held.reached(); }, 10000)) << "no first download";
            break;
        }
        const int startedBeforeLeaving = calls.started();
        if (c.way.isEmpty()) {
            // As the program ends once its window is closed: the page goes with it, and no answer
            // comes back to it.
            window->close();
            window.reset();
        } else {
            if (c.way == stop) {
                ASSERT_TRUE(waitUntil([&] { return findButton(login, stop) != nullptr; }, 5000)) << "no Stop";
            }
            // Pressed at once, before the page hears of anything that has come meanwhile.
            QAbstractButton* leave = findButton(login, c.way);
            ASSERT_NE(leave, nullptr);
            leave->click();
        }
        if (reachability) reachability->gate.release();
        if (pullPosition) pullPosition->gate.release();
        calls.held.release();
        release();
        if (holder_.joinable()) holder_.join();
        ASSERT_TRUE(waitForWorkers(20000)) << "the sign-in went on";
        EXPECT_EQ(calls.started(), startedBeforeLeaving) << "called the server after the page was left";
        EXPECT_FALSE(anySessionKeyStored());
        if (!window) continue;
        EXPECT_EQ(qobject_cast<MenuBarLayout*>(window->currentPage()), nullptr) << "signed in after the page was left";
        if (c.way == stop) {
            EXPECT_EQ(window->currentPage(), login);
        } else {
            EXPECT_NE(qobject_cast<qv::LoginScreen*>(window->currentPage()), login);
        }
    }
    useThisMachine();
}

// A sign-in left during its first download, then another from the same page, right or wrong,
// as the same person or another, left at once or not: signed in exactly when the last sign-in
// was right and not left, whatever the left one's download does after.
TEST_F(BusySignInTest, ASignInAfterALeftOneSignsInExactlyWhenItIsNotLeft) {
    signUpElsewhere("hema@example.com", "9876500014", "Hema");
    signUpElsewhere("indu@example.com", "9876500015", "Indu");
    struct Case {
        const char* name;
        QString username;
        QString password;
        bool leftAtOnce;
        bool signedIn;
    };
    const QString hema = QStringLiteral("hema@example.com");
    const QString indu = QStringLiteral("indu@example.com");
    const QString right = QString::fromLatin1(kPassword);
    const QString wrong = QStringLiteral("wrong12@x");
    const Case cases[] = {
        {"the same person", hema, right, false, true},
        {"the same person, left at once", hema, right, true, false},
        {"another person", indu, right, false, true},
        {"another person, left at once", indu, right, true, false},
        {"a wrong password", hema, wrong, false, false},
        {"a wrong password, left at once", indu, wrong, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A machine of its own: the first sign-in downloads the company whatever the last case did.
        qv::test::SyncMachine machine("DESKTOP-TEST");
        CountedCalls calls;
        calls.holdAnswer("sync/full/bootstrap");
        MainWindow window;
        openWindow(window);
        auto* login = waitForPage<qv::LoginScreen>(window);
        ASSERT_NE(login, nullptr);
        login->findChild<QCheckBox*>()->setChecked(true);
        fill(login, QStringLiteral("Username"), hema);
        fill(login, QStringLiteral("Password"), right);
        ASSERT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        ASSERT_TRUE(waitUntil([&] { return calls.held.reached(); }, 10000)) << "no first download";
        ASSERT_TRUE(clickButton(login, QStringLiteral("Forgot Password?")));
        ASSERT_EQ(window.popPage(), login);
        ASSERT_TRUE(waitUntil([login] { return login->isVisible(); }));

        fill(login, QStringLiteral("Username"), c.username);
        fill(login, QStringLiteral("Password"), c.password);
        std::optional<HeldReachability> reachability;
        if (c.leftAtOnce) reachability.emplace();
        if (!c.leftAtOnce && !c.signedIn) whenModalShows([](QDialog* refusal) { refusal->accept(); }, 10000);
        ASSERT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
        const int startedBeforeLeaving = calls.started();
        if (c.leftAtOnce) {
            ASSERT_TRUE(waitUntil([&] { return reachability->gate.reached(); }, 10000)) << "the sign-in never began";
            ASSERT_TRUE(clickButton(login, QStringLiteral("Sign Up")));
            reachability->gate.release();
        }
        calls.held.release();
        if (c.signedIn) {
            ASSERT_NE(waitForMain(window), nullptr) << "not signed in";
        } else {
            ASSERT_TRUE(waitForWorkers(20000));
            EXPECT_EQ(qobject_cast<MenuBarLayout*>(window.currentPage()), nullptr) << "signed in";
        }
        EXPECT_EQ(anySessionKeyStored(), c.signedIn);
        if (c.leftAtOnce) {
            EXPECT_EQ(calls.started(), startedBeforeLeaving) << "called the server after the page was left";
        }
        if (c.signedIn) {
            EXPECT_TRUE(qv::StorageService::isLoggedIn()) << "not remembered";
            qv::SyncService::stopBackgroundDownloads();
        }
    }
    useThisMachine();
}

// A sign-in left during its first download, whose download then fails once a newer sign-in from
// the same page has stored its session: the failure is the left one's own and takes nothing from
// the newer sign-in, which signs in.
TEST_F(BusySignInTest, ALeftSignInsFailingDownloadLeavesTheNewerSignInsSession) {
    signUpElsewhere("hema@example.com", "9876500014", "Hema");
    CountedCalls calls;
    calls.holdAnswer("sync/full/bootstrap", true);
    MainWindow window;
    openWindow(window);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    const auto signIn = [&] {
        fill(login, QStringLiteral("Username"), QStringLiteral("hema@example.com"));
        fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
        return clickButton(login, QStringLiteral("LOGIN"));
    };
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return calls.held.reached(); }, 10000)) << "no first download";
    ASSERT_TRUE(clickButton(login, QStringLiteral("Forgot Password?")));
    ASSERT_EQ(window.popPage(), login);
    ASSERT_TRUE(waitUntil([login] { return login->isVisible(); }));

    auto pullPosition = std::make_shared<HeldPullPosition>(preferences());
    usePreferences(pullPosition);
    ASSERT_TRUE(signIn());
    ASSERT_TRUE(waitUntil([&] { return pullPosition->gate.reached(); }, 10000)) << "no session stored";
    calls.held.release();
    // The left sign-in's failure is heard while the newer one still waits for its download.
    ASSERT_TRUE(waitUntil([] { return qv::AsyncTask::pending() == 1; }, 10000)) << "the left download never failed";
    pullPosition->gate.release();
    ASSERT_NE(waitForMain(window), nullptr) << "the newer sign-in did not sign in";
    EXPECT_TRUE(qv::StorageService::getKey("user_token").has_value()) << "the newer session was removed";
    qv::SyncService::stopBackgroundDownloads();
    useThisMachine();
}

// The program's end, run in a child process of its own: it ends the process's server calls for good.
class ProgramEndDeathTest : public ShellFlowTest {
protected:
    // The program's window, once its run has shown it.
    static MainWindow* programWindow() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* window = qobject_cast<MainWindow*>(widget)) return window;
        }
        return nullptr;
    }

    // In the program's own run, a sign-in and two calls of its workers wait at once on a server
    // that never answers, then the window closes; ends the process, with success only when the
    // three were held at once and the run ended within `bound` of the window closing.
    void closeWithCallsHeldAndExit(std::chrono::steady_clock::duration bound) {
        qv::test::SilentServer silent;
        qv::ServerEndpoint::setBaseUrl(silent.origin);
        bool held = false;
        std::chrono::steady_clock::time_point closed;
        QTimer::singleShot(0, [&] {
            MainWindow* window = programWindow();
            auto* login = window != nullptr ? waitForPage<qv::LoginScreen>(*window) : nullptr;
            if (login == nullptr) {
                QApplication::quit();
                return;
            }
            fill(login, QStringLiteral("Username"), QStringLiteral("ira@example.com"));
            fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
            held = clickButton(login, QStringLiteral("LOGIN")) && silent.takeCall();
            for (int call = 0; call < 2; ++call) {
                qv::AsyncTask::run(
                    window, [to = silent.origin + "/x"] { qv::HttpClient::instance().post(to, {}, "{}", std::nullopt); },
                    [] {}, [](const QString&) {});
            }
            held = held && silent.takeCall() && silent.takeCall();
            closed = std::chrono::steady_clock::now();
            window->close();
        });
        qv::ProgramRun::untilWindowCloses();
        const auto took = std::chrono::steady_clock::now() - closed;
        std::fprintf(stderr, "three calls held at once: %s; ended %lld ms after the window closed\n", held ? "yes" : "no",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
        std::_Exit(held && took < bound ? 0 : 1);
    }
};

// Closing the window ends the program at once, however many calls a silent server keeps waiting:
// each held call has a thread of its own (the third waits behind none), and each ends as the
// program does rather than at its time limit (half a minute for the sign-in, a minute's stall for
// the others). The bound only tells a hang from an end: a sound end takes about a second.
TEST_F(ProgramEndDeathTest, ClosingTheWindowWithCallsHeldEndsTheProgramAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(closeWithCallsHeldAndExit(std::chrono::seconds(10)), ::testing::ExitedWithCode(0), "");
}

TEST_F(ShellFlowTest, SignUpSignInAndLandOnTheSeededCompanysDashboard) {
    MainWindow window;
    openWindow(window);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    fill(login, QStringLiteral("Username"), QStringLiteral("asha@example.com"));
    fill(login, QStringLiteral("Password"), QStringLiteral("typed 12@"));
    expectEyeToggles(login, QStringLiteral("Password"), {QStringLiteral("Password")}, true,
                     QStringLiteral("LoginScreen-password"));
    ASSERT_TRUE(clickButton(login, QStringLiteral("Sign Up")));
    auto* signup = waitForPage<qv::SignupScreen>(window);
    ASSERT_NE(signup, nullptr);

    // A weak password and a short mobile number are refused before anything is sent.
    fill(signup, QStringLiteral("Your Name"), QStringLiteral("Asha Rao"));
    fill(signup, QStringLiteral("Email"), QStringLiteral(" asha@example.com "));
    fill(signup, QStringLiteral("Mobile"), QStringLiteral("98765x43210"));
    fill(signup, QStringLiteral("Password"), QStringLiteral("abcdefgh"));
    EXPECT_EQ(field(signup, QStringLiteral("Mobile"))->text(), QStringLiteral("9876543210"));  // letters dropped
    ASSERT_TRUE(clickButton(signup, QStringLiteral("SIGN UP")));
    EXPECT_EQ(qv::SnackBar::current(signup), qv::PasswordRule::message());
    screenshot(signup);

    fill(signup, QStringLiteral("Password"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(clickButton(signup, QStringLiteral("SIGN UP")));
    login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(qv::SnackBar::current(login), QStringLiteral("Signup successful. Please login."));

    MenuBarLayout* main = logIn(window, QStringLiteral("asha@example.com"), QString::fromLatin1(kPassword), true);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(main->selectedCompany().has_value());
    EXPECT_EQ(main->companies().size(), 1U);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));
    EXPECT_EQ(main->selectedMenuLabel(), QStringLiteral("Dashboard"));
    ASSERT_FALSE(main->years().empty());
    EXPECT_GE(main->selectedYearIndex(), 0);
    EXPECT_TRUE(qv::StorageService::getKey("selectedFyId").has_value());
    EXPECT_TRUE(qv::StorageService::isLoggedIn());  // remembered
    screenshot(main);

    // The sidebar shows the chosen screen and keeps the entry highlighted; an editor's
    // changeScreen leaves the highlight alone.
    main->chooseMenu(QStringLiteral("Sale Invoice"));
    EXPECT_NE(qobject_cast<qv::InvoiceScreen*>(main->contentScreen()), nullptr);
    // The entry shown is highlighted where it can be seen: its closed group opens for it.
    auto* sidebar = main->findChild<qv::Sidebar*>();
    ASSERT_NE(sidebar, nullptr);
    QTreeWidgetItem* current = sidebar->menu()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->text(0), QStringLiteral("Sale Invoice"));
    EXPECT_TRUE(current->isSelected());
    ASSERT_NE(current->parent(), nullptr);
    EXPECT_TRUE(current->parent()->isExpanded());
    // Collapsed, the header keeps only the logo and the arrow; expanded, the company again.
    auto* header = main->findChild<QToolButton*>(QStringLiteral("companyHeader"));
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(header->text().startsWith(QString::fromStdString(main->selectedCompany()->companyName)));
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(sidebar->isCollapsed());
    EXPECT_EQ(header->text(), QString());
    // Collapsed, groups and entries show their icons only, the labels as tooltips; at a laptop's
    // 1366x768 as in a small window, neither state scrolls the menu sideways, where it cut off
    // the labels' first letters behind a scroll bar.
    current = sidebar->menu()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->toolTip(0), QStringLiteral("Sale Invoice"));
    ASSERT_NE(current->parent(), nullptr);
    for (const QTreeWidgetItem* item : {current, current->parent()}) {
        EXPECT_EQ(item->text(0), QString()) << item->toolTip(0).toStdString();
    }
    screenshot(main, QStringLiteral("MenuBarLayout-collapsed"));
    const QSize size = window.size();
    for (const QSize& at : {size, QSize(1366, 768)}) {
        for (const bool collapsed : {true, false}) {
            sidebar->setCollapsed(collapsed);
            window.resize(at);
            QApplication::processEvents();
            QTreeWidget* menu = sidebar->menu();
            menu->scrollToItem(menu->currentItem());
            const std::string where = (collapsed ? "collapsed at " : "expanded at ") + std::to_string(at.width());
            EXPECT_EQ(menu->horizontalScrollBar()->maximum(), 0) << where;
            EXPECT_FALSE(menu->horizontalScrollBar()->isVisible()) << where;
            EXPECT_EQ(menu->visualItemRect(menu->currentItem()).right(), menu->viewport()->width() - 1) << where;
        }
    }
    window.resize(size);
    sidebar->setCollapsed(true);
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(header->text().startsWith(QString::fromStdString(main->selectedCompany()->companyName)));

    // Dark mode reaches the dialogs opened from the window: dark fields, and hints that can be read.
    main->handleSettingsAction(QStringLiteral("mode"));
    ASSERT_TRUE(main->isDarkMode());
    bool looked = false;
    whenModalShows([&](QDialog* dialog) {
        EXPECT_LT(dialog->palette().color(QPalette::Window).lightness(), 80);
        auto* name = qobject_cast<qv::CompanyDialog*>(dialog)->field(QStringLiteral("Business Name"));
        auto* line = qobject_cast<QLineEdit*>(name->editor());
        ASSERT_NE(line, nullptr);
        const QPalette colours = line->palette();
        EXPECT_LT(colours.color(QPalette::Base).lightness(), 80);
        EXPECT_GT(colours.color(QPalette::PlaceholderText).lightness() - colours.color(QPalette::Base).lightness(), 100)
            << "a hint on a dark field is light enough to read";
        dialog->resize(1000, 700);
        QApplication::processEvents();
        const QImage field = line->grab().toImage();
        EXPECT_LT(QColor(field.pixel(field.width() - 8, field.height() / 2)).lightness(), 80) << "drawn dark too";
        screenshot(dialog, QStringLiteral("CompanyDialog-dark"));
        looked = true;
        dialog->reject();
    });
    main->handleSettingsAction(QStringLiteral("profile"));
    EXPECT_TRUE(looked);
    screenshot(main, QStringLiteral("MenuBarLayout-dark"));
    main->handleSettingsAction(QStringLiteral("mode"));
    EXPECT_GT(QApplication::palette().color(QPalette::Base).lightness(), 200) << "light again";
    main->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main->window()));
    main->changeScreen(new QLabel(QStringLiteral("editor")));
    EXPECT_EQ(main->selectedMenuLabel(), QStringLiteral("Sale Invoice"));
    QTest::keyClick(main, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));

    // The general settings take the whole window; the way back is a fresh main window.
    main->handleSettingsAction(QStringLiteral("general"));
    auto* settings = waitForPage<qv::GeneralSettingsScreen>(window);
    ASSERT_NE(settings, nullptr);
    emit settings->backRequested();
    main = waitForMain(window);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));
}

TEST_F(ShellFlowTest, CreatesASecondCompanySwitchesToItAndBack) {
    signUpDirectly("bala@example.com", "9876500001", "Bala");
    MainWindow window;
    openWindow(window);
    MenuBarLayout* main = logIn(window, QStringLiteral("bala@example.com"), QString::fromLatin1(kPassword));
    ASSERT_NE(main, nullptr);
    const std::string firstId = main->selectedCompany()->companyId;

    whenModalShows([this](QDialog* dialog) {
        auto* companyDialog = qobject_cast<qv::CompanyDialog*>(dialog);
        ASSERT_NE(companyDialog, nullptr);
        // A click on the logo or signature card opens the picker, as its button does.
        QStringList asked;
        qv::CompanyDialog::setImagePicker([&asked](QWidget*, const QString& title) {
            asked << title;
            return QString();
        });
        for (const char* card : {"logoCard", "signatureCard"}) {
            auto* shown = dialog->findChild<QLabel*>(QString::fromLatin1(card));
            ASSERT_NE(shown, nullptr) << card;
            QTest::mouseClick(shown, Qt::LeftButton);
        }
        qv::CompanyDialog::setImagePicker({});
        EXPECT_EQ(asked, (QStringList{QStringLiteral("Logo"), QStringLiteral("Signature")}));
        // Nothing filled: the mandatory fields say so and nothing is sent.
        clickButton(dialog, QStringLiteral("Save Details"));
        EXPECT_EQ(companyDialog->field(QStringLiteral("Business Name"))->errorText(), QStringLiteral("Field cannot be empty"));
        EXPECT_EQ(companyDialog->field(QStringLiteral("Pincode"))->errorText(), QStringLiteral("Mandatory Field"));
        EXPECT_TRUE(companyDialog->field(QStringLiteral("GSTIN (Optional)"))->errorText().isEmpty());
        fill(dialog, QStringLiteral("Business Name"), QStringLiteral("Bala Second Shop"));
        fill(dialog, QStringLiteral("Phone No."), QStringLiteral("98765000021234"));
        fill(dialog, QStringLiteral("Email Address"), QStringLiteral("shop2@example.com"));
        fill(dialog, QStringLiteral("Pincode"), QStringLiteral("400001"));
        fill(dialog, QStringLiteral("Business Address"), QStringLiteral("1 Market Road"));
        EXPECT_EQ(companyDialog->field(QStringLiteral("Phone No."))->text().size(), 10);
        // Only a chosen state counts: text typed after the choice is not saved.
        typeInto(companyDialog->stateField(), QStringLiteral("maha"));
        emit companyDialog->stateField()->completer()->activated(QStringLiteral("Maharashtra"));
        typeInto(companyDialog->stateField(), QStringLiteral("Somewhere"));
        // A Karnataka GSTIN does not go with Maharashtra: refused under the GSTIN, nothing sent.
        fill(dialog, QStringLiteral("GSTIN (Optional)"), QStringLiteral("29AAACB1234C1ZB"));
        clickButton(dialog, QStringLiteral("Save Details"));
        EXPECT_EQ(companyDialog->field(QStringLiteral("GSTIN (Optional)"))->errorText(),
                  QStringLiteral("GSTIN does not match the state"));
        fill(dialog, QStringLiteral("GSTIN (Optional)"), QStringLiteral("27ABCDE1234F1Z5"));
        clickButton(dialog, QStringLiteral("Save Details"));
        EXPECT_EQ(companyDialog->field(QStringLiteral("GSTIN (Optional)"))->errorText(),
                  QStringLiteral("GSTIN check character is wrong"));
        fill(dialog, QStringLiteral("GSTIN (Optional)"), QString());
        screenshot(dialog, QStringLiteral("CompanyDialog"));
        clickButton(dialog, QStringLiteral("Save Details"));
    });
    main->handleSettingsAction(QStringLiteral("addBusiness"));
    ASSERT_TRUE(waitUntil([&] { return main->companies().size() == 2; }, 10000));
    EXPECT_EQ(qv::SnackBar::current(main), QStringLiteral("Company created successfully"));
    EXPECT_EQ(main->selectedCompany()->companyId, firstId);  // a new company is listed, not selected
    for (const qv::Company& c : main->companies()) {
        if (c.companyId != firstId) { EXPECT_EQ(c.companyState, std::optional<std::string>("Maharashtra")); }
    }

    const qv::Company second = main->companies()[0].companyId == firstId ? main->companies()[1] : main->companies()[0];
    QAction* toSecond = nullptr;
    for (QAction* a : main->companyMenu()->actions()) {
        if (a->data().toString().toStdString() == second.companyId) toSecond = a;
    }
    ASSERT_NE(toSecond, nullptr);
    toSecond->trigger();
    ASSERT_TRUE(waitUntil([&] { return main->selectedCompany()->companyId == second.companyId && main->isSettled(); }, 15000));
    EXPECT_EQ(qv::StorageService::getKey("company_id"), second.companyId);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));
    ASSERT_FALSE(main->years().empty());
    EXPECT_EQ(qv::Json::parse(*qv::StorageService::getKey("selectedFY"))["company_id"], second.companyId);

    // Choosing another year changes only the choice and its preferences.
    if (main->years().size() > 1) {
        const int other = main->selectedYearIndex() == 0 ? 1 : 0;
        main->yearBox()->setCurrentIndex(other);
        emit main->yearBox()->activated(other);
        EXPECT_EQ(main->selectedYearIndex(), other);
    }

    main->switchCompany(qv::Company{.companyId = firstId, .companyName = "x"});
    ASSERT_TRUE(waitUntil([&] { return main->selectedCompany()->companyId == firstId && main->isSettled(); }, 15000));
    EXPECT_EQ(qv::StorageService::getKey("company_id"), firstId);

    // A switch that fails (the other company's year cannot be read) keeps the company shown, with
    // its preferences and its year.
    const auto kept = std::pair{qv::StorageService::getKey("currentCompany"), qv::StorageService::getKey("selectedFY")};
    const std::optional<std::string> keptYear = qv::StorageService::getKey("selectedFyId");
    qv::AppDatabase::instance().database().execute("UPDATE financial_year SET start_date = 'soon' || fy_id WHERE company_id = ?",
                                                   qv::Json::array({second.companyId}));
    main->switchCompany(second);
    ASSERT_TRUE(waitUntil([&] { return main->isSettled() && qv::AsyncTask::pending() == 0; }, 15000));
    auto* failure = main->contentScreen()->findChild<QLabel*>(QStringLiteral("loadFailure"));
    if (failure == nullptr) failure = qobject_cast<QLabel*>(main->contentScreen());
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->text(), QStringLiteral("Failed to switch company"));
    EXPECT_EQ(main->selectedCompany()->companyId, firstId);
    EXPECT_EQ(qv::StorageService::getKey("company_id"), firstId);
    EXPECT_EQ(qv::StorageService::getKey("currentCompany"), kept.first);
    EXPECT_EQ(qv::StorageService::getKey("selectedFY"), kept.second);
    EXPECT_EQ(qv::StorageService::getKey("selectedFyId"), keptYear);
}

TEST_F(ShellFlowTest, TheFirstLoginDownloadsTheCompanyAndTheProfileSavesItsChanges) {
    // The account was made on another machine: this one has never pulled its company.
    {
        qv::test::SyncMachine signedUpOn("DESKTOP-SIGNUP");
        signUpDirectly("esha@example.com", "9876500004", "Esha");
    }
    useThisMachine();
    MainWindow window;
    openWindow(window);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    auto countOf = [](const std::string& companyId, const char* table) {
        return qv::AppDatabase::instance()
            .database()
            .queryOne(std::string("SELECT COUNT(*) AS n FROM ") + table + " WHERE company_id = ?", qv::Json::array({companyId}))
            ->at("n")
            .get<int>();
    };
    // What this machine holds at the moment the main window takes the login page's place.
    struct AtOpen {
        bool seen = false;
        std::int64_t pulledAt = 0;
        int companies = 0, years = 0, accounts = 0;
    } atOpen;
    auto* pages = window.findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(pages, nullptr);
    const QObject watching;  // goes before `atOpen` does
    QObject::connect(pages, &QStackedWidget::currentChanged, &watching, [&, pages] {
        if (atOpen.seen || qobject_cast<MenuBarLayout*>(pages->currentWidget()) == nullptr) return;
        const std::string id = qv::StorageService::getKey("company_id").value_or("");
        atOpen = {true, qv::SyncState::getLastPulledAt(id), countOf(id, "company"), countOf(id, "financial_year"),
                  countOf(id, "account")};
    });
    fill(login, QStringLiteral("Username"), QStringLiteral("esha@example.com"));
    fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
    ASSERT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
    // The company was never here: it is downloaded whole before the window opens.
    auto* main = waitForPage<MenuBarLayout>(window);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(atOpen.seen);
    EXPECT_GT(atOpen.pulledAt, 0);
    EXPECT_EQ(atOpen.companies, 1);
    EXPECT_GT(atOpen.years, 0);
    EXPECT_GT(atOpen.accounts, 0);
    const std::optional<std::string> companyId = qv::StorageService::getKey("company_id");
    ASSERT_TRUE(companyId.has_value());
    main = waitForMain(window);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(qv::SyncState::isFullSyncInProgress(*companyId)) << "the rest of the tables came too";
    ASSERT_NE(main, nullptr);

    // "Business Profile" saves the company's changes here and lists the new name.
    whenModalShows([this](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Business Profile"));
        fill(dialog, QStringLiteral("Business Name"), QStringLiteral("Esha Fabrics"));
        fill(dialog, QStringLiteral("Pincode"), QStringLiteral("560001"));
        fill(dialog, QStringLiteral("Business Address"), QStringLiteral("2 Mill Road"));
        clickButton(dialog, QStringLiteral("Save Details"));
        if (!waitUntil([dialog] { return !dialog->isVisible(); }, 10000)) {
            ADD_FAILURE() << qv::SnackBar::current(dialog).toStdString();
            dialog->reject();
        }
    });
    main->handleSettingsAction(QStringLiteral("profile"));
    EXPECT_EQ(qv::SnackBar::current(main), QStringLiteral("Company updated successfully"));
    EXPECT_EQ(qv::AppDatabase::instance()
                  .database()
                  .queryOne("SELECT company_name FROM company WHERE company_id = ?", qv::Json::array({*companyId}))
                  ->at("company_name"),
              "Esha Fabrics");
    ASSERT_TRUE(waitUntil([&] { return main->companies().size() == 1 && main->companies()[0].companyName == "Esha Fabrics"; }));

    // A profile without a company to save into says so and stays open.
    qv::CompanyDialog orphan(qv::CompanyDialog::Mode::Edit, std::nullopt, {}, main);
    orphan.show();
    fill(&orphan, QStringLiteral("Business Name"), QStringLiteral("Nobody"));
    fill(&orphan, QStringLiteral("Phone No."), QStringLiteral("9876500005"));
    fill(&orphan, QStringLiteral("Email Address"), QStringLiteral("nobody@example.com"));
    fill(&orphan, QStringLiteral("Pincode"), QStringLiteral("560001"));
    fill(&orphan, QStringLiteral("Business Address"), QStringLiteral("Nowhere"));
    ASSERT_TRUE(clickButton(&orphan, QStringLiteral("Save Details")));
    EXPECT_TRUE(waitUntil([&] { return qv::SnackBar::current(&orphan) == QStringLiteral("Save failed: Company not found"); }))
        << qv::SnackBar::current(&orphan).toStdString();
    EXPECT_TRUE(orphan.isVisible());
    EXPECT_EQ(main->companies()[0].companyName, "Esha Fabrics");
}

TEST_F(ShellFlowTest, LogsOutAndSignsInAgainWithoutASecondDownload) {
    signUpDirectly("chitra@example.com", "9876500002", "Chitra");
    MainWindow window;
    openWindow(window);
    MenuBarLayout* main = logIn(window, QStringLiteral("chitra@example.com"), QString::fromLatin1(kPassword));
    ASSERT_NE(main, nullptr);

    // A logout starts by putting up its wait, as soon as it is confirmed; "No" puts up none and
    // leaves everything as it was.
    answerNextDialog(QStringLiteral("No"));
    main->handleSettingsAction(QStringLiteral("logout"));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to Logout ?"))) << lastDialogText_.toStdString();
    EXPECT_EQ(main->findChild<qv::ProgressDialog*>(), nullptr);
    EXPECT_EQ(window.currentPage(), main);
    EXPECT_TRUE(qv::StorageService::getKey("user_token").has_value());

    answerNextDialog(QStringLiteral("Yes"));
    main->handleSettingsAction(QStringLiteral("logout"));
    EXPECT_NE(main->findChild<qv::ProgressDialog*>(), nullptr);
    ASSERT_NE(waitForPage<qv::LoginScreen>(window), nullptr);
    EXPECT_FALSE(qv::StorageService::getKey("user_token").has_value());
    EXPECT_FALSE(qv::StorageService::getKey("currentCompany").has_value());

    main = logIn(window, QStringLiteral("chitra@example.com"), QString::fromLatin1(kPassword));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));
    // Not remembered: closing the window ends the session, so the next start asks again.
    window.close();
    EXPECT_FALSE(qv::StorageService::getKey("user_token").has_value());
    MainWindow next;
    openWindow(next);
    EXPECT_NE(waitForPage<qv::LoginScreen>(next), nullptr);
}

TEST_F(ShellFlowTest, ARememberedSessionOpensTheMainWindowAtStart) {
    signUpDirectly("dev@example.com", "9876500003", "Dev");
    {
        MainWindow window;
        openWindow(window);
        ASSERT_NE(logIn(window, QStringLiteral("dev@example.com"), QString::fromLatin1(kPassword), true), nullptr);
        window.resize(700, 500);  // within the test screen's 800x600
        window.close();
    }
    MainWindow again;
    again.show();
    again.start();
    EXPECT_EQ(again.size(), QSize(700, 500));  // the window remembers its size
    MenuBarLayout* main = waitForMain(again);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(contentName(main), QStringLiteral("Dashboard"));
}

TEST_F(ShellFlowTest, ResetsAPasswordWithTheMailedCode) {
    signUpDirectly("esha@example.com", "9876500004", "Esha");
    MainWindow window;
    openWindow(window);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(clickButton(login, QStringLiteral("Forgot Password?")));
    auto* reset = waitForPage<qv::ResetPasswordScreen>(window);
    ASSERT_NE(reset, nullptr);
    fill(reset, QStringLiteral("Email"), QStringLiteral("esha@example.com"));
    fill(reset, QStringLiteral("Enter captcha"), reset->captchaCode().toLower() == reset->captchaCode()
                                                    ? QStringLiteral("WRONG1")
                                                    : reset->captchaCode().toLower());
    ASSERT_TRUE(clickButton(reset, QStringLiteral("Get OTP")));
    EXPECT_EQ(qv::SnackBar::current(reset), QStringLiteral("Entered Captcha is Incorrect"));
    fill(reset, QStringLiteral("Enter captcha"), reset->captchaCode());
    ASSERT_TRUE(clickButton(reset, QStringLiteral("Get OTP")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(qv::SnackBar::current(reset), QStringLiteral("If this email is registered, you will receive an OTP shortly"));

    const QString newPassword = QStringLiteral("fresh123$");
    fill(reset, QStringLiteral("New Password"), newPassword);
    fill(reset, QStringLiteral("Confirm Password"), newPassword + QStringLiteral("x"));
    fill(reset, QStringLiteral("OTP"), QString::fromLatin1(kTestOtp));
    ASSERT_TRUE(clickButton(reset, QStringLiteral("RESET PASSWORD")));
    EXPECT_EQ(qv::SnackBar::current(reset), QStringLiteral("Passwords do not match"));
    fill(reset, QStringLiteral("Confirm Password"), newPassword);
    EXPECT_EQ(reset->findChild<QCheckBox*>(), nullptr) << "the eye shows the passwords";
    expectEyeToggles(reset, QStringLiteral("New Password"), {QStringLiteral("New Password"), QStringLiteral("Confirm Password")},
                     false, QStringLiteral("ResetPasswordScreen-passwords"));
    answerNextDialog(QStringLiteral("Go Back to Login"));
    ASSERT_TRUE(clickButton(reset, QStringLiteral("RESET PASSWORD")));
    ASSERT_NE(waitForPage<qv::LoginScreen>(window), nullptr);
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Password Reset Successful")));
    EXPECT_NE(logIn(window, QStringLiteral("esha@example.com"), newPassword), nullptr);
}

TEST_F(ShellFlowTest, ClosesTheFinancialYearFromTheBusinessProfile) {
    signUpDirectly("farah@example.com", "9876500005", "Farah");
    MainWindow window;
    openWindow(window);
    MenuBarLayout* main = logIn(window, QStringLiteral("farah@example.com"), QString::fromLatin1(kPassword));
    ASSERT_NE(main, nullptr);
    bool closedNotice = false;
    whenModalShows([&](QDialog* dialog) {
        answerNextDialog(QStringLiteral("Yes"));
        clickButton(dialog, QStringLiteral("Close Financial Year?"));
        closedNotice = waitUntil([&] {
            auto* popup = dialog->findChild<QWidget*>(QStringLiteral("YearClosedPopup"));
            return popup != nullptr && popup->isVisible();
        }, 10000);
        dialog->reject();
    });
    const auto entries = [main] {
        QStringList texts;
        for (int i = 0; i < main->yearBox()->count(); ++i) texts << main->yearBox()->itemText(i);
        return texts;
    };
    const QStringList before = entries();
    const std::string chosenId = qv::MenuBarLayoutState::yearId(main->years()[static_cast<std::size_t>(main->selectedYearIndex())]);
    main->handleSettingsAction(QStringLiteral("profile"));
    EXPECT_TRUE(closedNotice);
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Are you sure you want to Close current Financial year For")));
    ASSERT_EQ(entries(), before) << "this computer learns of the close with the next sync";

    // The server closed the earliest open year (the entries run newest first); once a sync brings
    // that here, the picker says so at once, and the year chosen stays chosen.
    const QString closedLabel = before.filter(QStringLiteral(" - OPEN")).constLast().section(QStringLiteral(" - "), 0, 0);
    main->chooseMenu(QStringLiteral("Sync"));
    auto* sync = qobject_cast<qv::SyncScreen*>(main->contentScreen());
    ASSERT_NE(sync, nullptr);
    QTest::mouseClick(sync->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return entries().contains(closedLabel + QStringLiteral(" - CLOSED")); }, 10000))
        << entries().join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(entries().contains(closedLabel + QStringLiteral(" - OPEN")));
    EXPECT_EQ(static_cast<std::size_t>(entries().size()), main->years().size());
    const qv::Json& chosen = main->years()[static_cast<std::size_t>(main->selectedYearIndex())];
    EXPECT_EQ(qv::MenuBarLayoutState::yearId(chosen), chosenId);
    EXPECT_EQ(main->yearBox()->currentIndex(), main->selectedYearIndex());
    EXPECT_EQ(qv::Json::parse(*qv::StorageService::getKey("selectedFY")), chosen) << "the stored year is the one now read";
}

TEST_F(ShellFlowTest, AFailingServerReplyIsShownNotCrashedOn) {
    signUpDirectly("gita@example.com", "9876500006", "Gita");
    MainWindow window;
    openWindow(window);
    injectFailure("/quorvane/auth/login", 500);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    fill(login, QStringLiteral("Username"), QStringLiteral("gita@example.com"));
    fill(login, QStringLiteral("Password"), QString::fromLatin1(kPassword));
    answerNextDialog(QStringLiteral("OK"));
    ASSERT_TRUE(clickButton(login, QStringLiteral("LOGIN")));
    ASSERT_TRUE(waitForWorkers());
    ASSERT_TRUE(waitUntil([&] { return !lastDialogText_.isEmpty(); }));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Login Failed")));
    EXPECT_TRUE(lastDialogText_.contains(QStringLiteral("Login failed (500)")));
    EXPECT_FALSE(qv::StorageService::getKey("user_token").has_value());
    EXPECT_TRUE(waitUntil([&] { return findButton(login, QStringLiteral("LOGIN")) != nullptr; }));

    // A refused company creation keeps the dialog open with the server's reason.
    MenuBarLayout* main = logIn(window, QStringLiteral("gita@example.com"), QString::fromLatin1(kPassword));
    ASSERT_NE(main, nullptr);
    injectFailure("/quorvane/misc/create-company", 503);
    QString snack;
    whenModalShows([&](QDialog* dialog) {
        fill(dialog, QStringLiteral("Business Name"), QStringLiteral("Gita Two"));
        fill(dialog, QStringLiteral("Phone No."), QStringLiteral("9876500007"));
        fill(dialog, QStringLiteral("Email Address"), QStringLiteral("two@example.com"));
        fill(dialog, QStringLiteral("Pincode"), QStringLiteral("560001"));
        fill(dialog, QStringLiteral("Business Address"), QStringLiteral("2 Hill Road"));
        clickButton(dialog, QStringLiteral("Save Details"));
        waitUntil([&] { return !(snack = qv::SnackBar::current(dialog)).isEmpty(); }, 10000);
        EXPECT_TRUE(dialog->isVisible());
        answerNextDialog(QStringLiteral("Discard"));  // the typed business goes only when asked
        dialog->reject();
    });
    main->handleSettingsAction(QStringLiteral("addBusiness"));
    EXPECT_TRUE(snack.startsWith(QStringLiteral("Save failed: Create company failed (503)"))) << snack.toStdString();
    EXPECT_EQ(main->companies().size(), 1U);
}

// Whether the server can be reached is asked on a worker: a slow answer never freezes the window.
// Offline, each action says so and goes no further.
TEST_F(ShellFlowTest, ConnectivityChecksRunOnAWorkerAndOfflineIsTold) {
    std::atomic<int> checks{0};
    std::atomic<int> onUiThread{0};
    QThread* const ui = QThread::currentThread();
    qv::NetworkUtil::install([&] {
        ++checks;
        if (QThread::currentThread() == ui) ++onUiThread;
        return false;
    });
    struct RestoreProbe {
        ~RestoreProbe() { qv::NetworkUtil::install({}); }
    } restoreProbe;
    MainWindow window;
    openWindow(window);
    auto* login = waitForPage<qv::LoginScreen>(window);
    ASSERT_NE(login, nullptr);
    ASSERT_TRUE(clickButton(login, QStringLiteral("Sign Up")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(qv::SnackBar::current(login), QStringLiteral("Please Connect to Internet for signup"));
    EXPECT_EQ(window.currentPage(), login);

    ASSERT_TRUE(clickButton(login, QStringLiteral("Forgot Password?")));
    auto* reset = waitForPage<qv::ResetPasswordScreen>(window);
    ASSERT_NE(reset, nullptr);
    fill(reset, QStringLiteral("Email"), QStringLiteral("hari@example.com"));
    fill(reset, QStringLiteral("Enter captcha"), reset->captchaCode());
    ASSERT_TRUE(clickButton(reset, QStringLiteral("Get OTP")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(qv::SnackBar::current(reset), QStringLiteral("Please connect to the internet to send OTP"));

    const QString password = QStringLiteral("fresh123$");
    fill(reset, QStringLiteral("New Password"), password);
    fill(reset, QStringLiteral("Confirm Password"), password);
    fill(reset, QStringLiteral("OTP"), QString::fromLatin1(kTestOtp));
    ASSERT_TRUE(clickButton(reset, QStringLiteral("RESET PASSWORD")));
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(qv::SnackBar::current(reset), QStringLiteral("Please connect to the internet to reset your password"));
    EXPECT_EQ(window.currentPage(), reset);

    EXPECT_EQ(checks.load(), 3);
    EXPECT_EQ(onUiThread.load(), 0);
}

}  // namespace
