#pragma once

#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Typed reads of request-body members; a member of the wrong type reads as absent.
class JsonBody {
public:
    static std::optional<std::string> text(const Json& body, const char* key);
    // The member's text with surrounding white space removed; "" when absent.
    static std::string trimmed(const Json& body, const char* key);
    static std::optional<std::int64_t> integer(const Json& body, const char* key);
    static std::string trim(const std::string& text);
};

}  // namespace qv
