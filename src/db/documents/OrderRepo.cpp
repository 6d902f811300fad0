/*
 * Reads and writes rows of `order_entry`, handing them to `DocumentTable` to become `Order`
 * records. The list and search reads run on the shared connection, while the writes that take a
 * `Txn` join the caller's transaction, so an order and what the caller writes with it stand or
 * fall together. Deletion is soft, which is why the reads of live orders filter on `is_deleted =
 * 0`. An edit or a status change goes through `setRaisingVersion`; `nameConversion` does not, and
 * so has to share a transaction with `updateOrderStatus`.
 */
#include "db/documents/OrderRepo.h"

#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentTable.h"
#include "db/LikePattern.h"
#include "db/years/NumberYear.h"

namespace qv {

std::vector<Order> OrderRepo::getAllByOffset(const std::string& orderType, const std::string& companyId,
                                             std::int64_t page) {
    return DocumentTable::records<Order>(AppDatabase::shared().query(
        "SELECT * FROM order_entry WHERE order_type = ? AND company_id = ? AND is_deleted = 0 "
        "ORDER BY order_date DESC LIMIT ? OFFSET ?",
        {orderType, companyId, DocumentTable::kPageSize, DocumentTable::pageOffset(page)}));
}

std::vector<Order> OrderRepo::searchOrders(const std::string& text, const std::string& orderType,
                                           const std::string& companyId) {
    // The party's master name wins over the name the order was saved under, so a renamed party
    // is found and shown by its new name; an order whose party row is gone keeps its own.
    const std::string like = LikePattern::kMatch;
    // Without a party row the LEFT JOIN leaves `p.party_name` null and COALESCE falls to the
    // order's own name. One expression serves both the SELECT and the WHERE, so the name matched
    // is the name selected.
    const std::string partyName = "COALESCE(p.party_name, o.party_name)";
    return DocumentTable::records<Order>(AppDatabase::shared().query(
        "SELECT o.*, " + partyName + " AS party_name FROM order_entry o LEFT JOIN party p ON p.party_id = o.party_id "
        "WHERE o.order_type = ? AND o.company_id = ? AND o.is_deleted = 0 "
        "AND (o.order_num" + like + " OR o.status" + like + " OR " + partyName + like + ") "
        "ORDER BY o.order_date DESC",
        {orderType, companyId, LikePattern::contains(text), LikePattern::contains(text), LikePattern::contains(text)}));
}

std::optional<Order> OrderRepo::getOrderByNumber(const std::string& orderNum, const std::string& companyId,
                                                 std::int64_t documentDate) {
    // Newest first with LIMIT 1 picks the latest candidate. If number 7 was used in March of two
    // successive years, a document dated between them gets the first order, and one dated after
    // both gets the second.
    return DocumentTable::record<Order>(AppDatabase::shared().queryOne(
        "SELECT * FROM order_entry WHERE company_id = ? AND is_deleted = 0 AND LOWER(order_num) = LOWER(?) "
        "AND order_date <= ? ORDER BY order_date DESC LIMIT 1",
        {companyId, orderNum, documentDate}));
}

bool OrderRepo::checkOrderExists(const std::string& orderType, const std::string& orderNum,
                                 const std::string& companyId, const std::string& fyId) {
    // Deleted rows are deliberately left in: filtering them out would report a deleted order's
    // number as free within its year.
    return AppDatabase::shared()
        .queryOne("SELECT 1 AS found FROM order_entry WHERE order_num = ? AND order_type = ? AND company_id = ? "
                  "AND fy_id = ? LIMIT 1",
                  {orderNum, orderType, companyId, fyId})
        .has_value();
}

std::int64_t OrderRepo::addOrder(Txn& txn, const Order& order) {
    return DbWrite::run(order.companyId, [&] {
        txn.insert("order_entry", order.toJson());
        // Read on the same transaction straight after the insert, since another insert in between
        // would change the answer.
        return DocumentTable::lastInsertRowId(txn);
    });
}

std::int64_t OrderRepo::updateOrder(Txn& txn, const Order& order, const std::string& companyId) {
    // Checked before anything is written, so a refused date leaves the row untouched.
    NumberYear::requireWithin(txn, NumberYear::kOrder, order.orderEntryId, companyId, order.orderDate);
    Json row = order.toJson();
    Json values = DocumentTable::partyValues(row);
    // The picked columns leave out `order_num` and `status`: an edit does not renumber an order,
    // and its status moves through `updateOrderStatus`.
    values.update(DocumentTable::pick(
        row, {"order_date", "due_date", "subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise", "igst_paise",
              "cess_paise", "taxable_amount_paise", "advance_paise", "round_off_paise", "grand_total_paise",
              "payable_amount_paise", "notes", "payment_mode", "place_of_supply"}));
    // A row stored before orders kept a year takes the one its date lies in.
    if (order.fyId) values["fy_id"] = *order.fyId;
    values.update(DocumentTable::editStamp());
    return DocumentTable::setRaisingVersion(txn, "order_entry", values,
                                            "order_entry_id = ? AND company_id = ? AND status = ? AND is_deleted = 0",
                                            {order.orderEntryId, companyId, order.status});
}

std::optional<std::string> OrderRepo::statusOf(DbSession& session, const std::string& orderEntryId,
                                              const std::string& companyId) {
    return DocumentTable::statusOf(session, "order_entry", "order_entry_id", orderEntryId, companyId);
}

std::int64_t OrderRepo::updateOrderStatus(Txn& txn, const std::string& orderEntryId, const std::string& status,
                                          const std::string& companyId) {
    // Unlike `updateOrder`, this sets no condition on the stored status and overwrites whatever is
    // there. A caller that depends on a particular starting status has to check it first, for
    // instance with `statusOf` on the same transaction.
    Json values = DocumentTable::editStamp();
    values["status"] = status;
    return DocumentTable::setRaisingVersion(txn, "order_entry", values,
                                            "order_entry_id = ? AND company_id = ? AND is_deleted = 0",
                                            {orderEntryId, companyId});
}

void OrderRepo::nameConversion(Txn& txn, const std::string& orderEntryId, const std::string& invoiceDocId,
                               const std::string& companyId) {
    txn.execute("UPDATE order_entry SET converted_to = ? WHERE order_entry_id = ? AND company_id = ? AND is_deleted = 0",
                Json::array({invoiceDocId, orderEntryId, companyId}));
}

std::int64_t OrderRepo::deleteOrder(const std::string& orderEntryId, const std::string& companyId) {
    return DocumentTable::softDelete("order_entry", "order_entry_id", orderEntryId, companyId);
}

std::vector<Order> OrderRepo::getPageAfter(const std::string& orderType, const std::string& companyId,
                                           const std::optional<PageKey>& after) {
    // Continuing from a key keeps pages steady while orders are added. With offsets, a new order
    // at the top pushes the fifth row of page 0 onto page 1, where it shows twice. The id settles
    // the order among rows of one date.
    return DocumentTable::records<Order>(DocumentTable::pageAfter(
        {"order_entry", "order_date", "order_entry_id"}, "company_id = ? AND order_type = ?", {companyId, orderType},
        after));
}

}  // namespace qv
