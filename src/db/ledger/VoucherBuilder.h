#pragma once

#include "domain/TransactionLine.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class DbSession;
class Txn;

// What a leg may carry besides its account and amount.
struct VoucherLegInfo {
    std::optional<std::string> partyAccountId{};
    std::optional<std::string> description{};
    std::optional<std::string> taxCode{};
};

// Builds one voucher the way every posting does (a new header, legs on the header's company and
// id) and writes it only when it is sound: every leg on an account of the company, debits equal
// to credits. A refused voucher writes nothing, so the books never hold half a voucher.
class VoucherBuilder {
public:
    // The cash account's code for the label "Cash", the bank's for every other mode.
    static std::string cashOrBankCode(std::string_view paymentModeLabel);
    // The id of that account for a posting of `companyId`; "Account <CODE> not found" when missing.
    static std::string cashOrBankAccount(const std::string& companyId, std::string_view paymentModeLabel);

    // Refuses legs that would leave the books wrong: none at all, a leg without an account or on
    // an account its company does not have, or debits that differ from credits.
    static void checkLegs(DbSession& session, const std::vector<TransactionLine>& legs);

    // The header is made by Transactions::create from `fields` (a new id unless one is given).
    explicit VoucherBuilder(Transactions fields);

    // A leg beyond the ceiling of an amount is refused: AppError "Amount is too large".
    VoucherBuilder& debit(const std::string& accountId, std::int64_t paise, VoucherLegInfo info = {});
    VoucherBuilder& credit(const std::string& accountId, std::int64_t paise, VoucherLegInfo info = {});

    const Transactions& header() const { return header_; }
    const std::vector<TransactionLine>& legs() const { return legs_; }

    // Checks the legs, then writes the header and its legs on `txn`; the voucher's id.
    std::string write(Txn& txn) const;

private:
    Transactions header_;
    std::vector<TransactionLine> legs_;

    VoucherBuilder& addLeg(const std::string& accountId, std::int64_t debitPaise, std::int64_t creditPaise,
                           VoucherLegInfo info);
};

}  // namespace qv
