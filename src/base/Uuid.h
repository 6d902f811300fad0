#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Version-4 UUIDs for every row the client creates. Tests may install a deterministic source. No
// id drawn here, from either source, reads as one `named` makes.
class Uuid {
public:
    using Source = std::function<std::string()>;

    static std::string v4();
    // Replaces the generator for the whole process; an empty function restores the random one.
    static void install(Source source);
    static std::string randomV4();
    // The id `randomV4` makes of the 16 bytes it drew: laid out as version 4, and kept apart from
    // the ids `named` makes.
    static std::string fromDrawnBytes(const std::array<unsigned char, 16>& bytes);
    // The same UUID for the same name on every machine (SHA-256 of the name, laid out as a
    // version-4 UUID whose second and third groups read "0000-4000"), for a row that two machines
    // may each write and must write as one row.
    static std::string named(const std::string& name);
    // Matches, in SQL's LIKE, the ids `named` makes.
    static constexpr const char* kNamedLike = "________-0000-4000-%";
    // Whether `id` reads as one `named` makes (kNamedLike outside SQL).
    static bool isNamed(const std::string& id);
    // Whether `id` is a UUID in its usual text form: 36 characters, hex digits in groups of 8, 4,
    // 4, 4 and 12 parted by hyphens, as every id drawn or named here is.
    static bool isWellFormed(std::string_view id);
};

}  // namespace qv
