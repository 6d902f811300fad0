/*
 * Checks a password against one pattern and supplies the matching refusal text.
 */
#include "app/accounts/PasswordRule.h"

#include <QRegularExpression>

namespace qv {

bool PasswordRule::isValidPassword(const QString& password) {
    // Each lookahead tests from the start, so the required characters may come in any order:
    // "abcdef1!" passes.
    static const QRegularExpression rule(
        QStringLiteral("^(?=.*[A-Za-z])(?=.*\\d)(?=.*[@$!%*?&]).{8,}$"));
    return rule.match(password).hasMatch();
}

QString PasswordRule::message() {
    return QStringLiteral("Password must be at least 8 characters and contain a letter, number and special character.");
}

}  // namespace qv
