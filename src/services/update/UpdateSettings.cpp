/*
 * Reads the updater's two preferences from storage at each call, so a changed value holds from the
 * next call on; an absent or empty one falls back to the built-in default.
 */
#include "services/update/UpdateSettings.h"

#include "domain/TextUtil.h"
#include "services/settings/StorageService.h"

#include <sstream>

namespace qv {

std::string UpdateSettings::manifestUrl() {
    const std::optional<std::string> stored = StorageService::getKey(kManifestUrlKey);
    return stored && !stored->empty() ? *stored : kDefaultManifestUrl;
}

std::vector<std::string> UpdateSettings::allowedDomains() {
    const std::optional<std::string> stored = StorageService::getKey(kAllowedDomainsKey);
    if (!stored || stored->empty()) return defaultAllowedDomains();
    std::vector<std::string> domains;
    std::stringstream pieces(*stored);
    // Blank pieces are dropped: "a.com, ,b.com" gives two domains. A stored text of only commas
    // and spaces gives an empty list, not the defaults.
    for (std::string piece; std::getline(pieces, piece, ',');)
        if (std::string domain = std::string(TextUtil::trim(piece)); !domain.empty()) domains.push_back(domain);
    return domains;
}

const std::vector<std::string>& UpdateSettings::defaultAllowedDomains() {
    // The maker's web domain and the file host its releases are published on.
    static const std::vector<std::string> domains{"quorvane.com", "githubusercontent.com"};
    return domains;
}

}  // namespace qv
