#include "base/JsonDepth.h"

#include <cstdint>

namespace qv {

bool JsonDepth::exceeds(std::string_view text, int limit) { return exceeds(text, limit, SIZE_MAX); }

bool JsonDepth::exceeds(std::string_view text, int limit, std::size_t valueLimit) {
    return !values(text, limit, valueLimit);
}

std::optional<std::size_t> JsonDepth::values(std::string_view text, int limit, std::size_t valueLimit) {
    int depth = 0;
    // Every value but the first of a list or object follows a comma, and every list or object
    // opens with a bracket: their count bounds the number of values (and members) parsed.
    std::size_t values = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit || ++values > valueLimit) return std::nullopt;
        } else if (c == ',') {
            if (++values > valueLimit) return std::nullopt;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return values;
}

}  // namespace qv
