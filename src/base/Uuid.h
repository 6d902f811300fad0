#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace qv {

// Ids for every row the client creates, and random UUIDs for everything else that must not clash.
// Tests may install a deterministic source of row ids.
class Uuid {
public:
    using Source = std::function<std::string()>;

    // A new row id: a version-7 UUID, the clock's milliseconds first and random bits after, so
    // rows made one after another sit side by side in every index keyed by their id (random ids
    // scatter a large book's inserts over a page each, which every commit then writes).
    static std::string newId();
    // Replaces the generator of row ids for the whole process; an empty function restores it.
    static void install(Source source);
    // A random version-4 UUID: nothing of it tells when it was made, for names that must differ
    // from the first characters on.
    static std::string randomV4();
    // The version-7 UUID of `ms` with the given random bits (the low 12 of `randomA`, the low 62
    // of `randomB`).
    static std::string v7(std::int64_t ms, std::uint64_t randomA, std::uint64_t randomB);
};

}  // namespace qv
