#include "EditorFixture.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/invoices/InvoicePosting.h"
#include "services/payments/PaymentEntry.h"
#include "services/payments/PaymentPosting.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <variant>
#include <vector>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Long enough for a read that nothing holds up, short enough to fail rather than hang.
constexpr auto kReadLimit = 5s;

// Postings while the numbering server is slow: every request of a posting is held, and while it
// waits a read on another thread must be answered. A posting that asked inside its transaction
// would hold the connection, and the read with it, for as long as the server takes.
class SlowNumberServerTest : public test::EditorFixture {
protected:
    Item pens;  // 100 in stock at 50.00

    void SetUp() override {
        EditorFixture::SetUp();
        pens = storeItem("Pens", 5000, "100");
    }

    void TearDown() override {
        misc.release();
        EditorFixture::TearDown();
    }

    // A saved sale draft of three pens to the customer, to be posted with 100.00 received.
    InvoiceDraft saleDraftWithReceivedPart() {
        InvoiceEditor editor(company, std::nullopt, "SALE", false, ScreenMode::create);
        editor.core().docDate = kDocDate;
        editor.core().dueDate = kDocDate;
        editor.load();
        editor.core().bindBillParty(customer);
        editor.core().pickItem(pens);
        editor.core().row.qty = "3";
        EXPECT_TRUE(editor.addOrUpdateItem({}).done);
        const EditorOutcome saved = editor.saveInvoice({});
        EXPECT_TRUE(saved.done) << saved.error;
        InvoiceEditor reopened(company, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
        reopened.load();
        reopened.core().received = "100.00";
        auto begun = reopened.beginPost("DRAFT");
        EXPECT_TRUE(std::holds_alternative<InvoiceDraft>(begun));
        return std::get<InvoiceDraft>(begun);
    }

    // Runs `posting` on a worker with every number request held. At each held request a read on a
    // third thread must be answered within the limit; then that one request is answered. Returns
    // the posting's error ("" when it went through) and counts the held requests in `held`.
    std::string postWhileServerIsSlow(const std::function<std::string()>& posting, int& held) {
        misc.hold();
        std::future<std::string> posted = std::async(std::launch::async, posting);
        const auto deadline = std::chrono::steady_clock::now() + 2 * FakeMiscApi::kHeldAnswerLimit;
        while (posted.wait_for(0ms) != std::future_status::ready && std::chrono::steady_clock::now() < deadline) {
            if (!misc.waitForHeldRequest(20ms)) continue;
            ++held;
            std::future<Decimal> read =
                std::async(std::launch::async, [&] { return StockLedger::getAvailableStock(pens.itemId, "c1"); });
            EXPECT_EQ(read.wait_for(kReadLimit), std::future_status::ready)
                << "a read waited behind the posting's request " << held;
            misc.answerOne();
            read.get();
        }
        misc.release();
        return posted.get();
    }
};

TEST_F(SlowNumberServerTest, ReadsAreAnsweredWhileAPostingWaitsForItsNumbers) {
    struct Case {
        std::string name;
        std::function<std::string()> posting;
        int requests;  // numbers the posting asks for
    };
    const InvoiceDraft draft = saleDraftWithReceivedPart();
    PaymentRequest receipt;
    receipt.amountPaise = 50000;
    receipt.companyId = "c1";
    receipt.partyAccountId = customer.accountId;
    receipt.mode = PaymentMode::cash;
    receipt.date = kDocDate;
    receipt.type = TransactionType::paymentReceived;
    const std::vector<Case> cases = {
        {"invoice with a received part",
         [&] { return InvoicePosting::run(draft, {}).outcome.error; }, 2},
        // Settles what the invoice still owes and keeps the rest as an advance: two vouchers.
        {"receipt from the customer",
         [&] {
             PaymentPosting::post(receipt);
             return std::string();
         },
         2},
        {"stock adjustment",
         [&] {
             StockBooking::adjustStock(pens, Json{{"quantity", "2"}, {"doc_date", kDocDate}}, "fy1");
             return std::string();
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = misc.callCount();
        int held = 0;
        EXPECT_EQ(postWhileServerIsSlow(c.posting, held), "");
        EXPECT_EQ(held, c.requests);
        EXPECT_EQ(misc.callCount() - before, c.requests);
    }
    EXPECT_EQ(StockLedger::getAvailableStock(pens.itemId, "c1"), Decimal::fromInt(99));
    EXPECT_EQ(count("transactions"), 6);  // opening, sale, received part, two receipts, adjustment
    expectSoundBooks();
}

}  // namespace
}  // namespace qv
