#pragma once

#include "app/accounts/AccountPage.h"

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;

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
    // What the sign-in says while it waits for a busy server, and the way to stop waiting; hidden
    // otherwise.
    QLabel* busyNote_ = nullptr;
    QPushButton* stopWaiting_ = nullptr;
    std::shared_ptr<BusyRetry> busyRetry_;
    bool checkingSignup_ = false;

    void submit();
    void loggedIn(const LoginResponse& reply);
    void openCompany(const LoginResponse& reply, const std::string& tenantId, const std::string& companyId);
    void failAfterSession(const TaskError& error);
    void setBusy(bool busy);
    void showBusyNote(const std::string& words);
    // Ends the sign-in in flight, whatever it is doing: an answer still on its way signs nobody
    // in and nothing more is sent. The page is ready for another.
    void endSignIn();
    // Stop: the sign-in ends and Enter signs in again.
    void stopWaiting();
    void openSignup();
    void openReset();
};

}  // namespace qv
