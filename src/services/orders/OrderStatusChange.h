#pragma once

#include "db/DbSession.h"
#include "domain/Order.h"
#include "services/documents/SaveResult.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class Txn;
class VoucherNumbers;

// The status of an order as its list card shows and changes it: which statuses an order may take
// from the status menu, the questions asked, and the change itself, which on cancellation may
// return the advance booked with the order in the same transaction. The order's status moves among
// DRAFT / ORDERED / CONFIRMED, from those to CANCELLED here, and to INVOICED / BILLED only by a
// conversion or a posted invoice; those three are final.
class OrderStatusChange {
public:
    static constexpr const char* kCancelled = "CANCELLED";
    static constexpr const char* kFailed = "Failed to update order status";

    static bool isOpen(const std::string& status);
    // The entries of the card's status menu.
    static std::vector<std::string> statusesOffered(const std::string& status, const std::string& orderType);
    // The chip colour that carries a status's meaning (ARGB).
    static std::uint32_t chipColour(const std::string& status);
    static std::string confirmQuestion(const std::string& from, const std::string& to);
    // Cancelling an order that took an advance asks whether to return it.
    static bool asksAboutAdvance(const Order& order, const std::string& newStatus);
    static std::string advanceQuestion(const Order& order);

    // The stored order must still be in the status the caller saw (`order.status`): a second
    // click or a card left stale by a change made elsewhere is refused. Read on `session` before
    // anything is asked of the server, and again inside the transaction that writes.
    static void requireStatusAsSeen(DbSession& session, const std::string& companyId, const Order& order);

    // Inside the caller's transaction: the order's new status, refused when the stored order is
    // no longer in the status the caller saw (a second click, a card left stale by a change made
    // elsewhere), so nothing is ever booked twice; with `returnAdvance`, the advance's reversal
    // voucher (numbers reserved with OrderProvider::reserveReversalNumber) in `fyId`.
    static void applyInTxn(Txn& txn, const std::string& companyId, const Order& order, const std::string& newStatus,
                           bool returnAdvance, const std::string& partyAccountId, const std::string& fyId,
                           VoucherNumbers& numbers);

    // The whole change on a worker: the party's account, the open year and the reversal's number
    // when the advance is returned (as much of it as the party's advance account still holds),
    // then one transaction. Never throws: a failure writes nothing
    // and comes back as the outcome's message.
    static SaveResult run(const std::string& companyId, const Order& order, const std::string& newStatus,
                                    bool returnAdvance);
};

}  // namespace qv
