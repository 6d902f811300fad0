#pragma once

#include <QString>

namespace qv {

// The sign-up page's field checks; each answers the message to show, empty when valid.
class SignupForm {
public:
    static QString nameError(const QString& text);
    static QString emailError(const QString& text);
    static QString mobileError(const QString& text);
    static QString passwordError(const QString& text);
};

}  // namespace qv
