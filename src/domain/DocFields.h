#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Reading and writing helpers that only the document records (invoices, notes, orders,
// quotations, challans and their lines) need, beside the common conversions of JsonRead.
class DocFields {
public:
    // The value must be text; absent, null or any other type makes the map unreadable.
    static std::string strictText(const Json& m, std::string_view key);
    // Text or absent/null (absent); any other type makes the map unreadable.
    static std::optional<std::string> nullableStrictText(const Json& m, std::string_view key);
    // The value must be an integer; absent, null or any other type makes the map unreadable.
    static std::int64_t requiredStrictInt(const Json& m, std::string_view key);
    // An integer is taken as held; anything else, absent included, reads as the current time.
    static std::int64_t timeOrNow(const Json& m, std::string_view key);

    // The creation time a stamping record writes: the held time, or `now` when it was never set.
    // The caller passes the instant it also writes as `updated_at`, so a first write carries
    // equal times.
    static std::int64_t stampedCreatedAt(std::int64_t held, std::int64_t now);

    template <class T>
    static Json orNull(const std::optional<T>& value) {
        return value ? Json(*value) : Json(nullptr);
    }
};

}  // namespace qv
