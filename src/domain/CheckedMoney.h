#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <cstdint>

namespace qv {

// Sums and products of paise that fail instead of wrapping round: every total of the books
// (documents, vouchers, statements, registers, returns) is added up here, so a damaged row can
// only stop a report with a plain message, never show a wrong figure as if it were right.
class CheckedMoney {
public:
    static constexpr const char* kTotalTooLarge =
        "A total is too large to show: an amount in these books is beyond what can be added up";

    // a + b, a - b and a × b, or AppError kTotalTooLarge beyond the 64-bit range.
    static std::int64_t add(std::int64_t a, std::int64_t b);
    static std::int64_t subtract(std::int64_t a, std::int64_t b);
    static std::int64_t multiply(std::int64_t a, std::int64_t b);
    // Paise per unit times a quantity, truncated to whole paise.
    static std::int64_t multiply(std::int64_t paisePerUnit, const Decimal& quantity);

    // A sum in paise as the database gives it: null is 0. SQLite turns integer arithmetic that
    // leaves the 64-bit range into a real number, so a real here is a sum that has wrapped past
    // any true figure: AppError kTotalTooLarge.
    static std::int64_t paiseOf(const Json& value);

    // A running total that checks every addition.
    class Sum {
    public:
        Sum& operator+=(std::int64_t paise) {
            value_ = add(value_, paise);
            return *this;
        }
        Sum& operator-=(std::int64_t paise) {
            value_ = subtract(value_, paise);
            return *this;
        }
        std::int64_t value() const { return value_; }

    private:
        std::int64_t value_ = 0;
    };
};

}  // namespace qv
