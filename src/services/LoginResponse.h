#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// The parsed reply of the login call, as far as the session needs it.
struct LoginResponse {
    std::string accessToken;
    // The reply's `user` map; its `user_id` entry is the user's id as text.
    Json user = Json::object();
};

}  // namespace qv
