/*
 * Hands out the installed HTTP client, or else one shared libcurl client built on first use.
 */
#include "services/HttpClient.h"

#include "services/CurlHttpClient.h"

#include <atomic>

namespace qv {

namespace {

std::atomic<HttpClient*> installedClient{nullptr};

HttpClient& curlClient() {
    static CurlHttpClient client;
    return client;
}

}  // namespace

HttpClient& HttpClient::instance() {
    HttpClient* client = installedClient.load();
    return client != nullptr ? *client : curlClient();
}

// Ownership stays with the caller, who must keep the client alive; null brings curl back.
void HttpClient::install(HttpClient* client) { installedClient.store(client); }

}  // namespace qv
