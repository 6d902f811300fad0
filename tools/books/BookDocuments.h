#pragma once

#include "domain/Item.h"
#include "domain/LineItem.h"
#include "domain/documents/DocumentTotals.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// What the tool types into the document editors, worked out by the editors' own engine: lines
// made by line entry (packs and loose, merged by item and unit), return lines made from the
// invoice line they give back, and totals read from the lines, rounded to whole rupees as with
// the round-off switch on. The company's cess switch is on in the tool's books.
class BookDocuments {
public:
    // An entry of `quantity` in `unit` at `ratePaise` taken into `lines` as the item row takes it;
    // `discountValue` as the row holds it (hundredths of a percent for a percentage item).
    static void enter(std::vector<LineItem>& lines, const Item& item, std::int64_t quantity, const std::string& unit,
                      std::int64_t ratePaise, std::int64_t discountValue, bool interState,
                      const std::string& companyId);
    // `quantity` of `invoiceLine` given back at its own price.
    static LineItem returned(const LineItem& invoiceLine, std::int64_t quantity, bool interState,
                             const std::string& companyId);
    static DocumentTotals totals(const std::vector<LineItem>& lines, bool interState);
    // A note that only adjusts a value: no lines, its one amount standing for every total.
    static DocumentTotals adjustment(std::int64_t amountPaise);

    // The header figures of a document stored from `totals`.
    template <typename Doc>
    static void storeTotals(Doc& fields, const DocumentTotals& totals) {
        fields.subtotalPaise = totals.subtotalPaise;
        fields.discountPaise = totals.totalDiscountPaise;
        fields.taxableAmountPaise = totals.taxableAmountPaise;
        fields.cgstPaise = totals.cgstPaise;
        fields.sgstPaise = totals.sgstPaise;
        fields.igstPaise = totals.igstPaise;
        fields.cessPaise = totals.cessAmountPaise;
        fields.roundOffPaise = totals.roundOffPaise;
        fields.grandTotalPaise = totals.grandTotalPaise;
        fields.payableAmountPaise = totals.payableAmountPaise;
    }
};

}  // namespace qv
