/*
 * Keeps each company's sync position as separate entries in the preference store, reached through
 * `StorageService`. A key is a fixed prefix followed by the company id, which keeps the companies
 * apart. The pull position is spread over three entries that the pull cursor methods read and
 * write together, while the push stamp and the full-sync flag stand alone. Nothing is cached here,
 * so each call goes to the store.
 */
#include "services/settings/SyncState.h"

#include "services/settings/StorageService.h"

namespace qv {

namespace {

// For the company id "c1" this gives "sync:lastPulledAt:c1". Saved positions are found by this
// exact text, so changing a prefix makes the values already stored read as unset.
std::string lastPulledAtKey(const std::string& companyId) { return "sync:lastPulledAt:" + companyId; }
std::string lastRowIdKey(const std::string& companyId) { return "sync:lastRowId:" + companyId; }
std::string lastTableNameKey(const std::string& companyId) { return "sync:lastTableName:" + companyId; }
std::string lastPushedAtKey(const std::string& companyId) { return "sync:lastPushedAt:" + companyId; }
std::string fullSyncKey(const std::string& companyId) { return "sync:fullSyncInProgress:" + companyId; }

// An empty string is still a value and is stored; only an absent one removes the key, so that a
// later read gives nothing and not the previous value.
void storeOptional(const std::string& key, const std::optional<std::string>& value) {
    if (value) {
        StorageService::addKey(key, *value);
    } else {
        StorageService::remove(key);
    }
}

}  // namespace

std::int64_t SyncState::getLastPulledAt(const std::string& companyId) {
    // A missing entry reads as 0, the same as a stored 0.
    return StorageService::getInt(lastPulledAtKey(companyId)).value_or(0);
}

void SyncState::setLastPulledAt(const std::string& companyId, std::int64_t value) {
    StorageService::setInt(lastPulledAtKey(companyId), value);
}

std::optional<std::string> SyncState::getLastRowId(const std::string& companyId) {
    return StorageService::getKey(lastRowIdKey(companyId));
}

void SyncState::setLastRowId(const std::string& companyId, const std::optional<std::string>& value) {
    storeOptional(lastRowIdKey(companyId), value);
}

std::optional<std::string> SyncState::getLastTableName(const std::string& companyId) {
    return StorageService::getKey(lastTableNameKey(companyId));
}

void SyncState::setLastTableName(const std::string& companyId, const std::optional<std::string>& value) {
    storeOptional(lastTableNameKey(companyId), value);
}

PullCursor SyncState::getPullCursor(const std::string& companyId) {
    return PullCursor{getLastPulledAt(companyId), getLastRowId(companyId), getLastTableName(companyId)};
}

void SyncState::setPullCursor(const std::string& companyId, const PullCursor& cursor) {
    // A cursor without a row id or table removes those entries, so the new stamp is not paired
    // with leftovers of the previous position.
    setLastPulledAt(companyId, cursor.lastPulledAt);
    setLastRowId(companyId, cursor.lastRowId);
    setLastTableName(companyId, cursor.lastTableName);
}

std::int64_t SyncState::getLastPushedAt(const std::string& companyId) {
    return StorageService::getInt(lastPushedAtKey(companyId)).value_or(0);
}

void SyncState::setLastPushedAt(const std::string& companyId, std::int64_t value) {
    StorageService::setInt(lastPushedAtKey(companyId), value);
}

bool SyncState::isFullSyncInProgress(const std::string& companyId) {
    // A company with no stored flag counts as not in a full sync.
    return StorageService::getBool(fullSyncKey(companyId)).value_or(false);
}

void SyncState::setFullSyncInProgress(const std::string& companyId, bool value) {
    StorageService::setBool(fullSyncKey(companyId), value);
}

}  // namespace qv
