/*
 * Reads, writes and soft-deletes the line_item rows of a document, found by its id, type and
 * company. The two reads share one statement and one row mapping and differ only in the connection
 * they run on. To replace a document's lines, deleteLineItems has to run before insertLineItems,
 * because it takes every live line and would take the new ones too. The insert ends by naming its
 * save on the document's own row, so that row must already exist for the name to be kept.
 */
#include "db/documents/DocumentLines.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/Txn.h"
#include "db/documents/DocumentSave.h"
#include "domain/AmountLimit.h"

namespace qv {

namespace {

const char* const kLinesOfDoc =
    "SELECT * FROM line_item WHERE doc_id = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0";

std::vector<LineItem> linesOf(const std::vector<Json>& rows) {
    std::vector<LineItem> lines;
    lines.reserve(rows.size());
    for (const Json& row : rows) lines.push_back(LineItem::fromJson(row));
    return lines;
}

}  // namespace

std::vector<LineItem> DocumentLines::getLineItems(const std::string& docId, const std::string& docType,
                                                  const std::string& companyId) {
    return linesOf(AppDatabase::shared().query(kLinesOfDoc, Json::array({docId, docType, companyId})));
}

std::vector<LineItem> DocumentLines::getLineItemsByTxn(Txn& txn, const std::string& docId, const std::string& docType,
                                                       const std::string& companyId) {
    return linesOf(txn.query(kLinesOfDoc, Json::array({docId, docType, companyId})));
}

// The lines are checked and inserted one at a time, so a throw on a later line leaves the earlier
// ones written in `txn`; the caller must let the transaction roll back.
void DocumentLines::insertLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                    const std::vector<LineItem>& lines, std::optional<std::int64_t> at) {
    if (lines.empty()) throw AppError("Line items cannot be empty");
    // Taken once for the whole call: reading the clock for each line could give one save several
    // instants, and the name stored by markRow would then match only some of its rows.
    const std::int64_t stamp = at.value_or(Clock::now());
    for (const LineItem& line : lines) {
        AmountLimit::requireQuantity(line.quantity);
        for (std::int64_t paise : {line.unitPricePaise, line.subtotalPaise, line.discountPaise, line.taxableAmountPaise,
                                   line.lineTotalPaise}) {
            AmountLimit::requirePaise(paise);
        }
        // Every save writes the lines afresh as rows of this machine, even when they were loaded
        // from a document made elsewhere; sync pushes only this machine's rows.
        LineItem row = line.cloneForDocument(docId, docType);
        row.deviceId = DeviceContext::deviceId();
        row.syncVersion = 1;
        row.createdAt = stamp;
        Json values = row.toJson();
        // Set on the JSON after the conversion, so updated_at equals created_at whatever the
        // loaded line carried.
        values["updated_at"] = stamp;
        try {
            txn.insert("line_item", values);
        } catch (const std::exception& e) {
            throw AppError(std::string("Failed to insert line item: ") + e.what());
        }
    }
    DocumentSave::markRow(txn, docId, {stamp, DeviceContext::deviceId()});
}

void DocumentLines::deleteLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                    const std::string& companyId) {
    // Only live lines match, so a repeated call changes nothing and raises no version a second
    // time.
    txn.execute(
        "UPDATE line_item SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ? "
        "WHERE doc_id = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0",
        Json::array({Clock::now(), docId, docType, companyId}));
}

}  // namespace qv
