/*
 * Reads single keys of a JSON map into texts, integers, times and decimals, with a fixed answer
 * for a missing or unfit value. The readers look a key up through present, so an absent key and a
 * null are treated alike. After that the strict readers and quantity throw an AppError on an unfit
 * value, while the lenient and loose ones give 0.
 */
#include "domain/JsonRead.h"

#include "base/AppError.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qv {

namespace {

// The value under `key`, or nullptr when it is absent or null.
const Json* present(const Json& m, std::string_view key) {
    if (!m.is_object()) return nullptr;
    auto it = m.find(key);
    if (it == m.end() || it->is_null()) return nullptr;
    return &*it;
}

// A null pointer stands for a missing value. This does not return, so callers may dereference
// their value right after the check that leads here.
[[noreturn]] void unreadable(std::string_view key, const Json* value) {
    std::string message = "Invalid value for " + std::string(key);
    message += value ? ": " + JsonRead::textForm(*value) : ": missing";
    throw AppError(message);
}

std::optional<std::int64_t> asInt64(const Json& v) {
    // Unsigned values are tested first because is_number_integer is true for them too; one above
    // 9223372036854775807 has no signed counterpart and must not reach the plain conversion.
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return std::nullopt;
}

std::int64_t integerOrFail(const Json& v, std::string_view key) {
    auto n = asInt64(v);
    if (!n) unreadable(key, &v);
    return *n;
}

// A whole number written in text, blanks around it allowed; nothing else.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    // from_chars takes a minus sign but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Fails on overflow and on leftover characters, so "12.5" and "12 kg" are no whole numbers.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Cuts towards zero: 12.9 gives 12 and -12.9 gives -12. The range test must come before the cast,
// which is undefined for a double out of range. The upper bound, 2^63, is itself excluded because
// the largest value is one less; the lower bound, -2^63, still fits.
std::int64_t truncated(double d) {
    // Values a 64-bit integer cannot hold read as 0, like text that is no whole number.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return 0;
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::string JsonRead::textForm(const Json& v) {
    // dump would put quotes and escapes into a text, so texts are returned directly.
    if (v.is_string()) return v.get<std::string>();
    return v.dump();
}

std::string JsonRead::requiredText(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    return v ? textForm(*v) : "null";
}

std::optional<std::string> JsonRead::optionalText(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) return std::nullopt;
    return textForm(*v);
}

std::string JsonRead::textOrEmpty(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    return v ? textForm(*v) : std::string();
}

std::int64_t JsonRead::strictInt(const Json& m, std::string_view key, std::int64_t def) {
    const Json* v = present(m, key);
    // The number 5.0 and the text "5" fail as well, and def does not stand in for an unfit value.
    return v ? integerOrFail(*v, key) : def;
}

std::optional<std::int64_t> JsonRead::optionalInt(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) return std::nullopt;
    return integerOrFail(*v, key);
}

// The kind of value decides the result: the number 12.9 gives 12, but the text "12.9" gives 0; the
// text " 12 " gives 12, and true gives 0.
std::int64_t JsonRead::lenientInt(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) return 0;
    if (v->is_number_float()) return truncated(v->get<double>());
    if (v->is_number()) return asInt64(*v).value_or(0);
    return parseWhole(textForm(*v)).value_or(0);
}

std::int64_t JsonRead::date(const Json& m, std::string_view key) { return strictInt(m, key, 0); }

std::int64_t JsonRead::requiredDate(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) unreadable(key, nullptr);
    return integerOrFail(*v, key);
}

std::int64_t JsonRead::looseDate(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) return 0;
    return asInt64(*v).value_or(0);
}

std::optional<std::int64_t> JsonRead::optionalLooseDate(const Json& m, std::string_view key) {
    if (!present(m, key)) return std::nullopt;
    return looseDate(m, key);
}

Decimal JsonRead::quantity(const Json& m, std::string_view key) {
    const Json* v = present(m, key);
    if (!v) return Decimal();
    auto parsed = Decimal::parse(textForm(*v));
    if (!parsed) unreadable(key, v);
    return *parsed;
}

}  // namespace qv
