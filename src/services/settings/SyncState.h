#pragma once

#include "services/settings/PullCursor.h"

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
    // The table of the last pulled change; kept beside the row id (none removes it).
    static std::optional<std::string> getLastTableName(const std::string& companyId);
    static void setLastTableName(const std::string& companyId, const std::optional<std::string>& value);
    // The three pull values together.
    static PullCursor getPullCursor(const std::string& companyId);
    static void setPullCursor(const std::string& companyId, const PullCursor& cursor);
    // Unset (0) until the first push that sent something.
    static std::int64_t getLastPushedAt(const std::string& companyId);
    static void setLastPushedAt(const std::string& companyId, std::int64_t value);
    static bool isFullSyncInProgress(const std::string& companyId);
    static void setFullSyncInProgress(const std::string& companyId, bool value);
};

}  // namespace qv
