#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/UnitCategory.h"

namespace qv {

// A unit of measure with its GST unit quantity code (UQC). Records keep a unit by its label.
class UnitUQC {
public:
    enum Value : std::uint8_t {
        piece, pack, box, carton, dozen, gross, set, pair, bottle, tin, jar, roll, bundle, caseUnit,
        tube, strip, sheet, ream, bar, dozenPair,
        milligram, gram, kilogram, quintal, ton, bag,
        milliliter, liter, bucket, can,
        millimeter, centimeter, meter, kilometer, inch, foot, yard, mile, squareMeter, squareFoot,
        acre, hectare,
        second, minute, hour, day, week, month, year, shift, session,
        oth
    };

    constexpr UnitUQC(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    std::string_view label() const;
    std::string_view uqc() const;
    UnitCategory category() const;
    // "Piece (PCS)"
    std::string toString() const;

    static const std::vector<UnitUQC>& values();
    // Lenient: trimmed and case-insensitive, then the common abbreviations ("kg", "nos", "ltr");
    // oth when nothing matches.
    static UnitUQC fromLabel(std::string_view text);
    // The UQC of fromLabel's unit; nothing for oth, so unknown units carry no "OTH" code.
    static std::optional<std::string> fromLabelToUqc(std::string_view text);

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, UnitUQC value);

}  // namespace qv
