/*
 * Values and stores stock movements and answers how much of an item is on hand and at what average
 * cost. Writes go through one insert that checks the limits and fills in a missing id and device.
 * Reads take the kept totals where these are exact and otherwise sum the movement rows in the
 * database, so a caller gets an answer either way. Money results are truncated toward zero and
 * held within 64 bits, on both paths.
 */
#include "db/stock/StockLedger.h"

#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/DbSession.h"
#include "db/stock/StockTotals.h"
#include "domain/AmountLimit.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The range is checked while the value is still a decimal, so the conversion only sees values that
// fit. Fractions are dropped toward zero: 2.7 becomes 2 and -2.7 becomes -2.
std::int64_t clampToInt64(const Decimal& value) {
    if (value > Decimal::fromInt(kMax)) return kMax;
    if (value < Decimal::fromInt(kMin)) return kMin;
    return value.toInt64(RoundingMode::TowardZero);
}

std::int64_t truncatedPaise(double value) {
    // Infinity and NaN have no integer value, and casting them, or a double outside the range, is
    // undefined in C++; hence the tests before the cast.
    if (!std::isfinite(value)) return 0;
    const double whole = std::trunc(value);
    // 2^63 is exactly representable as a double, the int64 maximum is not.
    if (whole >= 9223372036854775808.0) return kMax;
    if (whole <= -9223372036854775808.0) return kMin;
    return static_cast<std::int64_t>(whole);
}

// The engine renders its REAL sums as text ("20.0", "0.3", "1.0e+15"); an exact decimal reads them
// back. A sum it cannot read ("Inf" once the quantities outgrow a double, no text at all) is a
// fault in the movements, never a stock of 0.
Decimal decimalFromEngineText(const Json& value, const std::string& itemId) {
    const auto parsed = value.is_string() ? Decimal::parse(value.get<std::string>()) : std::nullopt;
    if (!parsed) {
        throw AppError("The stock of item " + itemId + " cannot be read from its movements (sum " + value.dump() + ")");
    }
    return *parsed;
}

// The sum over every live movement, for an item whose kept totals cannot be exact.
Decimal summedStock(DbSession& session, const std::string& companyId, const std::string& itemId) {
    const auto row = session.queryOne(
        "SELECT CAST(IFNULL(SUM(qty), 0) AS TEXT) AS stock FROM stock_transaction "
        "WHERE company_id = ? AND item_id = ? AND is_deleted = 0",
        Json::array({companyId, itemId}));
    return row ? decimalFromEngineText((*row)["stock"], itemId) : Decimal{};
}

// The same rule the kept totals follow, over every live movement.
std::int64_t summedMovingAverageRate(DbSession& session, const std::string& companyId, const std::string& itemId) {
    // A quantity sum of 0 becomes NULL and the division with it, which the outer IFNULL turns into
    // a rate of 0, as it does when no row matches.
    const auto row = session.queryOne(
        "SELECT IFNULL(SUM(unit_amount_paise) / NULLIF(SUM(qty), 0), 0) AS rate FROM stock_transaction "
        "WHERE company_id = ? AND item_id = ? AND is_deleted = 0 AND " + StockTotals::costBearingSql(""),
        Json::array({companyId, itemId}));
    if (!row) return 0;
    const Json& rate = (*row)["rate"];
    // The engine returns an integer when both sums are integers and a real otherwise, so both
    // kinds are read.
    if (rate.is_number_integer()) return rate.get<std::int64_t>();
    if (rate.is_number()) return truncatedPaise(rate.get<double>());
    return 0;
}

}  // namespace

// Gives the value in whole paise with the sign of quantity times rate: 2.5 at 333 is 832.5 and
// comes back as 832. A product beyond 64 bits comes back as the nearest limit instead of an error,
// so callers that must refuse such amounts check the result themselves.
std::int64_t StockLedger::amountPaise(const Decimal& qty, std::int64_t ratePaise) {
    try {
        return clampToInt64(qty * Decimal::fromInt(ratePaise));
    } catch (const AppError&) {
        // The product outgrew the decimal itself: it is far beyond the 64-bit range anyway.
        return qty.sign() * (ratePaise < 0 ? -1 : 1) < 0 ? kMin : kMax;
    }
}

// The limits are checked before the row is built, so a refused movement writes nothing. A caller
// that needs the same row on every machine passes its own id; otherwise a random one is drawn.
// Quantity is stored as decimal text, and the creation and update times start out equal.
void StockLedger::insertMovement(DbSession& session, const Movement& m) {
    AmountLimit::requireQuantity(m.qty);
    AmountLimit::requirePaise(m.unitRatePaise);
    AmountLimit::requirePaise(m.amountPaise);
    session.insert("stock_transaction", Json{{"stock_transaction_id", m.id.empty() ? Uuid::v4() : m.id},
                                             {"item_id", m.itemId},
                                             {"company_id", m.companyId},
                                             {"qty", m.qty.toString()},
                                             {"doc_type", m.docType},
                                             {"ref_no", m.refNo},
                                             {"doc_date", m.docDate},
                                             {"unit_rate_paise", m.unitRatePaise},
                                             {"unit_amount_paise", m.amountPaise},
                                             {"created_at", m.now},
                                             {"updated_at", m.now},
                                             {"sync_version", 1},
                                             {"device_id", m.deviceId.empty() ? DeviceContext::deviceId() : m.deviceId}});
}

// Divides the cost by the quantity of the cost-bearing movements: 10 pieces for 1000 paise and 5
// for 800 give 1800 / 15 = 120. Without usable totals the same ratio is taken from the rows.
std::int64_t StockLedger::movingAverageRate(DbSession& session, const std::string& companyId,
                                            const std::string& itemId) {
    const auto totals = StockTotals::ofItem(session, companyId, itemId);
    if (!totals) return summedMovingAverageRate(session, companyId, itemId);
    // Nothing left to average over: the rate is 0, matching the summed path, and the division
    // below is never reached with a zero divisor.
    if (totals->costQty.isZero()) return 0;
    return clampToInt64(Decimal::fromInt(totals->costPaise).divide(totals->costQty, 0, RoundingMode::TowardZero));
}

Decimal StockLedger::availableStock(DbSession& session, const std::string& companyId, const std::string& itemId) {
    const auto totals = StockTotals::ofItem(session, companyId, itemId);
    return totals ? totals->onHand : summedStock(session, companyId, itemId);
}

// Reads the company's totals in one call and runs a separate sum only for items whose totals are
// not exact. An item without a totals row is absent from the map rather than present with 0.
std::map<std::string, Decimal> StockLedger::itemStocks(DbSession& session, const std::string& companyId) {
    std::map<std::string, Decimal> stocks;
    for (const auto& [itemId, row] : StockTotals::ofCompany(session, companyId)) {
        stocks[itemId] = row.exact ? row.totals.onHand : summedStock(session, companyId, itemId);
    }
    return stocks;
}

// Takes the item before the company, the reverse of availableStock. Both are strings, so a swapped
// call would still compile.
Decimal StockLedger::getAvailableStock(const std::string& itemId, const std::string& companyId) {
    return availableStock(AppDatabase::shared(), companyId, itemId);
}

std::map<std::string, Decimal> StockLedger::loadItemStocks(const std::string& companyId) {
    return itemStocks(AppDatabase::shared(), companyId);
}

}  // namespace qv
