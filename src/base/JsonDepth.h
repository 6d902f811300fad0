#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace qv {

// How deeply a JSON text nests, found without parsing it: parsing and freeing a value nested
// hundreds of thousands of levels deep overflows the stack, so such a text must be refused first.
class JsonDepth {
public:
    // Whether the brackets of `text` nest deeper than `limit`; brackets inside strings do not count.
    static bool exceeds(std::string_view text, int limit);
    // The same, or whether `text` holds more than `valueLimit` values (members and list entries
    // counted, brackets and commas inside strings not): what parsing it costs grows with those.
    static bool exceeds(std::string_view text, int limit, std::size_t valueLimit);
    // The values `text` holds, counted as exceeds() counts them; nothing when it nests deeper
    // than `limit` or holds more than `valueLimit`.
    static std::optional<std::size_t> values(std::string_view text, int limit, std::size_t valueLimit);
};

}  // namespace qv
