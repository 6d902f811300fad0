/*
 * Sums the stored header amounts of posted sale documents by date alone, without testing the year
 * they are filed under. Both public methods share one query builder and differ just in the table
 * and type condition they hand it.
 */
#include "db/returns/PriorYearSalesQuery.h"

namespace qv {

namespace {

std::int64_t figure(const Json& row, const char* key) {
    const Json& value = row.at(key);
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number()) return static_cast<std::int64_t>(value.get<double>());
    return 0;
}

// `table` and `typeTest` are spliced into the SQL text, so they must be fixed strings; the company
// and dates are bound, in the order of the question marks.
PriorYearSales sums(DbSession& session, const std::string& table, const std::string& typeTest,
                    const std::string& companyId, std::int64_t fromMs, std::int64_t toMs) {
    const auto row = session.queryOne(
        "SELECT SUM(taxable_amount_paise) AS taxable, SUM(igst_paise) AS igst, SUM(cgst_paise) AS cgst, "
        "SUM(sgst_paise) AS sgst FROM " + table + " WHERE company_id = ? AND " + typeTest +
            " AND is_deleted = 0 AND status = 'POSTED' AND doc_date BETWEEN ? AND ?",
        Json::array({companyId, fromMs, toMs}));
    if (!row) return {};
    return {figure(*row, "taxable"), figure(*row, "igst"), figure(*row, "cgst"), figure(*row, "sgst")};
}

}  // namespace

PriorYearSales PriorYearSalesQuery::invoices(DbSession& session, const std::string& companyId, std::int64_t fromMs,
                                             std::int64_t toMs) {
    // A cancelled invoice was never a supply, as GSTR-1 of its own period treats it.
    return sums(session, "invoice", "doc_type = 'SALE' AND is_cancelled = 0", companyId, fromMs, toMs);
}

PriorYearSales PriorYearSalesQuery::creditNotes(DbSession& session, const std::string& companyId,
                                                std::int64_t fromMs, std::int64_t toMs) {
    return sums(session, "credit_debit_note", "base_doc_type = 'SALE' AND doc_type = 'CREDIT_NOTE'", companyId,
                fromMs, toMs);
}

}  // namespace qv
