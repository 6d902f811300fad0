/*
 * Sets up items, orders and queries for the order tests, so that a test can act through the editor
 * and then check what was stored. Orders go through an OrderEditor: enter fills its row, saveOrder
 * stores it, and storedOrder reads the row back by its number. The query helpers read vouchers,
 * advances and ledger balances from the database and do not change it. All helpers share the
 * company "c1" and the year "fy1", and expectParties compares the books with an AdvanceReplay that
 * the test has fed with the same actions.
 */
#pragma once

#include "services/documents/EditorFixture.h"
#include "db/documents/DocumentLines.h"
#include "db/ledger/TransactionRepo.h"
#include "db/stock/StockBooking.h"
#include "services/orders/AdvanceReplay.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderEditor.h"

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

// The editor fixture with orders taken as a shopkeeper takes them: a stocked item sold by the
// piece and by the box of ten, and helpers that enter lines and save through the order editor.
class OrderFixture : public EditorFixture {
protected:
    Item pens;  // 1000 Piece at 10.00, boxes of 10, 18 % GST

    // The base fixture goes first, as stocking the pens already writes an item and its opening
    // stock to the database.
    void SetUp() override {
        EditorFixture::SetUp();
        pens = stockItem("Pens", 1000, "Box", 10, "AMOUNT", 1800, "1000");
    }

    // Creates an item and books its opening stock. Prices are in paise, rates in hundredths of a
    // percent, and the opening stock is text that must parse as a decimal. Names should differ
    // within a test, because the item code and the opening stock reference are both built from the
    // name.
    Item stockItem(const std::string& name, std::int64_t salePaise, const std::string& packUnit, std::int64_t packSize,
                   const std::string& discountType, std::int64_t gstRate, const std::string& opening,
                   std::int64_t cessRate = 0) {
        Item fields;
        fields.companyId = "c1";
        fields.itemName = name;
        fields.itemType = "Product";
        fields.itemCode = "CODE-" + name;
        fields.baseUnit = std::string("Piece");
        // An empty pack unit leaves the field unset, while the pack size is stored either way.
        if (!packUnit.empty()) fields.packUnit = packUnit;
        fields.packSize = packSize;
        fields.salePrice = salePaise;
        fields.purchasePrice = salePaise / 2;
        // The category takes the whole percent, so 1800 gives "GST_18".
        fields.gstCategory = "GST_" + std::to_string(gstRate / 100);
        fields.gstRate = gstRate;
        fields.cessRate = cessRate;
        fields.discountType = discountType;
        fields.openingStock = Decimal::parseOrThrow(opening);
        Item item = Item::create(fields);
        StockBooking::insertProduct(item, "fy1", "OB-" + name);
        return item;
    }

    // An unsaved order in create mode. Both dates are fixed to kDocDate, so results do not depend
    // on the day the tests run.
    OrderEditor newOrder(const std::string& type = "SALE_ORDER") {
        OrderEditor state(company, std::nullopt, type, false, ScreenMode::create);
        state.core().docDate = kDocDate;
        state.core().dueDate = kDocDate;
        state.load();
        return state;
    }

    // Opens the order exactly as passed in, without reading it again. A test can therefore hand
    // over an outdated copy to act as a stale screen, or wrap the argument in storedOrder to get
    // the current one.
    OrderEditor reopen(const Order& order, ScreenMode mode = ScreenMode::edit) {
        OrderEditor state(company, order, order.orderType, mode == ScreenMode::view, mode);
        state.load();
        return state;
    }

    // The item is picked first and the typed values are written over its row afterwards. Every
    // question is answered yes, so an entry that fails was refused outright.
    static EditorOutcome enter(OrderEditor& state, const Item& item, const std::string& quantity,
                               const std::string& rate = "", const std::string& discount = "") {
        state.core().pickItem(item);
        state.core().row.qty = quantity;
        if (!rate.empty()) state.core().row.rate = rate;
        if (!discount.empty()) state.core().row.discount = discount;
        return state.addOrUpdateItem([](const std::string&, const std::string&) { return true; });
    }

    // A saved order of `quantity` pens to `party` with `advance` (rupee text), as stored.
    Order savedOrder(const Party& party, const std::string& quantity, const std::string& advance,
                     const std::string& type = "SALE_ORDER") {
        auto state = newOrder(type);
        state.core().bindBillParty(party);
        // EXPECT is used because ASSERT macros cannot be used in a function that returns a value.
        // A failure here is recorded and the helper still runs to its end.
        EXPECT_TRUE(enter(state, pens, quantity).done);
        state.core().received = advance;
        const EditorOutcome saved = state.saveOrder();
        EXPECT_TRUE(saved.done) << saved.error;
        return storedOrder(state.orderNumber);
    }

    // Converts the order as the list's menu does, the minimum-stock question answered `answer`.
    SaveResult convert(const Order& order, bool answer = true) {
        return OrderConversion::run(company, order, [answer](const std::string&, const std::string&) { return answer; });
    }

    // A missing order is recorded as a failure and an empty Order comes back, so the test goes on
    // with default values instead of reading an absent row.
    Order storedOrder(const std::string& number) {
        auto row = db().queryOne("SELECT * FROM order_entry WHERE order_num = ?", Json::array({number}));
        EXPECT_TRUE(row.has_value()) << number;
        return row ? Order::fromJson(*row) : Order{};
    }

    std::int64_t customerAdvance(const Party& party) {
        return TransactionRepo::getCustomerAdvanceBalance("c1", "fy1", *party.accountId);
    }
    std::int64_t supplierAdvance(const Party& party) {
        return TransactionRepo::getSupplierAdvanceBalance("c1", "fy1", *party.accountId);
    }
    // Debits less credits on the party's own ledger account.
    std::int64_t partyBalance(const Party& party) {
        // A sum without GROUP BY yields one row even when nothing matches, and COALESCE turns its
        // NULL into 0, so a party with no entries has a balance of 0.
        auto row = db().queryOne(
            "SELECT COALESCE(SUM(l.debit_paise - l.credit_paise), 0) AS net FROM transaction_line l "
            "JOIN transactions t ON t.transaction_id = l.transaction_id WHERE l.account_id = ? AND t.is_deleted = 0 "
            "AND l.is_deleted = 0",
            Json::array({*party.accountId}));
        return row->at("net").get<std::int64_t>();
    }

    // The fixture's party the order was taken from.
    const Party& partyOf(const Order& order) const {
        for (const Party* party : {&customer, &gujaratCustomer, &supplier}) {
            if (party->partyId == order.partyId) return *party;
        }
        // A reference has to be returned even when no party matches, so cashParty stands in once
        // the failure is recorded.
        ADD_FAILURE() << "no fixture party " << order.partyId.value_or("");
        return cashParty;
    }

    // The pieces of every line of the stored order.
    static Decimal orderedQuantity(const Order& order) {
        Decimal total;
        // Quantities are added as stored, without converting units, so the sum is in pieces only
        // when every line is in Piece.
        for (const LineItem& line : DocumentLines::getLineItems(order.orderEntryId, order.orderType, "c1")) {
            total = total + line.quantity;
        }
        return total;
    }

    // Every party's advance and own ledger balance as `books` replays them.
    void expectParties(const AdvanceReplay& books) {
        // Parties without any order are checked too: the replay answers 0 for an account it has
        // never seen, so a booking on the wrong party shows up.
        for (const Party* party : {&customer, &gujaratCustomer, &supplier}) {
            SCOPED_TRACE(party->partyName);
            const std::string& account = *party->accountId;
            EXPECT_EQ(party == &supplier ? supplierAdvance(*party) : customerAdvance(*party), books.advance(account));
            EXPECT_EQ(partyBalance(*party), books.balance(account));
        }
    }

    std::int64_t vouchersOf(const std::string& type) {
        return db()
            .queryOne("SELECT COUNT(*) AS n FROM transactions WHERE transaction_type = ? AND is_deleted = 0",
                      Json::array({type}))
            ->at("n")
            .get<std::int64_t>();
    }

    // The amount of the one voucher of `type` referring to `ref` (its debit side).
    std::int64_t voucherAmount(const std::string& type, const std::string& ref) {
        // Two vouchers with the same type and reference would add up, 950 and 950 to 1900, so a
        // double booking also fails an amount check. With no match the SUM is NULL and the result
        // is 0.
        auto row = db().queryOne(
            "SELECT SUM(l.debit_paise) AS amount FROM transaction_line l JOIN transactions t "
            "ON t.transaction_id = l.transaction_id WHERE t.transaction_type = ? AND t.invoice_ref_no = ?",
            Json::array({type, ref}));
        return row && row->at("amount").is_number() ? row->at("amount").get<std::int64_t>() : 0;
    }
};

}  // namespace qv::test
