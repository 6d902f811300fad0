#pragma once

#include "services/returns/TaxHeads.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

namespace qv::test {

// The least cash a month can lawfully pay, found without the set-off's own steps. IGST credit
// must first pay IGST; after that any credit may pay any tax the law lets it pay (IGST credit
// CGST and SGST, CGST credit CGST and IGST, SGST credit SGST and IGST, cess credit cess). The most
// credit that can be used is a maximum flow from the credits to the taxes, found as the smallest
// of all cuts; the cash is the tax left over. A negative credit is tax to pay on its head; a
// negative tax (notes beyond supplies, or the negative liability earlier months left) lowers its
// own head's tax and no other, and a head below zero asks nothing.
class LeastLawfulCash {
public:
    static std::int64_t of(const TaxHeads& payable, const TaxHeads& credit) {
        const auto positive = [](std::int64_t value) { return std::max<std::int64_t>(value, 0); };
        std::int64_t igst = positive(payable.igst + positive(-credit.igst));
        const std::int64_t cgst = positive(payable.cgst + positive(-credit.cgst));
        const std::int64_t sgst = positive(payable.sgst + positive(-credit.sgst));
        const std::int64_t cess = positive(payable.cess + positive(-credit.cess));
        std::int64_t igstCredit = positive(credit.igst);
        const std::int64_t first = std::min(igstCredit, igst);
        igst -= first;
        igstCredit -= first;
        // Sources: IGST, CGST, SGST credit; each reaches a set of taxes (bit 0 IGST, 1 CGST, 2 SGST).
        const std::int64_t supply[3] = {igstCredit, positive(credit.cgst), positive(credit.sgst)};
        const int reaches[3] = {0b110, 0b011, 0b101};
        const std::int64_t demand[3] = {igst, cgst, sgst};
        std::int64_t flow = INT64_MAX;
        for (int kept = 0; kept < 8; ++kept) {  // the credits left on the source's side of the cut
            std::int64_t cut = 0;
            int taxes = 0;
            for (int source = 0; source < 3; ++source) {
                if (kept & (1 << source)) {
                    taxes |= reaches[source];
                } else {
                    cut += supply[source];
                }
            }
            for (int tax = 0; tax < 3; ++tax) {
                if (taxes & (1 << tax)) cut += demand[tax];
            }
            flow = std::min(flow, cut);
        }
        return igst + cgst + sgst - flow + positive(cess - positive(credit.cess));
    }

    // The least cash when earlier months also left `liability`, each head's of which may pay that
    // head's tax and no other: found by trying every part of it that each head could use.
    static std::int64_t withLiability(const TaxHeads& payable, const TaxHeads& credit, const TaxHeads& liability) {
        std::int64_t least = INT64_MAX;
        for (std::int64_t igst = 0; igst <= liability.igst; ++igst) {
            for (std::int64_t cgst = 0; cgst <= liability.cgst; ++cgst) {
                for (std::int64_t sgst = 0; sgst <= liability.sgst; ++sgst) {
                    for (std::int64_t cess = 0; cess <= liability.cess; ++cess) {
                        const TaxHeads left{payable.igst - igst, payable.cgst - cgst, payable.sgst - sgst,
                                            payable.cess - cess};
                        least = std::min(least, of(left, credit));
                    }
                }
            }
        }
        return least;
    }

    // The same by trying every allocation of small credits (each at most `limit`) to the taxes.
    static std::int64_t byAllocations(const TaxHeads& payable, const TaxHeads& credit) {
        const auto positive = [](std::int64_t value) { return std::max<std::int64_t>(value, 0); };
        const std::int64_t igst = positive(payable.igst + positive(-credit.igst));
        const std::int64_t cgst = positive(payable.cgst + positive(-credit.cgst));
        const std::int64_t sgst = positive(payable.sgst + positive(-credit.sgst));
        const std::int64_t i = positive(credit.igst), c = positive(credit.cgst), s = positive(credit.sgst);
        const std::int64_t iToI = std::min(i, igst);
        std::int64_t least = INT64_MAX;
        for (std::int64_t iToC = 0; iToI + iToC <= i; ++iToC) {
            for (std::int64_t iToS = 0; iToI + iToC + iToS <= i; ++iToS) {
                for (std::int64_t cToC = 0; cToC <= c; ++cToC) {
                    for (std::int64_t cToI = 0; cToC + cToI <= c; ++cToI) {
                        for (std::int64_t sToS = 0; sToS <= s; ++sToS) {
                            for (std::int64_t sToI = 0; sToS + sToI <= s; ++sToI) {
                                const std::int64_t paidI = iToI + cToI + sToI;
                                const std::int64_t paidC = iToC + cToC;
                                const std::int64_t paidS = iToS + sToS;
                                if (paidI > igst || paidC > cgst || paidS > sgst) continue;
                                least = std::min(least, igst - paidI + cgst - paidC + sgst - paidS);
                            }
                        }
                    }
                }
            }
        }
        const std::int64_t cess = positive(payable.cess + positive(-credit.cess));
        return least + positive(cess - positive(credit.cess));
    }
};

}  // namespace qv::test
