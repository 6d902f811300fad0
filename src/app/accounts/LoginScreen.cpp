#include "app/accounts/LoginScreen.h"

#include "app/MainWindow.h"
#include "app/accounts/AccountIcons.h"
#include "app/accounts/LoginForm.h"
#include "app/accounts/PasswordEye.h"
#include "app/accounts/ResetPasswordScreen.h"
#include "app/accounts/SignupScreen.h"
#include "app/common/AppDialog.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/HeldKeyFilter.h"
#include "app/common/SnackBar.h"
#include "base/AppLogger.h"
#include "base/DeviceContext.h"
#include "services/clients/BusyRetry.h"
#include "services/clients/LoginApi.h"
#include "services/clients/NetworkError.h"
#include "services/clients/NetworkUtil.h"
#include "services/settings/StorageService.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace qv {

namespace {
constexpr const char* kLoginCaller = "LoginScreen";
// The server answers a sign-in in well under a second; a sign-in that has heard nothing for this
// long may never hear (a server stopped, a connection that swallows what is sent), and only the
// person can end it.
constexpr std::chrono::milliseconds kQuietServer{2000};

QPushButton* loginLinkButton(const QString& text, QWidget* parent) {
    auto* link = new QPushButton(text, parent);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("QPushButton { color: #00897b; border: none; padding: 2px; }"
                                       " QPushButton:focus { text-decoration: underline; }"));
    return link;
}
}  // namespace

LoginScreen::LoginScreen(QWidget* parent) : AccountPage({}, parent) {
    setObjectName(QStringLiteral("LoginScreen"));
    addCardTitle(QStringLiteral("Quorvane Login"));
    username_ = Common::textField(AccountIcons::person(), QStringLiteral("Username"),
                                  {.maxLength = 255, .check = &LoginForm::usernameError});
    password_ = Common::textField(AccountIcons::lock(), QStringLiteral("Password"),
                                  {.maxLength = 16, .password = true, .check = &LoginForm::passwordError});
    auto* passwordEdit = qobject_cast<QLineEdit*>(password_->editor());
    new PasswordEye(passwordEdit, {passwordEdit}, true);
    card()->addWidget(username_);
    card()->addWidget(password_);
    auto* row = new QHBoxLayout;
    rememberMe_ = new QCheckBox(QStringLiteral("Remember Me"));
    row->addWidget(rememberMe_);
    row->addStretch();
    auto* forgot = loginLinkButton(QStringLiteral("Forgot Password?"), this);
    connect(forgot, &QPushButton::clicked, this, &LoginScreen::openReset);
    row->addWidget(forgot);
    card()->addLayout(row);
    loginButton_ = new BusyButton(QStringLiteral("LOGIN"), QColor(0x00, 0x89, 0x7b));
    connect(loginButton_, &QPushButton::clicked, this, &LoginScreen::submit);
    card()->addWidget(loginButton_);
    busyNote_ = new QLabel;
    busyNote_->setObjectName(QStringLiteral("busyNote"));
    busyNote_->setAlignment(Qt::AlignCenter);
    busyNote_->setWordWrap(true);
    busyNote_->setStyleSheet(QStringLiteral("color: #757575;"));
    busyNote_->hide();
    card()->addWidget(busyNote_);
    stopWaiting_ = new QPushButton(QStringLiteral("Stop"));
    stopWaiting_->setObjectName(QStringLiteral("stopWaiting"));
    stopWaiting_->setCursor(Qt::PointingHandCursor);
    // The ring is drawn inside the same outer size, so focus moves nothing on the card.
    stopWaiting_->setStyleSheet(QStringLiteral("QPushButton { color: #00897b; background: palette(base);"
                                               " border: 1px solid #00897b; border-radius: 4px; padding: 5px 19px; }"
                                               " QPushButton:focus { border: 2px solid rgba(0,0,0,90); padding: 4px 18px; }"));
    stopWaiting_->hide();
    connect(stopWaiting_, &QPushButton::clicked, this, &LoginScreen::stopWaiting);
    quietServer_ = new QTimer(this);
    quietServer_->setSingleShot(true);
    quietServer_->setInterval(kQuietServer);
    connect(quietServer_, &QTimer::timeout, this, [this] {
        if (busyNote_->isHidden()) showBusyNote("Waiting for the server to answer");
    });
    card()->addWidget(stopWaiting_, 0, Qt::AlignHCenter);
    auto* signupRow = new QHBoxLayout;
    signupRow->addStretch();
    signupRow->addWidget(new QLabel(QStringLiteral("Not registered?")));
    auto* signup = loginLinkButton(QStringLiteral("Sign Up"), this);
    connect(signup, &QPushButton::clicked, this, &LoginScreen::openSignup);
    signupRow->addWidget(signup);
    signupRow->addStretch();
    card()->addLayout(signupRow);
    connect(username_, &LabeledTextField::submitted, this, &LoginScreen::submit);
    connect(password_, &LabeledTextField::submitted, this, &LoginScreen::submit);

    auto* version = new QLabel(QStringLiteral("\u24D8  Version %1").arg(QString::fromStdString(LoginApi::appVersion())));
    version->setStyleSheet(QStringLiteral("color: #757575; border-top: 1px solid #ddd; padding: 8px;"));
    version->setAlignment(Qt::AlignCenter);
    footer()->addWidget(version);
    AppLogger::i("Current Version: " + LoginApi::appVersion(), kLoginCaller);
    setTabOrder(username_->editor(), password_->editor());
    setTabOrder(password_->editor(), rememberMe_);
    setTabOrder(rememberMe_, loginButton_);
    setTabOrder(loginButton_, stopWaiting_);
    // Enter presses the focused button, as Space does, and once however long it is held.
    auto* heldKey = new HeldKeyFilter(this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(true);
        button->installEventFilter(heldKey);
    }
    username_->setFocus();
}

LoginScreen::~LoginScreen() { endSignIn(); }

void LoginScreen::hideEvent(QHideEvent* event) {
    AccountPage::hideEvent(event);
    if (!event->spontaneous()) endSignIn();
}

void LoginScreen::setBusy(bool busy) {
    loginButton_->setBusy(busy);
    if (!busy) answered();
}

void LoginScreen::waitForServer() { quietServer_->start(); }

void LoginScreen::answered() {
    quietServer_->stop();
    busyNote_->hide();
    stopWaiting_->hide();
}

void LoginScreen::showBusyNote(const std::string& words) {
    if (!loginButton_->isBusy() || !busyRetry_ || busyRetry_->stopped()) return;
    busyNote_->setText(QString::fromStdString(words));
    busyNote_->show();
    if (!stopWaiting_->isHidden()) return;
    stopWaiting_->show();
    // LOGIN is disabled meanwhile: unless the person is typing, the keys go to what can be done.
    if (qobject_cast<QLineEdit*>(QApplication::focusWidget()) == nullptr) stopWaiting_->setFocus();
}

void LoginScreen::endSignIn() {
    if (!busyRetry_ || busyRetry_->stopped()) return;
    busyRetry_->stop();
    // Whatever the sign-in's worker does from here, it stores nothing more and its done handler
    // does nothing: the session stored so far is the only one to remove, and it is removed now,
    // before another sign-in from this page can store its own.
    if (sessionStored_) removeSession();
    setBusy(false);
}

void LoginScreen::stopWaiting() {
    endSignIn();
    loginButton_->setFocus();
}

void LoginScreen::submit() {
    if (loginButton_->isBusy()) return;
    const bool userOk = username_->validate();
    const bool passwordOk = password_->validate();
    if (!userOk || !passwordOk) return;
    const std::string username = username_->text().trimmed().toStdString();
    const std::string password = password_->text().toStdString();  // sent exactly as typed
    endSignIn();
    setBusy(true);
    busyRetry_ = std::make_shared<BusyRetry>();
    waitForServer();
    // Told on the worker; shown on the UI thread while this page is still there.
    const BusyRetry::Waiting waiting = [page = QPointer<LoginScreen>(this)](const std::string& words) {
        QMetaObject::invokeMethod(qApp, [page, words] { if (page) page->showBusyNote(words); }, Qt::QueuedConnection);
    };
    AsyncTask::run(
        this,
        [username, password, retry = busyRetry_, waiting]() -> std::optional<LoginResponse> {
            if (!NetworkUtil::hasInternet()) return std::nullopt;
            return retry->run([&] { return LoginApi::instance().loginOnline(DeviceContext::deviceId(), password, username); },
                              waiting);
        },
        [this, retry = busyRetry_](std::optional<LoginResponse> reply) {
            if (retry->stopped()) return;  // the person stopped waiting; the answer came too late
            answered();
            if (!reply) {
                SnackBar::show(this, QStringLiteral("Please Connect to Internet for First Login or if Login Expired"),
                               SnackBar::failure());
                setBusy(false);
                return;
            }
            loggedIn(*reply);
        },
        [this, retry = busyRetry_](const QString& error) {
            if (retry->stopped()) return;
            AppLogger::e("Login failed: ", kLoginCaller, error.toStdString());
            setBusy(false);
            AppDialog::showMessage(this, error, QStringLiteral("Login Failed"));
        });
}

void LoginScreen::loggedIn(const LoginResponse& reply) {
    const LoginForm::Decision decision = LoginForm::decide(reply);
    if (!decision.refusal.isEmpty()) {
        SnackBar::show(this, decision.refusal, SnackBar::failure());
        setBusy(false);
        return;
    }
    std::optional<std::string> companyId = decision.companyId;
    if (decision.askForCompany) {
        const std::optional<QString> chosen = Common::showCompanyPicker(this, LoginForm::choicesOf(reply));
        if (chosen && !chosen->isEmpty()) companyId = chosen->toStdString();
    }
    if (!companyId) {
        SnackBar::show(this, QStringLiteral("Company selection required"), SnackBar::failure());
        setBusy(false);
        return;
    }
    openCompany(reply, decision.tenantId, *companyId);
}

void LoginScreen::openCompany(const LoginResponse& reply, const std::string& tenantId, const std::string& companyId) {
    if (!storeSession(reply, tenantId, companyId)) return;
    waitForServer();
    AsyncTask::run(
        this,
        [companyId, retry = busyRetry_]() {
            // A company never pulled here (or whose first download was cut short) is downloaded
            // whole before the window opens; its remaining tables follow in the background.
            if (SyncState::getLastPulledAt(companyId) != 0 && !SyncState::isFullSyncInProgress(companyId)) return false;
            // Left since the session was stored: the download is for nobody.
            if (retry->stopped()) return false;
            SyncService sync;
            sync.downloadSnapshot(companyId);
            // Left while the snapshot came: the rest is not asked for; the next sign-in of the
            // company downloads it again.
            if (!retry->stopped()) sync.runPaginatedInBackground(companyId);
            return true;
        },
        [this, tenantId, companyId, retry = busyRetry_](bool firstDownload) {
            if (retry->stopped()) return;  // left: the session went as the page was left
            MainWindow* window = MainWindow::of(this);
            if (window == nullptr) return;
            sessionStored_ = false;  // the main window holds it from here
            window->showMain(tenantId, companyId);  // this page is gone after this line
            if (!firstDownload) MainWindow::syncInBackground(companyId);
        },
        [this, retry = busyRetry_](const TaskError& error) {
            if (retry->stopped()) return;  // a newer sign-in's session is not this one's to remove
            failAfterSession(error);
        });
}

bool LoginScreen::storeSession(const LoginResponse& reply, const std::string& tenantId, const std::string& companyId) {
    // Marked before the first key is written: a session stored in part is removed as well.
    sessionStored_ = true;
    try {
        StorageService::applyLogin(reply, tenantId, companyId);
        if (rememberMe_->isChecked()) StorageService::setBool("remember_me", true);
    } catch (const std::exception& e) {
        failAfterSession(TaskError{QString::fromStdString(e.what())});
        return false;
    }
    AppLogger::i("LOGIN companyId=========== " + companyId, kLoginCaller);
    return true;
}

void LoginScreen::failAfterSession(const TaskError& error) {
    // The session may be stored already: without the company's data it must not open at the next
    // start, so it is removed again.
    AppLogger::e("Login error:", kLoginCaller, error.text.toStdString());
    removeSession();
    SnackBar::show(this, error.network ? QStringLiteral("Network error. Please try again.") : error.text,
                   SnackBar::failure(), 4000);
    setBusy(false);
}

void LoginScreen::removeSession() {
    sessionStored_ = false;
    try {
        StorageService::logout();
    } catch (const std::exception& e) {
        AppLogger::e("Removing the sign-in's session failed", kLoginCaller, e);
    }
}

void LoginScreen::openSignup() {
    endSignIn();
    if (checkingSignup_) return;
    checkingSignup_ = true;
    // The reachability check may wait for the server's time limit: the window stays live meanwhile.
    AsyncTask::run(
        this, [] { return NetworkUtil::hasInternet(); },
        [this](bool online) {
            checkingSignup_ = false;
            if (!online) {
                SnackBar::show(this, QStringLiteral("Please Connect to Internet for signup"), SnackBar::failure());
                return;
            }
            if (MainWindow* window = MainWindow::of(this)) window->pushPage(new SignupScreen);
        },
        [this](const QString& error) {
            checkingSignup_ = false;
            SnackBar::show(this, error, SnackBar::failure());
        });
}

void LoginScreen::openReset() {
    endSignIn();
    if (MainWindow* window = MainWindow::of(this)) window->pushPage(new ResetPasswordScreen);
}

}  // namespace qv
