/*
 * Adds up, in one aggregate query, the header amounts of posted notes whose own date and whose
 * invoice's date fall in two separate spans.
 */
#include "db/returns/NotesOnInvoicesQuery.h"

#include "db/years/InvoiceReference.h"

namespace qv {

namespace {

// SUM over no matching rows is null, which must read as 0 here.
std::int64_t figure(const Json& row, const char* key) {
    const Json& value = row.at(key);
    return value.is_number_integer() ? value.get<std::int64_t>() : 0;
}

}  // namespace

NoteSums NotesOnInvoicesQuery::sums(DbSession& session, const std::string& companyId, const std::string& side,
                                    const std::string& noteType, const Span& notes, const Span& invoices) {
    // The inner join drops a note whose reference finds no invoice. ?2 serves twice, as the note's
    // side and as the type of invoice looked up, so the two cannot differ. Both spans include
    // their end points.
    const auto row = session.queryOne(
        "SELECT SUM(d.taxable_amount_paise) AS taxable, SUM(d.igst_paise) AS igst, SUM(d.cgst_paise) AS cgst,"
        " SUM(d.sgst_paise) AS sgst, SUM(d.cess_paise) AS cess FROM credit_debit_note d JOIN invoice r ON r.doc_id = " +
            InvoiceReference::idSql("d.company_id", "d.fy_id", "d.reference_no", "?2") +
            " WHERE d.company_id = ?1 AND d.base_doc_type = ?2 AND d.doc_type = ?3 AND d.is_deleted = 0"
            " AND d.status = 'POSTED' AND d.doc_date BETWEEN ?4 AND ?5 AND r.doc_date BETWEEN ?6 AND ?7",
        Json::array({companyId, side, noteType, notes.fromMs, notes.toMs, invoices.fromMs, invoices.toMs}));
    if (!row) return {};
    return {figure(*row, "taxable"), figure(*row, "igst"), figure(*row, "cgst"), figure(*row, "sgst"),
            figure(*row, "cess")};
}

}  // namespace qv
