#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The PDF layout of the documents; classic1 is the only one.
class InvoiceTheme {
public:
    enum Value : std::uint8_t { classic1 };

    constexpr InvoiceTheme(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    // "InvoiceTheme.classic1"
    std::string toString() const;

    static const std::vector<InvoiceTheme>& values();

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, InvoiceTheme value);

}  // namespace qv
