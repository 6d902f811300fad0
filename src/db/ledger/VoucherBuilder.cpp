/*
 * Gathers a voucher's header and legs in memory and stores them together once the legs pass the
 * checks. The constructor creates the header first, because each leg copies its transaction id,
 * company and device from it. Both debit and credit go through addLeg, where the amounts are
 * bounded. Calling write runs checkLegs on the caller's transaction and then hands header and legs
 * to TransactionRepo, without committing. The static checkLegs needs no builder, so it can also
 * judge legs assembled elsewhere.
 */
#include "db/ledger/VoucherBuilder.h"

#include "base/AppError.h"
#include "db/ledger/AccountCacheService.h"
#include "db/ledger/TransactionRepo.h"
#include "db/Txn.h"
#include "domain/AccountCode.h"
#include "domain/AmountLimit.h"
#include "domain/CheckedMoney.h"
#include "domain/PaymentMode.h"

#include <set>
#include <utility>

namespace qv {

namespace {

// The company is part of the lookup, so an account id that exists under another company is refused
// as not found.
void requireKnownAccount(DbSession& session, const TransactionLine& leg) {
    if (leg.accountId.empty()) {
        throw AppError("Voucher leg has no account");
    }
    auto found = session.queryOne("SELECT 1 AS found FROM account WHERE account_id = ? AND company_id = ?",
                                  Json::array({leg.accountId, leg.companyId}));
    if (!found) {
        throw AppError("Account " + leg.accountId + " not found");
    }
}

}  // namespace

std::string VoucherBuilder::cashOrBankCode(std::string_view paymentModeLabel) {
    // The comparison is exact: a label in another letter case, or an empty one, selects the bank
    // code.
    const bool cash = paymentModeLabel == PaymentMode(PaymentMode::cash).label();
    return std::string(cash ? AccountCode::cash : AccountCode::bank);
}

std::string VoucherBuilder::cashOrBankAccount(const std::string& companyId, std::string_view paymentModeLabel) {
    return AccountCacheService::instance().requireAccount(companyId, cashOrBankCode(paymentModeLabel));
}

void VoucherBuilder::checkLegs(DbSession& session, const std::vector<TransactionLine>& legs) {
    if (legs.empty()) {
        throw AppError("Voucher has no legs");
    }
    CheckedMoney::Sum debits;
    CheckedMoney::Sum credits;
    // Remembers the company and account pairs already looked up, so three legs on accounts A, B
    // and A run two queries instead of three.
    std::set<std::pair<std::string, std::string>> checked;
    for (const auto& leg : legs) {
        debits += leg.debitPaise;
        credits += leg.creditPaise;
        if (checked.emplace(leg.companyId, leg.accountId).second) {
            requireKnownAccount(session, leg);
        }
    }
    // Amounts are whole paise, so the totals must match exactly with no rounding tolerance: a
    // debit of 11800 balances credits of 10000 and 1800, while 10000 and 1799 would throw.
    if (debits.value() != credits.value()) {
        throw AppError("Voucher does not balance: debits " + std::to_string(debits.value()) + " paise, credits " +
                       std::to_string(credits.value()) + " paise");
    }
}

VoucherBuilder::VoucherBuilder(Transactions fields) : header_(Transactions::create(std::move(fields))) {}

VoucherBuilder& VoucherBuilder::debit(const std::string& accountId, std::int64_t paise, VoucherLegInfo info) {
    return addLeg(accountId, paise, 0, std::move(info));
}

VoucherBuilder& VoucherBuilder::credit(const std::string& accountId, std::int64_t paise, VoucherLegInfo info) {
    return addLeg(accountId, 0, paise, std::move(info));
}

VoucherBuilder& VoucherBuilder::addLeg(const std::string& accountId, std::int64_t debitPaise,
                                       std::int64_t creditPaise, VoucherLegInfo info) {
    // Every posting's legs pass here: none beyond the ceiling of an amount reaches the books.
    AmountLimit::requirePaise(debitPaise);
    AmountLimit::requirePaise(creditPaise);
    TransactionLine leg;
    leg.transactionId = header_.transactionId;
    leg.companyId = header_.companyId;
    leg.accountId = accountId;
    leg.partyAccountId = std::move(info.partyAccountId);
    leg.debitPaise = debitPaise;
    leg.creditPaise = creditPaise;
    leg.description = std::move(info.description);
    leg.taxCode = std::move(info.taxCode);
    leg.deviceId = header_.deviceId;
    legs_.push_back(TransactionLine::create(std::move(leg)));
    return *this;
}

std::string VoucherBuilder::write(Txn& txn) const {
    // Checked before the header so that a refusal leaves nothing of this voucher behind.
    checkLegs(txn, legs_);
    // The lines carry the header's transaction id, so the header goes in first. Both inserts take
    // effect or vanish with the caller's transaction.
    TransactionRepo::createTransaction(txn, header_);
    TransactionRepo::createTransactionLines(txn, legs_);
    return header_.transactionId;
}

}  // namespace qv
