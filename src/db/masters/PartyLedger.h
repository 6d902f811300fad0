#pragma once

#include "db/ledger/VoucherBuilder.h"
#include "domain/Account.h"
#include "domain/Party.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// A party's own ledger account and its opening-balance voucher, as the party form and the
// workbook import both make them.
class PartyLedger {
public:
    static bool isSupplier(const std::string& partyType);
    // Receivable ("AR", an asset) for a customer, payable ("AP", a liability) for a supplier.
    static std::string_view accountCode(const std::string& partyType);
    static std::string_view accountType(const std::string& partyType);

    // A new account of the party's company named after it, stamped with this machine's device id.
    static Account newAccount(const Party& party, const std::string& description);

    struct OpeningText {
        std::optional<std::string> paymentMode;
        std::string partyLegDescription;
    };

    // A customer's opening balance is owed to the company (debit on its account); a supplier's is
    // owed by it (credit). The equity leg takes the other side so the voucher balances.
    static VoucherBuilder openingVoucher(const Party& party, std::int64_t amount, const std::string& fyId,
                                         const std::string& voucherNo, const std::string& equityAccountId,
                                         const OpeningText& text);

    // The cache answers only for the company it was loaded for; for any other company the equity
    // account is unknown ("") rather than another company's.
    static std::string cachedEquityAccount(const std::string& companyId);
};

}  // namespace qv
