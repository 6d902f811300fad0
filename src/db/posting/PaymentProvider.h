#pragma once

#include "base/AppError.h"
#include "db/ChangeNotifier.h"
#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"
#include "domain/Transactions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class DbSession;
class Txn;
class VoucherNumbers;

// Posts what the payments-and-expenses page records: a receipt from a customer or a payment to a
// supplier, settled against the party's open invoices oldest first with the rest booked as an
// advance, or an expense. All vouchers of one event share a group id and the caller's transaction,
// and carry numbers the server gave before that transaction opened (see `reserveNumbers`).
class PaymentProvider : public ChangeNotifier {
public:
    // What one event books, as its caller gives it.
    struct Request {
        std::int64_t amountPaise = 0;
        std::string companyId;
        std::string description;
        std::string fyId;
        std::optional<std::string> partyAccountId;
        PaymentMode mode = PaymentMode::cash;
        std::string categoryName;
        std::int64_t date = 0;
        TransactionType type = TransactionType::paymentReceived;
    };

    // The settlement changed between `reserveNumbers` and the transaction (another posting
    // settled or opened an invoice of the party meanwhile) and needs `missing` more numbers of
    // `type`; nothing was written. The caller reserves them and runs the event again.
    struct NumbersShort : AppError {
        NumbersShort(TransactionType type, int missing);
        TransactionType type;
        int missing;
    };

    // `type` is PAYMENT_RECEIVED or PAYMENT_OUT (both need `partyAccountId`) or EXPENSES (needs
    // `categoryName`); anything else fails with "Unsupported transaction type". An amount of 0 or
    // less writes nothing.
    void performPaymentEvent(const Request& request, VoucherNumbers& numbers, Txn& txn);

    // Reserves a number for every voucher the event will write, reading the party's open invoices
    // on the shared connection; called with no transaction open. Whatever would refuse the event
    // (type, party, accounts, category) is checked first, so a refusal uses up no number.
    static void reserveNumbers(const Request& request, VoucherNumbers& numbers);

private:
    struct Event;
    // One voucher of a party payment: the amount placed on an invoice, or (no invoice) kept as
    // an advance.
    struct Placement {
        std::int64_t amountPaise = 0;
        std::optional<std::string> invoiceNo;
    };

    static void check(const Request& request);
    static std::vector<Placement> placements(DbSession& session, const Request& request);
    static Transactions eventHeader(const Event& event, TransactionType type);

    void createPaymentTransaction(const Event& event, const Placement& placement, bool receipt);
    void createExpenseTransaction(const Event& event, const std::string& categoryName);
};

}  // namespace qv
