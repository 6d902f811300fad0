#pragma once

#include "db/DbSession.h"

#include <cstdint>
#include <string>

namespace qv {

// Header sums of notes, as stored (never signed).
struct NoteSums {
    std::int64_t taxable = 0;
    std::int64_t igst = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t cess = 0;
};

// The posted notes of one side and type dated in one span that name an invoice of that side
// dated in another, whatever years either is filed under: what a later year's returns declared
// about an earlier year's invoices.
class NotesOnInvoicesQuery {
public:
    struct Span {
        std::int64_t fromMs = 0;
        std::int64_t toMs = 0;
    };
    // `side` "SALE" or "PURCHASE", `noteType` "CREDIT_NOTE" or "DEBIT_NOTE".
    static NoteSums sums(DbSession& session, const std::string& companyId, const std::string& side,
                         const std::string& noteType, const Span& notes, const Span& invoices);
};

}  // namespace qv
