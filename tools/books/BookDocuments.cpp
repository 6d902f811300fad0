/*
 * Turns whole quantities and paise amounts into document lines and totals by handing them to the
 * line entry, return line and tax code of the domain layer, so that no tax is worked out here.
 * Lines entered or returned go on to totals, while an adjustment has no lines and fills its totals
 * directly.
 */
#include "books/BookDocuments.h"

#include "domain/documents/DocumentTax.h"
#include "domain/documents/LineEntry.h"
#include "domain/documents/ReturnLine.h"

namespace qv {

namespace {

constexpr bool kBooksCessApplicable = true;
constexpr bool kBooksRoundOff = true;

}  // namespace

void BookDocuments::enter(std::vector<LineItem>& lines, const Item& item, std::int64_t quantity,
                          const std::string& unit, std::int64_t ratePaise, std::int64_t discountValue,
                          bool interState, const std::string& companyId) {
    const LineEntry::Entry entry{.quantity = Decimal::fromInt(quantity),
                                 .unit = unit,
                                 .discountValue = discountValue,
                                 .ratePaise = ratePaise};
    LineEntry::apply(lines, item, entry, companyId, interState, kBooksCessApplicable);
}

LineItem BookDocuments::returned(const LineItem& invoiceLine, std::int64_t quantity, bool interState,
                                 const std::string& companyId) {
    // The price comes from the invoice line, so a later price on the item does not change the
    // return.
    return ReturnLine::make(invoiceLine, Decimal::fromInt(quantity), invoiceLine.unitPricePaise, interState,
                            companyId);
}

DocumentTotals BookDocuments::totals(const std::vector<LineItem>& lines, bool interState) {
    return DocumentTax::totals(lines, interState, kBooksRoundOff);
}

DocumentTotals BookDocuments::adjustment(std::int64_t amountPaise) {
    DocumentTotals totals;
    // Discount, tax and round-off keep the struct's defaults.
    totals.subtotalPaise = amountPaise;
    totals.taxableAmountPaise = amountPaise;
    totals.grandTotalPaise = amountPaise;
    totals.payableAmountPaise = amountPaise;
    return totals;
}

}  // namespace qv
