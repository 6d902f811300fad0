#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// One configuration entry of a company, as the server seeded it and the settings screen edits it.
struct ConfigModel {
    std::string configId{};
    std::string companyId{};
    std::string category{};
    std::string key{};  // config_key
    std::string label{};
    std::string valueType{};  // "dropdown", "toggle" or anything else for a text field
    std::optional<std::string> value{};  // toggles hold "true" or "false"
    std::optional<std::string> options{};
    std::int64_t sortOrder = 0;
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    // Fails on a map without integer created_at and updated_at.
    static ConfigModel fromJson(const Json& m);
    Json toJson() const;

    // The entry as stored with a new value: updated now, one version up.
    ConfigModel update(std::optional<std::string> newValue) const;
    // The same entry holding an unsaved value; nothing else changes.
    ConfigModel copy(std::optional<std::string> newValue) const;

    bool operator==(const ConfigModel&) const = default;
};

}  // namespace qv
