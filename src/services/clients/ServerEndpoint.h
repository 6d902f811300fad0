#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

// Where the maker's server is and how every call addresses it: one base address for all clients.
class ServerEndpoint {
public:
    // Defaults to the environment variable QUORVANE_SERVER_URL, else "http://127.0.0.1:8765".
    static std::string baseUrl();
    // A trailing slash is dropped so that paths join with exactly one.
    static void setBaseUrl(std::string url);
    // base + "/quorvane/" + path.
    static std::string url(std::string_view pathAfterQuorvane);
    // "Content-Type: application/json" and, with a token, "Authorization: Bearer <user_token>";
    // the token is read afresh on every call and left out when none is stored.
    static std::vector<std::pair<std::string, std::string>> jsonHeaders(bool withToken);
};

}  // namespace qv
