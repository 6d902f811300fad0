#include "db/registers/StockSummaryRepo.h"

#include "base/Decimal.h"
#include "db/AppDatabase.h"
#include "domain/CheckedMoney.h"

#include <map>
#include <set>

namespace qv {

namespace {

struct ItemStock {
    Decimal opening;
    Decimal adjusted;
    Decimal inward;
    Decimal outward;
    Decimal closing;
    std::int64_t value = 0;
    std::int64_t rate = 0;
    std::int64_t rateDate = 0;
    bool hasRate = false;
};

const std::set<std::string> kInward = {"PURCHASE", "CREDIT_NOTE", "INWARD"};
const std::set<std::string> kOutward = {"SALE", "DEBIT_NOTE", "OUTWARD"};

Database& stockDb() { return AppDatabase::instance().database(); }

std::string textOr(const Json& value, const std::string& fallback = {}) {
    return value.is_string() ? value.get<std::string>() : fallback;
}

// Adds one group of equal movements (same item, kind and quantity text) to the item's totals.
// Quantity texts that do not read count as 0. Inward and outward are net of the opposite movements
// a challan saved again or deleted writes under the same kind: goods that went out and came back
// by such a reversal moved nowhere, and closing stays opening + inward - outward + adjustment.
void addGroup(const Json& group, ItemStock& stock) {
    const Decimal qty = Decimal::parse(textOr(group.at("qty"))).value_or(Decimal{}) *
                        Decimal::fromInt(group.at("movements").get<std::int64_t>());
    const std::string kind = textOr(group.at("doc_type"));
    if (kind == "STOCK") stock.opening += qty;
    if (kind == "STOCK_ADJ") stock.adjusted += qty;
    if (kInward.count(kind)) stock.inward += qty;
    if (kOutward.count(kind)) stock.outward -= qty;
    stock.closing += qty;
    stock.value = CheckedMoney::add(stock.value, CheckedMoney::paiseOf(group.at("amount")));
    const std::int64_t date = group.at("last_date").get<std::int64_t>();
    if (!stock.hasRate || date > stock.rateDate) {
        stock.rate = group.at("rate").is_number() ? group.at("rate").get<std::int64_t>() : 0;
        stock.rateDate = date;
        stock.hasRate = true;
    }
}

// The live movements of the listed items, grouped by kind and quantity text so that few rows travel
// and each quantity is parsed once.
std::map<std::string, ItemStock> movementsOf(const std::string& companyId, const std::vector<Json>& items,
                                             bool allItems) {
    std::map<std::string, ItemStock> stock;
    if (items.empty()) return stock;
    Json params = Json::array({companyId});
    std::string filter;
    if (!allItems) {
        filter = " AND item_id IN (";
        for (std::size_t i = 0; i < items.size(); ++i) {
            filter += i ? ", ?" : "?";
            params.push_back(items[i].at("item_id"));
        }
        filter += ")";
    }
    // SQLite gives the bare rate column from the row holding MAX(doc_date): the group's latest.
    const std::vector<Json> groups = stockDb().query(
        "SELECT item_id, doc_type, qty, COUNT(*) AS movements, SUM(unit_amount_paise) AS amount,"
        " MAX(doc_date) AS last_date, unit_rate_paise AS rate FROM stock_transaction WHERE company_id = ?"
        " AND is_deleted = 0" + filter +
            " GROUP BY item_id, doc_type, qty",
        params);
    for (const Json& group : groups) addGroup(group, stock[group.at("item_id").get<std::string>()]);
    return stock;
}

Json stockRow(const Json& item, const ItemStock& stock) {
    return {{"item_id", item.at("item_id")},
            {"itemName", item.at("item_name")},
            {"hsn", item.at("item_hsn")},
            {"unit", item.at("base_unit")},
            {"category", item.at("category")},
            {"openingQty", stock.opening.toString()},
            {"adjQty", stock.adjusted.toString()},
            {"purchasedQty", stock.inward.toString()},
            {"soldQty", stock.outward.toString()},
            {"closingQty", stock.closing.toString()},
            {"rate", stock.rate},
            {"stockValue", stock.value}};
}

}  // namespace

std::vector<Json> StockSummaryRepo::getRows(const std::string& companyId, std::optional<int> pageSize,
                                            const std::optional<NamePageKey>& after) {
    std::string sql = "SELECT item_id, item_name, item_hsn, base_unit, category FROM item WHERE company_id = ?";
    Json params = Json::array({companyId});
    if (after) {
        sql += " AND (item_name, item_id) > (?, ?)";
        params.insert(params.end(), {after->name, after->id});
    }
    sql += " ORDER BY item_name, item_id";
    if (pageSize) {
        sql += " LIMIT ?";
        params.push_back(*pageSize);
    }
    const std::vector<Json> items = stockDb().query(sql, params);
    const std::map<std::string, ItemStock> stock = movementsOf(companyId, items, !pageSize);
    std::vector<Json> rows;
    rows.reserve(items.size());
    for (const Json& item : items) {
        auto found = stock.find(item.at("item_id").get<std::string>());
        rows.push_back(stockRow(item, found != stock.end() ? found->second : ItemStock{}));
    }
    return rows;
}

}  // namespace qv
