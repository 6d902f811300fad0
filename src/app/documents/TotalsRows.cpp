/*
 * Chooses the amount rows for a set of totals from rules the caller supplies. It only selects,
 * orders and signs figures already worked out in the totals; no tax is calculated here.
 */
#include "app/documents/TotalsRows.h"

#include "domain/Validation.h"

namespace qv {

bool TotalsRows::registered(const Company& company) {
    return Validation::isValidGSTFormat(company.gstin.value_or(""));
}

std::vector<TotalsRows::Row> TotalsRows::rows(const DocumentTotals& totals, const Rules& rules) {
    std::vector<Row> out;
    const bool discounted = totals.totalDiscountPaise > 0;
    if (!rules.registered) {
        out.push_back({"Subtotal", totals.subtotalPaise});
        // The discount is stored positive and shown negative: 10000 paise off gives a row of
        // -10000.
        if (discounted) out.push_back({"Total Discount", -totals.totalDiscountPaise});
        return out;
    }
    // Without a discount, a registered company's rows start at Taxable Amount.
    if (discounted) {
        out.push_back({"Subtotal", totals.subtotalPaise});
        out.push_back({"Total Discount", -totals.totalDiscountPaise});
    }
    out.push_back({"Taxable Amount", totals.taxableAmountPaise});
    if (!rules.taxBreakdown) {
        out.push_back({"Total Tax", totals.totalTaxPaise});
        return out;
    }
    if (rules.interState) {
        out.push_back({"IGST", totals.igstPaise});
    } else {
        out.push_back({"CGST", totals.cgstPaise});
        out.push_back({"SGST", totals.sgstPaise});
    }
    if (rules.cess) out.push_back({"CESS", totals.cessAmountPaise});
    return out;
}

// A stored round-off keeps the row even with the switch off: (false, 0, 25) is true, while (false,
// -40, 0) is false.
bool TotalsRows::showsRoundOff(bool enabled, std::int64_t roundOffPaise, std::int64_t storedRoundOffPaise) {
    return (enabled && roundOffPaise != 0) || storedRoundOffPaise != 0;
}

}  // namespace qv
