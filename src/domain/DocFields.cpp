/*
 * Strict readers for document records, plus the rule for stamping creation times. The readers look
 * a key up through find, check its type without converting it, and either report a mismatch
 * through fail or fall back.
 */
#include "domain/DocFields.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "domain/JsonRead.h"

#include <climits>

namespace qv {

namespace {

// Gives nullptr alike for a missing key, a null value and a map that is not an object, so callers
// handle one case.
const Json* find(const Json& m, std::string_view key) {
    if (!m.is_object()) return nullptr;
    auto it = m.find(key);
    return it == m.end() || it->is_null() ? nullptr : &*it;
}

// The value as a signed 64-bit integer, when it is an integer that fits.
std::optional<std::int64_t> asInt64(const Json* v) {
    if (!v || !v->is_number_integer()) return std::nullopt;
    // An unsigned value such as 9223372036854775808 is one past the signed maximum and would turn
    // negative if converted.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
        return std::nullopt;
    return v->get<std::int64_t>();
}

// Worded as JsonRead words its failures, so every record reports a bad key alike.
[[noreturn]] void fail(std::string_view key, const Json* value) {
    // A null value is reported as missing too, for example "Invalid value for status: missing".
    std::string message = "Invalid value for " + std::string(key);
    message += value ? ": " + JsonRead::textForm(*value) : ": missing";
    throw AppError(message);
}

}  // namespace

std::string DocFields::strictText(const Json& m, std::string_view key) {
    const Json* v = find(m, key);
    if (!v || !v->is_string()) fail(key, v);
    return v->get<std::string>();
}

std::optional<std::string> DocFields::nullableStrictText(const Json& m, std::string_view key) {
    const Json* v = find(m, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) fail(key, v);
    return v->get<std::string>();
}

std::int64_t DocFields::requiredStrictInt(const Json& m, std::string_view key) {
    const Json* v = find(m, key);
    auto n = asInt64(v);
    if (!n) fail(key, v);
    return *n;
}

// A held 0 is an integer and stays 0; the text "123" is not and gives the current time.
std::int64_t DocFields::timeOrNow(const Json& m, std::string_view key) {
    return asInt64(find(m, key)).value_or(Clock::now());
}

std::int64_t DocFields::stampedCreatedAt(std::int64_t held, std::int64_t now) { return held == 0 ? now : held; }

}  // namespace qv
