/*
 * Builds the parts that several kinds of voucher have in common. Account codes are resolved to a
 * company's account ids through the shared account cache, and debit or credit legs are appended to
 * a `VoucherBuilder` the caller owns. Nothing is kept between calls. The leg helpers leave the
 * voucher untouched for an amount that needs no leg, while the header helpers fill the identifying
 * fields of a new voucher.
 */
#include "db/posting/PostingLegs.h"

#include "db/ledger/AccountCacheService.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/ledger/VoucherBuilder.h"
#include "domain/AccountCode.h"

#include <utility>

namespace qv {

std::string PostingLegs::account(const std::string& companyId, std::string_view code) {
    return AccountCacheService::instance().requireAccount(companyId, std::string(code));
}

std::string PostingLegs::advanceAccount(const std::string& companyId, bool customer) {
    return account(companyId, customer ? AccountCode::customerAdvance : AccountCode::supplierAdvance);
}

std::int64_t PostingLegs::gstPaise(std::int64_t cgst, std::int64_t sgst, std::int64_t igst,
                                   std::int64_t cess) {
    return cgst + sgst + igst + cess;
}

void PostingLegs::addTaxLeg(VoucherBuilder& voucher, const std::string& companyId,
                            std::string_view code, std::int64_t paise, bool debit,
                            std::optional<std::string> description) {
    // Returning before the account lookup means a voucher without this tax doesn't need the tax
    // account to exist.
    if (paise <= 0) return;
    VoucherLegInfo info{.description = std::move(description), .taxCode = "gst"};
    const std::string accountId = account(companyId, code);
    if (debit) {
        voucher.debit(accountId, paise, std::move(info));
    } else {
        voucher.credit(accountId, paise, std::move(info));
    }
}

void PostingLegs::addRoundOff(VoucherBuilder& voucher, const std::string& companyId,
                              std::int64_t roundOffPaise, bool positiveIsCredit,
                              std::optional<std::string> description) {
    if (roundOffPaise == 0) return;
    const std::string accountId = account(companyId, AccountCode::roundOff);
    // The two flags agree or differ: with `positiveIsCredit` true, 30 is credited and -30 is
    // debited as 30; with it false, 30 is debited and -30 credited as 30. The sign lives only in
    // the side, so the leg amount below is positive.
    const bool credit = (roundOffPaise > 0) == positiveIsCredit;
    const std::int64_t paise = roundOffPaise > 0 ? roundOffPaise : -roundOffPaise;
    VoucherLegInfo info{.description = std::move(description)};
    if (credit) {
        voucher.credit(accountId, paise, std::move(info));
    } else {
        voucher.debit(accountId, paise, std::move(info));
    }
}

void PostingLegs::addCostLegs(VoucherBuilder& voucher, const std::string& companyId,
                              std::int64_t costPaise, bool issue) {
    if (costPaise <= 0) return;
    // Both accounts are resolved before either leg is added, so a lookup that throws leaves no
    // half of the pair in the voucher.
    const std::string cogs = account(companyId, AccountCode::costOfGoodsSold);
    const std::string stock = account(companyId, AccountCode::stock);
    if (issue) {
        voucher.debit(cogs, costPaise, {.description = "Cost of goods sold"});
        voucher.credit(stock, costPaise, {.description = "Inventory issued"});
    } else {
        voucher.debit(stock, costPaise, {.description = "Inventory returned"});
        voucher.credit(cogs, costPaise, {.description = "Reverse COGS"});
    }
}

Transactions PostingLegs::header(const std::string& companyId, const std::string& fyId,
                                 const std::string& voucherNo, TransactionType type, std::int64_t date) {
    Transactions fields;
    fields.companyId = companyId;
    fields.fyId = fyId;
    fields.voucherNo = voucherNo;
    fields.transactionType = type.code();
    fields.transactionDate = date;
    return fields;
}

Transactions PostingLegs::numberedHeader(const std::string& fyId, TransactionType type, std::int64_t date,
                                         VoucherNumbers& numbers) {
    // The company comes from `numbers`, not from the caller, which keeps the header in the company
    // its number belongs to. Call this once per voucher, because `take` uses up a reserved number.
    return header(numbers.companyId(), fyId, numbers.take(type), type, date);
}

}  // namespace qv
