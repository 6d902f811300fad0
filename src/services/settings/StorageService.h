#pragma once

#include "services/settings/LoginResponse.h"
#include "services/settings/PreferenceStore.h"
#include "services/settings/SecretProtector.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv {

// The session and the small per-machine state that survives a restart, over the shared
// preference store. `user_token` is held only in sealed form: `addKey` and `applyLogin` seal
// it and `getKey` unseals it (nothing when it cannot be unsealed). Store errors propagate.
class StorageService {
public:
    // Replaces the shared store and protector (tests, tools). Until called, the first use
    // opens the desktop's INI store and per-user key file.
    static void install(std::shared_ptr<PreferenceStore> store,
                        std::shared_ptr<SecretProtector> protector);

    static void addKey(const std::string& key, const std::string& value);
    static std::optional<std::string> getKey(const std::string& key);
    static void remove(const std::string& key);
    static void setInt(const std::string& key, std::int64_t value);
    static std::optional<std::int64_t> getInt(const std::string& key);
    static void setBool(const std::string& key, bool value);
    static std::optional<bool> getBool(const std::string& key);

    // True only for a complete session stored with remember-me ticked.
    static bool isLoggedIn();
    // Stores the session of a fresh login with remember-me off. Keys are written one by one:
    // a response without a text `user_id` fails after `tenant_id` and `company_id` are stored.
    static void applyLogin(const LoginResponse& response, const std::string& tenantId,
                           const std::string& companyId);
    // Removes the session and `currentCompany`; the year, device id and sync cursors stay.
    static void logout();
};

}  // namespace qv
