#include "db/stock/StockPosting.h"

#include "db/masters/ItemRepo.h"
#include "db/Txn.h"

namespace qv {

std::int64_t StockPosting::post(Txn& txn, const std::vector<LineItem>& lines,
                                const std::string& docType, const std::string& companyId,
                                const std::string& reference) {
    const std::int64_t total = ItemRepo::updateStockTransaction(txn, lines, docType, companyId, reference);
    return total < 0 ? -total : total;
}

}  // namespace qv
