/*
 * Takes each kind of document through a numbering request that fails and then a second try, and
 * checks that both requests named the one document that ends up stored. Each row of the case table
 * prepares a document up to the point of numbering and returns a closure that saves or posts it.
 * The loop runs that closure twice, with misc told to fail and then to succeed, and compares the
 * ids misc recorded with the id in the database. The editors live in the test body, so both runs
 * work on the same editor object.
 */
#include "EditorFixture.h"
#include "services/challans/ChallanEditor.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/notes/NoteEditor.h"
#include "services/orders/OrderEditor.h"
#include "services/quotations/QuotationEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qv {
namespace {

// Every number a document asks for names the document; an attempt that failed with no answer
// (the answer lost, or late) and the next one name the same document, the one that is stored, so
// that the server answers the second with the number it gave the first.
class NumberRequestTest : public test::EditorFixture {
protected:
    Item pens;

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    // Answers true whatever the two strings say, so no question put through it can hold up a save
    // or a posting.
    static bool yes(const std::string&, const std::string&) { return true; }

    // Works for any editor that has load and a core with these fields. The item row is only filled
    // in, so the caller must still call addOrUpdateItem to make it a line.
    template <class Editor>
    void fill(Editor& editor, const Party& party) {
        editor.core().docDate = editor.core().dueDate = kDocDate;
        editor.load();
        editor.core().bindBillParty(party);
        editor.core().pickItem(pens);
        editor.core().row.qty = "2";
    }

    // A sale or purchase draft saved on credit, reopened for posting.
    InvoiceEditor savedDraft(const std::string& docType, const Party& party) {
        // Two editors are used: the first creates and saves, the second opens the saved invoice in
        // edit mode, so a posting starts from what the save returned and not from the first
        // editor's leftover state.
        InvoiceEditor editor(company, std::nullopt, docType, false, ScreenMode::create);
        fill(editor, party);
        EXPECT_TRUE(editor.addOrUpdateItem(yes).done);
        const EditorOutcome saved = editor.saveInvoice(yes);
        EXPECT_TRUE(saved.done) << saved.error;
        InvoiceEditor reopened(company, *saved.savedInvoice, docType, false, ScreenMode::edit);
        reopened.load();
        return reopened;
    }

    // A credit note against a posted sale, saved as a draft and reopened for posting.
    NoteEditor savedNote() {
        // The note is raised against a sale that has already been posted, whose docId goes to the
        // note's editor as its last argument.
        InvoiceEditor sale = savedDraft("SALE", customer);
        EXPECT_TRUE(sale.markAsPosted("DRAFT", yes).done);
        NoteEditor note(company, std::nullopt, "CREDIT_NOTE", false, ScreenMode::create, sale.invoice()->docId);
        note.core().docDate = kDocDate;
        note.load();
        EXPECT_TRUE(note.saveNote().done);
        // The highest rowid is the note saved just above, as nothing else is written to the table
        // in between.
        const auto row = db().queryOne("SELECT * FROM credit_debit_note ORDER BY rowid DESC LIMIT 1");
        NoteEditor reopened(company, CreditDebitNote::fromJson(*row), "CREDIT_NOTE", false, ScreenMode::edit);
        reopened.load();
        return reopened;
    }

    // The number of the document last stored in `table` ("" while it has none).
    std::string lastNumberIn(const std::string& table) {
        // The table name is joined into the text because SQL cannot bind an identifier as a
        // parameter. A missing row and a null number both come back as an empty string.
        const auto row = db().queryOne("SELECT doc_number FROM " + table + " ORDER BY rowid DESC LIMIT 1");
        return row && row->at("doc_number").is_string() ? row->at("doc_number").get<std::string>() : "";
    }

    std::string idStoredUnder(const std::string& table, const std::string& idColumn, const std::string& number) {
        const auto row = db().queryOne("SELECT " + idColumn + " AS id FROM " + table + " WHERE " +
                                           (table == "order_entry" ? "order_num" : "doc_number") + " = ?",
                                       Json::array({number}));
        return row ? row->at("id").get<std::string>() : "<none>";
    }
};

TEST_F(NumberRequestTest, AnAttemptWithoutAnAnswerAndTheNextNameTheDocumentThatIsStored) {
    struct Case {
        const char* what;
        const char* table;
        const char* idColumn;
        // Makes the document ready and returns its numbering action (a save or a posting), which
        // answers the number stored.
        std::function<std::function<std::string()>()> prepare;
    };
    // Declared outside the table because the closures hold references to them and run after
    // prepare has returned. The three invoice cases share one optional, and emplace replaces the
    // editor of the case before.
    std::optional<InvoiceEditor> invoice;
    std::optional<NoteEditor> note;
    std::optional<OrderEditor> order;
    std::optional<ChallanEditor> challan;
    std::optional<QuotationEditor> quotation;
    // Folds a result into one string: the number on success, or the error behind "failed: ", the
    // prefix the loop below looks for.
    const auto outcome = [](const EditorOutcome& done, const std::string& number) {
        return done.done ? number : "failed: " + done.error;
    };
    // Building the table stores nothing; a prepare runs only when the loop reaches its case.
    const std::vector<Case> cases = {
        {"a sale posted", "invoice", "doc_id",
         [&] {
             invoice.emplace(savedDraft("SALE", customer));
             return std::function<std::string()>([&] {
                 const EditorOutcome done = invoice->markAsPosted("DRAFT", yes);
                 return outcome(done, invoice->docNumber);
             });
         }},
        {"a purchase posted", "invoice", "doc_id",
         [&] {
             invoice.emplace(savedDraft("PURCHASE", supplier));
             return std::function<std::string()>([&] {
                 const EditorOutcome done = invoice->markAsPosted("DRAFT", yes);
                 return outcome(done, invoice->docNumber);
             });
         }},
        {"a cash sale saved new", "invoice", "doc_id",
         [&] {
             // A cash sale gets its number from saveInvoice itself, so this case starts from a new
             // editor and not from a saved draft.
             invoice.emplace(company, std::nullopt, "SALE", false, ScreenMode::create);
             fill(*invoice, cashParty);
             EXPECT_TRUE(invoice->addOrUpdateItem(yes).done);
             return std::function<std::string()>([&] {
                 const EditorOutcome done = invoice->saveInvoice(yes);
                 // The number is worked out before outcome looks at done, so a save that returned
                 // no invoice has to be allowed for here.
                 return outcome(done, done.savedInvoice ? done.savedInvoice->docNumber.value_or("") : "");
             });
         }},
        {"a credit note posted", "credit_debit_note", "doc_id",
         [&] {
             note.emplace(savedNote());
             return std::function<std::string()>([&] {
                 const EditorOutcome done = note->markAsPosted("DRAFT", yes);
                 return outcome(done, lastNumberIn("credit_debit_note"));
             });
         }},
        {"a sale order saved new", "order_entry", "order_entry_id",
         [&] {
             order.emplace(company, std::nullopt, "SALE_ORDER", false, ScreenMode::create);
             fill(*order, customer);
             EXPECT_TRUE(order->addOrUpdateItem(yes).done);
             return std::function<std::string()>([&] { return outcome(order->saveOrder(), order->orderNumber); });
         }},
        {"a challan saved new", "challan", "doc_id",
         [&] {
             challan.emplace(company, std::nullopt, false, ScreenMode::create);
             // Set up by hand because fill binds a billing party, while the challan takes a
             // shipping party and a supply type.
             challan->load();
             challan->core().docDate = kDocDate;
             challan->supplyType = "INWARD";
             challan->core().bindShipParty(customer);
             challan->core().pickItem(pens);
             challan->core().row.qty = "2";
             EXPECT_TRUE(challan->addOrUpdateItem(yes).done);
             return std::function<std::string()>([&] {
                 const EditorOutcome done = challan->saveChallan(yes);
                 return outcome(done, lastNumberIn("challan"));
             });
         }},
        {"a quotation saved new", "quo_proforma", "quo_proforma_id",
         [&] {
             quotation.emplace(company, std::nullopt, "QUOTATION", false, ScreenMode::create);
             fill(*quotation, customer);
             EXPECT_TRUE(quotation->addOrUpdateItem().done);
             return std::function<std::string()>([&] {
                 const EditorOutcome done = quotation->saveDocument();
                 return outcome(done, lastNumberIn("quo_proforma"));
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::function<std::string()> numbering = c.prepare();
        // Counted after prepare, since preparing the credit note posts a sale and that posting
        // makes a request of its own.
        const std::size_t before = misc.documentsNamed().size();
        misc.failWith("Operation timed out");
        // rfind with position 0 tries only the start of the string, so it gives 0 when the prefix
        // is there and npos when it is not.
        EXPECT_NE(numbering().rfind("failed: ", 0), std::string::npos);
        misc.succeed();
        const std::string number = numbering();
        ASSERT_EQ(number.rfind("failed: ", 0), std::string::npos) << number;
        const std::vector<std::string> named = misc.documentsNamed();
        // Each attempt must make exactly one request. With 3 recorded before, 5 are expected now,
        // and entries 3 and 4 are the pair compared below; the assertion also guards that
        // indexing.
        ASSERT_EQ(named.size(), before + 2);
        EXPECT_EQ(named[before], named[before + 1]);
        // Ties the repeated id to the stored row, since two requests could agree on an id that was
        // never saved.
        EXPECT_EQ(named[before + 1], idStoredUnder(c.table, c.idColumn, number));
    }
}

}  // namespace
}  // namespace qv
