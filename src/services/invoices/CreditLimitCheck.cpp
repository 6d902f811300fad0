/*
 * Decides whether an invoice may proceed given what the billing customer would then owe, asking
 * the user once the credit limit is exceeded.
 */
#include "services/invoices/CreditLimitCheck.h"

#include "db/masters/PartyRepo.h"
#include "domain/CommonUtil.h"

namespace qv {

bool CreditLimitCheck::passes(const InvoiceDraft& draft, const ConfirmQuestion& confirm) {
    if (!draft.billPartyId) return true;
    const Party party = PartyRepo::getCustomerById(*draft.billPartyId, "Customer", draft.companyId);
    const std::int64_t balance =
        PartyRepo::getPartyBalance(*draft.billPartyId, draft.selectedFyId.value_or(""), draft.companyId);
    const std::int64_t limit = party.creditLimit.value_or(0);
    // Reaching the limit exactly still passes: limit 100000, payable 50000, balance 80000,
    // received 30000 gives 100000, while one paisa less received asks.
    if (limit >= draft.record.payableAmountPaise + balance - draft.receivedPaise) return true;
    const std::string message =
        "Customer Credit Limit has been Exhausted, Limit Amount " + CommonUtil::paiseToRupees(limit) +
        " Outstanding Amount " + CommonUtil::paiseToRupees(balance) +
        "\nDo you still want to proceed with the transaction? Click Yes to proceed, No to Decline";
    // An empty callback counts as No.
    return confirm && confirm(kTitle, message);
}

}  // namespace qv
