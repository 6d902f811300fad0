#pragma once

#include "base/Decimal.h"
#include "domain/LineItem.h"
#include "domain/documents/DocumentTotals.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The tax and totals arithmetic every document shares (invoices, notes, orders, challans,
// quotations). Money is integer paise, rates and percentage discounts are hundredths of a percent,
// quantities exact decimals; every division truncates toward zero, never rounds to nearest, and a
// result beyond the 64-bit range is clamped to its end instead of wrapping.
class DocumentTax {
public:
    static constexpr const char* kPercent = "PERCENT";

    // What a line is made of before its amounts are worked out.
    struct LineInput {
        std::int64_t unitPricePaise = 0;
        Decimal quantity{};
        std::string discountType{};  // "PERCENT", anything else is a flat amount in paise
        std::int64_t discountValue = 0;
        std::int64_t gstRate = 0;
        std::int64_t cessRate = 0;
    };

    // Price times quantity, truncated to whole paise.
    static std::int64_t gross(std::int64_t unitPricePaise, const Decimal& quantity);
    // The discount of a line of that gross.
    static std::int64_t discount(std::int64_t gross, const std::string& discountType,
                                 std::int64_t discountValue);

    // `line` with its gross, discount, taxable value, GST split, cess and total worked out from
    // `input` (its price, quantity, discount and rates are copied onto it too). An intra-state
    // supply splits the GST so that CGST + SGST is the whole GST and an odd paisa goes to SGST;
    // cess is charged only when `cessApplicable`, and is not part of the line total.
    static LineItem priceLine(LineItem line, const LineInput& input, bool interState,
                              bool cessApplicable);
    // The line's amounts worked out again from its own price, quantity, discount and rates.
    static LineItem repriceLine(const LineItem& line, bool interState, bool cessApplicable);
    // The GST of a line moved to the other side of a state border: CGST/SGST or IGST worked out
    // again from its taxable value and rate; gross, discount, taxable value and cess stay.
    static LineItem retaxLine(const LineItem& line, bool interState);

    // The document's figures. `roundOffEnabled` rounds the grand total to whole rupees (50 paise
    // and more up). CGST and SGST count only for an intra-state document and IGST only for an
    // inter-state one.
    static DocumentTotals totals(const std::vector<LineItem>& lines, bool interState,
                                 bool roundOffEnabled);
    // The round-off that brings a grand total to whole rupees: from -49 to +50.
    static std::int64_t roundOff(std::int64_t grandTotalPaise);
};

}  // namespace qv
