#pragma once

#include <cstdint>

namespace qv {

// A credit note on a sale lowers the tax of its invoice only when it is issued by 30 November
// following the end of the invoice's financial year (1 April to 31 March); the law allows no
// later reduction. The books keep a later note as entered, but no return may count it.
class CreditNoteTimeLimit {
public:
    // The first instant (local) at which a credit note on an invoice dated `invoiceMs` can no longer
    // lower its tax: 1 December following the end of the invoice's financial year.
    static std::int64_t closesAt(std::int64_t invoiceMs);
    // Whether a credit note dated `noteMs` on an invoice dated `invoiceMs` lowers the invoice's tax.
    static bool lowersTax(std::int64_t noteMs, std::int64_t invoiceMs) { return noteMs < closesAt(invoiceMs); }
};

}  // namespace qv
