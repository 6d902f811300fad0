#include "db/masters/ItemRepo.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/imports/ItemBatchImport.h"
#include "db/LikePattern.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "db/Txn.h"
#include "domain/CommonUtil.h"
#include "domain/Constant.h"
#include "domain/JsonRead.h"
#include "domain/TextUtil.h"
#include "domain/UnitUQCHelper.h"

#include <algorithm>

namespace qv {

namespace {


std::vector<Item> itemsOf(const std::vector<Json>& rows) {
    std::vector<Item> items;
    items.reserve(rows.size());
    for (const Json& row : rows) items.push_back(Item::fromJson(row));
    return items;
}

std::optional<Item> firstItem(const std::optional<Json>& row) {
    if (!row) return std::nullopt;
    return Item::fromJson(*row);
}

std::vector<LineItem> linesOf(const std::vector<Json>& rows) {
    std::vector<LineItem> lines;
    lines.reserve(rows.size());
    for (const Json& row : rows) lines.push_back(LineItem::fromJson(row));
    return lines;
}

const char* const kItemById = "SELECT * FROM item WHERE item_id = ? AND company_id = ? LIMIT 1";
const char* const kLinesOfDoc =
    "SELECT * FROM line_item WHERE doc_id = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0";

std::string like(const char* column) { return std::string(column) + " LIKE ?" + LikePattern::kEscapeClause; }

// The condition of the item list: live items of the company, narrowed by a non-blank search.
struct ItemListFilter {
    std::string sql;
    Json args;
};

ItemListFilter itemListFilter(const std::string& companyId, const std::string& search) {
    ItemListFilter filter{"company_id = ? AND is_deleted = 0", Json::array({companyId})};
    if (!TextUtil::isBlank(search)) {
        filter.sql += " AND (" + like("item_name") + " OR " + like("item_code") + " OR " + like("item_location") +
                      " OR " + like("item_hsn") + " OR " + like("category") + ")";
        const std::string pattern = LikePattern::contains(search);
        for (int i = 0; i < 5; ++i) filter.args.push_back(pattern);
    }
    return filter;
}

std::int64_t countListedItems(const ItemListFilter& filter) {
    const auto count = AppDatabase::shared().queryOne("SELECT COUNT(*) AS total FROM item WHERE " + filter.sql, filter.args);
    return count ? (*count)["total"].get<std::int64_t>() : 0;
}

// Sets is_deleted on one item, as a soft delete or a restore.
std::int64_t setItemDeleted(const std::string& itemId, const std::string& companyId, int isDeleted) {
    return DbWrite::run(companyId, [&] {
        return AppDatabase::shared().execute(
            "UPDATE item SET is_deleted = ?, updated_at = ?, sync_version = sync_version + 1, device_id = ? "
            "WHERE item_id = ? AND company_id = ?",
            Json::array({isDeleted, Clock::now(), DeviceContext::deviceId(), itemId, companyId}));
    });
}

struct MovementKind {
    int sign;
    bool atPurchasePrice;  // otherwise at the moving average
};

std::optional<MovementKind> movementKindOf(const std::string& docType) {
    using TT = TransactionType;
    // Challans move goods under their supply type ("INWARD", "OUTWARD"), which is no voucher type.
    if (docType == TT(TT::purchase).code()) return MovementKind{1, true};
    if (docType == TT(TT::debitNote).code()) return MovementKind{-1, true};
    if (docType == TT(TT::creditNote).code() || docType == "INWARD") return MovementKind{1, false};
    if (docType == TT(TT::sale).code() || docType == "OUTWARD") return MovementKind{-1, false};
    return std::nullopt;
}

// A line counted in packs becomes base units; any other unit is taken as base units already.
Decimal baseQuantity(const LineItem& line, const Item& item) {
    if (line.unit == item.baseUnit.value_or("")) return line.quantity;
    const auto unit = UnitUQCHelper::tryFromLabel(line.unit);
    const auto& packs = Constant::packUnits();
    if (unit && std::find(packs.begin(), packs.end(), *unit) != packs.end()) {
        return line.quantity * Decimal::fromInt(item.packSize);
    }
    return line.quantity;
}

}  // namespace

ItemRepo::ItemPage ItemRepo::fetchItems(const std::string& companyId, std::int64_t offset,
                                        const std::string& search) {
    const ItemListFilter filter = itemListFilter(companyId, search);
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
                                             const std::optional<NameKey>& key, KeySide side) {
    const ItemListFilter filter = itemListFilter(companyId, search);
    const bool backwards = side == KeySide::before;
    std::string sql = "SELECT * FROM item WHERE " + filter.sql;
    Json args = filter.args;
    if (key) {
        sql += side == KeySide::from ? " AND (item_name, item_id) >= (?, ?)"
                                     : (backwards ? " AND (item_name, item_id) < (?, ?)" : " AND (item_name, item_id) > (?, ?)");
        args.push_back(key->name);
        args.push_back(key->id);
    }
    sql += backwards ? " ORDER BY item_name DESC, item_id DESC LIMIT ?" : " ORDER BY item_name, item_id LIMIT ?";
    args.push_back(kPageSize);

    ItemPage page;
    page.rows = itemsOf(AppDatabase::shared().query(sql, args));
    if (backwards) std::reverse(page.rows.begin(), page.rows.end());
    page.total = countListedItems(filter);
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
        placeholders += placeholders.empty() ? "?" : ", ?";
        args.push_back(id);
    }
    args.push_back(companyId);
    return itemsOf(
        AppDatabase::shared().query("SELECT * FROM item WHERE item_id IN (" + placeholders + ") AND company_id = ?", args));
}

std::vector<Item> ItemRepo::getItemByName(const std::string& text, const std::string& companyId) {
    const std::string pattern = LikePattern::contains(text);
    return itemsOf(AppDatabase::shared().query("SELECT * FROM item WHERE (" + like("item_name") + " OR " + like("item_code") +
                                      " ) AND company_id = ? AND is_deleted = 0",
                                  Json::array({pattern, pattern, companyId})));
}

std::optional<Item> ItemRepo::getItemByItemNameCode(const std::string& name, const std::string& code,
                                                    const std::string& companyId) {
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

std::vector<std::string> ItemRepo::getCategories(const std::string& categoryType, const std::string& companyId) {
    std::vector<std::string> names;
    for (const Json& row : AppDatabase::shared().query("SELECT category_name FROM category WHERE category_type = ?  AND "
                                          "company_id = ? AND is_deleted = 0 ORDER BY category_name ASC",
                                          Json::array({categoryType, companyId}))) {
        names.push_back(row["category_name"].get<std::string>());
    }
    return names;
}

std::string ItemRepo::getCategoryByName(const std::string& name, const std::string& categoryType,
                                        const std::string& companyId) {
    const auto row = AppDatabase::shared().queryOne(
        "SELECT category_name FROM category WHERE LOWER(category_name) = ? AND category_type = ? AND company_id = ? "
        "LIMIT 1",
        Json::array({TextUtil::toLower(name), categoryType, companyId}));
    return row ? (*row)["category_name"].get<std::string>() : std::string();
}

std::vector<LineItem> ItemRepo::getLineItems(const std::string& docId, const std::string& docType,
                                             const std::string& companyId) {
    return linesOf(AppDatabase::shared().query(kLinesOfDoc, Json::array({docId, docType, companyId})));
}

std::vector<LineItem> ItemRepo::getLineItemsByTxn(Txn& txn, const std::string& docId, const std::string& docType,
                                                  const std::string& companyId) {
    return linesOf(txn.query(kLinesOfDoc, Json::array({docId, docType, companyId})));
}

void ItemRepo::insertProduct(const Item& item, const std::string& fyId, const std::string& voucherNo) {
    DbWrite::run(item.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            txn.insert("item", item.toJson());
            if (item.openingStock <= Decimal{}) return;
            const auto earlier = txn.queryOne(
                "SELECT 1 AS found FROM stock_transaction WHERE item_id = ? AND company_id = ? AND doc_type = 'STOCK' "
                "LIMIT 1",
                Json::array({item.itemId, item.companyId}));
            if (earlier) return;
            const std::int64_t now = Clock::now();
            const std::int64_t amount = StockBooking::openingMovement(txn, item, now);
            if (amount > 0) StockBooking::openingVoucher(txn, item, fyId, voucherNo, amount, now);
        });
    });
}

void ItemRepo::insertNewItem(const Item& item) {
    const std::string fyId = ReportRepo::getOpenFinancialYear(item.companyId);
    const std::string voucherNo =
        MiscApi::instance().generateVoucherNumber(item.companyId, Clock::now(), TransactionType::openingBalance);
    insertProduct(item, fyId, voucherNo);
}

std::int64_t ItemRepo::update(const Item& item, const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        Json values = item.toJson();
        values["sync_version"] = item.syncVersion + 1;
        values["device_id"] = DeviceContext::deviceId();
        return AppDatabase::shared().update("item", values, "item_id = ? AND company_id = ?", Json::array({item.itemId, companyId}));
    });
}

std::int64_t ItemRepo::deleteItem(const std::string& itemId, const std::string& companyId) {
    return setItemDeleted(itemId, companyId, 1);
}

void ItemRepo::activateItem(const std::string& itemId, const std::string& companyId) {
    setItemDeleted(itemId, companyId, 0);
}

std::int64_t ItemRepo::insertCategory(const std::string& name, const std::string& categoryType, bool isExpense,
                                      const std::string& companyId) {
    return DbWrite::run(companyId, [&] {
        return AppDatabase::shared().inTransaction([&](Txn& txn) {
            const std::int64_t now = Clock::now();
            const std::string deviceId = DeviceContext::deviceId();
            if (isExpense) {
                txn.insert("account", Json{{"account_id", Uuid::v4()},
                                           {"account_name", name},
                                           {"account_type", "Expense"},
                                           {"account_code", CommonUtil::normalizeCode(name)},
                                           {"created_at", now},
                                           {"updated_at", now},
                                           {"device_id", deviceId},
                                           {"company_id", companyId},
                                           {"is_system", 1},
                                           {"sync_version", 1}});
            }
            txn.insert("category", newCategoryRow(name, categoryType, companyId, deviceId, now));
            return txn.queryOne("SELECT last_insert_rowid() AS id")->at("id").get<std::int64_t>();
        });
    });
}

Json ItemRepo::newCategoryRow(const std::string& name, const std::string& categoryType, const std::string& companyId,
                              const std::string& deviceId, std::int64_t now) {
    return Json{{"category_id", Uuid::v4()}, {"category_name", name}, {"category_type", categoryType},
                {"company_id", companyId},   {"created_at", now},     {"updated_at", now},
                {"is_deleted", 0},           {"device_id", deviceId}, {"sync_version", 1}};
}

void ItemRepo::insertLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                               const std::vector<LineItem>& lines) {
    if (lines.empty()) throw AppError("Line items cannot be empty");
    for (const LineItem& line : lines) {
        // Every save writes the lines afresh as rows of this machine, even when they were loaded
        // from a document made elsewhere; sync pushes only this machine's rows.
        LineItem row = line.cloneForDocument(docId, docType);
        row.deviceId = DeviceContext::deviceId();
        row.syncVersion = 1;
        try {
            txn.insert("line_item", row.toJson());
        } catch (const std::exception& e) {
            throw AppError(std::string("Failed to insert line item: ") + e.what());
        }
    }
}

void ItemRepo::deleteLineItems(Txn& txn, const std::string& docId, const std::string& docType,
                               const std::string& companyId) {
    txn.execute(
        "UPDATE line_item SET is_deleted = 1, sync_version = sync_version + 1, updated_at = ?, device_id = ? "
        "WHERE doc_id = ? AND doc_type = ? AND company_id = ? AND is_deleted = 0",
        Json::array({Clock::now(), DeviceContext::deviceId(), docId, docType, companyId}));
}

std::int64_t ItemRepo::updateStockTransaction(Txn& txn, const std::vector<LineItem>& lines, const std::string& docType,
                                              const std::string& companyId, const std::string& reference) {
    const auto kind = movementKindOf(docType);
    if (!kind) return 0;
    std::int64_t written = 0;
    DbWrite::run(companyId, [&] {
        const std::int64_t now = Clock::now();
        for (const LineItem& line : lines) {
            if (line.itemId.empty() || line.quantity <= Decimal{}) continue;
            const auto item = getItemByIdTxn(txn, line.itemId, companyId);
            if (!item) continue;
            const Decimal quantity = baseQuantity(line, *item);
            if (quantity <= Decimal{}) continue;
            const Decimal signedQty = kind->sign < 0 ? -quantity : quantity;
            const std::int64_t rate = kind->atPurchasePrice ? item->purchasePrice
                                                            : StockLedger::movingAverageRate(txn, companyId, item->itemId);
            const std::int64_t amount = StockLedger::amountPaise(signedQty, rate);
            StockLedger::insertMovement(txn, {.itemId = item->itemId,
                                              .companyId = companyId,
                                              .qty = signedQty,
                                              .unitRatePaise = rate,
                                              .amountPaise = amount,
                                              .docType = docType,
                                              .refNo = reference,
                                              .docDate = now,
                                              .now = now});
            written += amount;
        }
    });
    return written;
}

Decimal ItemRepo::getAvailableStock(const std::string& itemId, const std::string& companyId) {
    return StockLedger::availableStock(AppDatabase::shared(), companyId, itemId);
}

std::map<std::string, Decimal> ItemRepo::loadItemStocks(const std::string& companyId) {
    return StockLedger::itemStocks(AppDatabase::shared(), companyId);
}

void ItemRepo::adjustStock(const Item& item, const Json& adjustment, const std::string& fyId) {
    const Decimal quantity = JsonRead::quantity(adjustment, "quantity");
    if (quantity.isZero()) throw AppError("Stock adjustment quantity cannot be zero");
    const bool increase = quantity > Decimal{};
    const std::int64_t rate = item.purchasePrice;
    const std::int64_t amount = StockLedger::amountPaise(increase ? quantity : -quantity, rate);
    const std::int64_t now = Clock::now();
    const std::int64_t date = JsonRead::date(adjustment, "doc_date");
    const TransactionType adjustmentType = TransactionType::stockAdjustment;

    DbWrite::run(item.companyId, [&] {
        AppDatabase::shared().inTransaction([&](Txn& txn) {
            StockLedger::insertMovement(txn, {.itemId = item.itemId,
                                              .companyId = item.companyId,
                                              .qty = quantity,
                                              .unitRatePaise = rate,
                                              .amountPaise = increase ? amount : -amount,
                                              .docType = std::string(adjustmentType.code()),
                                              .refNo = "Stock Adjustment",
                                              .docDate = date,
                                              .now = now});
            // Only a movement with a value gets a voucher, and only a voucher uses up a number.
            if (amount <= 0) return;
            const std::string voucherNo =
                MiscApi::instance().generateVoucherNumber(item.companyId, now, adjustmentType);
            StockBooking::adjustmentVoucher(txn, item.companyId, fyId, voucherNo, amount, increase, date);
        });
    });
}

void ItemRepo::addItemInbatch(const std::vector<std::vector<std::string>>& rows, const Company& company,
                              const std::string& deviceId, const std::string& fyId) {
    ItemBatchImport::run(rows, company, deviceId, fyId);
}

}  // namespace qv
