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

    // A reason longer than this is cut (and ends in "…"); a reply refusing more rows than one
    // push may carry is refused whole.
    static constexpr std::size_t kMaxReasonBytes = 500;
    static constexpr std::size_t kMaxRefused = 500;

    bool success = false;
    std::int64_t serverTime = 0;
    std::optional<std::int64_t> maxAppliedUpdatedAt;
    std::vector<Refused> refused;

    // AppError naming the member when one is missing or of another type.
    static PushResponse fromJson(const Json& reply);
};

}  // namespace qv
