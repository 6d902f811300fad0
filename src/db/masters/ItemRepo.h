#pragma once

#include "db/NamePageKey.h"

#include "base/Decimal.h"
#include "base/Json.h"
#include "domain/Item.h"
#include "domain/LineItem.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;
struct Company;

// The item master, the item and expense categories, the lines of every document and the stock
// movements. Operations handed a Txn run on the caller's transaction; the others use the shared
// connection or open their own transaction.
class ItemRepo {
public:
    static constexpr int kPageSize = 8;

    struct ItemPage {
        std::vector<Item> rows;
        std::int64_t total = 0;
    };

    // Where a page of the item list read by key starts: the name and id of one of its rows.
    using NameKey = NamePageKey;
    // Which rows a page read by key holds, relative to its key.
    enum class KeySide {
        from,    // the key's row and those after it
        after,   // the rows after the key's row
        before,  // the rows just before the key's row
    };

    // Live items of the company by name, kPageSize from `offset`; a non-blank search matches its
    // text literally anywhere in name, code, location, HSN or category.
    static ItemPage fetchItems(const std::string& companyId, std::int64_t offset, const std::string& search);
    // The same list ordered by (name, id) and read by key, so a page deep in a large master costs
    // what the first page costs: kPageSize rows on the given side of `key`, always in ascending
    // order; without a key the first page (`before`: the last kPageSize rows). The total counts
    // every match.
    static ItemPage fetchItemsByKey(const std::string& companyId, const std::string& search,
                                    const std::optional<NameKey>& key, KeySide side);
    // Deleted items too.
    static std::optional<Item> getItemById(const std::string& itemId, const std::string& companyId);
    static std::optional<Item> getItemByIdTxn(Txn& txn, const std::string& itemId, const std::string& companyId);
    static std::vector<Item> getItemByIds(const std::vector<std::string>& itemIds, const std::string& companyId);
    // Live items whose name or code contains `text`.
    static std::vector<Item> getItemByName(const std::string& text, const std::string& companyId);
    // The item, deleted or not, whose name (else code) equals the given one ignoring case.
    static std::optional<Item> getItemByItemNameCode(const std::string& name, const std::string& code,
                                                     const std::string& companyId);

    // Live category names of the type ("ITEM" or "EXPENSE"), sorted.
    static std::vector<std::string> getCategories(const std::string& categoryType, const std::string& companyId);
    // The stored spelling of the category named `name` in any letter case, or "".
    static std::string getCategoryByName(const std::string& name, const std::string& categoryType,
                                         const std::string& companyId);

    static std::vector<LineItem> getLineItems(const std::string& docId, const std::string& docType,
                                              const std::string& companyId);
    static std::vector<LineItem> getLineItemsByTxn(Txn& txn, const std::string& docId, const std::string& docType,
                                                   const std::string& companyId);

    // Stores a new item and, with opening stock, its movement and an "OPENING_BALANCE" voucher
    // numbered `voucherNo` in year `fyId`; all or nothing.
    static void insertProduct(const Item& item, const std::string& fyId, const std::string& voucherNo);
    // A new item as the item form creates it: the company's open year, then a number for its
    // opening voucher from the server (asked whether or not the stock has a value), then
    // insertProduct. Any failure stores nothing.
    static void insertNewItem(const Item& item);
    // Rows changed. Movements and vouchers stay as they are.
    static std::int64_t update(const Item& item, const std::string& companyId);
    static std::int64_t deleteItem(const std::string& itemId, const std::string& companyId);
    static void activateItem(const std::string& itemId, const std::string& companyId);
    // An expense category also gets its expense account. The category row's rowid.
    static std::int64_t insertCategory(const std::string& name, const std::string& categoryType, bool isExpense,
                                       const std::string& companyId);
    // The row of a new category, as this machine creates it.
    static Json newCategoryRow(const std::string& name, const std::string& categoryType, const std::string& companyId,
                               const std::string& deviceId, std::int64_t now);

    // Stores the lines under the document, each with a new id; fails with "Line items cannot be
    // empty" for no lines.
    static void insertLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::vector<LineItem>& lines);
    static void deleteLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                                const std::string& companyId);

    // Writes the stock movements of a posted document ("SALE", "PURCHASE", "CREDIT_NOTE",
    // "DEBIT_NOTE", "INWARD", "OUTWARD"); lines it cannot use are skipped. Returns the sum of the
    // signed amounts it wrote, so a posting can value exactly its own movements.
    static std::int64_t updateStockTransaction(Txn& txn, const std::vector<LineItem>& lines, const std::string& docType,
                                       const std::string& companyId, const std::string& reference);
    static Decimal getAvailableStock(const std::string& itemId, const std::string& companyId);
    static std::map<std::string, Decimal> loadItemStocks(const std::string& companyId);
    // `adjustment` holds "quantity" (signed decimal) and "doc_date" (ms). Writes the movement and,
    // when it has a value, a "STOCK_ADJ" voucher numbered by the server; all or nothing.
    static void adjustStock(const Item& item, const Json& adjustment, const std::string& fyId);

    // Stores one piece (at most 1000 rows) of an item workbook, all or nothing; fails with the
    // message of the first bad row.
    static void addItemInbatch(const std::vector<std::vector<std::string>>& rows, const Company& company,
                               const std::string& deviceId, const std::string& fyId);
};

}  // namespace qv
