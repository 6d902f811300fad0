/*
 * Derives a party's ledger account and opening voucher from its type. A single string test splits
 * suppliers from all other parties, and the account code, account type and voucher side follow
 * from it. The account and the voucher are handed back unsaved, and the caller stores the account
 * first, since the party leg of the voucher needs its id.
 */
#include "db/masters/PartyLedger.h"

#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/ledger/AccountCacheService.h"
#include "domain/AccountCode.h"
#include "domain/TransactionType.h"

namespace qv {

// The match is exact, so "supplier" in lower case or an empty type is treated as a customer.
bool PartyLedger::isSupplier(const std::string& partyType) { return partyType == "Supplier"; }

std::string_view PartyLedger::accountCode(const std::string& partyType) {
    return isSupplier(partyType) ? AccountCode::payable : AccountCode::receivable;
}

std::string_view PartyLedger::accountType(const std::string& partyType) {
    return isSupplier(partyType) ? "Liability" : "Asset";
}

Account PartyLedger::newAccount(const Party& party, const std::string& description) {
    Account fields;
    fields.companyId = party.companyId;
    fields.accountName = party.partyName;
    fields.accountCode = accountCode(party.partyType);
    fields.accountType = accountType(party.partyType);
    fields.description = description;
    fields.deviceId = DeviceContext::deviceId();
    return Account::create(fields);
}

VoucherBuilder PartyLedger::openingVoucher(const Party& party, std::int64_t amount, const std::string& fyId,
                                           const std::string& voucherNo, const std::string& equityAccountId,
                                           const OpeningText& text) {
    Transactions header;
    header.companyId = party.companyId;
    header.fyId = fyId;
    header.voucherNo = voucherNo;
    header.transactionType = TransactionType(TransactionType::openingBalance).code();
    header.paymentMode = text.paymentMode;
    header.transactionDate = Clock::now();
    header.description = "Opening Balance";
    header.deviceId = party.deviceId;
    VoucherBuilder voucher(header);

    // Expects a party that already carries its account id; an absent one would be booked under an
    // empty id.
    const std::string partyAccountId = party.accountId.value_or("");
    VoucherLegInfo partyLeg{party.accountId, text.partyLegDescription, std::nullopt};
    VoucherLegInfo equityLeg{std::nullopt, "Opening balance offset for " + party.partyName, std::nullopt};
    // With an amount of 50000 a supplier is credited 50000 and equity debited 50000; any other
    // party gets the reverse.
    if (isSupplier(party.partyType)) {
        voucher.credit(partyAccountId, amount, partyLeg).debit(equityAccountId, amount, equityLeg);
    } else {
        voucher.debit(partyAccountId, amount, partyLeg).credit(equityAccountId, amount, equityLeg);
    }
    return voucher;
}

std::string PartyLedger::cachedEquityAccount(const std::string& companyId) {
    // The caller must test for an empty result before it books anything to the account.
    const AccountCacheService& cache = AccountCacheService::instance();
    return cache.loadedCompanyId() == companyId
               ? cache.getAccountByCode(std::string(AccountCode::openingBalanceEquity))
               : std::string();
}

}  // namespace qv
