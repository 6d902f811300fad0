#pragma once

#include <functional>
#include <string>

namespace qv {

// Version-4 UUIDs for every row the client creates. Tests may install a deterministic source.
class Uuid {
public:
    using Source = std::function<std::string()>;

    static std::string v4();
    // Replaces the generator for the whole process; an empty function restores the random one.
    static void install(Source source);
    static std::string randomV4();
};

}  // namespace qv
