#pragma once

#include "db/SummarySchema.h"

namespace qv {

// A party's ledger in its own order without reading the party's every leg: `party_ledger_entry`
// holds, per party account, year and company, one row per live voucher that touches the account
// (its date, id, and the debits, credits and number of the account's legs in it), keyed in
// (party account, year, company, date, voucher) order so a page of the ledger is a range read at
// any depth. Triggers on the legs and on the vouchers (a date, year, company or deletion changed)
// keep it exact; a voucher left with no leg on the account loses its row.
class PartyLedgerEntries {
public:
    static SummarySchema schema();
};

}  // namespace qv
