/*
 * Stores quotations and proforma invoices together in `quo_proforma`, told apart by `doc_type`,
 * which the list and search reads filter on. Reads turn rows into `QuoProforma` records through
 * `DocumentTable`, on the shared connection. Adding and updating run on the caller's transaction,
 * so that the header and its line items are written together; deletion is soft and takes no
 * transaction.
 */
#include "db/documents/QuoProformaRepo.h"

#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/documents/DocumentTable.h"
#include "db/LikePattern.h"
#include "db/years/NumberYear.h"

namespace qv {

std::vector<QuoProforma> QuoProformaRepo::getAllByOffset(const std::string& docType, const std::string& companyId,
                                                         std::int64_t page) {
    return DocumentTable::records<QuoProforma>(AppDatabase::shared().query(
        "SELECT * FROM quo_proforma WHERE doc_type = ? AND company_id = ? AND is_deleted = 0 "
        "ORDER BY doc_date DESC LIMIT ? OFFSET ?",
        {docType, companyId, DocumentTable::kPageSize, DocumentTable::pageOffset(page)}));
}

std::vector<QuoProforma> QuoProformaRepo::searchQuoProforma(const std::string& text, const std::string& docType,
                                                            const std::string& companyId) {
    const std::string like = LikePattern::kMatch;
    // Matches the party name saved on the document, with no join to the party table, so after a
    // party is renamed its older documents are still found by the name they carry. The pattern is
    // bound three times, once for each column searched.
    return DocumentTable::records<QuoProforma>(AppDatabase::shared().query(
        "SELECT * FROM quo_proforma WHERE doc_type = ? AND company_id = ? AND is_deleted = 0 "
        "AND (doc_number" + like + " OR party_name" + like + " OR status" + like + ") ORDER BY doc_date DESC",
        {docType, companyId, LikePattern::contains(text), LikePattern::contains(text), LikePattern::contains(text)}));
}

void QuoProformaRepo::addQuoProforma(Txn& txn, const QuoProforma& doc) {
    Json row = doc.toJson();
    AppLogger::i("quo_proforma JSON === " + row.dump(), "QuoProformaRepo");
    txn.insert("quo_proforma", row);
}

void QuoProformaRepo::updateQuoProforma(Txn& txn, const QuoProforma& doc, const std::string& companyId) {
    // Comes first so that a date refused for the document's number stops the edit before any
    // column is written.
    NumberYear::requireWithin(txn, NumberYear::kQuoProforma, doc.quoProformaId, companyId, doc.docDate);
    Json row = doc.toJson();
    Json values = DocumentTable::partyValues(row);
    // The number, type and status are not among the picked columns; the status serves below as a
    // condition on the row instead.
    values.update(DocumentTable::pick(
        row, {"doc_date", "valid_till_date", "subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise",
              "igst_paise", "cess_paise", "taxable_amount_paise", "round_off_paise", "grand_total_paise",
              "payable_amount_paise", "reference_no", "notes", "place_of_supply"}));
    values.update(DocumentTable::editStamp());
    DocumentTable::setRaisingVersion(txn, "quo_proforma", values,
                                     "quo_proforma_id = ? AND company_id = ? AND status = ? AND is_deleted = 0",
                                     {doc.quoProformaId, companyId, doc.status});
}

std::int64_t QuoProformaRepo::deleteQuoProforma(const std::string& quoProformaId, const std::string& companyId) {
    return DocumentTable::softDelete("quo_proforma", "quo_proforma_id", quoProformaId, companyId);
}

std::vector<QuoProforma> QuoProformaRepo::getPageAfter(const std::string& docType, const std::string& companyId,
                                                       const std::optional<PageKey>& after) {
    // The two values follow the order of the placeholders, company before type. The named date and
    // id columns give the paging order.
    return DocumentTable::records<QuoProforma>(DocumentTable::pageAfter(
        {"quo_proforma", "doc_date", "quo_proforma_id"}, "company_id = ? AND doc_type = ?", {companyId, docType}, after));
}

}  // namespace qv
