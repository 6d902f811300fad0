/*
 * Carries out exact decimal arithmetic on a 128-bit coefficient and a count of fraction digits.
 * Results that need a new value go through the private constructor, which strips trailing fraction
 * zeros and enforces the range, so the operators can hand it unnormalised numbers. Reading tries a
 * 64-bit path first and falls back to a general one that also takes exponents. Arithmetic that
 * leaves the range throws AppError, while parse answers unusable text with an empty optional.
 */
#include "base/Decimal.h"

#include "base/AppError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <ostream>

namespace qv {

namespace {

using Int128 = __int128;

// 10^38 still fits a signed 128-bit integer; that bounds both digits and fraction digits.
constexpr int kMaxDigits = 38;

constexpr std::array<Int128, kMaxDigits + 1> makePowers() {
    std::array<Int128, kMaxDigits + 1> powers{};
    Int128 p = 1;
    for (int i = 0; i <= kMaxDigits; ++i) {
        powers[static_cast<std::size_t>(i)] = p;
        // Stops before a 39th multiplication, since 10^39 would overflow the type.
        if (i < kMaxDigits) p *= 10;
    }
    return powers;
}

constexpr auto kPowers = makePowers();

[[noreturn]] void overflow() { throw AppError("Decimal value out of range"); }

Int128 pow10(int n) {
    if (n < 0 || n > kMaxDigits) overflow();
    return kPowers[static_cast<std::size_t>(n)];
}

// Signed overflow is undefined in C++, so the builtin tests for it and the result is used only
// when it fits.
Int128 checkedMul(Int128 a, Int128 b) {
    Int128 r;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

Int128 checkedAdd(Int128 a, Int128 b) {
    Int128 r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

Int128 absValue(Int128 v) { return v < 0 ? -v : v; }

// Integer division of n by d (d != 0) rounded by `mode`.
Int128 roundedQuotient(Int128 n, Int128 d, RoundingMode mode) {
    Int128 q = n / d;
    Int128 r = n % d;
    if (r == 0 || mode == RoundingMode::TowardZero) return q;
    Int128 absR = absValue(r);
    Int128 absD = absValue(d);
    Int128 rest = absD - absR;  // compared instead of 2*|r| so nothing can overflow
    // An exact half goes away from zero, or under HalfEven only when the truncated quotient is
    // odd: 5/2 stays 2 and 7/2 becomes 4.
    bool away = absR > rest || (absR == rest && (mode == RoundingMode::HalfAwayFromZero || q % 2 != 0));
    if (!away) return q;
    // The sign comes from the operands because q may be 0 and carry none: -1/2 rounded away must
    // give -1.
    bool negative = (n < 0) != (d < 0);
    return negative ? q - 1 : q + 1;
}

// n / (d * 10^k) where that denominator is beyond range, so |quotient| < 1: only rounding can
// make it 1. Half the denominator is d * 5 * 10^(k-1); if even that is beyond range, it is 0.
Int128 quotientBelowOne(Int128 n, Int128 d, int k, RoundingMode mode) {
    // Callers pass k of at least 1, so the table index k - 1 below is never negative.
    if (mode == RoundingMode::TowardZero || k - 1 > kMaxDigits) return 0;
    Int128 half;
    if (__builtin_mul_overflow(absValue(d), 5, &half) ||
        __builtin_mul_overflow(half, kPowers[static_cast<std::size_t>(k - 1)], &half)) {
        return 0;
    }
    Int128 absN = absValue(n);
    // A tie under HalfEven falls to 0, which is the even neighbour.
    bool away = absN > half || (absN == half && mode == RoundingMode::HalfAwayFromZero);
    if (!away) return 0;
    return (n < 0) != (d < 0) ? -1 : 1;
}

// Gives the digits without a sign, gathered lowest first and then reversed; toString adds the
// sign.
std::string digitsOf(Int128 v) {
    if (v == 0) return "0";
    std::string out;
    Int128 a = absValue(v);
    while (a > 0) {
        out.push_back(static_cast<char>('0' + static_cast<int>(a % 10)));
        a /= 10;
    }
    std::reverse(out.begin(), out.end());
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Normalises before checking the range, so a product whose raw scale is above 38 still passes if
// its trailing zeros bring it down. Coefficient 1500 at scale 2 becomes 15 at scale 0; stripping
// stops there, so a whole 100 keeps its zeros.
Decimal::Decimal(Int128 coefficient, int scale) : coefficient_(coefficient), scale_(scale) {
    // Nearly every value fits 64 bits, where dividing is a single instruction rather than a call.
    if (coefficient_ >= std::numeric_limits<std::int64_t>::min() && coefficient_ <= std::numeric_limits<std::int64_t>::max()) {
        auto small = static_cast<std::int64_t>(coefficient_);
        while (scale_ > 0 && small % 10 == 0) {
            small /= 10;
            --scale_;
        }
        coefficient_ = small;
    } else {
        while (scale_ > 0 && coefficient_ % 10 == 0) {
            coefficient_ /= 10;
            --scale_;
        }
    }
    if (coefficient_ == 0) scale_ = 0;
    // Staying below 10^38 keeps negation and absolute values clear of the 128-bit limits.
    if (scale_ > kMaxDigits || coefficient_ >= kPowers[kMaxDigits] || coefficient_ <= -kPowers[kMaxDigits]) {
        overflow();
    }
}

Decimal Decimal::fromInt(std::int64_t v) { return Decimal(static_cast<Int128>(v), 0); }

std::optional<Decimal> Decimal::parse(std::string_view text) {
    if (const auto plain = parsePlain(text)) return plain;
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string digits;
    int fractionDigits = 0;
    while (i < text.size() && isDigit(text[i])) digits.push_back(text[i++]);
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            digits.push_back(text[i++]);
            ++fractionDigits;
        }
    }
    // A lone sign or point has no digits and is refused, while "5." and ".5" are both accepted.
    if (digits.empty()) return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        std::size_t start = i;
        while (i < text.size() && isDigit(text[i])) {
            // Further exponent digits are read but no longer accumulated, which keeps the number
            // below a million and clear of overflow.
            if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
            ++i;
        }
        if (i == start) return std::nullopt;
        if (negativeExponent) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;

    // Leading and trailing zeros carry no digits of their own, so long zero runs still parse.
    long scale = fractionDigits - exponent;
    std::size_t first = digits.find_first_not_of('0');
    // Zero is zero whatever its exponent, and returning here guarantees a nonzero digit that ends
    // the loop below.
    if (first == std::string::npos) return Decimal();
    digits.erase(0, first);
    // Each zero dropped lowers the scale by one, which may take it below 0: "1200e-1" starts at
    // scale 1 and ends as 12 at scale -1, later widened to 120.
    while (digits.back() == '0') {
        digits.pop_back();
        --scale;
    }
    if (digits.size() > static_cast<std::size_t>(kMaxDigits) || scale > kMaxDigits) return std::nullopt;
    // With a negative scale the zeros still to be appended count as digits: "1e37" needs 38 and
    // passes, "12e37" needs 39 and is refused.
    if (scale < 0 && static_cast<long>(digits.size()) - scale > kMaxDigits) return std::nullopt;
    Int128 coefficient = 0;
    for (char c : digits) coefficient = coefficient * 10 + (c - '0');
    if (scale < 0) {
        coefficient *= pow10(static_cast<int>(-scale));
        scale = 0;
    }
    return Decimal(negative ? -coefficient : coefficient, static_cast<int>(scale));
}

// Nearly every stored number is a sign, a few digits and a point: read straight into 64 bits,
// where the general reading gathers the digits as text first. Anything else is left to it.
std::optional<Decimal> Decimal::parsePlain(std::string_view text) {
    // Any 18 digits fit a signed 64-bit integer, so the loop needs no overflow check. Leading
    // zeros count towards the limit too.
    constexpr int kPlainDigits = 18;
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
    std::int64_t coefficient = 0;
    int digits = 0;
    int fractionDigits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
        } else if (isDigit(c) && digits < kPlainDigits) {
            coefficient = coefficient * 10 + (c - '0');
            ++digits;
            if (point) ++fractionDigits;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return Decimal(negative ? -coefficient : coefficient, fractionDigits);
}

Decimal Decimal::parseOrThrow(std::string_view text) {
    auto value = parse(text);
    if (!value) throw AppError("Invalid number: " + std::string(text));
    return *value;
}

std::string Decimal::toString() const {
    std::string digits = digitsOf(coefficient_);
    if (scale_ > 0) {
        // Pads with zeros so that at least one digit stands before the point: coefficient 5 at
        // scale 3 becomes 0005, then 0.005.
        auto width = static_cast<std::size_t>(scale_) + 1;
        if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale_), 1, '.');
    }
    return coefficient_ < 0 ? "-" + digits : digits;
}

Decimal Decimal::operator+(const Decimal& other) const {
    // Sums of quantities mostly meet the same scale, where no side needs widening.
    if (scale_ == other.scale_) return Decimal(checkedAdd(coefficient_, other.coefficient_), scale_);
    // Widens both sides to the larger scale: 1.5 + 0.25 adds 150 and 25 at scale 2, giving 1.75.
    int scale = std::max(scale_, other.scale_);
    Int128 a = checkedMul(coefficient_, pow10(scale - scale_));
    Int128 b = checkedMul(other.coefficient_, pow10(scale - other.scale_));
    return Decimal(checkedAdd(a, b), scale);
}

Decimal Decimal::operator-(const Decimal& other) const { return *this + (-other); }

Decimal Decimal::operator*(const Decimal& other) const {
    // Scales add up as the coefficients multiply: 0.5 * 0.2 is 10 at scale 2, which the
    // constructor reduces to 0.1.
    return Decimal(checkedMul(coefficient_, other.coefficient_), scale_ + other.scale_);
}

Decimal Decimal::operator-() const { return Decimal(-coefficient_, scale_); }

Decimal& Decimal::operator+=(const Decimal& other) { return *this = *this + other; }
Decimal& Decimal::operator-=(const Decimal& other) { return *this = *this - other; }
Decimal& Decimal::operator*=(const Decimal& other) { return *this = *this * other; }

// Scales one side by a power of ten so that a single integer division yields the wanted digits.
// 1/3 at scale 2 divides 100 by 3 and gives 0.33. 1.25/5 at scale 1 has shift -1 and divides 125
// by 50, a tie that gives 0.2 under HalfEven and 0.3 under HalfAwayFromZero.
Decimal Decimal::divide(const Decimal& by, int scale, RoundingMode mode) const {
    if (by.isZero()) throw AppError("Division by zero");
    if (scale < 0 || scale > kMaxDigits) overflow();
    // this / by at `scale` digits = c1 * 10^(scale + s2 - s1) / c2
    int shift = scale + by.scale_ - scale_;
    Int128 numerator = coefficient_;
    Int128 denominator = by.coefficient_;
    if (shift >= 0) {
        numerator = checkedMul(numerator, pow10(shift));
    } else if (-shift > kMaxDigits || __builtin_mul_overflow(denominator, pow10(-shift), &denominator)) {
        // Takes by.coefficient_ again, since the failed multiplication has left a wrapped product
        // in denominator.
        return Decimal(quotientBelowOne(numerator, by.coefficient_, -shift, mode), scale);
    }
    return Decimal(roundedQuotient(numerator, denominator, mode), scale);
}

Decimal Decimal::rounded(int scale, RoundingMode mode) const {
    if (scale < 0) overflow();
    // A value with no more digits than asked for is returned as it is, never padded with zeros.
    if (scale >= scale_) return *this;
    return Decimal(roundedQuotient(coefficient_, pow10(scale_ - scale), mode), scale);
}

std::int64_t Decimal::toInt64(RoundingMode mode) const {
    // Rounding to scale 0 makes the coefficient the whole number itself.
    Int128 whole = rounded(0, mode).coefficient_;
    if (whole > std::numeric_limits<std::int64_t>::max() || whole < std::numeric_limits<std::int64_t>::min()) {
        overflow();
    }
    return static_cast<std::int64_t>(whole);
}

// Going through text rounds once, where converting the coefficient and dividing by a power of ten
// could round twice.
double Decimal::toDouble() const { return std::strtod(toString().c_str(), nullptr); }

std::strong_ordering Decimal::operator<=>(const Decimal& other) const {
    if (sign() != other.sign()) return sign() <=> other.sign();
    // Whole parts first, then the fractions at a common scale: both steps stay within range.
    Int128 wholeA = coefficient_ / pow10(scale_);
    Int128 wholeB = other.coefficient_ / pow10(other.scale_);
    if (wholeA != wholeB) return wholeA < wholeB ? std::strong_ordering::less : std::strong_ordering::greater;
    int scale = std::max(scale_, other.scale_);
    // The remainder keeps the sign of its coefficient, so negative values order correctly too:
    // -1.5 against -1.25 compares -50 with -25 and is less. Each fraction is below 10^scale, so
    // widening cannot pass 10^38.
    Int128 fracA = (coefficient_ % pow10(scale_)) * pow10(scale - scale_);
    Int128 fracB = (other.coefficient_ % pow10(other.scale_)) * pow10(scale - other.scale_);
    if (fracA == fracB) return std::strong_ordering::equal;
    return fracA < fracB ? std::strong_ordering::less : std::strong_ordering::greater;
}

std::ostream& operator<<(std::ostream& out, const Decimal& value) { return out << value.toString(); }

}  // namespace qv
