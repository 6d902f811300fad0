#pragma once

#include "base/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// Request bodies: parsing with a bound on nesting, and typed reads of members. The plain reads
// take a member of the wrong type as absent; the `required...`/`optional...` reads refuse it with 400.
class JsonBody {
public:
    // Deeper bodies are refused before parsing: nothing the clients send nests past a few levels,
    // and parsing and freeing a value nested tens of thousands of levels deep overflows the stack.
    static constexpr int kMaxDepth = 64;
    // Parsed, a value costs tens of bytes however short its text ("{}," is three): 60 MB of empty
    // objects parsed to 1.5 GB. A push of 500 whole rows holds a few tens of thousands.
    static constexpr std::size_t kMaxValues = 200000;

    // The JSON value `text` spells; discarded (is_discarded()) when it is not JSON. Throws
    // ServerError 400 when it nests deeper than kMaxDepth or holds more than kMaxValues values.
    static Json parse(const std::string& text);
    // Everything one request decodes draws on one allowance of kMaxValues, its body and every
    // payload it carries as text: decoded each with an allowance of its own, the payloads of one
    // 64 MB push once held a gigabyte. The value `text` spells, its values taken from
    // `valuesLeft`; discarded when it is not JSON. Throws ServerError 413 when it holds more
    // values than are left, before any is parsed, and 400 when it nests deeper than kMaxDepth.
    static Json parseWithin(const std::string& text, std::size_t& valuesLeft);
    // What `decoded` took of its request's allowance: its values, each list and object counted.
    static std::size_t valuesIn(const Json& decoded);

    static std::optional<std::string> text(const Json& body, const char* key);
    // The member's text with surrounding white space removed; "" when absent.
    static std::string trimmed(const Json& body, const char* key);
    static std::optional<std::int64_t> integer(const Json& body, const char* key);
    // Absent or null reads as nothing; any other non-integer is refused with 400.
    static std::optional<std::int64_t> optionalInteger(const Json& body, const char* key);
    // Absent or null reads as nothing; any other non-text is refused with 400.
    static std::optional<std::string> optionalText(const Json& body, const char* key);
    static std::string trim(const std::string& text);
};

}  // namespace qv
