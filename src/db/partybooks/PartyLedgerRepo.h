#pragma once

#include "base/Json.h"
#include "db/partybooks/PartyLedgerKey.h"

#include <optional>
#include <string>
#include <vector>

namespace qv {

// One party's ledger for a financial year: a row per live voucher that touches the party's own
// account, by date then voucher id, read from `party_ledger_entry` (PartyLedgerEntries) in that
// order, so a page costs the same at any depth and nothing sorts the party's legs. Database
// failures reach the caller.
class PartyLedgerRepo {
public:
    // Rows: transactionId, transactionDate, docNo (voucher number), type (voucher type code),
    // total_debit and total_credit (the account's legs in the voucher, paise), net_amount,
    // description (the greatest description of those legs) and running_balance (debits less
    // credits from the first row up to this one). With a page size, at most that many rows after
    // `after`, whose balance the page continues; without one, the whole ledger.
    static std::vector<Json> getAccountLedger(const std::string& partyAccountId, const std::string& fyId,
                                              const std::string& companyId, std::optional<int> pageSize = {},
                                              const std::optional<PartyLedgerKey>& after = {});

    // The key after a row of a page.
    static PartyLedgerKey keyAfter(const Json& row);
};

}  // namespace qv
