#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>

namespace qv {

// What the server answers an accepted push; checked for shape, otherwise not used.
struct PushResponse {
    bool success = false;
    std::int64_t serverTime = 0;
    std::optional<std::int64_t> maxAppliedUpdatedAt;

    // AppError naming the member when one is missing or of another type.
    static PushResponse fromJson(const Json& reply);
};

}  // namespace qv
