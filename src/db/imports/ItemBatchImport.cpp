/*
 * Imports one piece of an item workbook in a single transaction, creating items with their
 * categories, opening stock and opening vouchers. `run` first counts the rows with opening stock
 * and reserves that many voucher numbers. Inside the transaction `PieceState` loads the names and
 * codes to check against, then each row in turn is checked and built by `buildItem`, written by
 * `storeItem` and, if it has stock, booked. The state grows as rows pass, so later rows are
 * checked against earlier ones. A row that fails its checks ends the import with a `BatchRowError`
 * carrying its position.
 */
#include "db/imports/ItemBatchImport.h"

#include "base/AppError.h"
#include "base/Clock.h"
#include "base/Decimal.h"
#include "db/imports/BatchRowError.h"
#include "db/AppDatabase.h"
#include "db/DbWrite.h"
#include "db/masters/CategoryRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "db/Txn.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/Company.h"
#include "domain/GstRate.h"
#include "domain/Item.h"
#include "domain/TextUtil.h"
#include "domain/TransactionType.h"
#include "domain/UnitUQC.h"
#include "domain/Validation.h"

#include <map>
#include <regex>
#include <set>

namespace qv {

namespace {

using Row = std::vector<std::string>;

// The order is the column order of the sheet, because `cell` uses the value as an index. `kName`
// is 0 and `kOpeningStock` is 14; inserting or moving an entry shifts what is read from every row.
enum Column {
    kName, kType, kBaseUnit, kPackUnit, kPackSize, kCategory, kHsn, kCode, kLocation,
    kSalePrice, kPurchasePrice, kDiscountType, kDiscount, kGst, kOpeningStock, kMinStock
};

std::string cell(const Row& row, Column column) {
    const auto pos = static_cast<std::size_t>(column);
    // A row may be shorter than the sheet is wide; a missing cell reads as empty, just like a
    // blank one.
    return pos < row.size() ? std::string(TextUtil::trim(row[pos])) : std::string();
}

Decimal decimalOrZero(const std::string& text) { return Decimal::parse(text).value_or(Decimal{}); }

std::int64_t packSizeOf(const std::string& text) {
    // Eighteen digits at most always fit in 64 bits, so `stoll` cannot overflow. "12" gives 12,
    // while an empty cell or "1.5" falls back to 1.
    static const std::regex digits("[0-9]{1,18}");
    return std::regex_match(text, digits) ? std::stoll(text) : 1;
}

// Rupees with at most two decimals; nothing for any other text.
std::optional<std::int64_t> pricePaise(const std::string& text) {
    // Accepts "12", "12.", "12.5" and ".75"; refuses "-5", "1,200", "12.345" and an empty cell.
    static const std::regex rupees(R"(([0-9]+(\.[0-9]{0,2})?|\.[0-9]{1,2}))");
    if (!std::regex_match(text, rupees)) return std::nullopt;
    return CommonUtil::rupeesToPaise(text);
}

// A percent that may carry decimals (0.25); an empty cell is nil-rated.
std::optional<GstRate> gstRateOf(const std::string& text) {
    if (text.empty()) return GstRate::fromRate(0);
    const auto percent = Decimal::parse(text);
    if (!percent) return std::nullopt;
    try {
        // The rate is held in hundredths of a percent: 0.25 becomes 25, while 0.125 would become
        // 12.5 and is refused for the fraction left over.
        const Decimal hundredths = *percent * Decimal::fromInt(100);
        if (hundredths.scale() != 0) return std::nullopt;
        return GstRate::fromRate(hundredths.toInt64());
    } catch (const AppError&) {
        // A rate that `fromRate` or the conversion refuses becomes an empty result, so the caller
        // can report it with the item's name.
        return std::nullopt;
    }
}

bool hasOpeningStock(const Row& row) {
    // Has to read the cell as `buildItem` does, because `run` reserves voucher numbers by this
    // count before any item is built.
    return row.size() > static_cast<std::size_t>(kOpeningStock) && decimalOrZero(cell(row, kOpeningStock)) > Decimal{};
}

struct DeletedItem {
    std::string itemId;
    std::int64_t syncVersion = 0;
    std::int64_t createdAt = 0;
};

// What the piece is checked against: the company's live names and codes and every category name
// (lower-cased), the rows met so far, and the soft-deleted items a row may bring back.
class PieceState {
public:
    // Loaded once per piece. Names and codes accepted afterwards are tracked in the sets, so no
    // row needs a query of its own for these checks.
    PieceState(Txn& txn, const std::string& companyId) {
        for (const Json& r : txn.query("SELECT item_name, item_code FROM item WHERE company_id=? AND is_deleted=0",
                                       Json::array({companyId}))) {
            liveNames_.insert(TextUtil::toLower(r["item_name"].get<std::string>()));
            liveCodes_.insert(TextUtil::toLower(r["item_code"].get<std::string>()));
        }
        for (const Json& r : txn.query("SELECT category_name FROM category WHERE company_id=?",
                                       Json::array({companyId}))) {
            categories_.insert(TextUtil::toLower(r["category_name"].get<std::string>()));
        }
        for (const Json& r : txn.query(
                 "SELECT item_id, item_name, sync_version, created_at FROM item WHERE company_id=? AND is_deleted=1",
                 Json::array({companyId}))) {
            deleted_[r["item_name"].get<std::string>()] = {r["item_id"].get<std::string>(),
                                                            r["sync_version"].get<std::int64_t>(),
                                                            r["created_at"].get<std::int64_t>()};
        }
    }

    void checkName(const std::string& name) {
        const std::string key = TextUtil::toLower(name);
        // The sheet is checked before the company because an accepted name joins both sets. With
        // "Pen" followed by "pen", the other order would report the second as already available
        // instead of as a duplicate in the sheet.
        if (sheetNames_.count(key)) throw AppError("Duplicate Item Name '" + name + "' found in Sheet");
        if (liveNames_.count(key)) throw AppError("Item Name '" + name + "' Already Available");
        sheetNames_.insert(key);
        liveNames_.insert(key);
    }

    void checkCode(const std::string& code) {
        const std::string key = TextUtil::toLower(code);
        if (sheetCodes_.count(key)) throw AppError("Duplicate Item Code '" + code + "' found in Sheet");
        if (liveCodes_.count(key)) throw AppError("Item Code '" + code + "' Already Available");
        sheetCodes_.insert(key);
        liveCodes_.insert(key);
    }

    // True the first time the piece names a category the company does not have.
    bool isNewCategory(const std::string& name) { return categories_.insert(TextUtil::toLower(name)).second; }

    std::optional<DeletedItem> takeDeleted(const std::string& name) {
        auto it = deleted_.find(name);
        if (it == deleted_.end()) return std::nullopt;
        DeletedItem found = it->second;
        // Taken out of the map, so one deleted item cannot be handed to two rows.
        deleted_.erase(it);
        return found;
    }

private:
    std::set<std::string> liveNames_, liveCodes_, categories_, sheetNames_, sheetCodes_;
    std::map<std::string, DeletedItem> deleted_;  // by exact name, as the unique key compares
};

// Runs the row checks in their fixed order and builds the item; the first failure ends the piece.
Item buildItem(const Row& row, PieceState& state, Txn& txn, const std::string& companyId,
               const std::string& deviceId, std::int64_t now) {
    const std::string name = cell(row, kName);
    if (name.empty()) throw AppError("Item Name cannot be empty");
    state.checkName(name);
    const std::string type = cell(row, kType) == "Service" ? "Service" : "Product";

    std::string code = cell(row, kCode);
    // A generated code goes through the same check as a typed one, and so is also recorded against
    // later rows.
    if (code.empty()) code = CommonUtil::generateCode(15);
    state.checkCode(code);
    const std::string category = cell(row, kCategory);
    // The empty test comes first, so a blank category is neither recorded nor inserted. The
    // category is written at once, and later rows naming it in any letter case find it in the set.
    if (!category.empty() && state.isNewCategory(category)) {
        txn.insert("category", CategoryRepo::newCategoryRow(category, "ITEM", companyId, deviceId, now));
    }

    const auto gst = gstRateOf(cell(row, kGst));
    if (!gst) throw AppError("Invalid GST Rate for Item " + name);
    const std::string baseUnit = cell(row, kBaseUnit);
    if (baseUnit.empty()) throw AppError("Base Unit is Mandatory for " + name);
    std::string packUnit = cell(row, kPackUnit);
    // Filled in before the comparison below, so a row without a pack unit passes it with the base
    // unit on both sides.
    if (packUnit.empty()) packUnit = baseUnit;
    if (UnitUQC::fromLabel(packUnit).category() != UnitUQC::fromLabel(baseUnit).category()) {
        throw AppError("Pack unit must belong to same unit category " + name);
    }
    const auto sale = pricePaise(cell(row, kSalePrice));
    if (!sale || *sale <= 0) throw AppError("Sale Price must be greater than 0  for Item " + name);
    const auto purchase = pricePaise(cell(row, kPurchasePrice));
    if (!purchase || *purchase <= 0) throw AppError("Purchase Price must be greater than 0 for Item " + name);
    const std::string hsn = cell(row, kHsn);
    if (!hsn.empty() && !Validation::isHsnCode(hsn)) {
        throw AppError(std::string(type == "Service" ? "SAC" : "HSN") + " must be 4, 6 or 8 digits for Item " + name);
    }

    const std::string discountType = cell(row, kDiscountType);
    const std::int64_t discount = CommonUtil::rupeesToPaise(cell(row, kDiscount));
    const Decimal openingStock = decimalOrZero(cell(row, kOpeningStock));
    const Decimal minStock = decimalOrZero(cell(row, kMinStock));
    // Checked besides the price and the quantity because each can be within its limit while their
    // product is not. Ten units at 250.00 rupees come to 2,500.00 rupees.
    const std::int64_t stockValue = StockLedger::amountPaise(openingStock, *purchase);
    if (!AmountLimit::allowsPaise(*sale) || !AmountLimit::allowsPaise(*purchase) ||
        !AmountLimit::allowsPaise(discount) || !AmountLimit::allowsPaise(stockValue)) {
        throw AppError(std::string(AmountLimit::kAmountTooLarge) + " for Item " + name);
    }
    if (!AmountLimit::allowsQuantity(openingStock) || !AmountLimit::allowsQuantity(minStock)) {
        throw AppError(std::string(AmountLimit::kQuantityTooLarge) + " for Item " + name);
    }
    Item fields;
    fields.companyId = companyId;
    fields.itemName = name;
    fields.itemType = type;
    fields.itemCode = code;
    fields.itemHSN = hsn;
    fields.itemLocation = cell(row, kLocation);
    fields.packUnit = packUnit;
    fields.packSize = packSizeOf(cell(row, kPackSize));
    fields.baseUnit = baseUnit;
    fields.category = category;
    fields.salePrice = *sale;
    fields.purchasePrice = *purchase;
    // Any text other than exactly "AMOUNT", an empty cell included, is taken as a percentage.
    fields.discountType = discountType == "AMOUNT" ? "AMOUNT" : "PERCENT";
    fields.discountValue = discount;
    fields.gstRate = gst->rate();
    fields.gstCategory = std::string(gst->code());
    fields.openingStock = openingStock;
    fields.minStock = minStock;
    fields.additionalFields = "[]";
    fields.deviceId = deviceId;
    return Item::create(std::move(fields));
}

// A row named exactly like a soft-deleted item takes that row over (same id, live again, next
// version) instead of replacing it, so the lines and movements that name the old id stay valid.
void storeItem(Txn& txn, Item& item, PieceState& state) {
    // Compares the exact name, though `checkName` ignores case: a row "pen" does not take over a
    // deleted "Pen" but is inserted as a new item.
    const auto deleted = state.takeDeleted(item.itemName);
    if (!deleted) {
        txn.insert("item", item.toJson());
        return;
    }
    item.itemId = deleted->itemId;
    item.createdAt = deleted->createdAt;
    // One above the version the deleted row holds: an item deleted at version 4 comes back at
    // version 5.
    item.syncVersion = deleted->syncVersion + 1;
    txn.update("item", item.toJson(), "item_id = ?", Json::array({item.itemId}));
}

}  // namespace

void ItemBatchImport::run(const std::vector<Row>& rows, const Company& company, const std::string& deviceId,
                          const std::string& fyId) {
    const std::string& companyId = company.companyId;
    int needed = 0;
    // This count is an upper bound on the vouchers. If three rows have stock but one comes to an
    // amount below 1, three numbers are reserved and two are used.
    for (const Row& row : rows) needed += hasOpeningStock(row) ? 1 : 0;
    std::int64_t nextNumber = 0;
    std::string prefix;
    if (needed >= 1) {
        const VoucherRange range =
            MiscApi::instance().reserveVoucherNumbersOf(companyId, needed, Clock::now(), TransactionType::openingBalance);
        nextNumber = range.start;
        prefix = range.prefix;
    }

    DbWrite::run(companyId, [&] {
        AppDatabase::instance().database().inTransaction([&](Txn& txn) {
            PieceState state(txn, companyId);
            // One moment for the whole piece, shared by its categories, movements and vouchers.
            const std::int64_t now = Clock::now();
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Row& row = rows[i];
                Item item = [&] {
                    try {
                        return buildItem(row, state, txn, companyId, deviceId, now);
                    } catch (const AppError& error) {
                        // Only the row's checks are wrapped, to add where the row stands: the
                        // third row reports 2. Thrown out of the transaction's body, it stops the
                        // rows after it as well.
                        throw BatchRowError(error.what(), i);
                    }
                }();
                // Must come before the booking: for a row that takes over a deleted item, this
                // call puts the old id into `item`, and the movement and voucher are made from
                // that.
                storeItem(txn, item, state);
                if (item.openingStock <= Decimal{}) continue;
                const std::int64_t amount = StockBooking::openingMovement(txn, item, now);
                if (amount >= 1) {
                    // The number advances only when a voucher is made, so the vouchers of a piece
                    // run without gaps: from a start of 41, two vouchers take 41 and 42, even with
                    // a row between them that needs none.
                    StockBooking::openingVoucher(txn, item, fyId, VoucherRange::formatNumber(prefix, nextNumber++),
                                                 amount, now);
                }
            }
        });
    });
}

}  // namespace qv
