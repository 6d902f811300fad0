#pragma once

#include "services/settings/LoginResponse.h"

#include <QString>

#include <optional>
#include <vector>

namespace qv {

struct CompanyChoice;

// What the login page decides without widgets: the field checks and, from the server's reply,
// which company to open or why the login cannot go on.
class LoginForm {
public:
    static QString usernameError(const QString& text);
    static QString passwordError(const QString& text);

    struct Decision {
        QString refusal;                   // a red message; the login stops
        std::string tenantId;
        std::optional<std::string> companyId;  // set: open it without asking
        bool askForCompany = false;        // several companies: the picker decides
    };
    static Decision decide(const LoginResponse& reply);

    static std::vector<CompanyChoice> choicesOf(const LoginResponse& reply);
};

}  // namespace qv
