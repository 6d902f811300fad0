#include "services/returns/CreditSetOff.h"

#include <algorithm>
#include <cstdint>

namespace qv {

namespace {

constexpr std::int64_t TaxHeads::*kHeads[] = {&TaxHeads::igst, &TaxHeads::cgst, &TaxHeads::sgst, &TaxHeads::cess};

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

// The part of `rest`, IGST credit left once CGST and SGST credit cover what they can, that goes
// to CGST; SGST takes what its tax lets it of the remainder. Each head keeps its own credit less
// what its tax still asks, so the shares are chosen for the two to keep as nearly the same as
// they can.
std::int64_t cgstShare(std::int64_t rest, const TaxHeads& due, const TaxHeads& own) {
    const std::int64_t given = std::min(rest, CheckedMoney::add(due.cgst, due.sgst));
    const std::int64_t cgstKeeps = CheckedMoney::subtract(own.cgst, due.cgst);
    const std::int64_t sgstKeeps = CheckedMoney::subtract(own.sgst, due.sgst);
    const std::int64_t even = CheckedMoney::subtract(CheckedMoney::add(sgstKeeps, given), cgstKeeps) / 2;
    return std::clamp(even, positive(given - due.sgst), std::min(given, due.cgst));
}

}  // namespace

CreditSetOff::Result CreditSetOff::of(const TaxHeads& payable, const TaxHeads& credit,
                                      const TaxHeads& negativeLiability) {
    Result result;
    TaxHeads due;
    for (const auto head : kHeads) {
        // Each head's tax, with the credit it gave back added, less its negative liability.
        const std::int64_t tax = CheckedMoney::add(payable.*head, positive(-(credit.*head)));
        const std::int64_t liability = negativeLiability.*head;
        result.liabilityUsed.*head = std::min(liability, positive(tax));
        result.liabilityLeft.*head = CheckedMoney::add(liability - result.liabilityUsed.*head, positive(-tax));
        due.*head = positive(CheckedMoney::subtract(tax, liability));
    }
    TaxHeads left = credit.floored();
    TaxHeads& utilised = result.utilised;
    TaxHeads& used = result.used;
    apply(left.igst, due.igst, utilised.igst, used.igst);
    // What IGST credit is left first covers what CGST and SGST credit cannot, so that neither
    // head pays cash while the other's own credit lies idle.
    apply(left.igst, due.cgst, utilised.cgst, used.igst, positive(due.cgst - left.cgst));
    apply(left.igst, due.sgst, utilised.sgst, used.igst, positive(due.sgst - left.sgst));
    // Any rest still goes before their own credit. A business's CGST and SGST tax are nearly
    // always equal, so a rest given all to one head would have a later month pay the other in
    // cash while this one's credit lies idle: it is split to leave their own credit even.
    apply(left.igst, due.cgst, utilised.cgst, used.igst, cgstShare(left.igst, due, left));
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
