#pragma once

#include "db/ChangeNotifier.h"
#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

class Txn;

// Posts what the payments-and-expenses page records: a receipt from a customer or a payment to a
// supplier, settled against the party's open invoices oldest first with the rest booked as an
// advance, or an expense. All vouchers of one event share a group id and the caller's transaction.
class PaymentProvider : public ChangeNotifier {
public:
    // `type` is PAYMENT_RECEIVED or PAYMENT_OUT (both need `partyAccountId`) or EXPENSES (needs
    // `categoryName`); anything else fails with "Unsupported transaction type". An amount of 0 or
    // less writes nothing.
    void performPaymentEvent(std::int64_t amountPaise, const std::string& companyId,
                             const std::string& description, const std::string& fyId,
                             const std::optional<std::string>& partyAccountId, PaymentMode mode,
                             const std::string& categoryName, std::int64_t date,
                             TransactionType type, Txn& txn);

private:
    struct Event;

    static Transactions eventHeader(const Event& event, TransactionType type);

    void allocate(const Event& event, bool receipt);
    void createPaymentTransaction(const Event& event, std::int64_t amountPaise,
                                  const std::optional<std::string>& invoiceNo, bool receipt);
    void createExpenseTransaction(const Event& event, const std::string& categoryName);
};

}  // namespace qv
