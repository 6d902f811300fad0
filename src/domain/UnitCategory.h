#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The kind of quantity a unit measures; a base unit and its pack unit must share one.
class UnitCategory {
public:
    enum Value : std::uint8_t { quantity, weight, volume, size, time, other };

    constexpr UnitCategory(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    // "UnitCategory.weight"
    std::string toString() const;

    static const std::vector<UnitCategory>& values();

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, UnitCategory value);

}  // namespace qv
