/*
 * Writes and resolves the reference by which one document names an invoice. The reading side tries
 * the reference as an id first and falls back to taking it as a number, so no marker of which form
 * was stored is needed. The SQL builders paste their arguments in as they stand, so these must be
 * SQL expressions such as a qualified column or a placeholder.
 */
#include "db/years/InvoiceReference.h"

#include "db/AppDatabase.h"

namespace qv {

namespace {

// Null when the company has no invoice with that id, which the IFNULL and COALESCE around it
// depend on. Qualify any column passed in: a bare company_id would resolve to the inner r and
// compare the column with itself.
std::string namedInvoice(const std::string& column, const std::string& company, const std::string& reference) {
    return "(SELECT r." + column + " FROM invoice r WHERE r.doc_id = " + reference + " AND r.company_id = " +
           company + ")";
}

}  // namespace

std::string InvoiceReference::name(const std::string& invoiceId, const std::string& invoiceNumber,
                                   const std::string& invoiceFyId, const std::string& ownFyId) {
    // Invoice number 12 of the document's own year is stored as "12"; named from a document of
    // another year, it is stored by its id.
    return invoiceFyId == ownFyId ? invoiceNumber : invoiceId;
}

std::string InvoiceReference::readable(const std::string& reference, const std::string& companyId) {
    // The reference occurs twice in the expression, so numbered placeholders let a single bind
    // serve both places.
    const std::optional<Json> row = AppDatabase::shared().queryOne(
        "SELECT " + numberSql("?2", "?1") + " AS number", Json::array({reference, companyId}));
    return row && row->at("number").is_string() ? row->at("number").get<std::string>() : reference;
}

std::string InvoiceReference::yearSql(const std::string& company, const std::string& ownFy,
                                      const std::string& reference) {
    return "IFNULL(" + namedInvoice("fy_id", company, reference) + ", " + ownFy + ")";
}

std::string InvoiceReference::numberSql(const std::string& company, const std::string& reference) {
    return "IFNULL(" + namedInvoice("doc_number", company, reference) + ", " + reference + ")";
}

std::string InvoiceReference::idSql(const std::string& company, const std::string& ownFy,
                                    const std::string& reference, const std::string& docType) {
    // The number is looked up only when the id finds nothing, and then within one type and the
    // document's own year.
    return "COALESCE(" + namedInvoice("doc_id", company, reference) +
           ", (SELECT n.doc_id FROM invoice n WHERE n.company_id = " + company + " AND n.doc_type = " + docType +
           " AND n.doc_number = " + reference + " AND n.fy_id = " + ownFy + " LIMIT 1))";
}

}  // namespace qv
