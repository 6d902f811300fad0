#pragma once

#include "db/ChangeNotifier.h"
#include "domain/Invoice.h"
#include "domain/Order.h"

#include <cstdint>
#include <string>

namespace qv {

class Txn;

// Books the money that moves with orders: the advance taken with an order, its application to an
// invoice, and its refund when the order is cancelled. Advances sit on CUST_ADVANCE / SUP_ADVANCE
// on legs that carry the party, so they count in the party's balance. Runs on the caller's
// transaction; every voucher is numbered by the server and carries no payment mode.
class OrderProvider : public ChangeNotifier {
public:
    // The order's whole advance, when above 0, dated on the order.
    void handleOrderAdvance(const std::string& partyAccountId, const std::string& companyId,
                            const std::string& fyId, const Order& order, Txn& txn);
    // Applies min(available advance, invoice payable) to the invoice, dated on the invoice;
    // `invoiceType` "SALE" or "PURCHASE" (any other writes nothing).
    void adjustAdvanceOnInvoice(std::int64_t availableAdvancePaise, const std::string& companyId,
                                const std::string& invoiceNumber, const std::string& invoiceType,
                                const std::string& fyId, const Invoice& invoice,
                                const std::string& partyAccountId, Txn& txn);
    // Refunds the order's whole advance; refused with "Cannot reverse advance for invoiced/billed
    // order" once the order is invoiced or billed.
    void reverseOrderAdvance(const std::string& partyAccountId, const std::string& companyId,
                             const std::string& fyId, const Order& order, Txn& txn);
};

}  // namespace qv
