/*
 * Holds the one server address of the process and builds request addresses and headers from it.
 * The address is settled on first use, from the environment or the built-in default, unless
 * setBaseUrl has set it before; a mutex guards it in both cases. Later changes to the environment
 * variable therefore have no effect.
 */
#include "services/clients/ServerEndpoint.h"

#include "services/settings/StorageService.h"

#include <cstdlib>
#include <mutex>
#include <optional>

namespace qv {

namespace {

std::mutex baseMutex;
std::optional<std::string> configuredBase;

std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

std::string defaultBase() {
    const char* fromEnvironment = std::getenv("QUORVANE_SERVER_URL");
    // A variable that is set but empty counts as not set.
    if (fromEnvironment != nullptr && *fromEnvironment != '\0') return withoutTrailingSlash(fromEnvironment);
    return "http://127.0.0.1:8765";
}

}  // namespace

std::string ServerEndpoint::baseUrl() {
    std::lock_guard lock(baseMutex);
    if (!configuredBase) configuredBase = defaultBase();
    // Returned by value, so the caller's copy stays valid when setBaseUrl replaces the address on
    // another thread.
    return *configuredBase;
}

void ServerEndpoint::setBaseUrl(std::string url) {
    std::lock_guard lock(baseMutex);
    configuredBase = withoutTrailingSlash(std::move(url));
}

std::string ServerEndpoint::url(std::string_view pathAfterQuorvane) {
    // The path must come without a leading slash, as in "auth/login"; one is already added here.
    return baseUrl() + "/quorvane/" + std::string(pathAfterQuorvane);
}

std::vector<std::pair<std::string, std::string>> ServerEndpoint::jsonHeaders(bool withToken) {
    std::vector<std::pair<std::string, std::string>> headers;
    if (withToken) {
        const std::optional<std::string> token = StorageService::getKey("user_token");
        // An empty token is treated like a missing one, so no bare "Bearer " goes out.
        if (token && !token->empty()) headers.emplace_back("Authorization", "Bearer " + *token);
    }
    headers.emplace_back("Content-Type", "application/json");
    return headers;
}

}  // namespace qv
