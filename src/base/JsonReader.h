#pragma once

#include "base/Json.h"

#include <string>

namespace qv {

// Reads JSON text into a `Json` as `Json::parse` does, the same value for the same text, without
// its cost on large objects. The type keeps an object's members in a vector whose elements it
// cannot move, so every time a member added one by one outgrew the vector, each member before it
// was copied again, its whole value with it: a push of 500 rows of forty columns spent more on
// those copies than on reading the text. Here an object's members are gathered first and placed
// once, in time that grows with their number (as n log n), whatever their names. A member named
// twice keeps its first place and its last value, as with `Json::parse`.
class JsonReader {
public:
    // The value `text` spells; discarded (`is_discarded()`) when it is not JSON. Callers bound
    // its nesting and size first (`JsonDepth`), as for `Json::parse`.
    static Json parse(const std::string& text);
    // The same; where the text is not JSON, `whyNot` says why in the words Json::parse throws.
    static Json parse(const std::string& text, std::string& whyNot);
};

}  // namespace qv
