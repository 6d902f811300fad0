#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// The platform's key-value store for the session and small per-machine state. Readers get
// nothing for an absent key; a value of another kind than asked is an error (AppError).
class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<std::string> getString(const std::string& key) const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual std::optional<bool> getBool(const std::string& key) const = 0;
    virtual void setBool(const std::string& key, bool value) = 0;
    virtual std::optional<std::int64_t> getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int64_t value) = 0;
    // No error when the key is absent.
    virtual void remove(const std::string& key) = 0;
};

}  // namespace qv
