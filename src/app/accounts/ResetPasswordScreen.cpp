/*
 * Builds the password-reset card and runs its two network steps. sendOtp() checks the email and
 * the copied captcha, then asks the server to mail a code; submit() validates the whole form and
 * sends the email, the code and the new password. Both do their network work in an AsyncTask
 * worker and come back through a success or an error callback, where the widgets are touched.
 * Being offline is an ordinary result of the worker, not an error. A finished reset ends in
 * showSuccess(), which leads back to the login page.
 */
#include "app/accounts/ResetPasswordScreen.h"

#include "app/MainWindow.h"
#include "app/accounts/AccountIcons.h"
#include "app/accounts/PasswordEye.h"
#include "app/accounts/ResetPasswordForm.h"
#include "app/common/AppColors.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/CustomButton.h"
#include "app/common/SnackBar.h"
#include "base/AppLogger.h"
#include "domain/CommonUtil.h"
#include "services/clients/AuthApi.h"
#include "services/clients/NetworkUtil.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qv {

namespace {
constexpr const char* kResetCaller = "ResetPasswordScreen";
}

// The captcha is generated once, in the initialiser list, so it is ready when the label below is
// built from it. It stays the same for the life of the page, and sendOtp() compares the entry
// against this same member.
ResetPasswordScreen::ResetPasswordScreen(QWidget* parent)
    : AccountPage(QStringLiteral("Reset Password"), parent),
      captchaCode_(QString::fromStdString(CommonUtil::generateCode(6))) {
    setObjectName(QStringLiteral("ResetPasswordScreen"));
    addCardTitle(QStringLiteral("Reset Password"));
    email_ = Common::textField(AccountIcons::person(), QStringLiteral("Email"),
                               {.maxLength = 255, .check = &ResetPasswordForm::emailError});
    newPassword_ = Common::textField(AccountIcons::lock(), QStringLiteral("New Password"),
                                     {.maxLength = 16, .password = true, .check = &ResetPasswordForm::newPasswordError});
    confirmPassword_ = Common::textField(AccountIcons::lock(), QStringLiteral("Confirm Password"),
                                         {.maxLength = 16, .password = true, .check = &ResetPasswordForm::confirmError});
    captcha_ = Common::textField(QIcon(), QStringLiteral("Enter captcha"), {.maxLength = 6, .check = &ResetPasswordForm::captchaError});
    otp_ = Common::textField(QIcon(), QStringLiteral("OTP"), {.maxLength = 6, .check = &ResetPasswordForm::otpError});
    // The filter is installed only when the editor is a QLineEdit. The pattern takes zero to six
    // digits, so the field can be emptied again, while a letter or a seventh digit is refused as
    // it is typed. The validator is a child of the editor and is deleted with it.
    if (auto* otpEdit = qobject_cast<QLineEdit*>(otp_->editor())) {
        otpEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), otpEdit));
    }
    card()->addWidget(email_);
    card()->addWidget(newPassword_);
    card()->addWidget(confirmPassword_);
    // One eye, at the end of the new password, shows or hides both passwords.
    auto* newEdit = qobject_cast<QLineEdit*>(newPassword_->editor());
    new PasswordEye(newEdit, {newEdit, qobject_cast<QLineEdit*>(confirmPassword_->editor())}, false);

    auto* captchaRow = new QHBoxLayout;
    auto* code = new QLabel(captchaCode_);
    code->setObjectName(QStringLiteral("captchaCode"));
    QFont codeFont = code->font();
    codeFont.setBold(true);
    codeFont.setItalic(true);
    codeFont.setPointSize(20);
    codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    code->setFont(codeFont);
    code->setStyleSheet(QStringLiteral("background: #e0e0e0; padding: 4px 10px; border-radius: 4px;"));
    // The code cannot be selected with the mouse, so it has to be read and typed.
    code->setTextInteractionFlags(Qt::NoTextInteraction);
    captchaRow->addWidget(code, 0, Qt::AlignBottom);
    captchaRow->addWidget(captcha_, 1);
    auto* getOtp = new CustomButton(QStringLiteral("Get OTP"), QColor(0x87, 0x9c, 0x9a), [this] { sendOtp(); });
    captchaRow->addWidget(getOtp, 0, Qt::AlignBottom);
    card()->addLayout(captchaRow);
    card()->addWidget(otp_);
    resetButton_ = new BusyButton(QStringLiteral("RESET PASSWORD"), QColor(0x00, 0x89, 0x7b));
    connect(resetButton_, &QPushButton::clicked, this, &ResetPasswordScreen::submit);
    card()->addWidget(resetButton_);
    // The OTP field can start the reset as well as the button, so submit() makes its own busy
    // check.
    connect(otp_, &LabeledTextField::submitted, this, &ResetPasswordScreen::submit);
    email_->setFocus();
}

void ResetPasswordScreen::sendOtp() {
    // A second click while a request is under way is dropped. The flag is set just before the task
    // starts and cleared in both callbacks.
    if (sendingOtp_) return;
    const ResetPasswordForm::Refusal refusal =
        ResetPasswordForm::otpRequestRefusal(email_->text(), captcha_->text(), captchaCode_);
    // A refusal returns before the flag is set, so the user can correct the entry and press again
    // at once.
    if (!refusal.message.isEmpty()) {
        SnackBar::show(this, refusal.message, refusal.colour);
        return;
    }
    sendingOtp_ = true;
    // The reachability check waits on the network as the request does: both run on a worker.
    AsyncTask::run(
        this,
        [email = email_->text().trimmed().toStdString()] {
            // The email was copied and trimmed into the lambda beforehand, so the worker reads no
            // widget. Returning false reaches the success callback as `online`; only a thrown
            // error goes to the other one.
            if (!NetworkUtil::hasInternet()) return false;
            AuthApi::instance().forgotPassword(email);
            return true;
        },
        [this](bool online) {
            sendingOtp_ = false;
            if (!online) {
                SnackBar::show(this, QStringLiteral("Please connect to the internet to send OTP"), SnackBar::failure());
                return;
            }
            // The call's outcome for this address is not examined, so the message only says what
            // happens if it is registered.
            SnackBar::show(this, QStringLiteral("If this email is registered, you will receive an OTP shortly"),
                           SnackBar::success(), 4000);
        },
        [this](const QString& error) {
            // Without this, one failed request would block later ones for as long as the page
            // lives.
            sendingOtp_ = false;
            // A refused request is shown rather than left to the log: the user would otherwise
            // wait for a code that never comes.
            AppLogger::e("Sending the password reset code failed", kResetCaller, error.toStdString());
            SnackBar::show(this, error, SnackBar::failure(), 4000);
        });
}

void ResetPasswordScreen::submit() {
    if (resetButton_->isBusy()) return;
    bool valid = true;
    // validate() stands before `&& valid`, so it runs for each field even after one has failed,
    // and the user sees all the messages together. Swapping the operands would stop the checks at
    // the first bad field.
    for (LabeledTextField* field : {email_, newPassword_, confirmPassword_, captcha_, otp_}) valid = field->validate() && valid;
    if (!valid) return;
    // Runs after the field checks because it needs both passwords together.
    const QString refusal = ResetPasswordForm::resetRefusal(newPassword_->text(), confirmPassword_->text());
    if (!refusal.isEmpty()) {
        SnackBar::show(this, refusal, SnackBar::failure(), 4000);
        return;
    }
    resetButton_->setBusy(true);
    AsyncTask::run(
        this,
        [email = email_->text().trimmed().toStdString(), otp = otp_->text().trimmed().toStdString(),
         pw = newPassword_->text().toStdString()] {
            // The email and the code were trimmed on capture but the password was not: spaces in
            // it are sent as typed.
            if (!NetworkUtil::hasInternet()) return false;
            AuthApi::instance().resetPassword(email, otp, pw);
            return true;
        },
        [this](bool online) {
            resetButton_->setBusy(false);
            if (!online) {
                SnackBar::show(this, QStringLiteral("Please connect to the internet to reset your password"),
                               SnackBar::failure());
                return;
            }
            showSuccess();
        },
        [this](const QString& error) {
            resetButton_->setBusy(false);
            SnackBar::show(this, error, SnackBar::failure(), 4000);
        });
}

// Runs the dialog modally and goes to the login page however it is closed, since the result of
// exec() is not looked at.
void ResetPasswordScreen::showSuccess() {
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ResetSuccessDialog"));
    dialog.setWindowTitle(QStringLiteral("Password Reset Successful"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* title = new QLabel(QStringLiteral("Password Reset Successful"), &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(new QLabel(QStringLiteral("Your password has been updated. Please login again."), &dialog));
    // Capturing the local dialog by reference is sound because exec() blocks in this scope, so the
    // button cannot be clicked after the dialog is gone.
    auto* back = new CustomButton(QStringLiteral("Go Back to Login"), AppColors::ui(), [&dialog] { dialog.accept(); });
    layout->addWidget(back, 0, Qt::AlignRight);
    back->setFocus();
    dialog.exec();
    // Without a main window the page simply stays. This comes last, so nothing of the page is used
    // after the switch.
    if (MainWindow* window = MainWindow::of(this)) window->showLogin();
}

}  // namespace qv
