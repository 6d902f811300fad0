#pragma once

#include "app/accounts/AccountPage.h"

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

namespace qv {

class BusyButton;
class BusyRetry;
class LabeledTextField;
struct LoginResponse;
struct TaskError;

// The sign-in page: checks the typed credentials with the server, stores the session, lets the
// user pick a company when the account has several, brings that company's data to this machine
// (a full download the first time) and opens the main window.
class LoginScreen : public AccountPage {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);
    // A sign-in waiting for a busy server stops waiting: nobody is left to sign in.
    ~LoginScreen() override;

protected:
    // The page no longer shown (another page over it, the window closed) ends the sign-in; a
    // window only minimised keeps it.
    void hideEvent(QHideEvent* event) override;

private:
    LabeledTextField* username_ = nullptr;
    LabeledTextField* password_ = nullptr;
    QCheckBox* rememberMe_ = nullptr;
    BusyButton* loginButton_ = nullptr;
    // What the sign-in says while it waits for the server (busy, or silent for a while), and the
    // way to stop waiting; hidden otherwise.
    QLabel* busyNote_ = nullptr;
    QPushButton* stopWaiting_ = nullptr;
    // Runs while the sign-in waits for an answer; when it fires the note and Stop show, as they
    // do at once for a server that says it is busy.
    QTimer* quietServer_ = nullptr;
    std::shared_ptr<BusyRetry> busyRetry_;
    // The sign-in in flight has stored its session (or begun to): leaving it removes the session.
    bool sessionStored_ = false;
    bool checkingSignup_ = false;

    void submit();
    void loggedIn(const LoginResponse& reply);
    void openCompany(const LoginResponse& reply, const std::string& tenantId, const std::string& companyId);
    // Stores the session on this thread, so that leaving the page (also on it) comes either
    // before, and nothing is stored, or after, and removes it. False when it could not be stored.
    bool storeSession(const LoginResponse& reply, const std::string& tenantId, const std::string& companyId);
    void failAfterSession(const TaskError& error);
    void removeSession();
    void setBusy(bool busy);
    // The sign-in waits for the server from now; the note and Stop show if it stays silent.
    void waitForServer();
    // The server answered: the note and Stop go until the sign-in waits again.
    void answered();
    void showBusyNote(const std::string& words);
    // Ends the sign-in in flight, whatever it is doing: an answer still on its way signs nobody
    // in, nothing more is sent and a session it stored is removed. The page is ready for another.
    void endSignIn();
    // Stop: the sign-in ends and Enter signs in again.
    void stopWaiting();
    void openSignup();
    void openReset();
};

}  // namespace qv
