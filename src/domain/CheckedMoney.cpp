/*
 * Does 64-bit paise arithmetic in which a result that does not fit ends in one shared AppError.
 * Integer operations use the compiler's overflow checks, while a fractional quantity goes through
 * Decimal and is range-checked before conversion.
 */
#include "domain/CheckedMoney.h"

#include "base/AppError.h"

#include <limits>

namespace qv {

namespace {

[[noreturn]] void tooLarge() { throw AppError(CheckedMoney::kTotalTooLarge); }

}  // namespace

std::int64_t CheckedMoney::add(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_add_overflow(a, b, &out)) tooLarge();
    return out;
}

std::int64_t CheckedMoney::subtract(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_sub_overflow(a, b, &out)) tooLarge();
    return out;
}

std::int64_t CheckedMoney::multiply(std::int64_t a, std::int64_t b) {
    std::int64_t out = 0;
    if (__builtin_mul_overflow(a, b, &out)) tooLarge();
    return out;
}

std::int64_t CheckedMoney::paiseOf(const Json& value) {
    // Tested first, because a real number would also pass is_number below and be cut to an
    // integer.
    if (value.is_number_float()) tooLarge();
    return value.is_number() ? value.get<std::int64_t>() : 0;
}

std::int64_t CheckedMoney::multiply(std::int64_t paisePerUnit, const Decimal& quantity) {
    static const Decimal most = Decimal::fromInt(std::numeric_limits<std::int64_t>::max());
    static const Decimal least = Decimal::fromInt(std::numeric_limits<std::int64_t>::min());
    Decimal product;
    try {
        product = Decimal::fromInt(paisePerUnit) * quantity;
    } catch (const AppError&) {
        tooLarge();  // beyond what an exact decimal holds
    }
    // The check precedes the conversion, so toInt64 gets a value within range. Truncation drops
    // the fraction on either side of zero: 5 × 0.5 gives 2, and -5 × 0.5 gives -2.
    if (product > most || product < least) tooLarge();
    return product.toInt64(RoundingMode::TowardZero);
}

}  // namespace qv
