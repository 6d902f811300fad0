/*
 * Serves the item list, item lookups and item changes from the item table. The two list readers
 * share one filter, built as SQL text plus its arguments, so that a page and its total follow the
 * same condition. One reader pages by offset, the other by the name and id of a known row. Changes
 * run inside DbWrite::run; deleting and restoring set a flag and keep the row.
 */
#include "db/masters/ItemRepo.h"

#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/LikePattern.h"
#include "db/Txn.h"
#include "domain/TextUtil.h"

#include <algorithm>

namespace qv {

namespace {

std::vector<Item> itemsOf(const std::vector<Json>& rows) {
    std::vector<Item> items;
    items.reserve(rows.size());
    for (const Json& row : rows) items.push_back(Item::fromJson(row));
    return items;
}

// Carries "no row" through as an empty optional, so the lookups need no check of their own.
std::optional<Item> firstItem(const std::optional<Json>& row) {
    if (!row) return std::nullopt;
    return Item::fromJson(*row);
}

// Shared by the plain and the transaction lookup so that both follow the same rule. It does not
// test is_deleted, which is why deleted items are found.
const char* const kItemById = "SELECT * FROM item WHERE item_id = ? AND company_id = ? LIMIT 1";
// The escape clause belongs with patterns made by LikePattern::contains; without it, a wildcard
// character in the user's text would not be matched literally.
std::string like(const char* column) { return std::string(column) + " LIKE ?" + LikePattern::kEscapeClause; }

// The condition of the item list: live items of the company, narrowed by a non-blank search.
struct ItemListFilter {
    // Placeholders in sql and values in args must agree in number and order. A reader that extends
    // the condition appends its own values behind these.
    std::string sql;
    Json args;
};

ItemListFilter itemListFilter(const std::string& companyId, const std::string& search) {
    ItemListFilter filter{"company_id = ? AND is_deleted = 0", Json::array({companyId})};
    if (!TextUtil::isBlank(search)) {
        filter.sql += " AND (" + like("item_name") + " OR " + like("item_code") + " OR " + like("item_location") +
                      " OR " + like("item_hsn") + " OR " + like("category") + ")";
        const std::string pattern = LikePattern::contains(search);
        // One value for each of the five LIKE tests above, so a search binds six arguments with
        // the company id and a blank one binds just that id. Adding a column means raising this
        // count.
        for (int i = 0; i < 5; ++i) filter.args.push_back(pattern);
    }
    return filter;
}

std::int64_t countListedItems(const ItemListFilter& filter) {
    // Takes the bare filter, without key, limit or offset, so the total covers the whole list and
    // not the page.
    const auto count = AppDatabase::shared().queryOne("SELECT COUNT(*) AS total FROM item WHERE " + filter.sql, filter.args);
    return count ? (*count)["total"].get<std::int64_t>() : 0;
}

// Sets is_deleted on one item, as a soft delete or a restore.
std::int64_t setItemDeleted(const std::string& itemId, const std::string& companyId, int isDeleted) {
    // The current flag is not compared, so deleting an already deleted item still raises its
    // version and counts as a changed row.
    return DbWrite::run(companyId, [&] {
        return AppDatabase::shared().execute(
            "UPDATE item SET is_deleted = ?, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
            "WHERE item_id = ? AND company_id = ?",
            Json::array({isDeleted, Clock::now(), DeviceContext::deviceId(), itemId, companyId}));
    });
}

}  // namespace

ItemRepo::ItemPage ItemRepo::fetchItems(const std::string& companyId, std::int64_t offset,
                                        const std::string& search) {
    const ItemListFilter filter = itemListFilter(companyId, search);
    // A copy, because the count below needs the filter's arguments without the limit and offset
    // added here.
    Json pageArgs = filter.args;
    pageArgs.push_back(kPageSize);
    pageArgs.push_back(offset);

    ItemPage page;
    page.rows = itemsOf(AppDatabase::shared().query(
        "SELECT * FROM item WHERE " + filter.sql + " ORDER BY item_name LIMIT ? OFFSET ?", pageArgs));
    page.total = countListedItems(filter);
    return page;
}

ItemRepo::ItemPage ItemRepo::fetchItemsByKey(const std::string& companyId, const std::string& search,
                                             const std::optional<NameKey>& key, KeySide side, bool count) {
    const ItemListFilter filter = itemListFilter(companyId, search);
    const bool backwards = side == KeySide::before;
    std::string sql = "SELECT * FROM item WHERE " + filter.sql;
    Json args = filter.args;
    if (key) {
        // Row values compare by name first and by id when names are equal, so items sharing a name
        // are neither skipped nor repeated between pages. After ("Bolt", "b2") come ("Bolt", "b3")
        // and ("Nut", "a1"), but not ("Bolt", "b1").
        sql += side == KeySide::from ? " AND (item_name, item_id) >= (?, ?)"
                                     : (backwards ? " AND (item_name, item_id) < (?, ?)" : " AND (item_name, item_id) > (?, ?)");
        args.push_back(key->name);
        args.push_back(key->id);
    }
    // Reading backwards needs descending order so that LIMIT keeps the rows nearest the key.
    // Before the 17th row, this reads rows 16 down to 9, and the reversal below returns them as 9
    // to 16; ascending order would give rows 1 to 8.
    sql += backwards ? " ORDER BY item_name DESC, item_id DESC LIMIT ?" : " ORDER BY item_name, item_id LIMIT ?";
    args.push_back(kPageSize);

    ItemPage page;
    page.rows = itemsOf(AppDatabase::shared().query(sql, args));
    if (backwards) std::reverse(page.rows.begin(), page.rows.end());
    page.counted = count;
    if (count) page.total = countListedItems(filter);
    return page;
}

std::optional<Item> ItemRepo::getItemById(const std::string& itemId, const std::string& companyId) {
    return firstItem(AppDatabase::shared().queryOne(kItemById, Json::array({itemId, companyId})));
}

std::optional<Item> ItemRepo::getItemByIdTxn(Txn& txn, const std::string& itemId, const std::string& companyId) {
    return firstItem(txn.queryOne(kItemById, Json::array({itemId, companyId})));
}

std::vector<Item> ItemRepo::getItemByIds(const std::vector<std::string>& itemIds, const std::string& companyId) {
    if (itemIds.empty()) return {};
    std::string placeholders;
    Json args = Json::array();
    for (const auto& id : itemIds) {
        // Builds one placeholder per id: three ids give "?, ?, ?". The company id is bound last
        // because its placeholder follows the list. A repeated id yields its item once, an unknown
        // id yields nothing, and the result does not follow the order of itemIds.
        placeholders += placeholders.empty() ? "?" : ", ?";
        args.push_back(id);
    }
    args.push_back(companyId);
    return itemsOf(
        AppDatabase::shared().query("SELECT * FROM item WHERE item_id IN (" + placeholders + ") AND company_id = ?", args));
}

std::vector<Item> ItemRepo::getItemByName(const std::string& text, const std::string& companyId) {
    const std::string pattern = LikePattern::contains(text);
    // The parentheses around the OR keep the company and deletion tests applied to both the name
    // and the code match.
    return itemsOf(AppDatabase::shared().query("SELECT * FROM item WHERE (" + like("item_name") + " OR " + like("item_code") +
                                      " ) AND company_id = ? AND is_deleted = 0",
                                  Json::array({pattern, pattern, companyId})));
}

std::optional<Item> ItemRepo::getItemByItemNameCode(const std::string& name, const std::string& code,
                                                    const std::string& companyId) {
    // The name takes precedence: the code is tried when the name is empty or matches nothing. If
    // the name belongs to one item and the code to another, the item with the name is returned.
    if (!name.empty()) {
        auto found = AppDatabase::shared().queryOne("SELECT * FROM item WHERE company_id = ? AND LOWER(item_name) = ? LIMIT 1",
                                       Json::array({companyId, TextUtil::toLower(name)}));
        if (found) return Item::fromJson(*found);
    }
    if (!code.empty()) {
        return firstItem(AppDatabase::shared().queryOne("SELECT * FROM item WHERE company_id = ? AND LOWER(item_code) = ? LIMIT 1",
                                           Json::array({companyId, TextUtil::toLower(code)})));
    }
    return std::nullopt;
}

std::int64_t ItemRepo::update(const Item& item, const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        Json values = item.toJson();
        // The next version is counted from the item passed in, not from the stored row: an item
        // read at version 4 is written as 5. Callers should therefore pass a freshly read record.
        // Unlike setItemDeleted, this does not stamp updated_at.
        values["sync_version"] = item.syncVersion + 1;
        values["device_id"] = DeviceContext::deviceId();
        return AppDatabase::shared().update("item", values, "item_id = ? AND company_id = ?", Json::array({item.itemId, companyId}));
    });
}

std::int64_t ItemRepo::deleteItem(const std::string& itemId, const std::string& companyId) {
    return setItemDeleted(itemId, companyId, 1);
}

// Restores through the same update as deleteItem, but drops the row count, so a caller is not told
// when the id matched no item.
void ItemRepo::activateItem(const std::string& itemId, const std::string& companyId) {
    setItemDeleted(itemId, companyId, 0);
}

}  // namespace qv
