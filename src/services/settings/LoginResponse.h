#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

// The parsed reply of the login call, as far as the session needs it.
struct LoginResponse {
    std::string accessToken;
    // The reply's `user` map; its `user_id` entry is the user's id as text.
    Json user = Json::object();
    // The companies the user may open, each with `company_id` and `company_name`.
    std::vector<Json> companies{};

    // `accessToken` (text) and `user` (map) are required, `companies` (list of maps) reads as empty
    // when absent or null, and `server_time` must be an integer though it is not kept. Anything
    // else fails with an AppError naming the key.
    static LoginResponse fromJson(const Json& reply);
};

}  // namespace qv
