#include "server/JsonBody.h"

namespace qv {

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
    if (it == body.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}

std::string JsonBody::trim(const std::string& text) {
    const char* const blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace qv
