/*
 * Checks decimal numbers from text to text: parsing, printing, comparison, arithmetic, rounding
 * and conversion to integers. Expected values are mostly compared as printed text, which shows the
 * scale left after trailing zeros are dropped. Results that cannot be held exactly must throw an
 * `AppError`, while `parse` reports bad text through an empty result. Many cases sit near the
 * 64-bit and 128-bit limits, where a different calculation path may be needed.
 */
#include "base/Decimal.h"

#include "base/AppError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(DecimalTest, ParsesAndPrintsShortestPlainForm) {
    struct Case {
        const char* text;
        const char* printed;
    };
    // Zero keeps no sign and no exponent, so even 0e999999999 is plain 0, while 1e999999999 is
    // refused in the next test. Zeros at either end do not count towards the digit limit.
    const std::vector<Case> cases = {
        {"0", "0"},          {"-0", "0"},         {"100", "100"},     {"2.5", "2.5"},
        {"2.50", "2.5"},     {"-2.50", "-2.5"},   {"+7", "7"},        {".5", "0.5"},
        {"5.", "5"},         {"1e-3", "0.001"},   {"1E+2", "100"},    {"1.5e2", "150"},
        {"0.001", "0.001"},  {"000123.4500", "123.45"},               {"-0.0001", "-0.0001"},
        {"12345678901234567890.123456789", "12345678901234567890.123456789"},
        {"1.000000000000000000000000000000000000000000000000", "1"},
        {"0e999999999", "0"},
        // Around the most digits read straight into 64 bits.
        {"999999999999999999", "999999999999999999"},   {"-9999999999999999999", "-9999999999999999999"},
        {"99999999.9999999999", "99999999.9999999999"}, {"0000000000000000001.10", "1.1"},
    };
    for (const auto& c : cases) {
        auto value = Decimal::parse(c.text);
        ASSERT_TRUE(value.has_value()) << c.text;
        EXPECT_EQ(value->toString(), c.printed) << c.text;
        // The printed form must parse back to an equal value, so text can be used to store a
        // number without loss.
        EXPECT_EQ(Decimal::parseOrThrow(value->toString()), *value) << c.text;
    }
}

TEST(DecimalTest, RefusesBadText) {
    // The last entry has 39 digits. It is refused although its value, about 1.23 x 10^38, is below
    // 2^127, about 1.70 x 10^38.
    for (const char* text : {"", " 1", "1 ", "-", "+", ".", "e5", "1e", "1e+", "1.2.3", "abc", "1,5", "0x10",
                             "--1", "1e1.5", "1e999999999", "123456789012345678901234567890123456789"}) {
        EXPECT_FALSE(Decimal::parse(text).has_value()) << '"' << text << '"';
    }
    EXPECT_THROW(Decimal::parseOrThrow("abc"), AppError);
}

TEST(DecimalTest, ComparesByValue) {
    auto d = [](const char* t) { return Decimal::parseOrThrow(t); };
    EXPECT_EQ(d("2.50"), d("2.5"));
    EXPECT_EQ(d("1E+2"), Decimal::fromInt(100));
    EXPECT_LT(d("-1.5"), d("-1.25"));
    EXPECT_LT(d("1.25"), d("1.5"));
    EXPECT_LT(d("0.999"), Decimal::fromInt(1));
    // Bringing these two to a common scale would take far more digits than 128 bits hold, so the
    // comparison has to manage without it.
    EXPECT_GT(d("100000000000000000000000000000000000"), d("0.00000000000000000000000000000000001"));
    EXPECT_EQ(Decimal(), Decimal::fromInt(0));
    EXPECT_TRUE(d("-0.1").isNegative());
    EXPECT_EQ(d("-0.1").sign(), -1);
    EXPECT_TRUE(d("0.000").isZero());
}

TEST(DecimalTest, ArithmeticIsExact) {
    auto d = [](const char* t) { return Decimal::parseOrThrow(t); };
    EXPECT_EQ((d("0.1") + d("0.2")).toString(), "0.3");
    EXPECT_EQ((d("1") - d("1.001")).toString(), "-0.001");
    EXPECT_EQ((d("2.5") * d("0.4")).toString(), "1");
    EXPECT_EQ((d("-1.25") * d("3")).toString(), "-3.75");
    EXPECT_EQ((-d("4.2")).toString(), "-4.2");
    // Trailing zeros of a result go whether it fits 64 bits or not.
    EXPECT_EQ((d("-0.5") * d("4")).toString(), "-2");
    // The product is beyond 64 bits and first ends in .0, which must be dropped there as well.
    EXPECT_EQ((d("12345678901234567890.5") * d("2")).toString(), "24691357802469135781");
    EXPECT_EQ((d("-12345678901234567890.5") * d("2")).toString(), "-24691357802469135781");
    // Ten times 0.1 is exactly 1 here; the same sum in binary doubles falls just short of it.
    Decimal sum;
    for (int i = 0; i < 10; ++i) sum += d("0.1");
    EXPECT_EQ(sum, Decimal::fromInt(1));
    sum -= d("0.5");
    sum *= d("4");
    EXPECT_EQ(sum.toString(), "2");
    // The smallest 64-bit integer has no positive counterpart in 64 bits, so its sign cannot
    // simply be flipped at that width.
    EXPECT_EQ(Decimal::fromInt(INT64_MIN).toString(), "-9223372036854775808");
}

TEST(DecimalTest, OverflowThrowsInsteadOfWrapping) {
    auto big = Decimal::parseOrThrow("10000000000000000000000000000000000000");  // 10^37
    // 10^37 times 100 is 10^39, past the limit of about 1.70 x 10^38.
    EXPECT_THROW(big * Decimal::fromInt(100), AppError);
    EXPECT_THROW(big * Decimal::fromInt(17) + big * Decimal::fromInt(17), AppError);
    // Brought to one scale, the sum passes the 128-bit limit, where a wrapped sum would be in range.
    const auto whole = Decimal::parseOrThrow("1.5e37");
    // Counted in tenths the operands are 1.5 x 10^38 and nearly 10^38, together about 2.5 x 10^38.
    // Wrapped by 2^128 that would be about -0.9 x 10^38, a plausible number with the wrong sign.
    const auto tenths = Decimal::parseOrThrow("9999999999999999999999999999999999999.9");
    EXPECT_THROW(whole + tenths, AppError);
    EXPECT_THROW(-whole - tenths, AppError);
    // A product of 10^-60 is too fine to hold and must throw, not quietly become zero.
    EXPECT_THROW(Decimal::parseOrThrow("1e-30") * Decimal::parseOrThrow("1e-30"), AppError);
    // This is 2^63, one more than the largest 64-bit integer checked on the next line.
    EXPECT_THROW(Decimal::parseOrThrow("9223372036854775808").toInt64(), AppError);
    EXPECT_EQ(Decimal::parseOrThrow("9223372036854775807").toInt64(), INT64_MAX);
}

TEST(DecimalTest, DividesAndRoundsByMode) {
    struct Case {
        const char* value;
        int scale;
        RoundingMode mode;
        const char* expected;
    };
    using M = RoundingMode;
    // Ties tell the modes apart: 1.005 at two places becomes 1.01 away from zero but 1.00, printed
    // as 1, to even. 1.0051 is past the tie, so even rounding goes up too. A scale larger than
    // needed adds no zeros.
    const std::vector<Case> cases = {
        {"2.5", 0, M::HalfAwayFromZero, "3"}, {"-2.5", 0, M::HalfAwayFromZero, "-3"},
        {"2.5", 0, M::HalfEven, "2"},         {"3.5", 0, M::HalfEven, "4"},
        {"-2.5", 0, M::HalfEven, "-2"},       {"2.9", 0, M::TowardZero, "2"},
        {"-2.9", 0, M::TowardZero, "-2"},     {"1.005", 2, M::HalfAwayFromZero, "1.01"},
        {"1.005", 2, M::HalfEven, "1"},       {"1.0051", 2, M::HalfEven, "1.01"},
        {"1.5", 3, M::TowardZero, "1.5"},     {"2.49", 0, M::HalfAwayFromZero, "2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decimal::parseOrThrow(c.value).rounded(c.scale, c.mode).toString(), c.expected)
            << c.value << " at " << c.scale;
    }

    auto d = [](const char* t) { return Decimal::parseOrThrow(t); };
    EXPECT_EQ(d("1").divide(d("3"), 4, M::HalfAwayFromZero).toString(), "0.3333");
    EXPECT_EQ(d("2").divide(d("3"), 4, M::HalfAwayFromZero).toString(), "0.6667");
    EXPECT_EQ(d("2").divide(d("3"), 4, M::TowardZero).toString(), "0.6666");
    EXPECT_EQ(d("-2").divide(d("3"), 2, M::HalfAwayFromZero).toString(), "-0.67");
    // 1/8 is 0.125, a tie at two places: to even it gives 0.12, and the negative case below, away
    // from zero, gives -0.13.
    EXPECT_EQ(d("1").divide(d("8"), 2, M::HalfEven).toString(), "0.12");
    EXPECT_EQ(d("1").divide(d("-8"), 2, M::HalfAwayFromZero).toString(), "-0.13");
    EXPECT_EQ(d("10.5").divide(d("0.25"), 0, M::TowardZero).toString(), "42");
    EXPECT_EQ(d("0.0000000000000000000000000000000000001").divide(d("1e37"), 0, M::HalfAwayFromZero),
              Decimal());
    // Quotients whose scaled denominator is beyond range still round correctly.
    const auto huge = d("18000000000000000000000000000000000000");
    // 9.9/18 is 0.55 and rounds to 1, while 8.9/18 is about 0.49 and rounds to 0. Toward zero,
    // both would be 0.
    EXPECT_EQ(d("9900000000000000000000000000000000000.1").divide(huge, 0, M::HalfAwayFromZero), d("1"));
    EXPECT_EQ(d("-9900000000000000000000000000000000000.1").divide(huge, 0, M::HalfEven), d("-1"));
    EXPECT_EQ(d("9900000000000000000000000000000000000.1").divide(huge, 0, M::TowardZero), Decimal());
    EXPECT_EQ(d("8900000000000000000000000000000000000.1").divide(huge, 0, M::HalfAwayFromZero), Decimal());
    EXPECT_THROW(d("1").divide(Decimal(), 2, M::HalfEven), AppError);

    EXPECT_EQ(d("2.5").toInt64(M::HalfAwayFromZero), 3);
    // Without a mode -2.5 becomes -2, so the default is not rounding halves away from zero.
    EXPECT_EQ(d("-2.5").toInt64(), -2);
    EXPECT_DOUBLE_EQ(d("2.25").toDouble(), 2.25);
}

}  // namespace
}  // namespace qv
