/*
 * Reads the stored session into a plain value, finds the company a sync should work on, and ends
 * the session on close unless it is to be remembered. Everything goes through StorageService, and
 * exceptions derived from std::exception are logged here instead of reaching the caller.
 */
#include "app/shell/RootSession.h"

#include "base/AppLogger.h"
#include "base/Json.h"
#include "domain/Company.h"
#include "services/settings/StorageService.h"

namespace qv {

namespace {
constexpr const char* kRootCaller = "QuorvaneApp";
}

RootSession RootSession::read() {
    RootSession session;
    try {
        session.tenantId = StorageService::getKey("tenant_id").value_or("");
        session.companyId = StorageService::getKey("company_id").value_or("");
        session.loggedIn = StorageService::isLoggedIn();
    } catch (const std::exception& e) {
        AppLogger::e("Bootstrap error", kRootCaller, e);
        // An exception may come after some fields are filled, so the whole value is reset; a
        // tenant id without its login state never gets out.
        session = RootSession{};
    }
    return session;
}

std::optional<std::string> RootSession::companyToSync() {
    try {
        if (!StorageService::getKey("user_token")) return std::nullopt;
        const std::optional<std::string> current = StorageService::getKey("currentCompany");
        if (current && !current->empty()) {
            // Parsing with exceptions turned off yields a discarded value for bad text, which is
            // not an object, so control moves on to the plain company_id below instead of to the
            // handler.
            const Json parsed = Json::parse(*current, nullptr, false);
            if (parsed.is_object()) {
                const std::string id = Company::fromJson(parsed).companyId;
                if (!id.empty()) return id;
            }
        }
        const std::string stored = StorageService::getKey("company_id").value_or("");
        if (!stored.empty()) return stored;
    } catch (const std::exception& e) {
        AppLogger::e("Reading the company to sync failed", kRootCaller, e);
    }
    return std::nullopt;
}

void RootSession::closeSession() {
    try {
        // A missing preference counts as not remembered, so the session is logged out.
        const bool remember = StorageService::getBool("remember_me").value_or(false);
        AppLogger::i(std::string("Window On Close Remember me ") + (remember ? "true" : "false"), kRootCaller);
        if (!remember) StorageService::logout();
    } catch (const std::exception& e) {
        AppLogger::e("Error during app close", kRootCaller, e);
    }
}

}  // namespace qv
