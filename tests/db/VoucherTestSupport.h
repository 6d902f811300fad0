/*
 * Seeds what the voucher tests need: an account row for a given company and a voucher header tied
 * to company c1 and year fy1, so tests using the header must seed that company and year first.
 */
#pragma once

#include "TestDatabase.h"
#include "db/ledger/VoucherBuilder.h"

#include <cstdint>
#include <string>

namespace qv::test {

// Adds an account to a company seeded by TestDatabase.
inline void seedAccount(Database& db, const std::string& accountId, const std::string& companyId,
                        const std::string& code, const std::string& type = "Asset") {
    db.insert("account", {{"account_id", accountId}, {"company_id", companyId}, {"account_name", code + " account"},
                          {"account_code", code}, {"account_type", type}, {"is_system", 1},
                          {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
}

// A voucher header of company c1, year fy1.
inline Transactions voucherHeader(const std::string& voucherNo, const std::string& type, std::int64_t date,
                                  const std::string& refNo = {}) {
    Transactions fields;
    fields.companyId = "c1";
    fields.fyId = "fy1";
    fields.voucherNo = voucherNo;
    fields.transactionType = type;
    fields.transactionDate = date;
    // An empty reference never reaches the header, so invoiceRefNo keeps its initial state instead
    // of being set to an empty string.
    if (!refNo.empty()) {
        fields.invoiceRefNo = refNo;
    }
    return fields;
}

}  // namespace qv::test
