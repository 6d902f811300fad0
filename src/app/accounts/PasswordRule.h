#pragma once

#include <QString>

namespace qv {

// The strength a new password must have (sign-up and reset): at least 8 characters with a
// letter, a digit and one of @ $ ! % * ? &.
class PasswordRule {
public:
    static bool isValidPassword(const QString& password);
    static QString message();
};

}  // namespace qv
