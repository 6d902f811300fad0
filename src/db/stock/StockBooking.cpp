/*
 * Books stock that enters or changes without a document, pairing each movement with a two-sided
 * voucher when it has a value. For both a new item and an adjustment, the voucher number is drawn
 * before the transaction opens, and the movement and the voucher are then written inside that one
 * transaction, so a failure in either leaves neither. The movement's amount decides whether a
 * voucher follows: at zero, the movement stands alone. The pieces that write a movement or voucher
 * open no transaction and rely on the one passed in.
 */
#include "db/stock/StockBooking.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/ledger/AccountCacheService.h"
#include "db/ledger/VoucherBuilder.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockLedger.h"
#include "db/Txn.h"
#include "domain/AccountCode.h"
#include "domain/AmountLimit.h"
#include "domain/Item.h"
#include "domain/JsonRead.h"
#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"

namespace qv {

namespace {

// One side of a voucher. The code is only a view, so the text behind it must live until the
// voucher is written.
struct Leg {
    std::string_view accountCode;
    std::string description;
};

std::string systemAccount(const std::string& companyId, std::string_view code) {
    return AccountCacheService::instance().requireAccount(companyId, std::string(code));
}

void writeVoucher(Txn& txn, Transactions header, std::int64_t amountPaise, const Leg& debit, const Leg& credit) {
    // Copied first because the header is moved into the builder, while both account lookups still
    // need the company afterwards.
    const std::string companyId = header.companyId;
    header.paymentMode = std::string(PaymentMode(PaymentMode::cash).label());
    VoucherBuilder(std::move(header))
        .debit(systemAccount(companyId, debit.accountCode), amountPaise, {.description = debit.description})
        .credit(systemAccount(companyId, credit.accountCode), amountPaise, {.description = credit.description})
        .write(txn);
}

}  // namespace

// The item row goes in first, and the opening movement and voucher follow in the same transaction.
// The early returns leave only the inner function, so the item is still stored when there is
// nothing more to book.
void StockBooking::insertProduct(const Item& item, const std::string& fyId, const std::string& voucherNo) {
    DbWrite::run(item.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            txn.insert("item", item.toJson());
            if (item.openingStock <= Decimal{}) return;
            const auto earlier = txn.queryOne(
                "SELECT 1 AS found FROM stock_transaction WHERE item_id = ? AND company_id = ? AND doc_type = 'STOCK' "
                "LIMIT 1",
                Json::array({item.itemId, item.companyId}));
            // An item that already has an opening movement in this company gets no second one,
            // which would count its opening stock twice.
            if (earlier) return;
            const std::int64_t now = Clock::now();
            const std::int64_t amount = openingMovement(txn, item, now);
            // With no purchase price the amount is 0: the quantity is still recorded, but no
            // voucher is written and `voucherNo` goes unused.
            if (amount > 0) openingVoucher(txn, item, fyId, voucherNo, amount, now);
        });
    });
}

void StockBooking::insertNewItem(const Item& item) {
    const std::string fyId = ReportRepo::getOpenFinancialYear(item.companyId);
    // Drawn before insertProduct opens its transaction, so the connection is not held while the
    // number is awaited.
    const std::string voucherNo =
        MiscApi::instance().generateVoucherNumber(item.companyId, Clock::now(), TransactionType::openingBalance);
    insertProduct(item, fyId, voucherNo);
}

// Checks and reads all its input first, then draws the number, then writes. Keep that order: a bad
// quantity or date must fail before a number is used up.
void StockBooking::adjustStock(const Item& item, const Json& adjustment, const std::string& fyId) {
    const Decimal quantity = JsonRead::quantity(adjustment, "quantity");
    if (quantity.isZero()) throw AppError("Stock adjustment quantity cannot be zero");
    const bool increase = quantity > Decimal{};
    const std::int64_t rate = item.purchasePrice;
    // The amount is worked out on the size of the change, and the sign is put back only on the
    // movement. For -4 at a rate of 250 the amount is 1000, the movement carries -1000, and the
    // voucher books 1000 with its sides swapped.
    const std::int64_t amount = StockLedger::amountPaise(increase ? quantity : -quantity, rate);
    // Refused before a number is drawn: a number drawn for nothing leaves a gap in the series.
    AmountLimit::requireQuantity(quantity);
    AmountLimit::requirePaise(amount);
    const std::int64_t now = Clock::now();
    const std::int64_t date = JsonRead::date(adjustment, "doc_date");
    const TransactionType adjustmentType = TransactionType::stockAdjustment;
    // Only a movement with a value gets a voucher, and only a voucher uses up a number. It is asked
    // before the transaction opens: the server may be slow, and the transaction holds the connection.
    const std::string voucherNo =
        amount > 0 ? MiscApi::instance().generateVoucherNumber(item.companyId, now, adjustmentType) : std::string();

    DbWrite::run(item.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            StockLedger::insertMovement(txn, {.itemId = item.itemId,
                                              .companyId = item.companyId,
                                              .qty = quantity,
                                              .unitRatePaise = rate,
                                              .amountPaise = increase ? amount : -amount,
                                              .docType = std::string(adjustmentType.code()),
                                              .refNo = "Stock Adjustment",
                                              .docDate = date,
                                              .now = now});
            if (amount <= 0) return;
            adjustmentVoucher(txn, item.companyId, fyId, voucherNo, amount, increase, date);
        });
    });
}

// Returns the amount so that the caller can decide about the voucher without working it out again.
// Date and creation time are both `now`, the instant the caller also gives the voucher.
std::int64_t StockBooking::openingMovement(Txn& txn, const Item& item, std::int64_t now) {
    const std::int64_t amount = StockLedger::amountPaise(item.openingStock, item.purchasePrice);
    StockLedger::insertMovement(txn, {.itemId = item.itemId,
                                      .companyId = item.companyId,
                                      .qty = item.openingStock,
                                      .unitRatePaise = item.purchasePrice,
                                      .amountPaise = amount,
                                      .docType = "STOCK",
                                      .refNo = "Opening Stock",
                                      .docDate = now,
                                      .now = now});
    return amount;
}

void StockBooking::openingVoucher(Txn& txn, const Item& item, const std::string& fyId, const std::string& voucherNo,
                                  std::int64_t amountPaise, std::int64_t now) {
    writeVoucher(txn,
                 {.companyId = item.companyId,
                  .fyId = fyId,
                  .voucherNo = voucherNo,
                  .transactionType = std::string(TransactionType(TransactionType::openingBalance).code()),
                  .description = "Opening Balance",
                  .transactionDate = now},
                 amountPaise, {AccountCode::stock, "Opening balance for " + item.itemName},
                 {AccountCode::openingBalanceEquity, "Opening balance Equity " + item.itemName});
}

// `amountPaise` must be positive for a decrease too, since `increase` alone picks the sides.
void StockBooking::adjustmentVoucher(Txn& txn, const std::string& companyId, const std::string& fyId,
                                     const std::string& voucherNo, std::int64_t amountPaise, bool increase,
                                     std::int64_t date) {
    // An increase of 1000 debits stock and credits the adjustment account; a decrease of 1000
    // debits the adjustment account and credits stock.
    const Leg debit{increase ? AccountCode::stock : AccountCode::stockAdjustment, "Stock Adjustment Debit"};
    const Leg credit{increase ? AccountCode::stockAdjustment : AccountCode::stock, "Stock Adjustment Credit"};
    writeVoucher(txn,
                 {.companyId = companyId,
                  .fyId = fyId,
                  .voucherNo = voucherNo,
                  .transactionType = std::string(TransactionType(TransactionType::stockAdjustment).code()),
                  .description = "Stock Adjustment",
                  .transactionDate = date},
                 amountPaise, debit, credit);
}

}  // namespace qv
