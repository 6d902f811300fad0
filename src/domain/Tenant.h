#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

// The user's organisation, as the server issued it.
struct Tenant {
    std::string tenantId{};
    std::string tenantName{};
    std::int64_t createdAt = 0;
    std::int64_t updatedAt = 0;
    std::int64_t syncVersion = 0;
    std::string deviceId{};

    static Tenant fromJson(const Json& m);
    Json toJson() const;

    bool operator==(const Tenant&) const = default;
};

}  // namespace qv
