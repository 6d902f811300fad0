#pragma once

#include "db/PageKey.h"
#include "db/Txn.h"
#include "domain/Order.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// Sale and purchase order headers (table order_entry). Line items and the advance posting are the
// callers', written in the same transaction. Operations without a Txn run on the shared
// connection and must not be called inside an open transaction.
class OrderRepo {
public:
    // One page (5 rows, page 0 first) of the live orders of the type, all years, newest first.
    static std::vector<Order> getAllByOffset(const std::string& orderType, const std::string& companyId,
                                             std::int64_t page);
    // Live orders of the type whose number, status or party's current master name contains the
    // text; each carries the party's current name.
    // The same list paged by key: the 5 live orders of the type after `after` (the first 5 when
    // none), newest `order_date` first, then by id.
    static std::vector<Order> getPageAfter(const std::string& orderType, const std::string& companyId,
                                           const std::optional<PageKey>& after);
    static std::vector<Order> searchOrders(const std::string& text, const std::string& orderType,
                                           const std::string& companyId);
    // The live order whose number equals the given one, ignoring case, that a document dated
    // `documentDate` names: numbers restart every year, so the latest of that number dated on or
    // before the document (an April invoice may take up a March order).
    static std::optional<Order> getOrderByNumber(const std::string& orderNum, const std::string& companyId,
                                                 std::int64_t documentDate);
    // Whether an order of the type carries the number in the year `fyId`, deleted orders included:
    // numbers restart every year.
    static bool checkOrderExists(const std::string& orderType, const std::string& orderNum,
                                 const std::string& companyId, const std::string& fyId);

    // Inserts the order and marks its company; returns the new row's number.
    static std::int64_t addOrder(Txn& txn, const Order& order);
    // Rewrites the editable columns (and the year, when the record carries one) of the live row
    // whose stored status is the record's status; any other row stays as it is. Returns the rows
    // changed (0 once the status moved on). The caller marks. A date outside the year of the
    // order's number is refused first (NumberYear::Refusal).
    static std::int64_t updateOrder(Txn& txn, const Order& order, const std::string& companyId);
    // The order's stored status ("" when the row holds none); none when there is no such order, and
    // AppError(DocumentTable::kDeletedElsewhere) when it is deleted (see DocumentTable::statusOf).
    static std::optional<std::string> statusOf(DbSession& session, const std::string& orderEntryId,
                                               const std::string& companyId);
    // Sets a live order's status; returns the rows changed. The caller marks.
    static std::int64_t updateOrderStatus(Txn& txn, const std::string& orderEntryId, const std::string& status,
                                          const std::string& companyId);
    // Names on the live order the invoice `invoiceDocId` its conversion made, so that a second
    // conversion of it on another machine is told apart. Written with the conversion's change of
    // status, in its transaction: the version that change raised covers it.
    static void nameConversion(Txn& txn, const std::string& orderEntryId, const std::string& invoiceDocId,
                               const std::string& companyId);
    // Soft delete; marks the company. Returns the rows changed (0 or 1).
    static std::int64_t deleteOrder(const std::string& orderEntryId, const std::string& companyId);
};

}  // namespace qv
