/*
 * Turns typed text and the server's reply into answers for the login page. The field checks return
 * an empty string when the text will do. decide() yields a refusal, one company id or a request to
 * ask, and choicesOf() supplies the list to ask with.
 */
#include "app/accounts/LoginForm.h"

#include "app/common/Common.h"

namespace qv {

namespace {
// A missing key, a value that is not a string and a map that is not a JSON object all read as
// empty, so callers test only for empty text.
std::string loginFormText(const Json& map, const char* key) {
    if (!map.is_object()) return {};
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

QString LoginForm::usernameError(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Username is Mandatory") : QString();
}

QString LoginForm::passwordError(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("Password is Mandatory") : QString();
}

LoginForm::Decision LoginForm::decide(const LoginResponse& reply) {
    Decision decision;
    decision.tenantId = loginFormText(reply.user, "tenant_id");
    if (decision.tenantId.empty()) {
        decision.refusal = QStringLiteral("Tenant not found");
        return decision;
    }
    if (reply.companies.empty()) {
        decision.refusal = QStringLiteral("No Company assigned to this user");
        return decision;
    }
    if (reply.companies.size() > 1) {
        decision.askForCompany = true;
        return decision;
    }
    // Exactly one company is left at this point, so front() is valid.
    const std::string only = loginFormText(reply.companies.front(), "company_id");
    if (only.empty()) {
        decision.refusal = QStringLiteral("Company selection required");
    } else {
        decision.companyId = only;
    }
    return decision;
}

std::vector<CompanyChoice> LoginForm::choicesOf(const LoginResponse& reply) {
    std::vector<CompanyChoice> choices;
    // An entry without an id stays in the list with an empty one, which the login page takes as no
    // choice.
    for (const Json& company : reply.companies) {
        choices.push_back({QString::fromStdString(loginFormText(company, "company_id")),
                           QString::fromStdString(loginFormText(company, "company_name"))});
    }
    return choices;
}

}  // namespace qv
