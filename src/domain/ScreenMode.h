/*
 * Wraps a small enum in a value type, so a mode can be passed like the enum and still answer for
 * its texts.
 */
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The mode in which a document editor opens.
class ScreenMode {
public:
    // The position is also the row index of the table behind the accessors, so reorder both
    // together.
    enum Value : std::uint8_t { view, create, edit };

    constexpr ScreenMode(Value value) : value_(value) {}
    // Lets a mode be used in a switch and compared with the plain values.
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    std::string_view code() const;
    std::string_view label() const;
    // "ScreenMode.create"
    std::string toString() const;

    static const std::vector<ScreenMode>& values();

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, ScreenMode value);

}  // namespace qv
