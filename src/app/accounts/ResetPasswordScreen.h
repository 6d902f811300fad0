#pragma once

#include "app/accounts/AccountPage.h"

namespace qv {

class BusyButton;
class LabeledTextField;

// Sets a new password in two steps: a one-time code mailed to the account's address (after the
// user has copied the check code shown here), then the code and the new password.
class ResetPasswordScreen : public AccountPage {
    Q_OBJECT
public:
    explicit ResetPasswordScreen(QWidget* parent = nullptr);

    QString captchaCode() const { return captchaCode_; }

private:
    QString captchaCode_;
    LabeledTextField* email_ = nullptr;
    LabeledTextField* newPassword_ = nullptr;
    LabeledTextField* confirmPassword_ = nullptr;
    LabeledTextField* captcha_ = nullptr;
    LabeledTextField* otp_ = nullptr;
    BusyButton* resetButton_ = nullptr;
    bool sendingOtp_ = false;

    void sendOtp();
    void submit();
    void showSuccess();
};

}  // namespace qv
