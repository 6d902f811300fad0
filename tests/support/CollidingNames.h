#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace qv {

// Names that all share one value of the standard library's string hash (libstdc++'s, on a 64-bit
// machine), made as an outsider would to slow a table keyed by that hash. Each name is 16 bytes,
// two blocks of the hash: its rounds can be undone, so for a first block chosen freely the second
// is solved to bring the hash's state to one fixed value. Only solutions of bytes below 0x80 are
// kept, so every name is a JSON string of its own bytes. The same count gives the same names.
class CollidingNames {
public:
    static std::vector<std::string> make(std::size_t count);
    // {"<name>":0,"<name>":1,...}, each byte that JSON will not take plainly written as \u00XX.
    static std::string objectOf(const std::vector<std::string>& names);
};

namespace colliding_names {

// libstdc++'s _Hash_bytes: a MurmurHash64A with a fixed seed, each 8-byte block mixed into the
// state as `state = (state ^ mix(block)) * kMul`.
constexpr std::uint64_t kSeed = 0xc70f6907ULL;
constexpr std::uint64_t kMul = 0xc6a4a7935bd1e995ULL;
constexpr std::size_t kLength = 16;

constexpr std::uint64_t inverseOf(std::uint64_t odd) {
    std::uint64_t inverse = odd;  // right in its lowest 3 bits; each step doubles them
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return inverse;
}
constexpr std::uint64_t kMulInverse = inverseOf(kMul);
static_assert(kMul * kMulInverse == 1);

// Its own inverse, for the shift is past half the word.
constexpr std::uint64_t shiftMix(std::uint64_t v) { return v ^ (v >> 47); }
constexpr std::uint64_t mix(std::uint64_t block) { return shiftMix(block * kMul) * kMul; }
constexpr std::uint64_t unmix(std::uint64_t mixed) { return shiftMix(mixed * kMulInverse) * kMulInverse; }

// The state every name leaves after its two blocks; any value serves.
constexpr std::uint64_t kTarget = 0x5155414c4954ULL;

// The n-th first block: eight printable bytes counting up.
inline std::uint64_t firstBlock(std::uint64_t n) {
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>('!' + n % 94);
        n /= 94;
    }
    std::uint64_t block;
    std::memcpy(&block, bytes, sizeof block);
    return block;
}

// The second block that, after `first`, leaves the state at kTarget.
inline std::uint64_t secondBlock(std::uint64_t first) {
    const std::uint64_t start = kSeed ^ (kLength * kMul);
    const std::uint64_t afterFirst = (start ^ mix(first)) * kMul;
    return unmix(afterFirst ^ (kTarget * kMulInverse));
}

}  // namespace colliding_names

inline std::vector<std::string> CollidingNames::make(std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::uint64_t n = 0; names.size() < count; ++n) {
        const std::uint64_t first = colliding_names::firstBlock(n);
        const std::uint64_t second = colliding_names::secondBlock(first);
        if (second & 0x8080808080808080ULL) continue;
        char name[colliding_names::kLength];
        std::memcpy(name, &first, sizeof first);
        std::memcpy(name + sizeof first, &second, sizeof second);
        names.emplace_back(name, sizeof name);
    }
    return names;
}

inline std::string CollidingNames::objectOf(const std::vector<std::string>& names) {
    std::string text = "{";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += i ? ",\"" : "\"";
        for (const char c : names[i]) {
            if (c < 0x20 || c == '"' || c == '\\') {
                char escaped[7];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                text += escaped;
            } else {
                text += c;
            }
        }
        text += "\":" + std::to_string(i);
    }
    text += "}";
    return text;
}

}  // namespace qv
