#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// How a payment was made; stored by its label. The payment sections list the values in order.
class PaymentMode {
public:
    enum Value : std::uint8_t { cash, bank, upi, cc, dc, cheque, other, none };

    constexpr PaymentMode(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    std::string_view label() const;
    std::string_view description() const;
    // "PaymentMode.cash"
    std::string toString() const;

    static const std::vector<PaymentMode>& values();

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, PaymentMode value);

}  // namespace qv
