/*
 * Posts the stock movements of a document's lines and returns the size of their summed amount. The
 * new movements are found by comparing the ids under the same company, type and reference before
 * and after the posting.
 */
#include "db/StockPosting.h"

#include "db/ItemRepo.h"
#include "db/Txn.h"

#include <set>

namespace qv {

namespace {

std::vector<Json> movementsOf(Txn& txn, const std::string& docType, const std::string& companyId,
                              const std::string& reference) {
    return txn.query(
        "SELECT stock_transaction_id, unit_amount_paise FROM stock_transaction"
        " WHERE company_id = ? AND doc_type = ? AND ref_no = ?",
        Json::array({companyId, docType, reference}));
}

}  // namespace

std::int64_t StockPosting::post(Txn& txn, const std::vector<LineItem>& lines,
                                const std::string& docType, const std::string& companyId,
                                const std::string& reference) {
    std::set<std::string> earlier;
    for (const Json& row : movementsOf(txn, docType, companyId, reference)) {
        earlier.insert(row.at("stock_transaction_id").get<std::string>());
    }
    // The earlier ids must be collected before this call, or the new movements would be left out
    // of the total.
    ItemRepo::updateStockTransaction(txn, lines, docType, companyId, reference);
    std::int64_t total = 0;
    for (const Json& row : movementsOf(txn, docType, companyId, reference)) {
        if (earlier.count(row.at("stock_transaction_id").get<std::string>()) == 0) {
            total += row.at("unit_amount_paise").get<std::int64_t>();
        }
    }
    // Amounts are netted before the sign is dropped: new movements of -300 and -200 give 500.
    return total < 0 ? -total : total;
}

}  // namespace qv
