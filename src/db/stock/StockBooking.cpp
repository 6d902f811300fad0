#include "db/stock/StockBooking.h"

#include "db/posting/PostingLegs.h"
#include "db/stock/StockLedger.h"
#include "db/Txn.h"
#include "db/posting/VoucherBuilder.h"
#include "domain/AccountCode.h"
#include "domain/Item.h"
#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"

namespace qv {

namespace {

struct Leg {
    std::string_view accountCode;
    std::string description;
};

void writeVoucher(Txn& txn, Transactions header, std::int64_t amountPaise, const Leg& debit, const Leg& credit) {
    const std::string companyId = header.companyId;
    header.paymentMode = std::string(PaymentMode(PaymentMode::cash).label());
    VoucherBuilder(std::move(header))
        .debit(PostingLegs::account(companyId, debit.accountCode), amountPaise, {.description = debit.description})
        .credit(PostingLegs::account(companyId, credit.accountCode), amountPaise,
                {.description = credit.description})
        .write(txn);
}

}  // namespace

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

void StockBooking::adjustmentVoucher(Txn& txn, const std::string& companyId, const std::string& fyId,
                                     const std::string& voucherNo, std::int64_t amountPaise, bool increase,
                                     std::int64_t date) {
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
