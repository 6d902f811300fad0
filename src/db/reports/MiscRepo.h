#pragma once

#include "base/Json.h"
#include "db/PageKey.h"
#include "domain/Tenant.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Read-only figures for the main window, the dashboard and the ledger screen. Every query runs on
// the shared connection and writes nothing. Amounts are paise; a party's balance is read from the
// legs that carry its ledger account as party_account_id, advance legs included.
class MiscRepo {
public:
    // The live tenant row; nothing when it is missing or deleted.
    static std::optional<Tenant> getTenant(const std::string& tenantId);

    // Sales and purchase totals of the year's live invoices inside the current window ("day",
    // "week" from Monday 00:00, "month", "financialYear"; anything else counts as "day"), both bounds
    // included: one map {docDate, sales, purchase} per hour ("day") or per day (the others), oldest
    // first; docDate is the bucket's local start.
    static std::vector<Json> getRevenueTrend(const std::string& range, const std::string& companyId,
                                             const std::string& fyId);

    // Live sales invoices of the year, whatever their status.
    static std::int64_t getInvoiceCount(const std::string& companyId, const std::string& fyId);

    // What customers owe: the sum of the positive balances of the company's active party accounts
    // in the year. Parties that owe nothing do not reduce it.
    static std::int64_t getReceivables(const std::string& companyId, const std::string& fyId);
    // What is owed to suppliers: the sum of the negative balances, as a positive amount.
    static std::int64_t getPayables(const std::string& companyId, const std::string& fyId);

    // Ten legs of the party in the year from `offset`, by date, voucher id and leg id:
    // transaction_id, debit_paise, credit_paise, description, transactionDate and type.
    static std::vector<Json> getCustomerLedger(const std::string& partyAccountId, const std::string& companyId,
                                               const std::string& fyId, std::int64_t offset);
    static std::vector<Json> getSupplierLedger(const std::string& partyAccountId, const std::string& companyId,
                                               const std::string& fyId, std::int64_t offset);
    // The same ledger paged by key: the ten legs after the leg `after` names (the first page when
    // none), at the same cost at any depth. Rows also carry transaction_line_id; the next key is the
    // last row's transactionDate, transaction_id and transaction_line_id (ledgerKeyAfter).
    static std::vector<Json> getCustomerLedger(const std::string& partyAccountId, const std::string& companyId,
                                               const std::string& fyId, const std::optional<PageKey>& after);
    static std::vector<Json> getSupplierLedger(const std::string& partyAccountId, const std::string& companyId,
                                               const std::string& fyId, const std::optional<PageKey>& after);

    static PageKey ledgerKeyAfter(const Json& row);

    // Twenty active party accounts whose name contains `search` (literally) and whose year balance
    // is a net debit, largest first: account_id, customerName, amount.
    static std::vector<Json> getCustomerReceivables(const std::string& companyId, const std::string& fyId,
                                                    std::int64_t offset, const std::string& search);
    // The same for a net credit: account_id, supplierName, amount.
    static std::vector<Json> getSupplierPayables(const std::string& companyId, const std::string& fyId,
                                                 std::int64_t offset, const std::string& search);
};

}  // namespace qv
