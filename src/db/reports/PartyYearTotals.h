#pragma once

#include "db/SummarySchema.h"

namespace qv {

// Receivables and payables of a year without visiting every party: `party_year_net` holds each
// party account's net (debits less credits of the legs that carry it) per year, fed by the
// `ledger_balance` rows; `party_year_total` holds, per company and year, the sum of the positive
// nets (receivable) and of the negated negative ones (payable) over the company's active
// accounts. Triggers on `ledger_balance`, on the nets and on `account` (activation, company,
// removal, a pulled row rewritten whole) keep both exact.
class PartyYearTotals {
public:
    static SummarySchema schema();
};

}  // namespace qv
