/*
 * Gives stock tests a ready database with helpers to fill it and read it back. SetUp installs the
 * clock and the numbering fake, seeds the company, its year and its accounts, and then loads the
 * account cache. A test builds an item in memory with makeItem, or also books it with its opening
 * stock through storeItem, and reads the resulting rows with count, movements and voucherLegs.
 */
#pragma once

#include "base/DeviceContext.h"
#include "db/stock/StockBooking.h"
#include "domain/Item.h"
#include "support/FixedClock.h"
#include "db/ledger/AccountCacheService.h"
#include "support/FakeMiscApi.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {

// A company "c1" with an open year "fy1", the stock accounts loaded into the account cache, a fixed
// clock, a fake numbering service and device "dev-1".
class ItemFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1718000000000;  // June 2024
    TestDatabase files;
    FixedClock clock{kNow};
    FakeMiscApi misc;

    void SetUp() override {
        Clock::install(&clock);
        MiscApi::install(&misc);
        DeviceContext::setDeviceId("dev-1");
        files.seedCompany("c1");
        // The year runs exactly 365 days from 1 April 2024 00:00 IST, so kNow falls inside it.
        files.seedYear("fy1", "c1", 1711909800000, 1743445800000);
        addSystemAccount("acc-stock", "STOCK", "Asset");
        addSystemAccount("acc-obe", "OPENING_BAL_EQ", "Equity");
        addSystemAccount("acc-adj", "STOCK_ADJ", "Adjustment");
        // Loaded after the inserts, which go straight to the table; a cache loaded earlier would
        // not hold these accounts.
        AccountCacheService::instance().load("c1");
    }

    void TearDown() override {
        // Both fakes are members of the fixture, so the installed pointers must be cleared before
        // it is destroyed.
        MiscApi::install(nullptr);
        Clock::install(nullptr);
    }

    void addSystemAccount(const std::string& id, const std::string& code, const std::string& type) {
        files.db().insert("account", {{"account_id", id}, {"company_id", "c1"}, {"account_name", code},
                                      {"account_code", code}, {"account_type", type}, {"is_system", 1},
                                      {"created_at", 0}, {"updated_at", 0}, {"device_id", "dev"}});
    }

    // Builds the item through Item::create but stores nothing. The opening quantity is decimal
    // text, so a fraction never passes through a double.
    static Item makeItem(const std::string& name, std::int64_t purchasePaise = 0, const std::string& opening = "0") {
        Item fields;
        fields.companyId = "c1";
        fields.itemName = name;
        fields.itemType = "Product";
        fields.itemCode = "CODE-" + name;
        fields.baseUnit = "Piece";
        fields.packUnit = "Box";
        fields.packSize = 12;
        fields.salePrice = 1000;
        fields.purchasePrice = purchasePaise;
        fields.gstCategory = "GST_18";
        fields.gstRate = 1800;
        fields.openingStock = Decimal::parseOrThrow(opening);
        return Item::create(fields);
    }

    Item storeItem(const std::string& name, std::int64_t purchasePaise = 0, const std::string& opening = "0") {
        Item item = makeItem(name, purchasePaise, opening);
        // Numbered apart from the fake server's, which the tests watch.
        StockBooking::insertProduct(item, "fy1", VoucherRange::formatNumber("OB", 9000 + ++storedItems_));
        return item;
    }

    // Incremented before use: the first stored item gets OB/9001, the next OB/9002. Each test has
    // its own fixture, so it starts at 0 again.
    int storedItems_ = 0;

    std::int64_t count(const std::string& table) {
        return files.db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }

    std::vector<Json> movements(const std::string& itemId) {
        return files.db().query(
            "SELECT qty, unit_rate_paise, unit_amount_paise, doc_type, ref_no FROM stock_transaction WHERE item_id = ? "
            "ORDER BY rowid",
            Json::array({itemId}));
    }

    // Each voucher with its legs: voucher_no, transaction_type, account_id, debit_paise, credit_paise,
    // description of the leg, debit leg first.
    std::vector<Json> voucherLegs() {
        // The inner join leaves out a voucher that has no legs.
        return files.db().query(
            "SELECT t.voucher_no, t.transaction_type, t.fy_id, l.account_id, l.debit_paise, l.credit_paise, "
            "l.description, l.party_account_id FROM transactions t JOIN transaction_line l "
            "ON l.transaction_id = t.transaction_id ORDER BY t.voucher_no, l.debit_paise DESC");
    }
};

}  // namespace qv::test
