#pragma once

#include <string>

namespace qv {

// How a voucher or a note names the invoice it settles or returns. Numbers restart each year, so
// a number names an invoice of the naming document's own year only; an invoice of another year
// is named by its id. Files written before either form existed hold numbers of the same year, so
// both read alike.
class InvoiceReference {
public:
    // What a document of `ownFyId` stores to name the invoice.
    static std::string name(const std::string& invoiceId, const std::string& invoiceNumber,
                            const std::string& invoiceFyId, const std::string& ownFyId);

    // The invoice number a stored reference stands for, as a person reads it.
    static std::string readable(const std::string& reference, const std::string& companyId);

    // SQL expressions (over the columns or values given) for the named invoice's year and number:
    // those of the company's invoice whose id the reference is, else the document's own year and
    // the reference itself.
    static std::string yearSql(const std::string& company, const std::string& ownFy, const std::string& reference);
    static std::string numberSql(const std::string& company, const std::string& reference);
    // SQL expression for the id of the named invoice of type `docType` (an SQL text value): the
    // invoice whose id the reference is, else the one of that number in the document's own year;
    // null when neither exists.
    static std::string idSql(const std::string& company, const std::string& ownFy, const std::string& reference,
                             const std::string& docType);
};

}  // namespace qv
