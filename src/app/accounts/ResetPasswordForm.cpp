/*
 * Checks the entries of a password reset and returns the words to show, an empty text meaning no
 * objection. The field checks judge one entry each. The two refusal methods weigh several together
 * and report only the first objection, so the order of their tests decides which message appears.
 */
#include "app/accounts/ResetPasswordForm.h"

#include "app/accounts/PasswordRule.h"
#include "app/common/SnackBar.h"

namespace qv {

namespace {
QString resetMandatory(const QString& text, const char* message) {
    return text.trimmed().isEmpty() ? QString::fromLatin1(message) : QString();
}
}  // namespace

QString ResetPasswordForm::emailError(const QString& text) { return resetMandatory(text, "Email is Mandatory"); }

QString ResetPasswordForm::newPasswordError(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("New Password is Mandatory");
    // Counts the text as typed, end spaces included; the required kinds of character are left to
    // resetRefusal().
    if (text.size() < 8) return QStringLiteral("New Password must be at least 8 characters");
    return {};
}

QString ResetPasswordForm::confirmError(const QString& text) {
    return resetMandatory(text, "Confirm Password is Mandatory");
}

QString ResetPasswordForm::captchaError(const QString& text) {
    return resetMandatory(text, "Please Enter Captcha text");
}

QString ResetPasswordForm::otpError(const QString& text) { return resetMandatory(text, "OTP is Mandatory"); }

ResetPasswordForm::Refusal ResetPasswordForm::otpRequestRefusal(const QString& email, const QString& captchaEntry,
                                                                const QString& captchaCode) {
    if (email.trimmed().isEmpty()) return {QStringLiteral("Please enter your registered email"), SnackBar::timeout()};
    if (captchaEntry.trimmed().isEmpty()) return {QStringLiteral("Please enter captcha text"), SnackBar::timeout()};
    // Spaces around the entry are forgiven, but upper and lower case must match the code exactly.
    if (captchaEntry.trimmed() != captchaCode) return {QStringLiteral("Entered Captcha is Incorrect"), SnackBar::failure()};
    return {};
}

QString ResetPasswordForm::resetRefusal(const QString& newPassword, const QString& confirmPassword) {
    // Strength is judged without the end spaces, so seven characters and a space are refused here;
    // the comparison below takes both texts as typed.
    if (!PasswordRule::isValidPassword(newPassword.trimmed())) return PasswordRule::message();
    if (newPassword != confirmPassword) return QStringLiteral("Passwords do not match");
    return {};
}

}  // namespace qv
