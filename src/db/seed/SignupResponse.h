#pragma once

#include "base/Json.h"

#include <vector>

namespace qv {

// The sign-up reply as organisation set-up stores it: the new tenant, its companies and their
// seed rows.
struct SignupResponse {
    Json tenant = Json::object();
    Json user = Json::object();  // only logged
    Json cashParty = Json::object();
    std::vector<Json> companies{};
    std::vector<Json> accounts{};
    std::vector<Json> configs{};
    std::vector<Json> categories{};
    std::vector<Json> finanacialYears{};  // the reply's key is spelled this way

    // `tenant`, `user` and `cashParty` must be maps; a missing list reads as empty. Anything else
    // fails with an AppError naming the key.
    static SignupResponse fromJson(const Json& reply);
};

}  // namespace qv
