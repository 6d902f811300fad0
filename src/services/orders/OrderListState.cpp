/*
 * Supplies the order list with its texts, its menu flags and the queries that fetch its rows as
 * JSON. The queries are returned as callables holding their own copies of type and company, so
 * they can run on a worker without touching this object.
 */
#include "services/orders/OrderListState.h"

#include "db/documents/OrderRepo.h"
#include "domain/TransactionType.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderStatusChange.h"

#include <utility>

namespace qv {

namespace {

std::vector<Json> orderRows(const std::vector<Order>& orders) {
    std::vector<Json> rows;
    rows.reserve(orders.size());
    for (const Order& order : orders) rows.push_back(order.toJson());
    return rows;
}

}  // namespace

OrderListState::OrderListState(std::string orderType, std::string companyId)
    : orderType_(std::move(orderType)), companyId_(std::move(companyId)) {}

std::string OrderListState::title() const {
    return orderType_ == TransactionType::purchaseOrder ? "Purchase Order" : "Sale Order";
}

std::string OrderListState::convertLabel() const { return "Convert To " + OrderConversion::sideWord(orderType_); }

PageFetch OrderListState::pages() const {
    return [type = orderType_, companyId = companyId_](std::int64_t offset) {
        // The repository is given a page index, not a row offset: with kPageSize 5, offset 10 asks
        // for page 2, and so does 12.
        return orderRows(OrderRepo::getAllByOffset(type, companyId, offset / kPageSize));
    };
}

std::optional<std::function<std::vector<Json>()>> OrderListState::search(const std::string& text) const {
    // Only a truly empty text means no search; blanks are passed on as typed.
    if (text.empty()) return std::nullopt;
    return [text, type = orderType_, companyId = companyId_] {
        return orderRows(OrderRepo::searchOrders(text, type, companyId));
    };
}

OrderListState::Menu OrderListState::menuOf(const Order& order) {
    // One test drives all three entries: CONFIRMED offers them all, INVOICED none.
    const bool open = OrderStatusChange::isOpen(order.status);
    return {open, open, open};
}

std::string OrderListState::cardTitle(const Order& order) { return order.partyName + " (" + order.orderNum + ")"; }

std::string OrderListState::deleteQuestion(const Order& order) {
    return "Are you sure you want to Delete Order " + order.orderNum + " ?";
}

}  // namespace qv
