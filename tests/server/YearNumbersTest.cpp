#include "../services/SyncTestSupport.h"
#include "ServerCounters.h"
#include "SyncMasters.h"
#include "base/Uuid.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/DbWrite.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/OrderProvider.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockBooking.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/Party.h"
#include "server/ServerApp.h"
#include "server/ServerDb.h"
#include "services/challans/ChallanSaving.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/HttpClient.h"
#include "services/clients/LoginApi.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/invoices/InvoicePosting.h"
#include "services/orders/OrderEditor.h"
#include "services/orders/OrderSaving.h"
#include "services/sync/SyncApi.h"
#include "services/sync/SyncService.h"
#include "services/sync/TableMeta.h"
#include "support/RunningClock.h"
#include "support/SyncChangeRecord.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

namespace qv::test {
namespace {

constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;

// Forwards to the real client, but loses the server's answer to the first number request: the
// server numbers it, and the desktop hears only that it timed out, as when the server answers late.
class FirstNumberAnswerLost : public HttpClient {
public:
    explicit FirstNumberAnswerLost(HttpClient& real) : real_(real) { HttpClient::install(this); }
    ~FirstNumberAnswerLost() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        HttpResponse answer = real_.post(url, headers, body, timeout);
        if (url.find("misc/generate-doc-number") != std::string::npos && !lost_) {
            lost_ = true;
            throw NetworkError("Operation timed out", true);
        }
        return answer;
    }

private:
    HttpClient& real_;
    bool lost_ = false;
};
constexpr std::int64_t kApril2026 = 1774981800000;           // 1 April 2026, 00:00 IST
constexpr std::int64_t kMarch10 = 1773081000000 + 11 * 3600000;  // 10 March 2026, 11:00 IST
constexpr std::int64_t kMarch25 = 1774377000000;             // 25 March 2026
constexpr std::int64_t kApril2 = kApril2026 + kDayMs;

// One machine and the stand-in server across 1 April 2026: signed up on 10 March, when the company
// keeps 2025-26 and, open ahead of it, 2026-27. Numbers come from the server, which starts each
// year's numbers again at 1.
class YearNumbersTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock_.emplace(kMarch10);
        serverPath_ = std::filesystem::path(::testing::TempDir()) / ("year-numbers-" + Uuid::randomV4() + ".db");
        ServerAppOptions options;
        options.store.dbPath = serverPath_.string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        server_ = std::make_unique<ServerApp>(options);
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(server_->start()));
        MiscApi::install(&HttpMiscApi::instance());
        machine_.use();
        SignupApi::instance().signUpAccount("meera@example.com", "9100000021", "Owner Meera", kPassword);
        const LoginResponse login = LoginApi::instance().loginOnline(machine_.deviceId(), kPassword, "meera@example.com");
        companyId_ = login.companies.at(0)["company_id"];
        StorageService::applyLogin(login, login.user["tenant_id"], companyId_);
        AccountCacheService::instance().load(companyId_);
        company_ = Company::fromJson(login.companies.at(0));
        lastYear_ = ReportRepo::validateOpenFinancialYear(companyId_, kMarch10);
        nextYear_ = ReportRepo::validateOpenFinancialYear(companyId_, kApril2);
        customer_ = addCustomer();
        item_ = addItem();
    }
    void TearDown() override {
        SyncService::waitForBackgroundDownloads();
        MiscApi::install(nullptr);
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) {
            std::filesystem::remove(serverPath_.string() + suffix);
        }
    }

    void setClock(std::int64_t ms) {
        clock_.reset();
        clock_.emplace(ms);
    }

    Party addCustomer() {
        return PartyRepo::insertCustomer(SyncMasters::customer(companyId_, "Harsh Stores", "9811100000"), lastYear_, "");
    }

    Item addItem() {
        const Item item = SyncMasters::product(companyId_, {"Pens", "PEN", "Piece", 10000, 6000, Decimal::fromInt(100)});
        StockBooking::insertNewItem(item);
        return item;
    }

    std::vector<LineItem> lines() const {
        LineItem line;
        line.companyId = companyId_;
        line.itemId = item_.itemId;
        line.itemName = item_.itemName;
        line.itemCode = item_.itemCode;
        line.quantity = Decimal::fromInt(1);
        line.unit = "Piece";
        line.unitPricePaise = line.subtotalPaise = line.taxableAmountPaise = line.lineTotalPaise = 10000;
        line.discountType = "AMOUNT";
        line.gstCategory = "NON_GST";
        return {LineItem::create(line)};
    }

    Challan challanOn(std::int64_t date) const {
        Challan fields;
        fields.docId = Uuid::v4();
        fields.companyId = companyId_;
        fields.supplyType = "INWARD";
        fields.docDate = date;
        fields.partyName = customer_.partyName;
        fields.partyMobile = customer_.mobile;
        fields.partyState = "Delhi";
        fields.shipPartyPincode = "110005";
        fields.placeOfSupply = "07";
        fields.purpose = "JOB_WORK";
        fields.subtotalPaise = fields.taxableAmountPaise = 10000;
        fields.payableAmountPaise = 10000;
        fields.createdAt = fields.updatedAt = Clock::now();
        fields.deviceId = machine_.deviceId();
        return Challan::create(fields);
    }

    Order orderOn(std::int64_t date) const {
        Order fields;
        fields.orderEntryId = Uuid::v4();
        fields.companyId = companyId_;
        fields.partyId = customer_.partyId;
        fields.partyName = fields.shipPartyName = customer_.partyName;
        fields.partyMobile = fields.shipPartyMobile = customer_.mobile;
        fields.partyState = fields.shipPartyState = "Delhi";
        fields.partyPincode = fields.shipPartyPincode = "110005";
        fields.orderType = "SALE_ORDER";
        fields.orderDate = fields.dueDate = date;
        fields.subtotalPaise = fields.taxableAmountPaise = 10000;
        fields.grandTotalPaise = fields.payableAmountPaise = 10000;
        fields.status = "DRAFT";
        fields.createdAt = fields.updatedAt = Clock::now();
        fields.deviceId = machine_.deviceId();
        return Order::create(fields);
    }

    // The challan editor's save; the number the challan is stored under, or the failure.
    std::string saveChallan(std::int64_t date) {
        const SaveResult saved = ChallanSaving::run(ChallanDraft{challanOn(date), lines(), false, "DC"}, {});
        if (!saved.outcome.done) return saved.outcome.error;
        return *saved.issuedNumber;
    }

    std::string saveOrder(std::int64_t date) {
        const SaveResult saved =
            OrderSaving::run(OrderDraft{orderOn(date), lines(), std::nullopt, "SO", *customer_.accountId});
        if (!saved.outcome.done) return saved.outcome.error;
        return *saved.issuedNumber;
    }

    // A challan and an order saved by their editors on `date`, as the editor holds them afterwards.
    Challan savedChallan(std::int64_t date) {
        Challan challan = challanOn(date);
        const SaveResult saved = ChallanSaving::run(ChallanDraft{challan, lines(), false, "DC"}, {});
        EXPECT_TRUE(saved.outcome.done) << saved.outcome.error;
        challan.docNumber = saved.issuedNumber.value_or("");
        return challan;
    }
    Order savedOrder(std::int64_t date) {
        Order order = orderOn(date);
        const SaveResult saved =
            OrderSaving::run(OrderDraft{order, lines(), std::nullopt, "SO", *customer_.accountId});
        EXPECT_TRUE(saved.outcome.done) << saved.outcome.error;
        order.orderNum = saved.issuedNumber.value_or("");
        return order;
    }

    // Every row a document's save may write: headers, lines, stock, vouchers and the sync queue.
    Json books() {
        Json all = Json::object();
        for (const char* table : {"challan", "order_entry", "line_item", "stock_transaction", "transactions",
                                  "transaction_line", "sync_outbox"}) {
            all[table] = machine_.db().query(std::string("SELECT * FROM ") + table);
        }
        return all;
    }

    std::int64_t count(const std::string& sql, const Json& params = Json::array()) {
        return machine_.db().queryOne(sql, params)->begin()->get<std::int64_t>();
    }

    // Syncs; then nothing waits or was refused, and the server holds each row of `tables` at the
    // version this machine holds. An empty queue alone is also what a queue that records nothing
    // shows, so the rows are read back from the server's own file.
    void syncedToTheServer(std::initializer_list<const char*> tables) {
        SyncService().sync(companyId_);
        SyncService::waitForBackgroundDownloads();
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox_refused"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sync_outbox"), 0);
        Database server(serverPath_.string());
        for (const char* table : tables) {
            SCOPED_TRACE(table);
            const std::vector<Json> here = machine_.db().query(
                "SELECT " + TableMeta::require(table).primaryKey + " AS row_id, sync_version FROM " + table +
                    " WHERE company_id = ? ORDER BY row_id",
                Json::array({companyId_}));
            EXPECT_FALSE(here.empty());
            EXPECT_EQ(server.query("SELECT row_id, sync_version FROM sync_rows WHERE table_name = ? AND company_id = ? "
                                   "ORDER BY row_id",
                                   Json::array({table, companyId_})),
                      here);
        }
    }

    // Applies the party's advance to a sale invoice dated `invoiceDate`, as posting the invoice does.
    void adjustAdvance(const std::string& invoiceNumber, std::int64_t invoiceDate, std::int64_t paise) {
        Invoice invoice;
        invoice.docDate = invoiceDate;
        invoice.payableAmountPaise = paise;
        const std::string fyId = ReportRepo::validateOpenFinancialYear(companyId_, invoiceDate);
        VoucherNumbers numbers(companyId_);
        OrderProvider::reserveAdjustmentNumber(numbers, paise, "SALE", invoice);
        DbWrite::run(companyId_, [&] {
            machine_.db().inTransaction([&](Txn& txn) {
                OrderProvider().adjustAdvanceOnInvoice(paise, companyId_, invoiceNumber, "SALE", fyId, invoice,
                                                       *customer_.accountId, numbers, txn);
            });
        });
    }

    // A sale of one line dated `date`, saved and then posted by the invoice editor, for cash or on
    // credit to the customer. When `movedTo` is given, the action that numbers it (a cash sale's
    // first save, a credit sale's posting) fails once after the server numbered it, and the sale
    // is moved to that date before it goes on. The number it is posted under, or the failure.
    std::string sell(bool cash, std::int64_t date, std::optional<std::int64_t> movedTo = std::nullopt) {
        const auto onceFailing = [&](const char* table, const std::function<EditorOutcome()>& action) {
            machine_.db().executeScript(std::string("CREATE TRIGGER numbered_fails BEFORE INSERT ON ") + table +
                                        " BEGIN SELECT RAISE(ABORT, 'disk full'); END");
            const EditorOutcome failed = action();
            machine_.db().executeScript("DROP TRIGGER numbered_fails");
            return !failed.done;
        };
        const auto yes = [](const std::string&, const std::string&) { return true; };
        const auto party = machine_.db().queryOne("SELECT * FROM party WHERE party_mobile = ?",
                                                  Json::array({cash ? std::string("9999999999") : customer_.mobile}));
        InvoiceEditor editor(company_, std::nullopt, "SALE", false, ScreenMode::create);
        editor.core().docDate = editor.core().dueDate = date;
        editor.load();
        editor.core().bindBillParty(Party::fromJson(*party));
        editor.core().lines = lines();
        if (cash && movedTo) {
            if (!onceFailing("invoice", [&] { return editor.saveInvoice(yes); }) || editor.docNumber.empty())
                return "the save did not fail after numbering";
            editor.core().docDate = editor.core().dueDate = *movedTo;
        }
        const EditorOutcome saved = editor.saveInvoice(yes);
        if (!saved.done) return saved.error;
        InvoiceEditor reopened(company_, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
        reopened.load();
        if (!cash && movedTo) {
            if (!onceFailing("transactions", [&] { return reopened.markAsPosted("DRAFT", yes); }) ||
                reopened.docNumber.empty())
                return "the posting did not fail after numbering";
            reopened.core().docDate = reopened.core().dueDate = *movedTo;
        }
        const EditorOutcome posted = reopened.markAsPosted("DRAFT", yes);
        if (!posted.done) return posted.error;
        const auto row = machine_.db().queryOne("SELECT doc_number, fy_id FROM invoice WHERE doc_id = ? AND status = 'POSTED'",
                                                Json::array({saved.savedInvoice->docId}));
        if (!row) return "not posted";
        return row->at("doc_number").get<std::string>() + (row->at("fy_id") == lastYear_ ? " of 2025-26" : " of 2026-27");
    }

    std::vector<std::string> serverCounters() const { return test::serverCounters(serverPath_); }

    static constexpr const char* kPassword = "secret12@";
    SyncMachine machine_{"DEV-YEARS"};
    Company company_;
    std::string companyId_;
    std::string lastYear_;
    std::string nextYear_;
    Party customer_;
    Item item_;

private:
    std::optional<RunningClock> clock_;
    std::filesystem::path serverPath_;
    std::unique_ptr<ServerApp> server_;
};

// The first challan and order of a new year take the number the server starts the year at, and are
// stored beside last year's of the same number; within one year a number is still held once, on
// the machine and on the server, even by a row a machine stored before it kept a year on its rows.
TEST_F(YearNumbersTest, ChallansAndOrdersTakeEachYearsNumbersAndAYearHoldsANumberOnce) {
    struct Case {
        const char* what;
        bool challan;
        std::int64_t date;
        const char* number;
    };
    const Case cases[] = {
        {"a challan of March", true, kMarch10, "DC/0001"},
        {"the first challan of April", true, kApril2, "DC/0001"},
        {"the next challan of April", true, kApril2, "DC/0002"},
        {"a late challan of March", true, kMarch25, "DC/0002"},
        {"an order of March", false, kMarch10, "SO/0001"},
        {"the first order of April", false, kApril2, "SO/0001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.challan ? saveChallan(c.date) : saveOrder(c.date), c.number);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM challan WHERE doc_number = 'DC/0001' AND fy_id IN (?, ?)",
                    Json::array({lastYear_, nextYear_})),
              2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM order_entry WHERE order_num = 'SO/0001' AND fy_id IN (?, ?)",
                    Json::array({lastYear_, nextYear_})),
              2);
    // An invoice names the latest order of the number on or before its date: a late March invoice
    // last year's order, an April one this year's.
    for (const auto& [invoiceDate, orderDate] : {std::pair{kMarch25, kMarch10}, std::pair{kApril2 + kDayMs, kApril2}}) {
        const InvoicePosting::OrderCheck check = InvoicePosting::validateOrder("SO/0001", companyId_, "SALE", invoiceDate);
        ASSERT_TRUE(check.order) << check.error;
        EXPECT_EQ(check.order->orderDate, orderDate);
    }

    // A number taken in a year is refused to another document of that year.
    Challan again = challanOn(kApril2);
    again.fyId = nextYear_;
    again.docNumber = "DC/0001";
    EXPECT_THROW(machine_.db().insert("challan", again.toJson()), DbError);
    Order orderAgain = orderOn(kMarch10);
    orderAgain.fyId = lastYear_;
    orderAgain.orderNum = "SO/0001";
    EXPECT_THROW(machine_.db().insert("order_entry", orderAgain.toJson()), DbError);

    // The server takes both years' documents of one number.
    syncedToTheServer({"challan", "order_entry", "line_item"});

    // A row with no year on it, as a machine that kept none sends, is held to the year of its date:
    // April's DC/0001 is taken on the server. (This machine would store such a row with its year.)
    Challan unkept = challanOn(kApril2 + kDayMs);
    unkept.docNumber = "DC/0001";
    Json row = unkept.toJson();
    row.erase("fy_id");
    const PushResponse reply = SyncApi::instance().pushChanges(
        Json::array({syncChangeRecord(TableMeta::require("challan"), row, machine_.deviceId())}), companyId_,
        machine_.deviceId());
    ASSERT_EQ(reply.refused.size(), 1u);
    EXPECT_EQ(reply.refused[0].rowId, unkept.docId);
    EXPECT_NE(reply.refused[0].reason.find("doc number \"DC/0001\""), std::string::npos) << reply.refused[0].reason;
}

// A saved challan or order keeps the year its number was issued in: its number is counted by that
// year alone, so a date in another year is refused, naming the year's first and last days, before
// anything is written; a date within the year is saved. Each year's next number then still stores.
TEST_F(YearNumbersTest, ASavedChallanOrOrderKeepsTheYearOfItsNumber) {
    Challan marchChallan = savedChallan(kMarch10);
    Challan aprilChallan = savedChallan(kApril2);
    Order marchOrder = savedOrder(kMarch10);
    Order aprilOrder = savedOrder(kApril2);
    const char* const lastYear = "choose a date from 2025-04-01 to 2026-03-31";
    const char* const nextYear = "choose a date from 2026-04-01 to 2027-03-31";
    struct Case {
        const char* what;
        Challan* challan;
        Order* order;
        std::int64_t date;
        const char* refusal;  // none: saved
    };
    const Case cases[] = {
        {"March challan to 6 April", &marchChallan, nullptr, kApril2026 + 5 * kDayMs, lastYear},
        {"March challan to the first instant of April", &marchChallan, nullptr, kApril2026, lastYear},
        {"April challan to 25 March", &aprilChallan, nullptr, kMarch25, nextYear},
        {"April challan to the last instant of March", &aprilChallan, nullptr, kApril2026 - 1, nextYear},
        {"March order to 6 April", nullptr, &marchOrder, kApril2026 + 5 * kDayMs, lastYear},
        {"April order to 25 March", nullptr, &aprilOrder, kMarch25, nextYear},
        {"March challan to the last instant of March", &marchChallan, nullptr, kApril2026 - 1, nullptr},
        {"April challan later in April", &aprilChallan, nullptr, kApril2 + kDayMs, nullptr},
        {"March order to 25 March", nullptr, &marchOrder, kMarch25, nullptr},
        {"April order to the first instant of April", nullptr, &aprilOrder, kApril2026, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Json before = books();
        SaveResult saved;
        if (c.challan) {
            Challan record = *c.challan;
            record.docDate = c.date;
            saved = ChallanSaving::run(ChallanDraft{record, lines(), true, "DC"}, {});
        } else {
            Order record = *c.order;
            record.orderDate = c.date;
            saved = OrderSaving::run(OrderDraft{record, lines(), *c.order, "SO", *customer_.accountId});
        }
        if (!c.refusal) {
            EXPECT_TRUE(saved.outcome.done) << saved.outcome.error;
            EXPECT_EQ(saved.dateError, "");
            continue;
        }
        EXPECT_FALSE(saved.outcome.done);
        EXPECT_NE(saved.dateError.find(c.refusal), std::string::npos) << saved.dateError;
        EXPECT_NE(saved.outcome.error.find(saved.dateError), std::string::npos) << saved.outcome.error;
        EXPECT_EQ(books(), before);
    }

    for (std::int64_t date : {kMarch25, kApril2}) {
        EXPECT_EQ(saveChallan(date), "DC/0002");
        EXPECT_EQ(saveOrder(date), "SO/0002");
    }
    syncedToTheServer({"challan", "order_entry", "line_item"});
}

// A sale whose numbering save or posting failed after the server numbered it keeps that number for
// its next attempt only while its date stays in the number's year. Moved across 1 April either way, it is
// numbered by its new date, so each year's own next sales are still stored and posted, and no year
// holds a number twice, on this machine or on the server.
TEST_F(YearNumbersTest, ASaleMovedToAnotherYearAfterAFailedSaveTakesThatYearsNumber) {
    const std::int64_t march28 = kApril2026 - 4 * kDayMs + 11 * 3600000;
    const std::int64_t april6 = kApril2026 + 5 * kDayMs + 11 * 3600000;
    struct Step {
        const char* what;
        bool cash;
        std::int64_t date;
        std::optional<std::int64_t> movedTo;
        const char* posted;
    };
    const Step steps[] = {
        {"a March cash sale moved to April", true, march28, april6, "INV/0001 of 2026-27"},
        {"the next April sale", true, april6, std::nullopt, "INV/0002 of 2026-27"},
        {"the next March sale", true, kMarch25, std::nullopt, "INV/0002 of 2025-26"},
        {"an April cash sale moved to March", true, april6, march28, "INV/0003 of 2025-26"},
        {"a March credit sale moved to April", false, march28, april6, "INV/0004 of 2026-27"},
        {"an April credit sale moved to March", false, april6, march28, "INV/0005 of 2025-26"},
        {"the next March sale again", true, kMarch25, std::nullopt, "INV/0006 of 2025-26"},
        {"the next April sale again", false, april6, std::nullopt, "INV/0006 of 2026-27"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(sell(step.cash, step.date, step.movedTo), step.posted);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM (SELECT 1 FROM invoice GROUP BY fy_id, doc_number HAVING COUNT(*) > 1)"), 0);
    syncedToTheServer({"invoice", "line_item", "transactions"});
}

// An order whose first save failed after the server numbered it, moved to a year where another
// order already holds that number, is numbered by its new date instead of being refused as a copy.
TEST_F(YearNumbersTest, AnOrderMovedToAnotherYearAfterAFailedSaveTakesThatYearsNumber) {
    EXPECT_EQ(saveOrder(kApril2), "SO/0001");
    OrderEditor editor(company_, std::nullopt, "SALE_ORDER", false, ScreenMode::create);
    editor.core().docDate = editor.core().dueDate = kMarch25;
    editor.load();
    editor.core().bindBillParty(customer_);
    editor.core().lines = lines();
    machine_.db().executeScript(
        "CREATE TRIGGER numbered_fails BEFORE INSERT ON order_entry BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    EXPECT_FALSE(editor.saveOrder().done);
    machine_.db().executeScript("DROP TRIGGER numbered_fails");
    EXPECT_EQ(editor.orderNumber, "SO/0001");

    editor.core().docDate = editor.core().dueDate = kApril2 + kDayMs;
    const EditorOutcome saved = editor.saveOrder();
    EXPECT_TRUE(saved.done) << saved.error;
    EXPECT_EQ(editor.orderNumber, "SO/0002");
    EXPECT_EQ(count("SELECT COUNT(*) FROM order_entry WHERE order_num = 'SO/0002' AND fy_id = ?", Json::array({nextYear_})),
              1);
    EXPECT_EQ(saveOrder(kMarch25), "SO/0002");
}

// A posting whose number answer never came is posted again under the number the server gave then,
// so the year's series has no number on no document: the next sale takes the next number.
TEST_F(YearNumbersTest, APostingWhoseNumberAnswerWasLostTakesTheNumberTheServerGave) {
    const auto yes = [](const std::string&, const std::string&) { return true; };
    const auto saleCounters = [this] {
        std::vector<std::string> sales;
        for (const std::string& counter : serverCounters()) {
            if (counter.rfind("SALE INV ", 0) == 0) sales.push_back(counter);
        }
        return sales;
    };
    InvoiceEditor editor(company_, std::nullopt, "SALE", false, ScreenMode::create);
    editor.core().docDate = editor.core().dueDate = kMarch10;
    editor.load();
    editor.core().bindBillParty(customer_);
    editor.core().lines = lines();
    const EditorOutcome saved = editor.saveInvoice(yes);
    ASSERT_TRUE(saved.done) << saved.error;
    InvoiceEditor reopened(company_, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
    reopened.load();
    {
        FirstNumberAnswerLost lost(HttpClient::instance());
        const EditorOutcome failed = reopened.markAsPosted("DRAFT", yes);
        EXPECT_FALSE(failed.done);
        EXPECT_NE(failed.error.find("took too long"), std::string::npos) << failed.error;
        EXPECT_EQ(reopened.docNumber, "");
    }
    EXPECT_EQ(saleCounters(), std::vector<std::string>{"SALE INV 2025-26 1"});

    const EditorOutcome posted = reopened.markAsPosted("DRAFT", yes);
    ASSERT_TRUE(posted.done) << posted.error;
    EXPECT_EQ(machine_.db().queryOne("SELECT doc_number FROM invoice WHERE doc_id = ? AND status = 'POSTED'",
                                     Json::array({saved.savedInvoice->docId}))
                  ->at("doc_number"),
              "INV/0001");
    EXPECT_EQ(sell(false, kMarch10), "INV/0002 of 2025-26");
    EXPECT_EQ(saleCounters(), std::vector<std::string>{"SALE INV 2025-26 2"});
}

// An advance applied by a late invoice of last year is numbered in last year, the year its voucher
// is written in, whatever day it is posted.
TEST_F(YearNumbersTest, AnAdvanceAppliedByALateInvoiceTakesTheNumberOfTheInvoicesYear) {
    adjustAdvance("INV/0001", kMarch10, 200000);
    setClock(kApril2 + 5 * 3600000);
    adjustAdvance("INV/0002", kMarch25, 100000);

    const std::vector<Json> vouchers = machine_.db().query(
        "SELECT voucher_no, fy_id, transaction_date, invoice_ref_no FROM transactions"
        " WHERE company_id = ? AND transaction_type = 'ADVANCE_ADJUSTED' ORDER BY transaction_date",
        Json::array({companyId_}));
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_EQ(vouchers[0], (Json{{"voucher_no", "ADV-A/0001"}, {"fy_id", lastYear_}, {"transaction_date", kMarch10},
                                 {"invoice_ref_no", "INV/0001"}}));
    EXPECT_EQ(vouchers[1], (Json{{"voucher_no", "ADV-A/0002"}, {"fy_id", lastYear_}, {"transaction_date", kMarch25},
                                 {"invoice_ref_no", "INV/0002"}}));
}

// A sale refused for its year asks the server for nothing, however often it is tried: a cash sale
// numbered in April and moved back to March is refused under its date each time, and no counter of
// any year moves (its receipt's included).
TEST_F(YearNumbersTest, ASaleRefusedForItsYearMovesNoCounterOfAnyYear) {
    const std::int64_t april6 = kApril2026 + 5 * kDayMs + 11 * 3600000;
    const std::int64_t march28 = kApril2026 - 4 * kDayMs + 11 * 3600000;
    const auto yes = [](const std::string&, const std::string&) { return true; };
    const auto cash = machine_.db().queryOne("SELECT * FROM party WHERE party_mobile = '9999999999'");
    ASSERT_TRUE(cash);
    InvoiceEditor editor(company_, std::nullopt, "SALE", false, ScreenMode::create);
    editor.core().docDate = editor.core().dueDate = april6;
    editor.load();
    editor.core().bindBillParty(Party::fromJson(*cash));
    editor.core().lines = lines();
    editor.core().setFullyPaid(true);  // paid in cash: its posting books a receipt
    const EditorOutcome saved = editor.saveInvoice(yes);
    ASSERT_TRUE(saved.done) << saved.error;
    ASSERT_EQ(saved.savedInvoice->docNumber, "INV/0001");
    ASSERT_GT(saved.savedInvoice->paymentPaise, 0);
    const std::vector<std::string> counters = serverCounters();
    ASSERT_FALSE(counters.empty());
    const Json before = books();

    InvoiceEditor reopened(company_, *saved.savedInvoice, "SALE", false, ScreenMode::edit);
    reopened.load();
    reopened.core().docDate = reopened.core().dueDate = march28;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        EXPECT_FALSE(reopened.markAsPosted("DRAFT", yes).done);
        EXPECT_EQ(reopened.core().dateError,
                  "A saved document keeps the financial year of its number: choose a date from 2026-04-01 to 2027-03-31");
        EXPECT_EQ(serverCounters(), counters);
        EXPECT_EQ(books(), before);
    }
}

}  // namespace
}  // namespace qv::test
