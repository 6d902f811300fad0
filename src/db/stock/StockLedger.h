#pragma once

#include "base/Decimal.h"

#include <cstdint>
#include <map>
#include <string>

namespace qv {

class DbSession;

// The movements of `stock_transaction`: stock on hand is the sum of their signed quantities and
// the moving-average cost is taken over the cost-bearing ones (StockTotals::costBearingSql), so a
// reversed challan leaves no trace in either. Movements are only ever inserted. The readers take
// the item's kept totals (StockTotals) and sum the movements only where those cannot be exact.
class StockLedger {
public:
    struct Movement {
        std::string itemId{};
        std::string companyId{};
        Decimal qty{};  // signed, in the item's base unit
        std::int64_t unitRatePaise = 0;
        std::int64_t amountPaise = 0;  // carries the sign of qty
        std::string docType{};
        std::string refNo{};
        std::int64_t docDate = 0;
        std::int64_t now = 0;  // created_at and updated_at
        // A new random id and this machine's when empty; a row two machines may each write
        // carries a named id and the machine of the save it belongs to.
        std::string id{};
        std::string deviceId{};
    };

    // rate × quantity truncated toward zero to whole paise, held within the signed 64-bit range.
    static std::int64_t amountPaise(const Decimal& qty, std::int64_t ratePaise);

    // A quantity, rate or amount beyond its ceiling is refused ("Quantity is too large",
    // "Amount is too large").
    static void insertMovement(DbSession& session, const Movement& movement);

    // Amount over quantity of the item's cost-bearing movements, truncated to whole paise; 0
    // without any.
    static std::int64_t movingAverageRate(DbSession& session, const std::string& companyId,
                                          const std::string& itemId);

    // The sum of the item's quantities; 0 without movements. A sum that cannot be read throws.
    static Decimal availableStock(DbSession& session, const std::string& companyId, const std::string& itemId);
    // The same per item of the company; items without movements are absent.
    static std::map<std::string, Decimal> itemStocks(DbSession& session, const std::string& companyId);

    // The two readers on the shared connection, for screens and lists.
    static Decimal getAvailableStock(const std::string& itemId, const std::string& companyId);
    static std::map<std::string, Decimal> loadItemStocks(const std::string& companyId);
};

}  // namespace qv
