#pragma once

#include "db/NamePageKey.h"

#include "domain/Item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

class Txn;

// The item master. Its categories are CategoryRepo's, its stock movements the stock folder's
// (StockLedger, StockPosting, StockBooking: a new item's opening stock included).
class ItemRepo {
public:
    static constexpr int kPageSize = 8;

    struct ItemPage {
        std::vector<Item> rows;
        std::int64_t total = 0;
        // False when the page was read without counting the matches (total is then 0).
        bool counted = true;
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
    // order; without a key the first page (`before`: the last kPageSize rows). With `count` the
    // total counts every match, which reads every match; a list that already knows it leaves it out.
    static ItemPage fetchItemsByKey(const std::string& companyId, const std::string& search,
                                    const std::optional<NameKey>& key, KeySide side, bool count = true);
    // Deleted items too.
    static std::optional<Item> getItemById(const std::string& itemId, const std::string& companyId);
    static std::optional<Item> getItemByIdTxn(Txn& txn, const std::string& itemId, const std::string& companyId);
    static std::vector<Item> getItemByIds(const std::vector<std::string>& itemIds, const std::string& companyId);
    // Live items whose name or code contains `text`.
    static std::vector<Item> getItemByName(const std::string& text, const std::string& companyId);
    // The item, deleted or not, whose name (else code) equals the given one ignoring case.
    static std::optional<Item> getItemByItemNameCode(const std::string& name, const std::string& code,
                                                     const std::string& companyId);

    // Rows changed. Movements and vouchers stay as they are.
    static std::int64_t update(const Item& item, const std::string& companyId);
    static std::int64_t deleteItem(const std::string& itemId, const std::string& companyId);
    static void activateItem(const std::string& itemId, const std::string& companyId);
};

}  // namespace qv
