#include "services/quotations/QuotationEditor.h"

#include "db/documents/DocumentLines.h"
#include "db/stock/StockLedger.h"
#include "services/documents/EditorFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

class QuotationEditorTest : public test::EditorFixture {
protected:
    // The LL suffix makes the whole product 64-bit: thirty days are 2,592,000,000 milliseconds,
    // more than a 32-bit int can hold.
    static constexpr std::int64_t kThirtyDays = 30LL * 24 * 60 * 60 * 1000;
    Item pens;  // 100 pieces in stock

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    QuotationEditor newDocument(const std::string& docType) {
        QuotationEditor state(company, std::nullopt, docType, false, ScreenMode::create);
        state.load();
        // A new document holds for thirty days from the moment it is opened.
        EXPECT_EQ(state.core().dueDate - state.core().docDate, kThirtyDays);
        // Replaces the opening moment with a fixed date, so that later checks do not depend on the
        // day the tests run. Both dates move together to keep the thirty-day gap that is checked
        // again in the stored row.
        state.core().docDate = kDocDate;
        state.core().dueDate = kDocDate + kThirtyDays;
        return state;
    }

    QuotationEditor reopen(const std::string& id) {
        // The editor is given the row as it stands now, and the type comes from that row. A test
        // can therefore change the table afterwards and save from an editor opened on the earlier
        // state.
        QuotationEditor state(company, stored(id), stored(id).docType, false, ScreenMode::edit);
        state.load();
        return state;
    }

    // Fills the pending row and commits it as a document line. A refused line is recorded as a
    // failure here, but the calling test carries on.
    void enter(QuotationEditor& state, const std::string& qty) {
        state.core().pickItem(pens);
        state.core().row.qty = qty;
        EXPECT_TRUE(state.addOrUpdateItem().done);
    }

    // A saved document of `qty` pens to the customer; its id.
    std::string saved(const std::string& docType, const std::string& qty) {
        auto state = newDocument(docType);
        state.core().bindBillParty(customer);
        enter(state, qty);
        const EditorOutcome outcome = state.saveDocument();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that
        // return void.
        EXPECT_TRUE(outcome.done) << outcome.error;
        return state.core().newDocId();
    }

    // Reads the table directly instead of asking an editor, so the tests compare what was really
    // written. An id with no row makes value() throw, which fails the test.
    QuoProforma stored(const std::string& id) {
        return QuoProforma::fromJson(
            db().queryOne("SELECT * FROM quo_proforma WHERE quo_proforma_id = ?", Json::array({id})).value());
    }

    // The text is pasted in after FROM, so it may carry its own WHERE clause; values belong in
    // args, bound to the question marks. COUNT(*) yields a row even when nothing matches, hence no
    // check for an empty result.
    std::int64_t count(const std::string& from, const Json& args = Json::array()) {
        return db().queryOne("SELECT COUNT(*) AS n FROM " + from, args)->at("n").get<std::int64_t>();
    }
};

TEST_F(QuotationEditorTest, SavedAsADraftNumberedByTypeAndNeverPosted) {
    setConfig("quotation_prefix", "EST");
    // Compared with a second count at the end rather than with zero, so rows that were already
    // there do not matter.
    const std::int64_t vouchers = count("transactions");
    for (const auto& [docType, prefix] : {std::pair{"QUOTATION", "EST"}, std::pair{"PROFORMA_INVOICE", "PF"}}) {
        // More than the shelf holds: a quotation does not look at stock.
        const QuoProforma doc = stored(saved(docType, "500"));
        // rfind with position 0 returns 0 only when the number starts with the prefix. A missing
        // number becomes an empty text and fails the check instead of throwing.
        EXPECT_EQ(doc.docNumber.value_or("").rfind(prefix, 0), 0u) << docType;
        EXPECT_EQ(doc.status, "DRAFT");
        EXPECT_EQ(doc.validTillDate - doc.docDate, kThirtyDays);
    }
    // Two documents of 500 pieces each have been saved against a shelf of 100, and the 100 is
    // untouched.
    EXPECT_EQ(StockLedger::availableStock(db(), "c1", pens.itemId).toString(), "100");
    EXPECT_EQ(count("transactions"), vouchers);
}

TEST_F(QuotationEditorTest, SavedAgainKeepsItsNumberAndReplacesItsLines) {
    const std::string id = saved("QUOTATION", "3");
    const std::string number = stored(id).docNumber.value();
    auto state = reopen(id);
    EXPECT_EQ(state.docNumber, number);
    ASSERT_EQ(state.core().lines.size(), 1u);
    // Without this the document would hold both the stored 3 and the new 7, since entering a line
    // adds to those present.
    state.core().lines.clear();
    enter(state, "7");
    const EditorOutcome outcome = state.saveDocument();
    ASSERT_TRUE(outcome.done) << outcome.error;
    EXPECT_EQ(stored(id).docNumber, number);
    // The line of 3 stays in the table, marked as deleted, while the lines read back below hold
    // just the 7.
    EXPECT_EQ(count("line_item WHERE doc_id = ? AND is_deleted = 1", Json::array({id})), 1);
    const auto lines = DocumentLines::getLineItems(id, "QUOTATION", "c1");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().quantity.toString(), "7");
}

TEST_F(QuotationEditorTest, RefusalsAndFailuresStoreNothing) {
    auto noParty = newDocument("QUOTATION");
    enter(noParty, "1");
    EXPECT_EQ(noParty.saveDocument().error, "Please select billing party");
    auto noLines = newDocument("QUOTATION");
    noLines.core().bindBillParty(customer);
    EXPECT_EQ(noLines.saveDocument().error, QuotationEditor::kNoLines);
    // The first pass saves while offline, the second while online with a number service that
    // fails. Both must give the same opening words, chosen by document type, with the reason after
    // them.
    for (const bool offline : {true, false}) {
        auto state = newDocument("PROFORMA_INVOICE");
        state.core().bindBillParty(customer);
        enter(state, "1");
        if (offline) online = false; else misc.failWith("Failed to generate document number");
        const EditorOutcome outcome = state.saveDocument();
        EXPECT_EQ(outcome.error.rfind("Proforma Invoice save failed", 0), 0u) << outcome.error;
        // A flag left set after a failure would leave the editor looking as if the save were still
        // running.
        EXPECT_FALSE(state.core().saving);
        // Both switches are reset on each pass, so the second failure is not hidden by the first.
        online = true;
        misc.succeed();
    }
    // One count covers all four refused saves: no party, no lines, offline and no number.
    EXPECT_EQ(count("quo_proforma"), 0);
}

// A proforma made from a sale order takes the order's parties, place of supply and lines; a
// number that names no order, or a purchase order, leaves the proforma as it was.
// A saved document keeps the year of its number: moved out of it, it is refused under its date
// before the server is asked for a number.
TEST_F(QuotationEditorTest, ADateOutsideTheYearOfItsNumberIsRefusedBeforeANumberIsAsked) {
    // The second year starts one millisecond after the first ends, so the new date does fall in a
    // known year. The refusal can then only come from the year of the number.
    files.seedYear("fy2", "c1", kFy1End + 1, kFy1End + 365LL * 24 * 60 * 60 * 1000);
    auto state = reopen(saved("QUOTATION", "2"));
    state.core().docDate = kFy1End + 6LL * 24 * 60 * 60 * 1000;
    // The due date moves along, so the year is the only thing wrong with the dates.
    state.core().dueDate = state.core().docDate + kThirtyDays;
    // Taken after the first save has finished, so only the refused save could change it.
    const int calls = misc.callCount();
    EXPECT_FALSE(state.saveDocument().done);
    EXPECT_EQ(state.core().dateError,
              "A saved document keeps the financial year of its number: choose a date from 2024-04-01 to 2025-03-31");
    EXPECT_EQ(misc.callCount(), calls);
}

// The stored row decides before a number is asked: a document whose row was posted meanwhile is
// refused from an editor opened before, and the server is asked for nothing.
TEST_F(QuotationEditorTest, ADocumentPostedMeanwhileIsRefusedBeforeANumberIsAsked) {
    const std::string id = saved("QUOTATION", "2");
    auto state = reopen(id);
    // Written straight to the table, behind the back of the editor, which was opened on the draft.
    db().execute("UPDATE quo_proforma SET status = 'POSTED' WHERE quo_proforma_id = ?", Json::array({id}));
    const int calls = misc.callCount();
    EXPECT_EQ(state.saveDocument().error, "Quotation save failed: Posted invoice cannot be modified");
    EXPECT_EQ(misc.callCount(), calls);
}

TEST_F(QuotationEditorTest, AProformaCopiesASaleOrderOnly) {
    const std::string saleOrder = "so-1";
    Json order = {{"order_entry_id", saleOrder}, {"company_id", "c1"}, {"order_num", "SO-7"},
                  {"order_type", "SALE_ORDER"}, {"order_date", kDocDate}, {"due_date", kDocDate},
                  {"status", "ORDERED"}, {"party_id", gujaratCustomer.partyId}, {"party_name", "Surat Mills"},
                  {"party_mobile", "9800000002"}, {"party_pincode", "395001"}, {"party_state", "Gujarat"},
                  {"ship_party_id", gujaratCustomer.partyId}, {"ship_party_name", "Surat Mills"},
                  {"ship_party_mobile", "9800000002"}, {"ship_party_pincode", "395001"},
                  {"ship_party_state", "Gujarat"}, {"place_of_supply", "24"}, {"igst_paise", 1800},
                  {"created_at", 0}, {"updated_at", 0}, {"device_id", "d"}};
    // Fills the remaining amount columns with zero. The purchase order is copied from this row
    // afterwards, so it gets them too.
    for (const char* key : {"subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise", "cess_paise",
                            "taxable_amount_paise", "round_off_paise", "grand_total_paise", "payable_amount_paise"})
        order[key] = 0;
    db().insert("order_entry", order);
    // The lines are stored under the order's id and type, which is how they are tied to it.
    db().inTransaction([&](Txn& txn) { DocumentLines::insertLineItems(txn, saleOrder, "SALE_ORDER", {line(pens, "4")}); });
    Json purchase = order;
    purchase["order_entry_id"] = "po-1";
    purchase["order_num"] = "PO-7";
    purchase["order_type"] = "PURCHASE_ORDER";
    purchase["party_id"] = supplier.partyId;
    db().insert("order_entry", purchase);

    // Starts with another party and a quantity of 1, so the test can tell an untouched proforma
    // from one that took over the order.
    auto state = newDocument("PROFORMA_INVOICE");
    state.core().bindBillParty(customer);
    enter(state, "1");
    // "SO-" is only the beginning of a number, so it names no order; "PO-7" exists but is a
    // purchase order.
    for (const char* text : {"SO-", "PO-7"}) {
        state.core().refNo = text;
        state.applyOrderLookup(QuotationEditor::readOrder(text, company, state.core().docDate));
        EXPECT_EQ(state.core().parties().bill().name, "Asha Traders") << text;
        EXPECT_EQ(state.core().lines.size(), 1u) << text;
    }
    // Typed in lower case on purpose: it must still find "SO-7".
    state.core().refNo = "so-7";
    state.applyOrderLookup(QuotationEditor::readOrder("so-7", company, state.core().docDate));
    EXPECT_EQ(state.core().parties().bill().name, "Surat Mills");
    EXPECT_EQ(state.core().placeOfSupply().value_or(""), "24");
    EXPECT_TRUE(state.core().isInterState());
    ASSERT_EQ(state.core().lines.size(), 1u);
    // The order's 4 takes the place of the 1 entered by hand; it is not added beside it.
    EXPECT_EQ(state.core().lines.front().quantity.toString(), "4");
}

}  // namespace
}  // namespace qv
