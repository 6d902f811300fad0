/*
 * Bounds a request's text before parsing it, then reads typed members from the result. The bounds
 * are checked on the raw text, so an oversized body is refused before its values take up memory.
 * The strict reads are built on the plain ones and throw where those find nothing in a member that
 * is present and not null.
 */
#include "server/JsonBody.h"

#include "base/JsonDepth.h"
#include "base/JsonReader.h"
#include "server/ServerError.h"

namespace qv {

Json JsonBody::parse(const std::string& text) {
    if (JsonDepth::exceeds(text, kMaxDepth, kMaxValues)) {
        // Which bound it broke is worth a second look only for a refusal.
        throw ServerError(400, JsonDepth::exceeds(text, kMaxDepth) ? "The request body is nested too deeply"
                                                                   : "The request body holds too many values");
    }
    return JsonReader::parse(text);
}

Json JsonBody::parseWithin(const std::string& text, std::size_t& valuesLeft) {
    const std::optional<std::size_t> values = JsonDepth::values(text, kMaxDepth, valuesLeft);
    // With no count, the depth is tested again to choose the answer: 400 for nesting, 413 for the
    // rest.
    if (!values && JsonDepth::exceeds(text, kMaxDepth)) throw ServerError(400, "The request body is nested too deeply");
    if (!values || *values > valuesLeft) throw ServerError(413, "The request decodes to too many values");
    // Taken off before parsing, so text that proves not to be JSON still uses up its share.
    valuesLeft -= *values;
    return JsonReader::parse(text);
}

// Counts a value and all below it, but not the keys: {"a": [1, 2]} gives 4. It recurses once per
// level, so it relies on the depth bound kept by parsing.
std::size_t JsonBody::valuesIn(const Json& decoded) {
    std::size_t values = 1;
    if (decoded.is_structured()) {
        for (const Json& inner : decoded) values += valuesIn(inner);
    }
    return values;
}

std::optional<std::string> JsonBody::text(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    if (it == body.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::string JsonBody::trimmed(const Json& body, const char* key) { return trim(text(body, key).value_or("")); }

std::optional<std::int64_t> JsonBody::integer(const Json& body, const char* key) {
    if (!body.is_object()) return std::nullopt;
    const auto it = body.find(key);
    // A number written as 5.0 is held as floating point, so it reads as absent here and is refused
    // by optionalInteger.
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    // A larger unsigned value would wrap to a negative one.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
        return std::nullopt;
    }
    return it->get<std::int64_t>();
}

std::optional<std::int64_t> JsonBody::optionalInteger(const Json& body, const char* key) {
    // The key must be known to exist before the subscript, which does not insert into a constant
    // object.
    if (!body.is_object() || !body.contains(key) || body[key].is_null()) return std::nullopt;
    // Absent and null have already returned, so nothing here means a wrong type or a number above
    // INT64_MAX.
    if (const auto value = integer(body, key)) return value;
    throw ServerError(400, std::string(key) + " must be a whole number");
}

std::optional<std::string> JsonBody::optionalText(const Json& body, const char* key) {
    if (!body.is_object() || !body.contains(key) || body[key].is_null()) return std::nullopt;
    if (auto value = text(body, key)) return value;
    throw ServerError(400, std::string(key) + " must be text");
}

std::string JsonBody::trim(const std::string& text) {
    const char* const blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    // Empty or all-blank text stops here, since substr throws when it starts at npos.
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace qv
