/*
 * Gives each posting test its own small set of books and the helpers to fill and read them.
 * SetUp() installs a fixed clock and a fake numbering service, seeds company, years and accounts,
 * and loads the account cache last, once the accounts exist. Tests then build items, lines and
 * invoices, store them and run the posting under test. legsOf() and headerOf() read back what was
 * written, with leg() building the expected value in the same shape. bookCounts() and
 * expectSoundBooks() check the books as a whole.
 */
#pragma once

#include "BooksInvariants.h"
#include "TestDatabase.h"
#include "base/DeviceContext.h"
#include "db/documents/DocumentLines.h"
#include "db/stock/StockBooking.h"
#include "support/FixedClock.h"
#include "db/ledger/AccountCacheService.h"
#include "support/FakeMiscApi.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/LineItem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Company "c1" with year "fy1" (April 2024 to March 2025) and an older year "fy0", every system
// account the postings book on (cached), a customer ledger account "acc-cust", a supplier ledger
// account "acc-sup", a fixed clock in June 2024, a fake numbering service and device "dev-1".
class PostingFixture : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1718000000000;       // 10 June 2024
    static constexpr std::int64_t kDocDate = 1717200000000;   // 1 June 2024
    static constexpr std::int64_t kFy1Start = 1711909800000;  // 1 April 2024 00:00 IST
    // Last millisecond of the year: kFy1Start plus 365 days, less one.
    static constexpr std::int64_t kFy1End = 1743445799999;
    // Each code also yields the account id, "acc-" + code, so tests can write "acc-BANK" without a
    // lookup.
    static inline const std::vector<std::string> kSystemCodes = {
        "CASH",      "BANK",         "SALE",           "GST_OUTPUT",   "GST_INPUT",
        "ROUND_OFF", "COGS",         "STOCK",          "CUST_ADVANCE", "SUP_ADVANCE",
        "SALE_ADJ",  "PURCHASE_ADJ", "OPENING_BAL_EQ", "STOCK_ADJ"};

    TestDatabase files;
    // The clock and the numbering service are members because install() is given their addresses;
    // they must outlive each use up to TearDown().
    FixedClock clock{kNow};
    FakeMiscApi misc;

    void SetUp() override {
        Clock::install(&clock);
        MiscApi::install(&misc);
        DeviceContext::setDeviceId("dev-1");
        files.seedCompany("c1");
        // Starts 366 days before fy1 and ends one millisecond before it, so the two years meet
        // without gap or overlap.
        files.seedYear("fy0", "c1", 1680287400000, kFy1Start - 1, "CLOSED");
        files.seedYear("fy1", "c1", kFy1Start, kFy1End);
        for (const auto& code : kSystemCodes) addAccount("acc-" + code, code, 1);
        // Party accounts have no code and are not system accounts; they are found by id.
        addAccount("acc-cust", "", 0);
        addAccount("acc-sup", "", 0, "Liability");
        // Must follow the addAccount() calls. An account added later is not part of this load.
        AccountCacheService::instance().load("c1");
    }

    void TearDown() override {
        // Both pointers lead to members that are destroyed right after this, so they are cleared
        // first.
        MiscApi::install(nullptr);
        Clock::install(nullptr);
    }

    Database& db() { return files.db(); }

    void addAccount(const std::string& id, const std::string& code, int isSystem,
                    const std::string& type = "Asset") {
        Json row{{"account_id", id},     {"company_id", "c1"},    {"account_name", id},
                 {"account_type", type}, {"is_system", isSystem}, {"created_at", 0},
                 {"updated_at", 0},      {"device_id", "dev"}};
        // The column is left out for party accounts rather than filled with an empty string, so
        // they do not share one code "".
        if (!code.empty()) row["account_code"] = code;
        db().insert("account", row);
    }

    // Removes a system account and reloads the cache without it.
    void dropAccount(const std::string& code) {
        db().execute("DELETE FROM account WHERE account_code = ?", Json::array({code}));
        // The cache would otherwise go on answering with the deleted account, and a test for a
        // missing account would see it found.
        AccountCacheService::instance().load("c1");
    }

    // An item with `opening` units in stock at `purchasePaise` each.
    Item storeItem(const std::string& name, std::int64_t purchasePaise,
                   const std::string& opening) {
        Item fields;
        fields.companyId = "c1";
        fields.itemName = name;
        fields.itemType = "Product";
        // The item code is derived from the name, as is the "OB-" text below, so items in one test
        // should have different names.
        fields.itemCode = "CODE-" + name;
        fields.baseUnit = std::string("Piece");
        fields.packUnit = std::string("Box");
        fields.packSize = 12;
        // Twice the purchase price, which lets a test tell cost from revenue: bought at 5000, sold
        // at 10000.
        fields.salePrice = purchasePaise * 2;
        fields.purchasePrice = purchasePaise;
        fields.gstCategory = "GST_18";
        fields.gstRate = 1800;
        fields.openingStock = Decimal::parseOrThrow(opening);
        // create() returns the item to work with. Tests must go on with the returned one, whose
        // itemId line() copies, and not with a set of fields of their own.
        Item item = Item::create(fields);
        StockBooking::insertProduct(item, "fy1", "OB-" + name);
        return item;
    }

    static LineItem line(const Item& item, const std::string& quantity) {
        LineItem fields;
        fields.companyId = "c1";
        fields.itemId = item.itemId;
        fields.itemName = item.itemName;
        fields.itemCode = item.itemCode;
        fields.quantity = Decimal::parseOrThrow(quantity);
        fields.unit = item.baseUnit.value_or("Piece");
        fields.originalUnit = item.baseUnit;
        // The line takes the item's sale price, so its value is quantity times twice the purchase
        // price given to storeItem().
        fields.unitPricePaise = item.salePrice;
        fields.discountType = "AMOUNT";
        fields.gstCategory = "GST_18";
        return LineItem::create(fields);
    }

    // A posted invoice of company c1 in year fy1 with the given amounts; payable is taxable + GST +
    // cess + round-off.
    static Invoice invoice(const std::string& docId, const std::string& number,
                           const std::string& docType, std::int64_t taxable, std::int64_t gst = 0,
                           std::int64_t roundOff = 0, std::int64_t date = kDocDate) {
        Invoice fields;
        fields.docId = docId;
        fields.companyId = "c1";
        fields.fyId = "fy1";
        fields.partyName = "Asha Traders";
        fields.partyMobile = "9800000000";
        fields.partyPincode = "110001";
        fields.partyState = "Delhi";
        fields.shipPartyName = "Asha Traders";
        fields.shipPartyMobile = "9800000000";
        fields.shipPartyPincode = "110001";
        fields.shipPartyState = "Delhi";
        fields.docNumber = number;
        fields.docType = docType;
        fields.docDate = date;
        fields.dueDate = date;
        fields.subtotalPaise = taxable;
        fields.taxableAmountPaise = taxable;
        fields.cgstPaise = gst / 2;
        // The second half takes the odd paisa, so the two always add up to `gst`: 181 splits into
        // 90 and 91.
        fields.sgstPaise = gst - gst / 2;
        fields.roundOffPaise = roundOff;
        fields.grandTotalPaise = taxable + gst;
        // Round-off counts in the payable amount but not in the grand total, and no cess is set.
        // Taxable 1000, GST 181 and round-off -1 give a grand total of 1181 and 1180 payable.
        fields.payableAmountPaise = taxable + gst + roundOff;
        // Just a field of the document: ledger rows appear only when a test runs a posting.
        fields.status = "POSTED";
        return Invoice::create(fields);
    }

    // Stores the invoice row and its lines as the editor does before posting.
    void storeInvoice(const Invoice& doc, const std::vector<LineItem>& lines = {}) {
        // Row and lines go in together, so a failure on the lines leaves no invoice without them.
        db().inTransaction([&](Txn& txn) {
            txn.insert("invoice", doc.toJson());
            if (!lines.empty()) DocumentLines::insertLineItems(txn, doc.docId, doc.docType, lines);
        });
    }

    // The legs of one voucher in written order: account_id, debit, credit, party, description, tax
    // code.
    std::vector<Json> legsOf(const std::string& voucherNo, const std::string& fyId = "fy1") {
        // The year is part of the filter because voucher numbers restart each year. Sorting by
        // rowid gives the order of insertion, and an unknown voucher gives an empty list.
        return db().query(
            "SELECT l.account_id, l.debit_paise, l.credit_paise, l.party_account_id, "
            "l.description, l.tax_code"
            " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
            " WHERE t.voucher_no = ? AND t.fy_id = ? ORDER BY l.rowid",
            Json::array({voucherNo, fyId}));
    }

    Json headerOf(const std::string& voucherNo, const std::string& fyId = "fy1") {
        auto row = db().queryOne("SELECT * FROM transactions WHERE voucher_no = ? AND fy_id = ?",
                                 Json::array({voucherNo, fyId}));
        // An unknown voucher gives a null Json instead of an exception.
        return row ? *row : Json();
    }

    std::int64_t count(const std::string& table) {
        // A table name cannot be bound as a parameter, so it is joined into the text; pass only
        // fixed names. COUNT(*) returns a row even for an empty table, so the result can be
        // dereferenced.
        return db().queryOne("SELECT COUNT(*) AS n FROM " + table)->at("n").get<std::int64_t>();
    }

    // Row counts of everything a posting writes, to show that a refused posting left nothing.
    std::vector<std::int64_t> bookCounts() {
        // Accounts are not counted, so a test may drop one between two calls and still compare the
        // results.
        return {count("transactions"), count("transaction_line"), count("stock_transaction")};
    }

    void expectSoundBooks() {
        EXPECT_THAT(BooksInvariants::violations(db(), "c1"), ::testing::IsEmpty());
    }

    // One leg as the tests spell it.
    static Json leg(const std::string& account, std::int64_t debit, std::int64_t credit,
                    const Json& party, const Json& description, const Json& taxCode = nullptr) {
        // The keys must match the columns legsOf() selects, since legs are compared as whole
        // objects; a column added there has to be added here too.
        return Json{{"account_id", account},      {"debit_paise", debit},
                    {"credit_paise", credit},     {"party_account_id", party},
                    {"description", description}, {"tax_code", taxCode}};
    }
};

}  // namespace qv::test
