#pragma once

#include "db/ChangeNotifier.h"
#include "domain/Invoice.h"
#include "domain/Order.h"

#include <cstdint>
#include <string>

namespace qv {

class Txn;
class VoucherNumbers;

// Books the money that moves with orders: the advance taken with an order, its application to an
// invoice, and its refund when the order is cancelled. Advances sit on CUST_ADVANCE / SUP_ADVANCE
// on legs that carry the party, so they count in the party's balance. Runs on the caller's
// transaction; every voucher carries no payment mode and a number the server gave before the
// transaction opened: each action has its `reserve...` step, which checks what would refuse the
// voucher (so a refusal uses up no number) and then reserves the numbers it writes.
class OrderProvider : public ChangeNotifier {
public:
    // The order's whole advance, when above 0, dated on the order.
    void handleOrderAdvance(const std::string& partyAccountId, const std::string& companyId,
                            const std::string& fyId, const Order& order, VoucherNumbers& numbers, Txn& txn);
    static void reserveAdvanceNumber(VoucherNumbers& numbers, const Order& order);

    // Applies min(available advance, invoice payable) to the invoice, dated on the invoice;
    // `invoiceType` "SALE" or "PURCHASE" (any other writes nothing).
    void adjustAdvanceOnInvoice(std::int64_t availableAdvancePaise, const std::string& companyId,
                                const std::string& invoiceNumber, const std::string& invoiceType,
                                const std::string& fyId, const Invoice& invoice,
                                const std::string& partyAccountId, VoucherNumbers& numbers, Txn& txn);
    static void reserveAdjustmentNumber(VoucherNumbers& numbers, std::int64_t availableAdvancePaise,
                                        const std::string& invoiceType, const Invoice& invoice);

    // Refunds the order's advance, but never more than the party's advance account still holds in
    // the year (what was applied to invoices is gone from it): nothing once it holds nothing.
    // Refused with "Cannot reverse advance for invoiced/billed order" once the order is invoiced
    // or billed.
    void reverseOrderAdvance(const std::string& partyAccountId, const std::string& companyId,
                             const std::string& fyId, const Order& order, VoucherNumbers& numbers, Txn& txn);
    static void reserveReversalNumber(VoucherNumbers& numbers, const Order& order);
};

}  // namespace qv
