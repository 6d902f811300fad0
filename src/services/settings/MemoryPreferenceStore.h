#pragma once

#include "services/settings/PreferenceStore.h"

#include <map>
#include <mutex>
#include <variant>

namespace qv {

// A preference store that lives and dies with the process; for tests and tools.
class MemoryPreferenceStore : public PreferenceStore {
public:
    std::optional<std::string> getString(const std::string& key) const override;
    void setString(const std::string& key, const std::string& value) override;
    std::optional<bool> getBool(const std::string& key) const override;
    void setBool(const std::string& key, bool value) override;
    std::optional<std::int64_t> getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int64_t value) override;
    void remove(const std::string& key) override;

    // Whether the key holds any value; lets tests tell "removed" from "stored empty".
    bool contains(const std::string& key) const;

private:
    using Value = std::variant<std::string, bool, std::int64_t>;

    template <typename T>
    std::optional<T> get(const std::string& key, const char* kind) const;
    void set(const std::string& key, Value value);

    mutable std::mutex mutex_;
    std::map<std::string, Value> values_;
};

}  // namespace qv
