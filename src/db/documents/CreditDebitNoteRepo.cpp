/*
 * Stores and reads credit and debit notes, which share one table and are told apart by doc_type.
 * Reads go straight to the shared database and turn rows into records through DocumentTable, while
 * adding, editing and posting work inside the caller's Txn. A note can be edited here while its
 * status is DRAFT; posting then hands it a document number. Deletion marks the row instead of
 * removing it, so list queries filter on is_deleted and the number check deliberately does not.
 */
#include "db/documents/CreditDebitNoteRepo.h"

#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentTable.h"

namespace qv {

std::vector<CreditDebitNote> CreditDebitNoteRepo::getAllByOffset(const std::string& docType, const std::string& fyId,
                                                                 const std::string& companyId, std::int64_t page) {
    // The doc_id in the ordering breaks ties between notes of one date; without it, rows of that
    // date could repeat or go missing between pages. A note added or deleted between two calls
    // still shifts the later offsets.
    return DocumentTable::records<CreditDebitNote>(AppDatabase::shared().query(
        "SELECT * FROM credit_debit_note WHERE doc_type = ? AND fy_id = ? AND company_id = ? AND is_deleted = 0 "
        "ORDER BY doc_date DESC, doc_id DESC LIMIT ? OFFSET ?",
        {docType, fyId, companyId, DocumentTable::kPageSize, DocumentTable::pageOffset(page)}));
}

// Continues a list from the last row already shown instead of counting rows, so notes added above
// that row do not shift the next page. No key means the first page.
std::vector<CreditDebitNote> CreditDebitNoteRepo::getPageAfter(const std::string& docType, const std::string& fyId,
                                                               const std::string& companyId,
                                                               const std::optional<PageKey>& after) {
    std::string sql =
        "SELECT * FROM credit_debit_note WHERE doc_type = ? AND fy_id = ? AND company_id = ? AND is_deleted = 0";
    Json params = Json::array({docType, fyId, companyId});
    if (after) {
        // A range on the date, so the list's index starts right at the key.
        sql += " AND doc_date <= ? AND (doc_date < ? OR doc_id < ?)";
        // The date is bound twice, once for each date comparison. After a row dated 20 with id
        // "m", a row dated 20 with id "k" passes by its id, one dated 20 with id "p" does not, and
        // one dated 19 passes whatever its id.
        params.insert(params.end(), {after->date, after->date, after->id});
    }
    // Goes in last because the LIMIT mark ends the statement, with or without the key's
    // conditions.
    params.push_back(DocumentTable::kPageSize);
    return DocumentTable::records<CreditDebitNote>(
        AppDatabase::shared().query(sql + " ORDER BY doc_date DESC, doc_id DESC LIMIT ?", params));
}

std::vector<CreditDebitNote> CreditDebitNoteRepo::searchReturns(const std::string& text, const std::string& docType,
                                                                const std::string& fyId, const std::string& companyId,
                                                                const std::optional<PageKey>& after) {
    // The three marks in the filter take docType, fyId and companyId in that order, so change both
    // together.
    return DocumentTable::records<CreditDebitNote>(DocumentTable::searchPage(
        {"credit_debit_note", "doc_date", "doc_id"}, {"doc_number", "party_name"}, text,
        "d.doc_type = ? AND d.fy_id = ? AND d.company_id = ?", {docType, fyId, companyId}, after));
}

std::vector<CreditDebitNote> CreditDebitNoteRepo::getNoteByRefNumber(const std::optional<std::string>& referenceNo,
                                                                     const std::string& docType, const std::string& fyId,
                                                                     const std::string& companyId) {
    // A note without a reference matches nothing, so the query is spared; an empty string is still
    // looked up.
    if (!referenceNo) return {};
    return DocumentTable::records<CreditDebitNote>(AppDatabase::shared().query(
        "SELECT * FROM credit_debit_note WHERE reference_no = ? AND doc_type = ? AND fy_id = ? AND company_id = ? "
        "AND is_deleted = 0",
        {*referenceNo, docType, fyId, companyId}));
}

std::vector<CreditDebitNote> CreditDebitNoteRepo::getNotesNaming(const std::string& invoiceId,
                                                                 const std::string& invoiceNumber,
                                                                 const std::string& invoiceFyId,
                                                                 const std::string& docType,
                                                                 const std::string& companyId) {
    // A reference may hold the invoice's number or its id. The number counts only in the invoice's
    // financial year, the id in any year, so a note from a later year is found by id alone. The
    // numbered marks let ?3 and ?4 be used twice while each is bound once.
    return DocumentTable::records<CreditDebitNote>(AppDatabase::shared().query(
        "SELECT * FROM credit_debit_note WHERE company_id = ?1 AND doc_type = ?2 AND is_deleted = 0"
        " AND reference_no IN (?3, ?4) AND (reference_no = ?3 AND fy_id = ?5 OR reference_no = ?4)",
        {companyId, docType, invoiceNumber, invoiceId, invoiceFyId}));
}

bool CreditDebitNoteRepo::checkOrderExists(const std::string& docType, const std::string& docNumber,
                                           const std::string& companyId) {
    // Deleted notes count too: their numbers were issued and must not be issued again.
    return AppDatabase::shared()
        .queryOne("SELECT 1 AS found FROM credit_debit_note WHERE doc_number = ? AND doc_type = ? AND company_id = ? "
                  "LIMIT 1",
                  {docNumber, docType, companyId})
        .has_value();
}

std::int64_t CreditDebitNoteRepo::addReturn(Txn& txn, const CreditDebitNote& note) {
    return DbWrite::run(note.companyId, [&] {
        // The row id must be read right after this insert and on the same transaction, as another
        // insert would replace it.
        txn.insert("credit_debit_note", note.toJson());
        return DocumentTable::lastInsertRowId(txn);
    });
}

void CreditDebitNoteRepo::updateReturn(Txn& txn, const CreditDebitNote& note, const std::string& companyId) {
    Json row = note.toJson();
    Json values = DocumentTable::draftValues(row);
    // Later updates overwrite equal keys, so the edit stamp goes in last and wins over whatever
    // the note carried. The condition below leaves a posted or deleted note unchanged.
    values.update(DocumentTable::pick(row, {"return_reason", "is_return"}));
    values.update(DocumentTable::editStamp());
    DocumentTable::setRaisingVersion(txn, "credit_debit_note", values,
                                     "doc_id = ? AND company_id = ? AND status = 'DRAFT' AND is_deleted = 0",
                                     {note.docId, companyId});
}

void CreditDebitNoteRepo::updateNoteeStatusAndDoc(Txn& txn, const CreditDebitNote& note, const std::string& docNumber,
                                                  const std::string& companyId) {
    // Only the id is taken from the note: other changes made to it are not saved here, and the
    // number comes from docNumber, not from the note.
    DocumentTable::postDraft(txn, "credit_debit_note", note.docId, docNumber, companyId);
}

std::int64_t CreditDebitNoteRepo::deleteNote(const std::string& docId, const std::string& companyId) {
    return DocumentTable::softDelete("credit_debit_note", "doc_id", docId, companyId);
}

}  // namespace qv
