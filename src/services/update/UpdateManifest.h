#pragma once

#include "base/Json.h"

#include <optional>
#include <string>

namespace qv {

// The published description of the newest installer.
struct UpdateManifest {
    std::string version;  // any JSON value, by its text form
    std::string url;
    bool mandatory = false;  // only the JSON value true counts
    std::optional<std::string> releaseNotes;
    // Hex SHA-256 of the installer; an installer is started only when it matches.
    std::optional<std::string> sha256;

    // Nothing when `version` or `url` is missing or null, or `url` is not text.
    static std::optional<UpdateManifest> fromJson(const Json& m);
};

}  // namespace qv
