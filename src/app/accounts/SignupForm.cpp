/*
 * Checks the sign-up fields one at a time: blank input is answered here, while the email and phone
 * formats are left to Validation, which sees the trimmed text.
 */
#include "app/accounts/SignupForm.h"

#include "domain/Validation.h"

namespace qv {

namespace {
// No message means valid and becomes an empty QString.
QString signupFormMessage(const std::optional<std::string>& message) {
    return message ? QString::fromStdString(*message) : QString();
}
}  // namespace

QString SignupForm::nameError(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Name is Mandatory") : QString();
}

QString SignupForm::emailError(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Email is Mandatory");
    return signupFormMessage(Validation::isValidEmail(text.trimmed().toStdString()));
}

QString SignupForm::mobileError(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Mobile Number is Mandatory");
    return signupFormMessage(Validation::isValidPhone(text.trimmed().toStdString()));
}

QString SignupForm::passwordError(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("Password is mandatory");
    // Counts the untrimmed text, so spaces count: "abc1234" fails with 7, "abc 1234" passes with
    // 8.
    if (text.size() < 8) return QStringLiteral("Password must be at least 8 characters");
    return {};
}

}  // namespace qv
