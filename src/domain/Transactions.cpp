/*
 * Turns a voucher header into a Json object keyed by column name, and makes new headers through
 * the NewRow stamping that voucher legs use as well.
 */
#include "domain/Transactions.h"

#include "domain/DocFields.h"
#include "domain/NewRow.h"

namespace qv {

Json Transactions::toJson() const {
    Json j = Json::object();
    j["transaction_id"] = transactionId;
    j["company_id"] = companyId;
    j["fy_id"] = fyId;
    j["voucher_no"] = voucherNo;
    j["invoice_ref_no"] = DocFields::orNull(invoiceRefNo);
    j["transaction_type"] = transactionType;
    j["payment_mode"] = DocFields::orNull(paymentMode);
    j["description"] = DocFields::orNull(description);
    j["group_id"] = DocFields::orNull(groupId);
    j["is_reversed"] = isReversed;
    j["transaction_date"] = transactionDate;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

Transactions Transactions::create(Transactions fields) {
    Transactions r = NewRow::stamped(std::move(fields), &Transactions::transactionId);
    // Set after the stamping, so a header built from the fields of a reversed voucher still starts
    // at 0, whatever the caller passed.
    r.isReversed = 0;
    return r;
}

}  // namespace qv
