#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qv {

// A hash for the short codes and labels a return looks up once per line or document (HSN
// codes, unit labels, state codes, GSTINs): FNV-1a over the bytes, inline, where the library's
// hash of a string is a call out of line made for long texts. Transparent, so that a table of
// strings is searched with a view.
struct ShortTextHash {
    using is_transparent = void;

    std::size_t operator()(std::string_view text) const noexcept {
        std::uint64_t hash = 14695981039346656037ULL;
        for (const char c : text) {
            hash ^= static_cast<unsigned char>(c);
            hash *= 1099511628211ULL;
        }
        return static_cast<std::size_t>(hash);
    }
};

}  // namespace qv
