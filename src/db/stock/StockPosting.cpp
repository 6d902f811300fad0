/*
 * Turns the lines of a document into signed stock movements and adds up their value. The document
 * type picks a direction and a price source, each usable line is matched to its item and converted
 * to base units, and the ledger then computes its amount and stores it. All of it runs on the
 * caller's Txn, so a later line of the same item is priced with the earlier ones already counted.
 */
#include "db/stock/StockPosting.h"

#include "base/Clock.h"
#include "db/DbWrite.h"
#include "db/masters/ItemRepo.h"
#include "db/stock/StockLedger.h"
#include "db/Txn.h"
#include "domain/Constant.h"
#include "domain/TransactionType.h"
#include "domain/UnitUQCHelper.h"

#include <algorithm>
#include <optional>

namespace qv {

namespace {

struct MovementKind {
    int sign;
    bool atPurchasePrice;  // otherwise at the moving average
};

// An empty result means the type moves no stock, and the caller then writes nothing.
std::optional<MovementKind> movementKindOf(const std::string& docType) {
    using TT = TransactionType;
    // Challans move goods under their supply type ("INWARD", "OUTWARD"), which is no voucher type.
    if (docType == TT(TT::purchase).code()) return MovementKind{1, true};
    // A debit note takes goods out at the price source a purchase uses, the purchase price now on
    // the item; the line's own rate plays no part.
    if (docType == TT(TT::debitNote).code()) return MovementKind{-1, true};
    if (docType == TT(TT::creditNote).code() || docType == "INWARD") return MovementKind{1, false};
    if (docType == TT(TT::sale).code() || docType == "OUTWARD") return MovementKind{-1, false};
    return std::nullopt;
}

// A line counted in packs becomes base units; any other unit is taken as base units already.
Decimal baseQuantity(const LineItem& line, const Item& item) {
    // Tested before the pack units, so an item whose base unit is itself a pack unit is not
    // multiplied by its pack size.
    if (line.unit == item.baseUnit.value_or("")) return line.quantity;
    const auto unit = UnitUQCHelper::tryFromLabel(line.unit);
    const auto& packs = Constant::packUnits();
    if (unit && std::find(packs.begin(), packs.end(), *unit) != packs.end()) {
        // With a packSize of 10, a quantity of 3 becomes 30.
        return line.quantity * Decimal::fromInt(item.packSize);
    }
    return line.quantity;
}

}  // namespace

std::int64_t StockPosting::updateStockTransaction(Txn& txn, const std::vector<LineItem>& lines,
                                                  const std::string& docType, const std::string& companyId,
                                                  const std::string& reference, std::optional<std::int64_t> dated,
                                                  std::optional<std::int64_t> at) {
    const auto kind = movementKindOf(docType);
    if (!kind) return 0;
    std::int64_t written = 0;
    DbWrite::run(companyId, [&] {
        // Read once, so the movements of one call share their creation time and, without `dated`,
        // their document date.
        const std::int64_t now = at.value_or(Clock::now());
        for (const LineItem& line : lines) {
            if (line.itemId.empty() || line.quantity <= Decimal{}) continue;
            const auto item = ItemRepo::getItemByIdTxn(txn, line.itemId, companyId);
            if (!item) continue;
            const Decimal quantity = baseQuantity(line, *item);
            // A pack size of zero would leave nothing to move.
            if (quantity <= Decimal{}) continue;
            const Decimal signedQty = kind->sign < 0 ? -quantity : quantity;
            // The average is read before this movement is inserted, so the line is valued at the
            // cost of the stock it finds.
            const std::int64_t rate = kind->atPurchasePrice ? item->purchasePrice
                                                            : StockLedger::movingAverageRate(txn, companyId, item->itemId);
            const std::int64_t amount = StockLedger::amountPaise(signedQty, rate);
            StockLedger::insertMovement(txn, {.itemId = item->itemId,
                                              .companyId = companyId,
                                              .qty = signedQty,
                                              .unitRatePaise = rate,
                                              .amountPaise = amount,
                                              .docType = docType,
                                              .refNo = reference,
                                              .docDate = dated.value_or(now),
                                              .now = now});
            written += amount;
        }
    });
    return written;
}

std::int64_t StockPosting::post(Txn& txn, const std::vector<LineItem>& lines,
                                const std::string& docType, const std::string& companyId,
                                const std::string& reference) {
    const std::int64_t total = updateStockTransaction(txn, lines, docType, companyId, reference);
    // One type has one sign, so an outgoing total of -5000 paise is returned as 5000.
    return total < 0 ? -total : total;
}

}  // namespace qv
