/*
 * Checks the ceilings on amounts and quantities and the arithmetic that must not overflow.
 * AmountLimit has two kinds of check: the text forms return an optional message, with no value
 * meaning accepted, while the require forms throw AppError. CheckedMoney throws AppError with one
 * shared message when a result does not fit in 64 bits. failureOf turns a throw into its text so
 * that both can be compared as strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "base/AppError.h"
#include "domain/AmountLimit.h"
#include "domain/CheckedMoney.h"

using namespace qv;

namespace {

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();

// Gives an empty string when nothing is thrown, so a check that wrongly passes shows up as a
// mismatch with the expected message. Exceptions other than AppError are not caught.
std::string failureOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const AppError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Exactly at the ceiling is taken, one paisa (or one thousandth of a unit) above is not, however
// the text is written; text that is no number is left to the field's own check.
TEST(AmountLimitTest, TextAtTheCeilingPassesAndAboveIsRefused) {
    const std::pair<const char*, bool> amounts[] = {
        {"100000000000", true},
        {"100000000000.00", true},
        {" 100000000000.00 ", true},
        {"-100000000000", true},
        {"100000000000.01", false},
        {"-100000000000.01", false},
        {"99999999999999999", false},  // clamps to the 64-bit end when read, still refused
        {"1e12", false},
        {"abc", true},
        {"", true},
    };
    for (const auto& [text, allowed] : amounts) {
        const std::optional<std::string> expected =
            allowed ? std::nullopt : std::optional<std::string>("Amount is too large");
        EXPECT_EQ(AmountLimit::rupeesError(text), expected) << '"' << text << '"';
    }
    const std::pair<const char*, bool> quantities[] = {
        {"1000000000", true}, {"-1000000000", true}, {"999999999.999", true},
        {"1000000000.001", false}, {"-1000000000.001", false}, {"1e10", false}, {"x", true},
    };
    for (const auto& [text, allowed] : quantities) {
        EXPECT_EQ(AmountLimit::quantityError(text),
                  allowed ? std::nullopt : std::optional<std::string>("Quantity is too large"))
            << '"' << text << '"';
    }
    EXPECT_EQ(AmountLimit::requirePaise(AmountLimit::kMaxPaise), AmountLimit::kMaxPaise);
    EXPECT_EQ(failureOf([] { AmountLimit::requirePaise(AmountLimit::kMaxPaise + 1); }), "Amount is too large");
    // The smallest 64-bit value has no positive counterpart, so a check that simply negated it
    // before comparing would overflow.
    EXPECT_EQ(failureOf([] { AmountLimit::requirePaise(kInt64Min); }), "Amount is too large");
    EXPECT_EQ(failureOf([] { AmountLimit::requireQuantity(Decimal::parseOrThrow("1000000000.001")); }),
              "Quantity is too large");
}

// Sums and products at the ends of the 64-bit range fail with a plain message instead of wrapping.
TEST(AmountLimitTest, CheckedSumsFailInsteadOfWrapping) {
    // These results land exactly on the ends of the range, which must still be accepted: max - 1 +
    // 1 is max, and min + 1 - 1 is min.
    EXPECT_EQ(CheckedMoney::add(kInt64Max - 1, 1), kInt64Max);
    EXPECT_EQ(CheckedMoney::subtract(kInt64Min + 1, 1), kInt64Min);
    EXPECT_EQ(CheckedMoney::multiply(1'000'000'000, AmountLimit::kMaxPaise / 1'000'000'000), AmountLimit::kMaxPaise);
    // 1999 times 0.5 is 999.5, and the half paisa is dropped, not rounded up to 1000.
    EXPECT_EQ(CheckedMoney::multiply(1999, Decimal::parseOrThrow("0.5")), 999);  // truncated to whole paise
    // The products are far out of range, not just past it: 100000000000 rupees is 10^13 paise, and
    // times 1000000000 units that makes 10^22, where 64 bits end near 9.2 x 10^18.
    const std::pair<const char*, std::function<void()>> overflows[] = {
        {"add", [] { CheckedMoney::add(kInt64Max, 1); }},
        {"add negative", [] { CheckedMoney::add(kInt64Min, -1); }},
        {"subtract", [] { CheckedMoney::subtract(kInt64Min, 1); }},
        {"multiply", [] { CheckedMoney::multiply(AmountLimit::kMaxPaise, AmountLimit::kMaxQuantity); }},
        {"rate times quantity",
         [] { CheckedMoney::multiply(AmountLimit::kMaxPaise, Decimal::fromInt(AmountLimit::kMaxQuantity)); }},
        {"rate times a quantity beyond any decimal",
         [] { CheckedMoney::multiply(kInt64Max, Decimal::parseOrThrow("9999999999999999999999999999")); }},
        {"running sum",
         [] {
             CheckedMoney::Sum sum;
             sum += kInt64Max - 5;
             // This brings the sum exactly to the maximum, so the 1 added next is the first amount
             // without room.
             sum += 5;
             sum += 1;
         }},
    };
    for (const auto& [name, work] : overflows) EXPECT_EQ(failureOf(work), CheckedMoney::kTotalTooLarge) << name;
}
