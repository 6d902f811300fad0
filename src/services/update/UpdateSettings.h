#pragma once

#include <string>
#include <vector>

namespace qv {

// Where the updater looks and which hosts may serve an installer. Both are preferences so that a
// deployment (or a test) can point them elsewhere; absent, the maker's published addresses hold.
class UpdateSettings {
public:
    static constexpr const char* kManifestUrlKey = "update_manifest_url";
    // Comma-separated domain names.
    static constexpr const char* kAllowedDomainsKey = "update_allowed_domains";
    static constexpr const char* kDefaultManifestUrl = "https://www.quorvane.com/quorvane/updates/version.json";

    static std::string manifestUrl();
    static std::vector<std::string> allowedDomains();
    static const std::vector<std::string>& defaultAllowedDomains();
};

}  // namespace qv
