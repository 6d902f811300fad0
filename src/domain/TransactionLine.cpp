/*
 * Turns one voucher leg into a Json object keyed by column name, and starts new legs through the
 * same NewRow stamping that voucher headers use.
 */
#include "domain/TransactionLine.h"

#include "domain/DocFields.h"
#include "domain/NewRow.h"

namespace qv {

Json TransactionLine::toJson() const {
    Json j = Json::object();
    j["transaction_line_id"] = transactionLineId;
    j["transaction_id"] = transactionId;
    j["company_id"] = companyId;
    j["account_id"] = accountId;
    j["party_account_id"] = DocFields::orNull(partyAccountId);
    j["debit_paise"] = debitPaise;
    j["credit_paise"] = creditPaise;
    j["description"] = DocFields::orNull(description);
    j["tax_code"] = DocFields::orNull(taxCode);
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

TransactionLine TransactionLine::create(TransactionLine fields) {
    // The member pointer tells NewRow which field holds the id, since the id is named differently
    // in each record type.
    return NewRow::stamped(std::move(fields), &TransactionLine::transactionLineId);
}

}  // namespace qv
