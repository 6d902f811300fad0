/*
 * Builds the sign-up card and sends its contents to the server. submit() is reached from the
 * button and from each field; it runs the field checks, then the password rule, and only then
 * starts the worker. Success pops this page and shows the message on the one beneath, while
 * failure keeps the page and its input for another try.
 */
#include "app/accounts/SignupScreen.h"

#include "app/MainWindow.h"
#include "app/accounts/PasswordRule.h"
#include "app/accounts/SignupForm.h"
#include "app/common/AsyncTask.h"
#include "app/common/BusyButton.h"
#include "app/common/Common.h"
#include "app/common/SnackBar.h"
#include "services/clients/SignupApi.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QVBoxLayout>

namespace qv {

SignupScreen::SignupScreen(QWidget* parent) : AccountPage(QStringLiteral("Sign Up"), parent) {
    setObjectName(QStringLiteral("SignupScreen"));
    addCardTitle(QStringLiteral("Create Account"));
    const QIcon none;
    name_ = Common::textField(none, QStringLiteral("Your Name"), {.maxLength = 250, .check = &SignupForm::nameError});
    email_ = Common::textField(none, QStringLiteral("Email"), {.maxLength = 32767, .check = &SignupForm::emailError});
    mobile_ = Common::textField(none, QStringLiteral("Mobile"), {.maxLength = 10, .check = &SignupForm::mobileError});
    password_ = Common::textField(none, QStringLiteral("Password"),
                                  {.maxLength = 16, .password = true, .check = &SignupForm::passwordError});
    // Digits only: anything else is dropped while typing.
    if (auto* mobileEdit = qobject_cast<QLineEdit*>(mobile_->editor())) {
        // The pattern also matches empty text, so the number can be cleared; the Mobile check
        // reports a blank one on submit.
        mobileEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), mobileEdit));
    }
    for (LabeledTextField* field : {name_, email_, mobile_, password_}) {
        card()->addWidget(field);
        connect(field, &LabeledTextField::submitted, this, &SignupScreen::submit);
    }
    signupButton_ = new BusyButton(QStringLiteral("SIGN UP"), QColor(0x00, 0x89, 0x7b));
    connect(signupButton_, &QPushButton::clicked, this, &SignupScreen::submit);
    card()->addWidget(signupButton_);
    name_->setFocus();
}

void SignupScreen::submit() {
    // The fields' signals reach this method even while the button is busy, so the guard is needed
    // against a second sign-up.
    if (signupButton_->isBusy()) return;
    bool valid = true;
    // validate() comes first in the expression so that each field shows its own message, even
    // after an earlier one has failed.
    for (LabeledTextField* field : {name_, email_, mobile_, password_}) valid = field->validate() && valid;
    if (!valid) return;
    const QString password = password_->text();
    // A second, separate test of the password: its message goes to a snack bar, not under the
    // field.
    if (!PasswordRule::isValidPassword(password)) {
        SnackBar::show(this, PasswordRule::message(), SnackBar::failure());
        return;
    }
    signupButton_->setBusy(true);
    AsyncTask::run(
        this,
        [email = email_->text().trimmed().toStdString(), mobile = mobile_->text().trimmed().toStdString(),
         name = name_->text().trimmed().toStdString(), pw = password.toStdString()] {
            SignupApi::instance().signUpAccount(email, mobile, name, pw);
        },
        [this] {
            // The window is looked up before popPage() takes this page away. With no window, or no
            // page returned, the message falls back to this page.
            MainWindow* window = MainWindow::of(this);
            // The message belongs to the login page this page returns to.
            QWidget* login = window != nullptr ? window->popPage() : nullptr;
            SnackBar::show(login != nullptr ? login : this, QStringLiteral("Signup successful. Please login."),
                           SnackBar::success(), 4000);
        },
        [this](const TaskError& error) {
            // Only a failure ends the busy state; after a success the page is being left.
            signupButton_->setBusy(false);
            // Network failures get one general sentence; other errors show their own text.
            SnackBar::show(this, error.network ? QStringLiteral("Network error. Please try again.") : error.text,
                           SnackBar::failure(), 4000);
        });
}

}  // namespace qv
