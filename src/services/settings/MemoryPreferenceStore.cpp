/*
 * Keeps preferences in a map of variants guarded by a mutex. The typed getters and setters only
 * pick the type and go through get and set, where the locking is done.
 */
#include "services/settings/MemoryPreferenceStore.h"

#include "base/AppError.h"

namespace qv {

// Nothing is converted: T has to be the type the value was stored as, so a key written by setInt
// throws when read by getBool. kind only serves the message.
template <typename T>
std::optional<T> MemoryPreferenceStore::get(const std::string& key, const char* kind) const {
    std::lock_guard lock(mutex_);
    const auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* value = std::get_if<T>(&it->second)) return *value;
    throw AppError("Preference " + key + " is not " + kind);
}

// Replaces the kind along with the value, so a key that held a text may hold an integer
// afterwards.
void MemoryPreferenceStore::set(const std::string& key, Value value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(key, std::move(value));
}

std::optional<std::string> MemoryPreferenceStore::getString(const std::string& key) const {
    return get<std::string>(key, "a text");
}

void MemoryPreferenceStore::setString(const std::string& key, const std::string& value) {
    set(key, value);
}

std::optional<bool> MemoryPreferenceStore::getBool(const std::string& key) const {
    return get<bool>(key, "a boolean");
}

void MemoryPreferenceStore::setBool(const std::string& key, bool value) {
    set(key, value);
}

std::optional<std::int64_t> MemoryPreferenceStore::getInt(const std::string& key) const {
    return get<std::int64_t>(key, "an integer");
}

void MemoryPreferenceStore::setInt(const std::string& key, std::int64_t value) {
    set(key, value);
}

void MemoryPreferenceStore::remove(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

// Looks at the key alone, so unlike the getters it does not throw over the value's kind.
bool MemoryPreferenceStore::contains(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.count(key) != 0;
}

}  // namespace qv
