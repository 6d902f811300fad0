/*
 * Builds the address of an IFSC query, sends it and turns standard exceptions into an unreachable
 * reply, so a caller has one result kind to test.
 */
#include "services/clients/IfscLookup.h"

#include "base/AppLogger.h"
#include "domain/PercentEncoding.h"
#include "services/clients/ServerEndpoint.h"
#include "services/settings/StorageService.h"

#include <exception>

namespace qv {

std::string IfscLookup::baseUrl() {
    const std::optional<std::string> stored = StorageService::getKey(kUrlKey);
    // An empty stored address counts as none, so clearing the preference brings the default back.
    std::string base = stored && !stored->empty() ? *stored : ServerEndpoint::url("ifsc");
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string IfscLookup::urlFor(const std::string& ifsc) { return baseUrl() + "/" + PercentEncoding::pathSegment(ifsc); }

IfscReply IfscLookup::lookup(const std::string& ifsc) {
    try {
        // The address is built inside the try, so a standard exception while reading the
        // preference also ends as unreachable.
        return IfscReply::fromResponse(HttpClient::instance().get(urlFor(ifsc), {}, kTimeout));
    } catch (const std::exception& e) {
        AppLogger::e("IFSC lookup failed", "IfscLookup", e.what());
        return IfscReply::unreachableReply();
    }
}

}  // namespace qv
