#include "OrderFixture.h"

#include "db/documents/CreditDebitNoteRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/reports/MiscRepo.h"
#include "db/statements/StatementRepo.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/invoices/InvoiceListState.h"
#include "services/cash/CashBookState.h"
#include "services/ledger/LedgerState.h"
#include "services/notes/NoteEditor.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderStatusChange.h"
#include "services/payments/PaymentPosting.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace qv {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Books that cross 1 April: last year ("fy0", to 31 March 2024) is still open, as it is until its
// owner closes it, and the documents of March are settled, returned, converted and refunded in
// the new year ("fy1").
class YearBoundaryTest : public test::OrderFixture {
protected:
    static constexpr std::int64_t kMarch = kFy1Start - 5 * kDayMs;  // 27 March 2024
    static constexpr std::int64_t kLastYearEnd = kFy1Start - 1;

    void SetUp() override {
        OrderFixture::SetUp();
        db().execute("UPDATE financial_year SET status = 'OPEN' WHERE fy_id = 'fy0'");
        // Income and expense close into equity at the year's end, so they are typed as such here.
        db().execute("UPDATE account SET account_type = CASE account_code WHEN 'SALE' THEN 'Income'"
                     " WHEN 'COGS' THEN 'Expense' ELSE 'Adjustment' END"
                     " WHERE account_code IN ('SALE', 'COGS', 'ROUND_OFF', 'SALE_ADJ', 'PURCHASE_ADJ', 'STOCK_ADJ')");
    }

    Party newCustomer(const std::string& name, const std::string& mobile) {
        return addParty(name, mobile, "Customer", "", "Maharashtra");
    }

    Invoice postedSale(const Party& party, const std::string& quantity, std::int64_t date) {
        InvoiceEditor editor(company, std::nullopt, "SALE", false, ScreenMode::create);
        editor.core().docDate = date;
        editor.load();
        editor.core().bindBillParty(party);
        editor.core().pickItem(pens);
        editor.core().row.qty = quantity;
        EXPECT_TRUE(editor.addOrUpdateItem({}).done);
        const EditorOutcome saved = editor.saveInvoice({});
        EXPECT_TRUE(saved.done) << saved.error;
        InvoiceEditor reopened(company, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
        reopened.load();
        const EditorOutcome posted = reopened.markAsPosted("DRAFT", {});
        EXPECT_TRUE(posted.done) << posted.error;
        return storedInvoice(saved.savedInvoice->docId);
    }

    Invoice storedInvoice(const std::string& docId) {
        return Invoice::fromJson(*db().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({docId})));
    }

    PaymentPosting::Outcome receive(const Party& party, std::int64_t paise, std::int64_t date) {
        PaymentRequest request;
        request.amountPaise = paise;
        request.companyId = "c1";
        request.partyAccountId = *party.accountId;
        request.date = date;
        return PaymentPosting::post(request);
    }

    // A credit note of `quantity` pens dated in April, started from the invoice's card.
    EditorOutcome returnInApril(const Invoice& invoice, const std::string& quantity) {
        NoteEditor note(company, std::nullopt, "CREDIT_NOTE", false, ScreenMode::create, invoice.docId);
        note.core().docDate = kDocDate;
        note.load();
        note.core().removeItem(0);
        note.core().pickItem(pens);
        note.core().row.qty = quantity;
        if (EditorOutcome entered = note.addOrUpdateItem(); !entered.done) return entered;
        note.core().received = "";
        if (EditorOutcome saved = note.saveNote(); !saved.done) return saved;
        const auto row = db().queryOne("SELECT * FROM credit_debit_note ORDER BY rowid DESC LIMIT 1");
        NoteEditor reopened(company, CreditDebitNote::fromJson(*row), "CREDIT_NOTE", false, ScreenMode::edit);
        reopened.load();
        // The note reopens on its March invoice, so its lines can be edited again.
        EXPECT_EQ(reopened.refInvoice() ? reopened.refInvoice()->docId : "", invoice.docId);
        EXPECT_EQ(reopened.core().refNo, *invoice.docNumber);
        return reopened.markAsPosted("DRAFT", {});
    }

    std::string chip(const Invoice& invoice) {
        return InvoiceListState::verifyStatus(storedInvoice(invoice.docId), "SALE", "c1", "fy1", kNow);
    }

    // The net of every live leg naming the party's account, up to an instant.
    std::int64_t legsToDate(const Party& party, std::int64_t toMs) {
        return db()
            .queryOne("SELECT COALESCE(SUM(l.debit_paise), 0) - COALESCE(SUM(l.credit_paise), 0) AS net"
                      " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                      " WHERE l.party_account_id = ? AND t.transaction_date <= ? AND t.is_deleted = 0"
                      " AND l.is_deleted = 0",
                      Json::array({*party.accountId, toMs}))
            ->at("net")
            .get<std::int64_t>();
    }

    // Every account's running balance (debits less credits of all its legs) up to an instant.
    std::map<std::string, std::int64_t> accountsToDate(std::int64_t toMs) {
        std::map<std::string, std::int64_t> balances;
        for (const Json& row : db().query(
                 "SELECT l.account_id AS id, SUM(l.debit_paise) - SUM(l.credit_paise) AS net, a.account_type AS type"
                 " FROM transaction_line l JOIN transactions t ON t.transaction_id = l.transaction_id"
                 " JOIN account a ON a.account_id = l.account_id"
                 " WHERE t.transaction_date <= ? AND t.is_deleted = 0 AND l.is_deleted = 0 GROUP BY l.account_id",
                 Json::array({toMs}))) {
            const std::string type = row.at("type").get<std::string>();
            if (type == "Asset" || type == "Liability" || type == "Equity") {
                balances[row.at("id").get<std::string>()] = row.at("net").get<std::int64_t>();
            }
        }
        return balances;
    }

    // Every figure a balance reads in `fyId` up to `asOn`, checked against the legs themselves.
    void expectBalancesAreTheirLegs(const std::vector<const Party*>& parties, const std::string& fyId,
                                    std::int64_t asOn) {
        SCOPED_TRACE(fyId);
        for (const Party* party : parties) {
            EXPECT_EQ(PartyRepo::getPartyBalance(party->partyId, fyId, "c1"), legsToDate(*party, asOn))
                << party->partyName;
        }
        const Json trial = StatementRepo::getTrialBalanceData(asOn, "c1", fyId);
        EXPECT_EQ(trial.at("totalDebit"), trial.at("totalCredit"));
        const auto running = accountsToDate(asOn);
        for (const Json& row : trial.at("rows")) {
            const auto found = running.find(row.at("accountId").get<std::string>());
            if (found == running.end()) continue;
            EXPECT_EQ(row.at("debit_paise").get<std::int64_t>() - row.at("credit_paise").get<std::int64_t>(),
                      found->second)
                << row.at("accountName");
        }
        const Json sheet = StatementRepo::getBalanceSheetData(asOn, "c1", fyId);
        EXPECT_TRUE(sheet.at("summary").at("balanced").get<bool>()) << sheet.dump();
    }

    // What the statements and balances read, to show that closing the year changes none of it.
    Json figures(const std::vector<const Party*>& parties) {
        Json all = Json::object();
        for (const char* fy : {"fy0", "fy1"}) {
            const std::int64_t asOn = std::string(fy) == "fy0" ? kLastYearEnd : kNow;
            all[fy]["trial"] = StatementRepo::getTrialBalanceData(asOn, "c1", fy);
            all[fy]["sheet"] = StatementRepo::getBalanceSheetData(asOn, "c1", fy);
            all[fy]["receivables"] = MiscRepo::getReceivables("c1", fy);
            for (const Party* party : parties) all[fy][party->partyName] = PartyRepo::getPartyBalance(party->partyId, fy, "c1");
        }
        return all;
    }
};

// A March invoice met in April: what April books against it names that invoice, so it is settled
// and returned as an invoice of its own year, whatever invoice carries its number this year.
TEST_F(YearBoundaryTest, AMarchInvoiceIsSettledReturnedAndViewedInApril) {
    struct Case {
        const char* name;
        std::int64_t receivedPaise;  // received in April; -1 for what is still owed
        const char* returned;        // pens returned in April, "" for none
        std::int64_t outstanding;    // left on the invoice
        const char* chip;
        std::size_t aprilVouchers;   // in the invoice's activity
    };
    // 5 pens at 10.00 and 18 % GST: 59.00; 2 pens back: 23.60.
    const Case cases[] = {
        {"paid in full", 5900, "", 0, "PAID", 1},
        {"paid in part", 2000, "", 3900, "PARTIALLY PAID", 1},
        {"returned in part", 0, "2", 3540, "Partially Returned", 1},
        {"returned and the rest paid", -1, "2", 0, "Partially Returned", 2},
    };
    std::vector<Party> owners;
    owners.reserve(std::size(cases));
    std::vector<const Party*> parties{&customer, &gujaratCustomer};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owners.push_back(newCustomer(std::string("Owner ") + c.name, "97000000" + std::to_string(10 + owners.size())));
        const Party& party = owners.back();
        parties.push_back(&party);
        const Invoice march = postedSale(party, "5", kMarch);
        ASSERT_EQ(march.fyId, "fy0");
        ASSERT_EQ(march.payableAmountPaise, 5900);

        // This year's invoice of the same number, to another customer: numbers restart each year.
        const Invoice april = postedSale(gujaratCustomer, "1", kDocDate);
        db().execute("UPDATE invoice SET doc_number = ? WHERE doc_id = ?", Json::array({*march.docNumber, april.docId}));
        db().execute("UPDATE transactions SET invoice_ref_no = ? WHERE invoice_ref_no = ?",
                     Json::array({*march.docNumber, *april.docNumber}));

        if (*c.returned) {
            const EditorOutcome posted = returnInApril(march, c.returned);
            ASSERT_TRUE(posted.done) << posted.error;
            // The return left 3 pens on the invoice: 4 more cannot come back.
            EXPECT_EQ(returnInApril(march, "4").error,
                      "Note save failed: Cannot return 4 as only  3 item available for returned'");
        }
        const std::int64_t owed = legsToDate(party, kNow);
        const std::int64_t received = c.receivedPaise < 0 ? owed : c.receivedPaise;
        if (received > 0) {
            ASSERT_TRUE(receive(party, received, kDocDate).posted);
        }

        EXPECT_EQ(TransactionRepo::getSettledOutstanding(*party.accountId, *march.docNumber, "fy0", "c1"),
                  c.outstanding);
        EXPECT_EQ(chip(march), c.chip);
        EXPECT_EQ(TransactionRepo::getSettledOutstanding(*gujaratCustomer.accountId, *march.docNumber, "fy1", "c1"),
                  april.payableAmountPaise)
            << "this year's invoice of that number is untouched";
        const std::vector<Json> activity =
            TransactionRepo::getTransactionByRefId(*march.docNumber, march.fyId, march.docId, "c1");
        EXPECT_EQ(activity.size(), 1u + c.aprilVouchers);
        for (const Json& voucher : activity) EXPECT_EQ(voucher.at("partyId"), party.partyId);
        EXPECT_EQ(PartyRepo::getPartyBalance(party.partyId, "fy1", "c1"), owed - received);
    }
    expectBalancesAreTheirLegs(parties, "fy0", kLastYearEnd);
    expectBalancesAreTheirLegs(parties, "fy1", kNow);
    expectSoundBooks();

    // Closing the old year writes nothing and changes no figure; it only refuses its dates.
    const Json before = figures(parties);
    db().execute("UPDATE financial_year SET status = 'CLOSED' WHERE fy_id = 'fy0'");
    EXPECT_EQ(figures(parties), before);
    EXPECT_FALSE(receive(customer, 100, kMarch).dateError.empty());
    // A receipt of the open year still settles an invoice of the closed one.
    const Party& partPaid = owners[1];
    ASSERT_TRUE(receive(partPaid, 3900, kDocDate).posted);
    const auto marchOfPartPaid = db().queryOne("SELECT doc_number FROM invoice WHERE party_id = ? AND fy_id = 'fy0'",
                                               Json::array({partPaid.partyId}));
    EXPECT_EQ(TransactionRepo::getSettledOutstanding(*partPaid.accountId, marchOfPartPaid->at("doc_number").get<std::string>(), "fy0", "c1"),
              0);
}

// What March leaves opens April's ledgers, and the year's profit closes into equity.
TEST_F(YearBoundaryTest, AprilLedgersOpenWithWhatMarchLeft) {
    const Invoice march = postedSale(customer, "5", kMarch);
    ASSERT_TRUE(receive(customer, 2000, kDocDate).posted);

    const std::vector<Json> ledger = PartyLedgerRepo::getAccountLedger(*customer.accountId, "fy1", "c1");
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].at("description"), "Balance brought forward");
    EXPECT_EQ(ledger[0].at("transactionDate"), kFy1Start);
    EXPECT_EQ(ledger[0].at("total_debit"), 5900);
    EXPECT_EQ(ledger[1].at("running_balance"), 3900);
    // Pages of one by key read the same lines.
    const auto first = PartyLedgerRepo::getAccountLedger(*customer.accountId, "fy1", "c1", 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(PartyLedgerRepo::getAccountLedger(*customer.accountId, "fy1", "c1", 1, PartyLedgerRepo::keyAfter(first[0])),
              std::vector<Json>{ledger[1]});

    LedgerState screen(true, "c1", "fy1");
    screen.select(Json{{"account_id", *customer.accountId}});
    const std::vector<Json> page = screen.ledgerPage()(0);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].at("description"), "Balance brought forward");
    EXPECT_EQ(page[0].at("debit_paise"), 5900);
    EXPECT_EQ(MiscRepo::getReceivables("c1", "fy1"), 3900);
    // The screen's list of what customers owe carries March too.
    const std::vector<Json> owing = screen.accountsPage()(0);
    ASSERT_EQ(owing.size(), 1u);
    EXPECT_EQ(owing[0].at("account_id"), *customer.accountId);
    EXPECT_EQ(owing[0].at("amount"), 3900);

    const std::int64_t marchProfit =
        StatementRepo::getProfitLossData("c1", march.docDate, "fy0", kLastYearEnd).netProfit;
    ASSERT_GT(marchProfit, 0);
    bool found = false;
    const Json trial = StatementRepo::getTrialBalanceData(kNow, "c1", "fy1");
    for (const Json& row : trial.at("rows")) {
        if (row.at("accountName") != "Profit of earlier years") continue;
        found = true;
        EXPECT_EQ(row.at("credit_paise"), marchProfit);
    }
    EXPECT_TRUE(found);
    const Json lastYear = StatementRepo::getBalanceSheetData(kLastYearEnd, "c1", "fy0");
    EXPECT_EQ(lastYear.at("equity").back(), (Json{{"account", "Profit for the year"}, {"balance", marchProfit}}));
    EXPECT_TRUE(lastYear.at("summary").at("balanced").get<bool>());
}

// Two years on, what the oldest year left is still there: a party and the cash whose every leg is of
// March 2024 open April 2025's ledgers with it, and that March's profit stays in equity, though the
// year between moved none of them.
TEST_F(YearBoundaryTest, WhatTheOldestYearLeftOpensTheYearAfterNext) {
    constexpr std::int64_t kFy2Start = kFy1End + 1;                       // 1 April 2025
    constexpr std::int64_t kFy2End = kFy2Start + 365 * kDayMs - 1;        // 31 March 2026
    constexpr std::int64_t kFy2Now = kFy2Start + 9 * kDayMs;              // 10 April 2025
    files.seedYear("fy2", "c1", kFy2Start, kFy2End);
    const Invoice march = postedSale(customer, "5", kMarch);  // 59.00
    ASSERT_TRUE(receive(customer, 2000, kMarch).posted);       // in cash
    const std::int64_t marchProfit =
        StatementRepo::getProfitLossData("c1", march.docDate, "fy0", kLastYearEnd).netProfit;
    ASSERT_GT(marchProfit, 0);
    clock.set(kFy2Now);

    // Each read on its own, so every one that misses the oldest year shows.
    const std::vector<Json> ledger = PartyLedgerRepo::getAccountLedger(*customer.accountId, "fy2", "c1");
    EXPECT_EQ(ledger.size(), 1u);
    for (const Json& line : ledger) {
        EXPECT_EQ(line.at("description"), "Balance brought forward");
        EXPECT_EQ(line.at("transactionDate"), kFy2Start);
        EXPECT_EQ(line.at("total_debit"), 3900);
    }
    EXPECT_EQ(PartyRepo::getPartyBalance(customer.partyId, "fy2", "c1"), 3900);

    const std::vector<Json> cash = CashBookState("c1", kFy2Now).page()(0);
    EXPECT_EQ(cash.size(), 1u);
    for (const Json& line : cash) {
        EXPECT_EQ(line.at("lineDescription"), "Balance brought forward");
        EXPECT_EQ(line.at("transaction_date"), kFy2Start);
        EXPECT_EQ(line.at("debit_paise"), 2000);
    }

    const Json trial = StatementRepo::getTrialBalanceData(kFy2Now, "c1", "fy2");
    std::map<std::string, std::int64_t> net;  // by account; the earlier years' profit by its name
    for (const Json& row : trial.at("rows")) {
        const std::string account = row.at("accountId").get<std::string>();
        net[account.empty() ? row.at("accountName").get<std::string>() : account] =
            row.at("debit_paise").get<std::int64_t>() - row.at("credit_paise").get<std::int64_t>();
    }
    EXPECT_EQ(net[*customer.accountId], 3900);
    EXPECT_EQ(net["acc-CASH"], 2000);
    EXPECT_EQ(net["Profit of earlier years"], -marchProfit);
    expectBalancesAreTheirLegs({&customer}, "fy2", kFy2Now);
}

// An advance taken on a March order is the party's in April: a conversion spends it and a
// cancellation gives it back, in the new year.
TEST_F(YearBoundaryTest, AMarchAdvanceIsUsedOrRefundedInApril) {
    struct Case {
        const char* name;
        bool convert;  // else cancelled with the advance given back
        const char* voucherType;
    };
    const Case cases[] = {{"used", true, "ADVANCE_ADJUSTED"}, {"refunded", false, "ADVANCE_REVERSED"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clock.set(kMarch);
        auto state = newOrder();
        state.core().docDate = kMarch;
        state.core().dueDate = kMarch;
        const Party party = newCustomer(std::string("Orderer ") + c.name, c.convert ? "9700000091" : "9700000092");
        state.core().bindBillParty(party);
        ASSERT_TRUE(enter(state, pens, "10").done);  // 118.00
        state.core().received = "50";
        ASSERT_TRUE(state.saveOrder().done);
        const Order order = storedOrder(state.orderNumber);
        ASSERT_EQ(TransactionRepo::getCustomerAdvanceBalance("c1", "fy0", *party.accountId), 5000);

        clock.set(kNow);
        EXPECT_EQ(customerAdvance(party), 5000) << "held in April";
        const SaveResult done = c.convert ? convert(order)
                                          : OrderStatusChange::run("c1", order, "CANCELLED", true);
        ASSERT_TRUE(done.outcome.done) << done.outcome.error;
        const auto voucher = db().queryOne(
            "SELECT t.fy_id, SUM(l.debit_paise) AS amount FROM transactions t JOIN transaction_line l"
            " ON l.transaction_id = t.transaction_id WHERE t.transaction_type = ? AND l.party_account_id = ?"
            " AND l.debit_paise > 0 GROUP BY t.transaction_id",
            Json::array({c.voucherType, *party.accountId}));
        ASSERT_TRUE(voucher);
        EXPECT_EQ(voucher->at("fy_id"), "fy1");
        EXPECT_EQ(voucher->at("amount"), 5000);
        EXPECT_EQ(customerAdvance(party), 0);
        EXPECT_EQ(PartyRepo::getPartyBalance(party.partyId, "fy1", "c1"), legsToDate(party, kNow));
    }
    expectBalancesAreTheirLegs({&customer}, "fy1", kNow);
    expectSoundBooks();
}

}  // namespace
}  // namespace qv
