#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The fixed conversion kinds by which every record's fromJson reads a key of a row or server map.
// A map that is not an object reads as one with every key absent. Failures throw qv::AppError
// naming the key.
class JsonRead {
public:
    // Absent or null gives the text "null".
    static std::string requiredText(const Json& m, std::string_view key);
    static std::optional<std::string> optionalText(const Json& m, std::string_view key);
    // Absent or null gives "".
    static std::string textOrEmpty(const Json& m, std::string_view key);
    // Absent or null gives `def`; any value but an integer fails.
    static std::int64_t strictInt(const Json& m, std::string_view key, std::int64_t def = 0);
    // Absent or null stays absent; any value but an integer fails.
    static std::optional<std::int64_t> optionalInt(const Json& m, std::string_view key);
    // Absent or null gives 0; a number its integer part; other values their text as a whole number, else 0.
    static std::int64_t lenientInt(const Json& m, std::string_view key);
    // Milliseconds since the epoch; absent or null gives 0; any value but an integer fails.
    static std::int64_t date(const Json& m, std::string_view key);
    // As date, but absent or null fails too.
    static std::int64_t requiredDate(const Json& m, std::string_view key);
    // An integer as in date; anything else gives 0.
    static std::int64_t looseDate(const Json& m, std::string_view key);
    // Absent or null stays absent; anything else as in looseDate.
    static std::optional<std::int64_t> optionalLooseDate(const Json& m, std::string_view key);
    // Absent or null gives 0; otherwise the text form parsed as an exact decimal, else fails.
    static Decimal quantity(const Json& m, std::string_view key);

    // The text form of any value: a text as is, numbers and booleans as written, null as "null".
    static std::string textForm(const Json& v);
};

}  // namespace qv
