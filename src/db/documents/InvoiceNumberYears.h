#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The posted invoices that carry one number across a company's years. Numbers restart each year,
// so a number typed in a document may name an invoice of this year and one of last year alike;
// only a year that has begun by the document's date can hold the invoice it names.
class InvoiceNumberYears {
public:
    struct Match {
        std::string invoiceId{};
        std::string number{};
        std::string yearLabel{};  // "FY 2025-26"
        std::int64_t dateMs = 0;
        std::string partyName{};
        std::int64_t amountPaise = 0;  // payable
    };

    // The live, posted, not cancelled invoices of `docType` numbered `number` in every year of the
    // company starting on or before `dateMs`, oldest year first.
    static std::vector<Match> upTo(const std::string& number, const std::string& docType,
                                   const std::string& companyId, std::int64_t dateMs);
};

}  // namespace qv
