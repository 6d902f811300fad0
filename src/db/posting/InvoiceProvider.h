#pragma once

#include "db/ChangeNotifier.h"
#include "domain/Invoice.h"
#include "domain/LineItem.h"

#include <string>
#include <vector>

namespace qv {

class Txn;
class VoucherNumbers;

// Posts a sale or purchase invoice: its stock movements, its voucher and the part received or paid
// with it. Runs on the posting action's transaction, so a failure leaves nothing of the posting.
class InvoiceProvider : public ChangeNotifier {
public:
    // `docType` is "SALE" or "PURCHASE" (any other type writes the movements but no voucher);
    // `lines` are the invoice's lines as the caller has just stored them on `txn`, the goods it
    // moves; `partyAccountId` is the ledger account of the invoice's party; `numbers` holds what
    // `reserveNumbers` reserved for it. Listeners are told afterwards.
    void performInvoiceEvent(const std::string& companyId, const std::string& docNumber,
                             const std::string& docType, const std::string& fyId,
                             const Invoice& invoice, const std::vector<LineItem>& lines,
                             const std::string& partyAccountId, VoucherNumbers& numbers, Txn& txn);

    // Reserves, before the posting's transaction opens, the number of the part received or paid
    // with a sale or purchase invoice (none when nothing is paid with it). Its payment mode and
    // that mode's cash or bank account are checked first, so a refusal for them uses up no number.
    static void reserveNumbers(VoucherNumbers& numbers, const std::string& docType, const Invoice& invoice);

private:
    void postSaleInvoice(Txn& txn, const Invoice& invoice, const std::string& docNumber,
                         const std::string& partyAccountId, const std::string& fyId,
                         const std::string& companyId, std::int64_t costPaise, VoucherNumbers& numbers);
    void postPurchaseInvoice(Txn& txn, const Invoice& invoice, const std::string& docNumber,
                             const std::string& partyAccountId, const std::string& fyId,
                             const std::string& companyId, VoucherNumbers& numbers);
};

}  // namespace qv
