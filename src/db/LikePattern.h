#pragma once

#include <string>
#include <string_view>

namespace qv {

// A user's search text as a LIKE pattern that matches it anywhere in a value. The text's own
// "%", "_" and "\" are escaped, so they are matched literally and never act as wildcards; the SQL
// must append `kEscapeClause` after the placeholder (or use `kMatch` in place of "LIKE ?").
class LikePattern {
public:
    static constexpr const char* kEscapeClause = " ESCAPE '\\'";
    // The whole match of a bound `contains` pattern, escape character included.
    static constexpr const char* kMatch = " LIKE ? ESCAPE '\\'";

    // "%" + escaped text + "%".
    static std::string contains(std::string_view text);
};

}  // namespace qv
