#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

enum class RoundingMode { HalfAwayFromZero, TowardZero, HalfEven };

// An exact decimal number: an integer coefficient and a count of fraction digits. Quantities must
// survive a round trip through text unchanged, which binary floating point cannot promise.
// Values are kept without trailing fraction zeros, so equal numbers have equal representations.
// Every operation that cannot be represented exactly (more than 38 digits) throws qv::AppError.
class Decimal {
public:
    Decimal() = default;

    static Decimal fromInt(std::int64_t v);
    // Accepts an optional sign, digits, an optional point with digits and an optional exponent
    // (e/E, optional sign, digits); no surrounding blanks.
    static std::optional<Decimal> parse(std::string_view text);
    static Decimal parseOrThrow(std::string_view text);

    // Shortest plain form: no exponent, no trailing fraction zeros, no point for a whole number.
    std::string toString() const;

    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator*(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other);
    Decimal& operator-=(const Decimal& other);
    Decimal& operator*=(const Decimal& other);

    // The quotient rounded to `scale` fraction digits; dividing by zero throws.
    Decimal divide(const Decimal& by, int scale, RoundingMode mode) const;
    Decimal rounded(int scale, RoundingMode mode) const;
    std::int64_t toInt64(RoundingMode mode = RoundingMode::TowardZero) const;
    double toDouble() const;

    bool isZero() const { return coefficient_ == 0; }
    bool isNegative() const { return coefficient_ < 0; }
    int sign() const { return coefficient_ < 0 ? -1 : (coefficient_ > 0 ? 1 : 0); }
    // Fraction digits of the normalised value (0 for a whole number).
    int scale() const { return scale_; }

    std::strong_ordering operator<=>(const Decimal& other) const;
    bool operator==(const Decimal& other) const = default;

private:
    Decimal(__int128 coefficient, int scale);
    static std::optional<Decimal> parsePlain(std::string_view text);

    __int128 coefficient_ = 0;
    int scale_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Decimal& value);

}  // namespace qv
