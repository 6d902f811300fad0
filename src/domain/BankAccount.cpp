/*
 * Carries a bank account between its struct and the JSON object of its row, and prepares a new one
 * for its first save. fromJson and toJson use the same sixteen keys, so a field added to one must
 * be added to the other or its value is lost on a round trip. create works on the struct alone and
 * leaves saving to its caller.
 */
#include "domain/BankAccount.h"

#include "domain/DocFields.h"
#include "domain/JsonRead.h"
#include "domain/NewRow.h"

namespace qv {

BankAccount BankAccount::fromJson(const Json& m) {
    BankAccount r;
    r.bankAccountId = JsonRead::requiredText(m, "bank_account_id");
    r.companyId = JsonRead::requiredText(m, "company_id");
    r.displayName = JsonRead::requiredText(m, "display_name");
    r.bankName = JsonRead::requiredText(m, "bank_name");
    r.branch = JsonRead::requiredText(m, "branch");
    r.accountNumber = JsonRead::requiredText(m, "account_number");
    r.ifsc = JsonRead::requiredText(m, "ifsc");
    r.openingBalance = JsonRead::lenientInt(m, "opening_balance_paise");
    r.upiId = JsonRead::optionalText(m, "upi_id");
    r.upiQr = JsonRead::optionalText(m, "upi_qr");
    r.isPrimary = JsonRead::strictInt(m, "is_primary");
    r.isDeleted = JsonRead::strictInt(m, "is_deleted");
    r.createdAt = JsonRead::date(m, "created_at");
    r.updatedAt = JsonRead::date(m, "updated_at");
    r.syncVersion = JsonRead::strictInt(m, "sync_version");
    r.deviceId = JsonRead::textOrEmpty(m, "device_id");
    return r;
}

Json BankAccount::toJson() const {
    Json j = Json::object();
    j["bank_account_id"] = bankAccountId;
    j["company_id"] = companyId;
    j["display_name"] = displayName;
    j["bank_name"] = bankName;
    j["branch"] = branch;
    j["account_number"] = accountNumber;
    j["ifsc"] = ifsc;
    j["opening_balance_paise"] = openingBalance;
    // The key is written even when the account has no UPI id, so the row keeps the same set of
    // columns.
    j["upi_id"] = DocFields::orNull(upiId);
    j["upi_qr"] = DocFields::orNull(upiQr);
    j["is_primary"] = isPrimary;
    j["is_deleted"] = isDeleted;
    j["created_at"] = createdAt;
    j["updated_at"] = updatedAt;
    j["sync_version"] = syncVersion;
    j["device_id"] = deviceId;
    return j;
}

BankAccount BankAccount::create(BankAccount fields) {
    BankAccount r = NewRow::stamped(std::move(fields), &BankAccount::bankAccountId);
    // Set after stamping, so a deletion mark copied in with the entered fields cannot survive into
    // a new account.
    r.isDeleted = 0;
    return r;
}

}  // namespace qv
