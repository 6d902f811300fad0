/*
 * Reads and writes the seven amounts document headers share, by key, as whole paise.
 */
#include "domain/DocumentAmounts.h"

#include "domain/JsonRead.h"

namespace qv {

void DocumentAmounts::readAmounts(const Json& m) {
    subtotalPaise = JsonRead::lenientInt(m, "subtotal_paise");
    discountPaise = JsonRead::lenientInt(m, "discount_paise");
    cgstPaise = JsonRead::lenientInt(m, "cgst_paise");
    sgstPaise = JsonRead::lenientInt(m, "sgst_paise");
    igstPaise = JsonRead::lenientInt(m, "igst_paise");
    cessPaise = JsonRead::lenientInt(m, "cess_paise");
    taxableAmountPaise = JsonRead::lenientInt(m, "taxable_amount_paise");
}

// Sets only these seven keys and leaves the rest of j alone, so a header can call it between its
// own keys. Amounts are written as held; the taxable amount is not recalculated from the others.
void DocumentAmounts::writeAmounts(Json& j) const {
    j["subtotal_paise"] = subtotalPaise;
    j["discount_paise"] = discountPaise;
    j["cgst_paise"] = cgstPaise;
    j["sgst_paise"] = sgstPaise;
    j["igst_paise"] = igstPaise;
    j["cess_paise"] = cessPaise;
    j["taxable_amount_paise"] = taxableAmountPaise;
}

}  // namespace qv
