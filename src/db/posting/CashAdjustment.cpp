/*
 * Turns a typed amount into a two-leg journal between the cash and opening balance equity
 * accounts. Control runs from the checks and lookups, through the number request, to a single
 * write in a transaction, so that the cheap failures come first and the network wait is over
 * before the transaction opens.
 */
#include "db/posting/CashAdjustment.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "db/AppDatabase.h"
#include "db/Txn.h"
#include "db/numbering/MiscApi.h"
#include "db/posting/PostingLegs.h"
#include "db/ledger/VoucherBuilder.h"
#include "db/reports/ReportRepo.h"
#include "domain/AccountCode.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/PaymentMode.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"

namespace qv {

std::string CashAdjustment::book(const Entry& entry) {
    const std::int64_t amount = CommonUtil::rupeesToPaise(TextUtil::trim(entry.amountText));
    // Rejects negative amounts too: the direction comes from cashIn, not from a sign.
    if (amount <= 0) throw AppError("The amount must be greater than zero");
    AmountLimit::requirePaise(amount);
    const std::string fyId = ReportRepo::getOpenFinancialYear(entry.companyId);
    const std::string cash = PostingLegs::account(entry.companyId, AccountCode::cash);
    const std::string equity = PostingLegs::account(entry.companyId, AccountCode::openingBalanceEquity);

    const TransactionType journal = TransactionType::journal;
    // Numbered for today, whatever day the entry is dated.
    const std::string voucherNo = MiscApi::instance().generateVoucherNumber(entry.companyId, Clock::now(), journal);

    Transactions header = PostingLegs::header(entry.companyId, fyId, voucherNo, journal, entry.entryDate);
    header.paymentMode = std::string(PaymentMode(PaymentMode::cash).label());
    header.description = entry.description;
    VoucherBuilder voucher(std::move(header));
    const VoucherLegInfo info{.description = entry.description};
    // Both legs take the same amount, so the voucher balances. For 25000 paise, cash in debits
    // cash and credits equity; cash out swaps the two accounts.
    voucher.debit(entry.cashIn ? cash : equity, amount, info).credit(entry.cashIn ? equity : cash, amount, info);
    std::string id;
    // A write that fails here throws past the return, so no id comes back, though the number has
    // already been asked for.
    AppDatabase::shared().inTransaction([&](Txn& txn) { id = voucher.write(txn); });
    return id;
}

}  // namespace qv
