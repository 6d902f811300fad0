#pragma once

#include "domain/TransactionType.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class VoucherBuilder;
class VoucherNumbers;

// What the sale, purchase and note vouchers share: their accounts, the tax leg and the round-off
// leg.
class PostingLegs {
public:
    // The system account coded `code` of the company being posted; "Account <CODE> not found".
    static std::string account(const std::string& companyId, std::string_view code);
    // CUST_ADVANCE for a customer's advance, SUP_ADVANCE for a supplier's.
    static std::string advanceAccount(const std::string& companyId, bool customer);

    // The tax that one GST leg carries. Cess belongs to it too: the party leg includes the cess,
    // and without it here the voucher would not balance.
    static std::int64_t gstPaise(std::int64_t cgst, std::int64_t sgst, std::int64_t igst,
                                 std::int64_t cess);

    // A leg on `code` for `paise` when it is above 0, on the debit or credit side.
    static void addTaxLeg(VoucherBuilder& voucher, const std::string& companyId,
                          std::string_view code, std::int64_t paise, bool debit,
                          std::optional<std::string> description);

    // The ROUND_OFF leg when the round-off is not 0: a positive round-off goes to the side named by
    // `positiveIsCredit`, a negative one, as its absolute value, to the other.
    static void addRoundOff(VoucherBuilder& voucher, const std::string& companyId,
                            std::int64_t roundOffPaise, bool positiveIsCredit,
                            std::optional<std::string> description);

    // A COGS/STOCK pair for `costPaise` when it is above 0; `issue` books goods out (Dr COGS,
    // Cr STOCK), otherwise back in (Dr STOCK, Cr COGS).
    static void addCostLegs(VoucherBuilder& voucher, const std::string& companyId,
                            std::int64_t costPaise, bool issue);

    // A voucher header of the company and year with its number, type and date; the rest is the
    // caller's.
    static Transactions header(const std::string& companyId, const std::string& fyId,
                               const std::string& voucherNo, TransactionType type, std::int64_t date);

    // The same, under the next number of the type the posting reserved before its transaction.
    static Transactions numberedHeader(const std::string& fyId, TransactionType type, std::int64_t date,
                                       VoucherNumbers& numbers);
};

}  // namespace qv
