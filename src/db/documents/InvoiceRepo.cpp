/*
 * Reads and writes invoice headers and their e-invoice rows. Most reads run on the shared
 * connection and pass through DocumentTable, which turns rows into Invoice records. Header saves
 * and posting take the caller's Txn, so they commit or roll back with whatever else it writes.
 * Draft edits repeat the draft and not-deleted conditions in their WHERE, so a row that was posted
 * or deleted meanwhile is silently left alone.
 */
#include "db/documents/InvoiceRepo.h"

#include "base/AppLogger.h"
#include "db/AppDatabase.h"
#include "db/documents/DocumentTable.h"
#include "db/years/NumberYear.h"

namespace qv {

namespace {

const char* const kCaller = "InvoiceRepo";
// Newest first; the id orders invoices of the same date, so offset and key pages agree.
const char* const kInvoicePageOrder = "ORDER BY doc_date DESC, doc_id DESC";


}  // namespace

// Page 2 skips 10 rows and reads the next 5. An invoice added at the top between two calls shifts
// the later pages by one row, which paging by key avoids.
std::vector<Invoice> InvoiceRepo::getAllByOffset(const std::string& docType, const std::string& fyId,
                                                 const std::string& companyId, std::int64_t page) {
    return DocumentTable::records<Invoice>(AppDatabase::shared().query(
        std::string("SELECT * FROM invoice WHERE doc_type = ? AND fy_id = ? AND company_id = ? AND is_deleted = 0 ") +
            kInvoicePageOrder + " LIMIT ? OFFSET ?",
        {docType, fyId, companyId, DocumentTable::kPageSize, DocumentTable::pageOffset(page)}));
}

std::vector<Invoice> InvoiceRepo::getPageAfter(const std::string& docType, const std::string& fyId,
                                               const std::string& companyId, const std::optional<PageKey>& after) {
    std::string sql = "SELECT * FROM invoice WHERE doc_type = ? AND fy_id = ? AND company_id = ? AND is_deleted = 0";
    Json params = Json::array({docType, fyId, companyId});
    if (after) {
        // Written as a range on the date, so the list's index starts right at the key.
        sql += " AND doc_date <= ? AND (doc_date < ? OR doc_id < ?)";
        // The three values fill the three placeholders in order. After the key (200, "b"), an
        // invoice dated 200 with id "a" and any dated 199 qualify, while "b" itself and "c" on
        // date 200 do not.
        params.insert(params.end(), {after->date, after->date, after->id});
    }
    // The limit goes in last because its placeholder follows the optional key condition.
    params.push_back(DocumentTable::kPageSize);
    return DocumentTable::records<Invoice>(
        AppDatabase::shared().query(sql + " " + kInvoicePageOrder + " LIMIT ?", params));
}

std::vector<Invoice> InvoiceRepo::searchInvoices(const std::string& text, const std::string& docType,
                                                 const std::string& fyId, const std::string& companyId,
                                                 const std::optional<PageKey>& after) {
    // Status is among the searched columns, so typing "draft" lists the drafts. The scope is
    // written on the alias d, which searchPage gives the table.
    return DocumentTable::records<Invoice>(DocumentTable::searchPage(
        {"invoice", "doc_date", "doc_id"}, {"doc_number", "party_name", "status"}, text,
        "d.doc_type = ? AND d.fy_id = ? AND d.company_id = ?", {docType, fyId, companyId}, after));
}

std::optional<Invoice> InvoiceRepo::getInvoiceByNumber(const std::string& docNumber, const std::string& fyId,
                                                       const std::string& companyId) {
    return DocumentTable::record<Invoice>(AppDatabase::shared().queryOne(
        "SELECT * FROM invoice WHERE doc_number = ? AND fy_id = ? AND company_id = ? AND is_deleted = 0 LIMIT 1",
        {docNumber, fyId, companyId}));
}

std::optional<Invoice> InvoiceRepo::getInvoiceById(const std::string& docId, const std::string& companyId) {
    return DocumentTable::record<Invoice>(AppDatabase::shared().queryOne(
        "SELECT * FROM invoice WHERE doc_id = ? AND company_id = ? AND is_deleted = 0", {docId, companyId}));
}

std::optional<Invoice> InvoiceRepo::getInvoiceByRefNumber(const std::string& referenceNo, const std::string& docType,
                                                          const std::string& companyId) {
    return DocumentTable::record<Invoice>(AppDatabase::shared().queryOne(
        "SELECT * FROM invoice WHERE reference_no = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0 "
        "LIMIT 1",
        {referenceNo, docType, companyId}));
}

// No year is part of the condition, so a number used in an earlier year also answers true.
bool InvoiceRepo::checkOrderExists(const std::string& docType, const std::string& docNumber,
                                   const std::string& companyId) {
    return AppDatabase::shared()
        .queryOne("SELECT 1 AS found FROM invoice WHERE doc_number = ? AND doc_type = ? AND company_id = ? "
                  "AND is_deleted = 0 LIMIT 1",
                  {docNumber, docType, companyId})
        .has_value();
}

void InvoiceRepo::addInvoice(Txn& txn, const Invoice& invoice) {
    Json row = invoice.toJson();
    // The probe ignores is_deleted, so a soft-deleted row with this id is overwritten instead of
    // being inserted a second time. Nothing here checks the status either: a posted row is
    // overwritten too.
    bool exists = txn.queryOne("SELECT 1 AS found FROM invoice WHERE doc_id = ? LIMIT 1", {invoice.docId}).has_value();
    if (exists) {
        txn.update("invoice", row, "doc_id = ?", {invoice.docId});
    } else {
        txn.insert("invoice", row);
    }
}

void InvoiceRepo::updateInvoice(Txn& txn, const Invoice& invoice, const std::string& companyId) {
    // Runs before the update, so a refused date leaves the row as it was.
    NumberYear::requireWithin(txn, NumberYear::kInvoice, invoice.docId, companyId, invoice.docDate);
    Json values = DocumentTable::draftValues(invoice.toJson());
    // Merged last, so the stamp's updated_at and device_id win over the same keys in the draft
    // values.
    values.update(DocumentTable::editStamp());
    DocumentTable::setRaisingVersion(txn, "invoice", values,
                                     "doc_id = ? AND company_id = ? AND status = 'DRAFT' AND is_deleted = 0",
                                     {invoice.docId, companyId});
}

void InvoiceRepo::setDraftNumberIfNone(Txn& txn, const std::string& docId, const std::string& docNumber,
                                       const std::string& companyId) {
    Json values = {{"doc_number", docNumber}};
    values.update(DocumentTable::editStamp());
    // NULL and empty text both count as having no number. After a call that sets "12", a second
    // call with "13" changes nothing.
    DocumentTable::setRaisingVersion(
        txn, "invoice", values,
        "doc_id = ? AND company_id = ? AND status = 'DRAFT' AND is_deleted = 0"
        " AND (doc_number IS NULL OR doc_number = '')",
        {docId, companyId});
}

void InvoiceRepo::updateInvoiceStatusAndDoc(Txn& txn, const Invoice& invoice, const std::string& docNumber,
                                            const std::string& companyId) {
    // Only the id is taken from the invoice. Other edits must be written with updateInvoice
    // beforehand, since that update no longer matches once the row is posted.
    DocumentTable::postDraft(txn, "invoice", invoice.docId, docNumber, companyId);
}

std::int64_t InvoiceRepo::deleteInvoice(const std::string& docId, const std::string& companyId) {
    return DocumentTable::softDelete("invoice", "doc_id", docId, companyId);
}

std::optional<Json> InvoiceRepo::loadEinvoice(const std::string& docId, const std::string& companyId) {
    return AppDatabase::shared().queryOne("SELECT * FROM einvoice WHERE doc_id = ? AND company_id = ? AND is_deleted = 0 LIMIT 1",
                             {docId, companyId});
}

void InvoiceRepo::saveEinvoice(const Json& row) {
    AppLogger::i("E Invoice MAP === " + row.dump(), kCaller);
    Json copy = row;
    // Set on the copy, so the stored row starts live at version 1 whatever the given row says for
    // these two columns.
    copy["sync_version"] = 1;
    copy["is_deleted"] = 0;
    AppDatabase::shared().insert("einvoice", copy, Conflict::Replace);
}

void InvoiceRepo::updateEinvoiceStatus(const Json& reply, const std::string& companyId, const std::string& irn) {
    // pick gives null for an absent key, so the reply has to carry all five columns: one without
    // cancel_reason would clear the stored reason. The version is the reply's own, not the local
    // one raised by one.
    AppDatabase::shared().update("einvoice",
                    DocumentTable::pick(reply, {"status", "cancelled_at", "cancel_reason", "sync_version", "updated_at"}),
                    "irn = ? AND company_id = ?", {irn, companyId});
}

}  // namespace qv
