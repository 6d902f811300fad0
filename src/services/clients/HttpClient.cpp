/*
 * Chooses the client that calls go through: the installed one if there is one, else a single
 * libcurl client made on first use.
 */
#include "services/clients/HttpClient.h"

#include "services/clients/CurlHttpClient.h"
#include "services/clients/NetworkError.h"

#include <atomic>

namespace qv {

namespace {

std::atomic<HttpClient*> installedClient{nullptr};

CurlHttpClient& curlClient() {
    static CurlHttpClient client;
    return client;
}

}  // namespace

HttpResponse HttpClient::get(const std::string&, const Headers&, std::optional<std::chrono::milliseconds>) {
    throw NetworkError("This HTTP client cannot send a GET request");
}

HttpClient& HttpClient::instance() {
    HttpClient* client = installedClient.load();
    return client != nullptr ? *client : curlClient();
}

void HttpClient::install(HttpClient* client) { installedClient.store(client); }

// An installed client is not told. If the libcurl client was not used yet, it is made here already
// ended, so later calls on it still fail.
void HttpClient::endCalls() { curlClient().endCalls(); }

}  // namespace qv
