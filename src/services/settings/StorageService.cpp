/*
 * Keeps the session values and small settings in one process-wide pair of preference store and
 * secret protector, which the reads and writes here reach through `stores()`. Text passes through
 * `addKey` and `getKey`, which send the `user_token` value through the protector, while integers
 * and booleans go straight to the store. Login, logout and the logged-in check are built on these
 * same calls, so a session is a handful of separate keys and not one record.
 */
#include "services/settings/StorageService.h"

#include "base/AppError.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/QSettingsPreferenceStore.h"

#include <mutex>

namespace qv {

namespace {

const std::string userTokenKey = "user_token";

struct Stores {
    std::shared_ptr<PreferenceStore> prefs;
    std::shared_ptr<SecretProtector> protector;
};

std::mutex storesMutex;
Stores installed;

// Returns a copy of both pointers, so the lock covers the lookup but not the store call that
// follows, and a caller's pair stays alive even if `install` replaces it meanwhile. A pair
// installed before the first use keeps the desktop's files from being opened.
Stores stores() {
    std::lock_guard lock(storesMutex);
    if (!installed.prefs) {
        installed.prefs =
            std::make_shared<QSettingsPreferenceStore>(QSettingsPreferenceStore::defaultFile());
        installed.protector =
            std::make_shared<FileKeySecretProtector>(FileKeySecretProtector::defaultFile());
    }
    return installed;
}

bool presentAndNotEmpty(const std::optional<std::string>& value) {
    return value && !value->empty();
}

}  // namespace

void StorageService::install(std::shared_ptr<PreferenceStore> store,
                             std::shared_ptr<SecretProtector> protector) {
    std::lock_guard lock(storesMutex);
    // A null store brings the desktop defaults back at the next use, and they replace the
    // protector given here too.
    installed = {std::move(store), std::move(protector)};
}

void StorageService::addKey(const std::string& key, const std::string& value) {
    const Stores s = stores();
    // The token never reaches the store in clear, whoever writes it.
    s.prefs->setString(key, key == userTokenKey ? s.protector->protect(value) : value);
}

std::optional<std::string> StorageService::getKey(const std::string& key) {
    const Stores s = stores();
    auto value = s.prefs->getString(key);
    if (!value || key != userTokenKey) return value;
    return s.protector->unprotect(*value);
}

void StorageService::remove(const std::string& key) {
    stores().prefs->remove(key);
}

void StorageService::setInt(const std::string& key, std::int64_t value) {
    stores().prefs->setInt(key, value);
}

std::optional<std::int64_t> StorageService::getInt(const std::string& key) {
    return stores().prefs->getInt(key);
}

void StorageService::setBool(const std::string& key, bool value) {
    stores().prefs->setBool(key, value);
}

std::optional<bool> StorageService::getBool(const std::string& key) {
    return stores().prefs->getBool(key);
}

bool StorageService::isLoggedIn() {
    // The checks stop at the first missing or empty value; a token that cannot be unsealed counts
    // as missing.
    const bool complete = presentAndNotEmpty(getKey(userTokenKey)) &&
                          presentAndNotEmpty(getKey("tenant_id")) &&
                          presentAndNotEmpty(getKey("company_id")) &&
                          presentAndNotEmpty(getKey("user_id"));
    // An absent flag counts as not ticked. `applyLogin` stores false, so a fresh login reads as
    // logged out here until `remember_me` is set to true separately.
    const bool rememberMe = getBool("remember_me").value_or(false);
    return complete && rememberMe;
}

void StorageService::applyLogin(const LoginResponse& response, const std::string& tenantId,
                                const std::string& companyId) {
    addKey("tenant_id", tenantId);
    addKey("company_id", companyId);
    const Json& user = response.user;
    if (!user.is_object() || !user.contains("user_id") || !user["user_id"].is_string())
        throw AppError("Login response has no user id");
    addKey("user_id", user["user_id"].get<std::string>());
    setBool("remember_me", false);
    // The token goes last, so a failure in an earlier step leaves the new token unstored.
    addKey(userTokenKey, response.accessToken);
}

void StorageService::logout() {
    for (const char* key :
         {"tenant_id", "company_id", "user_id", "remember_me", "user_token", "currentCompany"})
        remove(key);
}

}  // namespace qv
