/*
 * Finds one invoice number in every matching financial year with a single join from years to
 * invoices, and turns each row into a Match carrying its year's label.
 */
#include "db/documents/InvoiceNumberYears.h"

#include "db/AppDatabase.h"
#include "db/reports/ReportRepo.h"

namespace qv {

std::vector<InvoiceNumberYears::Match> InvoiceNumberYears::upTo(const std::string& number, const std::string& docType,
                                                                const std::string& companyId, std::int64_t dateMs) {
    // The start of the document's day is compared with each year's start by <=, so a document
    // dated at 15:00 on a year's first day still reaches that year. A deleted year hides its
    // invoices. IFNULL keeps the text and amount reads below from meeting a null.
    const std::vector<Json> rows = AppDatabase::shared().query(
        "SELECT i.doc_id, i.doc_number, i.doc_date, IFNULL(i.party_name, '') AS party_name,"
        " IFNULL(i.payable_amount_paise, 0) AS payable_amount_paise, f.start_date, f.end_date"
        " FROM financial_year f JOIN invoice i ON i.company_id = f.company_id AND i.fy_id = f.fy_id"
        " WHERE f.company_id = ? AND f.is_deleted = 0 AND f.start_date <= ? AND i.doc_type = ? AND i.doc_number = ?"
        " AND i.status = 'POSTED' AND i.is_cancelled = 0 AND i.is_deleted = 0 ORDER BY f.start_date, i.doc_id",
        {companyId, ReportRepo::localDayStart(dateMs), docType, number});
    std::vector<Match> matches;
    matches.reserve(rows.size());
    for (const Json& row : rows) {
        matches.push_back({row.at("doc_id").get<std::string>(), row.at("doc_number").get<std::string>(),
                           ReportRepo::yearLabel(row.at("start_date").get<std::int64_t>(),
                                                 row.at("end_date").get<std::int64_t>()),
                           row.at("doc_date").get<std::int64_t>(), row.at("party_name").get<std::string>(),
                           row.at("payable_amount_paise").get<std::int64_t>()});
    }
    return matches;
}

}  // namespace qv
