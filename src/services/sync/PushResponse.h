#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// What the server answers an accepted push, checked for shape: the rows it refused to store,
// each with the reason (a server that names none took every row).
struct PushResponse {
    struct Refused {
        std::string table;
        std::string rowId;
        std::string reason;
    };

    bool success = false;
    std::int64_t serverTime = 0;
    std::optional<std::int64_t> maxAppliedUpdatedAt;
    std::vector<Refused> refused;

    // AppError naming the member when one is missing or of another type.
    static PushResponse fromJson(const Json& reply);
};

}  // namespace qv
