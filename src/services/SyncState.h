#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The per-company sync cursors and full-download flag, kept in the preference store.
class SyncState {
public:
    static std::int64_t getLastPulledAt(const std::string& companyId);
    static void setLastPulledAt(const std::string& companyId, std::int64_t value);
    static std::optional<std::string> getLastRowId(const std::string& companyId);
    // Nothing removes the stored key.
    static void setLastRowId(const std::string& companyId, const std::optional<std::string>& value);
    static std::int64_t getLastPushedAt(const std::string& companyId);
    static void setLastPushedAt(const std::string& companyId, std::int64_t value);
    static bool isFullSyncInProgress(const std::string& companyId);
    static void setFullSyncInProgress(const std::string& companyId, bool value);
};

}  // namespace qv
