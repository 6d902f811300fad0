#pragma once

#include <QColor>
#include <QString>

namespace qv {

// The password-reset page's checks, apart from its widgets.
class ResetPasswordForm {
public:
    static QString emailError(const QString& text);
    static QString newPasswordError(const QString& text);
    static QString confirmError(const QString& text);
    static QString captchaError(const QString& text);
    static QString otpError(const QString& text);

    // Before a code is asked for: the message (and its colour) that stops the request, or an
    // empty message when the request may go.
    struct Refusal {
        QString message;
        QColor colour;
    };
    static Refusal otpRequestRefusal(const QString& email, const QString& captchaEntry, const QString& captchaCode);
    // Before the reset is sent: the message that stops it, empty when it may go.
    static QString resetRefusal(const QString& newPassword, const QString& confirmPassword);
};

}  // namespace qv
