#include "services/returns/CreditSetOff.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

std::int64_t positive(std::int64_t value) { return std::max<std::int64_t>(value, 0); }

// Credit of one head used against one tax, as far as both go, or at most `limit`.
void apply(std::int64_t& credit, std::int64_t& due, std::int64_t& utilised, std::int64_t& used,
           std::int64_t limit = INT64_MAX) {
    const std::int64_t taken = std::min({credit, due, limit});
    credit -= taken;
    due -= taken;
    utilised += taken;
    used += taken;
}

}  // namespace

CreditSetOff::Result CreditSetOff::of(const TaxHeads& payable, const TaxHeads& credit) {
    // Each head's tax, with the credit a head gave back added to it.
    TaxHeads due{CheckedMoney::add(positive(payable.igst), positive(-credit.igst)),
                 CheckedMoney::add(positive(payable.cgst), positive(-credit.cgst)),
                 CheckedMoney::add(positive(payable.sgst), positive(-credit.sgst)),
                 CheckedMoney::add(positive(payable.cess), positive(-credit.cess))};
    TaxHeads left{positive(credit.igst), positive(credit.cgst), positive(credit.sgst), positive(credit.cess)};
    Result result;
    TaxHeads& utilised = result.utilised;
    TaxHeads& used = result.used;
    apply(left.igst, due.igst, utilised.igst, used.igst);
    // What IGST credit is left first covers what CGST and SGST credit cannot, so that neither
    // head pays cash while the other's own credit lies idle; any rest of it still has to go
    // before their own credit is touched.
    apply(left.igst, due.cgst, utilised.cgst, used.igst, positive(due.cgst - left.cgst));
    apply(left.igst, due.sgst, utilised.sgst, used.igst, positive(due.sgst - left.sgst));
    apply(left.igst, due.cgst, utilised.cgst, used.igst);
    apply(left.igst, due.sgst, utilised.sgst, used.igst);
    apply(left.cgst, due.cgst, utilised.cgst, used.cgst);
    apply(left.cgst, due.igst, utilised.igst, used.cgst);
    apply(left.sgst, due.sgst, utilised.sgst, used.sgst);
    apply(left.sgst, due.igst, utilised.igst, used.sgst);
    apply(left.cess, due.cess, utilised.cess, used.cess);
    result.cash = due;
    result.left = left;
    return result;
}

}  // namespace qv
