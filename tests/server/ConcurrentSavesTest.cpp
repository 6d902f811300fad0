#include "../services/SyncTestSupport.h"
#include "../services/challans/ChallanSteps.h"
#include "SyncMasters.h"
#include "base/Uuid.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/Order.h"
#include "domain/Party.h"
#include "server/ServerApp.h"
#include "services/challans/ChallanSaving.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/LoginApi.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/orders/OrderSaving.h"
#include "services/sync/SyncService.h"
#include "support/RunningClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

namespace qv::test {
namespace {

constexpr std::int64_t kMarch10 = 1773081000000 + 11 * 3600000;  // 10 March 2026, 11:00 IST

enum class Kind { Challan, Order, Invoice };

// What a machine did to a stored document before it synced: saved it with one line of that
// quantity, or (with none) deleted it.
using Edit = std::optional<std::string>;

// Fails every push page of stock movements, as a server or a network failing that page would; the
// other requests reach the stand-in server. The push stops at the failed page, and its rows stay
// queued for the next push.
class StockPagesFail : public HttpClient {
public:
    StockPagesFail() : real_(HttpClient::instance()) { HttpClient::install(this); }
    ~StockPagesFail() override { HttpClient::install(nullptr); }
    StockPagesFail(const StockPagesFail&) = delete;
    StockPagesFail& operator=(const StockPagesFail&) = delete;

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.ends_with("/sync/push") && Json::parse(body)["changes"][0]["table_name"] == "stock_transaction") {
            return HttpResponse{503, R"({"error":"Service unavailable"})", "application/json"};
        }
        return real_.post(url, headers, body, timeout);
    }
    HttpResponse get(const std::string& url, const Headers& headers,
                     std::optional<std::chrono::milliseconds> timeout) override {
        return real_.get(url, headers, timeout);
    }

private:
    HttpClient& real_;
};

// One stored document edited on machines X and Y, each through its editor's save, and the stand-in
// server between them; a third machine downloads the whole book afterwards.
class ConcurrentSavesTest : public ::testing::Test {
protected:
    void SetUp() override {
        serverPath_ = std::filesystem::path(::testing::TempDir()) / ("two-saves-" + Uuid::randomV4() + ".db");
        ServerAppOptions options;
        options.store.dbPath = serverPath_.string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        // Pages of one row, so every save comes in over several pages, and a pull cut short holds
        // part of one.
        options.store.pullPageSize = 1;
        server_ = std::make_unique<ServerApp>(options);
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(server_->start()));
        MiscApi::install(&HttpMiscApi::instance());
        x_.use();
        SignupApi::instance().signUpAccount(kEmail, "9100000031", "Owner Kavya", kPassword);
        login(x_);
        year_ = ReportRepo::validateOpenFinancialYear(companyId_, kMarch10);
        customer_ = addCustomer();
        cement_ = addCement();
        sync(x_);
        login(y_);
        SyncService().startFullDownload(companyId_);
        SyncService::waitForBackgroundDownloads();
    }
    void TearDown() override {
        SyncService::waitForBackgroundDownloads();
        MiscApi::install(nullptr);
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) std::filesystem::remove(serverPath_.string() + suffix);
    }

    void login(SyncMachine& machine) {
        machine.use();
        current_ = &machine;
        const LoginResponse reply = LoginApi::instance().loginOnline(machine.deviceId(), kPassword, kEmail);
        companyId_ = reply.companies.at(0)["company_id"];
        company_ = Company::fromJson(reply.companies.at(0));
        StorageService::applyLogin(reply, reply.user["tenant_id"], companyId_);
        AccountCacheService::instance().load(companyId_);
    }
    // Each change of machine opens its database afresh, which is most of what a case costs.
    void on(SyncMachine& machine) {
        if (current_ == &machine) return;
        machine.use();
        current_ = &machine;
        AccountCacheService::instance().load(companyId_);
    }
    void sync(SyncMachine& machine) {
        on(machine);
        ASSERT_TRUE(SyncService().sync(companyId_).isCompleted());
        SyncService::waitForBackgroundDownloads();
    }

    Party addCustomer() {
        return PartyRepo::insertCustomer(SyncMasters::customer(companyId_, "Sagar Traders", "9811100031"), year_, "");
    }
    Item addCement() {
        const Item item =
            SyncMasters::product(companyId_, {"Cement", "CEM", "Bag", 40000, 30000, Decimal::fromInt(86)});
        StockBooking::insertNewItem(item);
        return item;
    }
    std::vector<LineItem> cementLines(const std::string& qty) const {
        LineItem line;
        line.companyId = companyId_;
        line.itemId = cement_.itemId;
        line.itemName = cement_.itemName;
        line.itemCode = cement_.itemCode;
        line.quantity = Decimal::parseOrThrow(qty);
        line.unit = "Bag";
        line.unitPricePaise = 40000;
        line.subtotalPaise = line.taxableAmountPaise = line.lineTotalPaise = 40000 * std::stoll(qty);
        line.discountType = "AMOUNT";
        line.gstCategory = "NON_GST";
        return {LineItem::create(line)};
    }
    static const char* docType(Kind kind) {
        return kind == Kind::Challan ? ChallanSaving::kDocType : kind == Kind::Order ? "SALE_ORDER" : "SALE";
    }

    // Stores the document on the machine in use with one line of `qty` Cement; its id.
    std::string store(Kind kind, const std::string& qty) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        if (kind == Kind::Challan) {
            ChallanEditor editor = ChallanSteps::newChallan(company_, customer_, kMarch10, "OUTWARD");
            EXPECT_TRUE(ChallanSteps::enter(editor, cement_, qty).done);
            return ChallanSteps::save(editor);
        }
        if (kind == Kind::Order) {
            Order order;
            order.orderEntryId = Uuid::v4();
            order.companyId = companyId_;
            order.partyId = customer_.partyId;
            order.partyName = order.shipPartyName = customer_.partyName;
            order.partyMobile = order.shipPartyMobile = customer_.mobile;
            order.partyState = order.shipPartyState = "Delhi";
            order.partyPincode = order.shipPartyPincode = "110005";
            order.orderType = "SALE_ORDER";
            order.orderDate = order.dueDate = kMarch10;
            order.subtotalPaise = order.taxableAmountPaise = order.grandTotalPaise = order.payableAmountPaise = 40000;
            order.status = "DRAFT";
            order.createdAt = order.updatedAt = Clock::now();
            order.deviceId = DeviceContext::deviceId();
            const Order record = Order::create(order);
            const SaveResult saved =
                OrderSaving::run(OrderDraft{record, cementLines(qty), std::nullopt, "SO", *customer_.accountId});
            EXPECT_TRUE(saved.outcome.done) << saved.outcome.error;
            return record.orderEntryId;
        }
        InvoiceEditor editor(company_, std::nullopt, "SALE", false, ScreenMode::create);
        editor.core().docDate = editor.core().dueDate = kMarch10;
        editor.load();
        editor.core().bindBillParty(customer_);
        editor.core().lines = cementLines(qty);
        const EditorOutcome saved = editor.saveInvoice(yes);
        EXPECT_TRUE(saved.done) << saved.error;
        return saved.savedInvoice ? saved.savedInvoice->docId : "";
    }

    // Opens the stored document on the machine in use, as it stands there, and saves it with one
    // line of `qty` Cement; deletes it with none.
    void change(Kind kind, const std::string& id, const Edit& qty) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        if (!qty) {
            ASSERT_EQ(kind, Kind::Challan);
            ASSERT_EQ(ChallanRepo::deleteChallan(id, companyId_), 1);
            return;
        }
        if (kind == Kind::Challan) {
            ChallanEditor editor = ChallanSteps::reopen(company_, id);
            editor.core().editItem(0);
            editor.core().row.qty = *qty;
            ASSERT_TRUE(editor.addOrUpdateItem(yes).done);
            ChallanSteps::save(editor);
            return;
        }
        if (kind == Kind::Order) {
            const Order order = Order::fromJson(
                *AppDatabase::shared().queryOne("SELECT * FROM order_entry WHERE order_entry_id = ?", Json::array({id})));
            const SaveResult saved =
                OrderSaving::run(OrderDraft{order, cementLines(*qty), order, "SO", *customer_.accountId});
            ASSERT_TRUE(saved.outcome.done) << saved.outcome.error;
            return;
        }
        const Invoice invoice =
            Invoice::fromJson(*AppDatabase::shared().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({id})));
        InvoiceEditor editor(company_, invoice, "SALE", false, ScreenMode::edit);
        editor.load();
        editor.core().lines = cementLines(*qty);
        const EditorOutcome saved = editor.saveInvoice(yes);
        ASSERT_TRUE(saved.done) << saved.error;
    }

    // What the machine shows of the document: "deleted", or its live lines' quantities; then the
    // Cement in stock.
    std::string shown(SyncMachine& machine, Kind kind, const std::string& id) {
        on(machine);
        std::string lines;
        const auto challan = machine.db().queryOne("SELECT is_deleted FROM challan WHERE doc_id = ?", Json::array({id}));
        if (challan && challan->at("is_deleted") == 1) {
            lines = "deleted";
        } else {
            std::vector<std::string> quantities;
            for (const LineItem& line : DocumentLines::getLineItems(id, docType(kind), companyId_)) {
                quantities.push_back(line.quantity.toString());
            }
            std::sort(quantities.begin(), quantities.end());
            for (const std::string& quantity : quantities) lines += (lines.empty() ? "" : "+") + quantity;
        }
        return lines + ", stock " + StockLedger::getAvailableStock(cement_.itemId, companyId_).toString();
    }

    // A challan's stock equals its live lines on the machine: the 86 Cement less what they take out.
    void expectStockOfLiveLines(SyncMachine& machine, const std::string& id, const std::string& when) {
        on(machine);
        Decimal out;
        const auto challan = machine.db().queryOne("SELECT is_deleted FROM challan WHERE doc_id = ?", Json::array({id}));
        if (challan && challan->at("is_deleted") == 0) {
            for (const LineItem& line : DocumentLines::getLineItems(id, ChallanSaving::kDocType, companyId_)) {
                out += line.quantity;
            }
        }
        EXPECT_EQ(StockLedger::getAvailableStock(cement_.itemId, companyId_), Decimal::fromInt(86) - out)
            << machine.deviceId() << ", " << when;
    }

    // A third machine that downloads the whole book shows the kept save, and so does every machine
    // after a sync round of the three.
    void expectKeptAfterADownload(Kind kind, const std::string& id, const std::string& kept) {
        {
            SyncMachine z("DESKTOP-Z");
            login(z);
            SyncService().startFullDownload(companyId_);
            SyncService::waitForBackgroundDownloads();
            EXPECT_EQ(shown(z, kind, id), kept) << "downloaded whole";
            // What each machine wrote to settle the two saves reaches the others, and counts once.
            sync(z);
            sync(x_);
            sync(y_);
            sync(z);
            EXPECT_EQ(shown(z, kind, id), kept) << "on the third machine after a sync round";
            current_ = nullptr;
        }
        EXPECT_EQ(shown(x_, kind, id), kept) << "on X after a sync round";
        EXPECT_EQ(shown(y_, kind, id), kept) << "on Y after a sync round";
    }

    static constexpr const char* kEmail = "kavya@example.com";
    static constexpr const char* kPassword = "secret12@";
    RunningClock clock_{kMarch10};
    SyncMachine x_{"DESKTOP-X"};
    SyncMachine y_{"DESKTOP-Y"};
    Company company_;
    std::string companyId_;
    std::string year_;
    Party customer_;
    Item cement_;
    SyncMachine* current_ = nullptr;

private:
    std::filesystem::path serverPath_;
    std::unique_ptr<ServerApp> server_;
};

// X stores the document with 5 Cement and syncs, and Y pulls it. Each then edits (or deletes) it
// before syncing, and they sync in turn; the server keeps the row that reached it last. Every
// machine, a third one that downloads the book included, ends with that save whole: its lines
// and, for a challan, the stock it leaves (86 in stock at first). An edit made after pulling the
// other machine's edit is an ordinary later edit.
TEST_F(ConcurrentSavesTest, EveryMachineKeepsOneSaveWholeOfADocumentSavedOnTwo) {
    struct Case {
        const char* name;
        Kind kind;
        Edit onY;
        Edit onX;
        bool xSyncsFirst;
        bool yPullsXsEditFirst;
        const char* kept;
    };
    const Case cases[] = {
        {"challan edited on both, X syncs first", Kind::Challan, "7", "3", true, false, "7, stock 79"},
        {"challan edited on both, Y syncs first", Kind::Challan, "7", "3", false, false, "3, stock 83"},
        {"challan deleted on Y, edited on X, X syncs first", Kind::Challan, std::nullopt, "3", true, false,
         "deleted, stock 86"},
        {"challan deleted on Y, edited on X, Y syncs first", Kind::Challan, std::nullopt, "3", false, false,
         "3, stock 83"},
        {"challan edited on Y after pulling X's edit", Kind::Challan, "7", "3", true, true, "7, stock 79"},
        {"order edited on both, X syncs first", Kind::Order, "7", "3", true, false, "7, stock 86"},
        {"draft invoice edited on both, Y syncs first", Kind::Invoice, "7", "3", false, false, "3, stock 86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(x_);
        const std::string id = store(c.kind, "5");
        sync(x_);
        sync(y_);
        ASSERT_EQ(shown(y_, c.kind, id), shown(x_, c.kind, id));
        if (c.yPullsXsEditFirst) {
            on(x_);
            change(c.kind, id, c.onX);
            sync(x_);
            sync(y_);
            change(c.kind, id, c.onY);
            sync(y_);
            sync(x_);
        } else {
            on(y_);
            change(c.kind, id, c.onY);
            on(x_);
            change(c.kind, id, c.onX);
            SyncMachine& first = c.xSyncsFirst ? x_ : y_;
            SyncMachine& second = c.xSyncsFirst ? y_ : x_;
            sync(first);
            sync(second);
            sync(first);
        }
        EXPECT_EQ(shown(x_, c.kind, id), c.kept) << "on X";
        EXPECT_EQ(shown(y_, c.kind, id), c.kept) << "on Y";
        expectKeptAfterADownload(c.kind, id, c.kept);
        // The next case's challan starts from the stock this one left: the challan goes.
        if (c.kind == Kind::Challan && std::string(c.kept).rfind("deleted", 0) != 0) {
            on(x_);
            ASSERT_EQ(ChallanRepo::deleteChallan(id, companyId_), 1);
            sync(x_);
            sync(y_);
            ASSERT_EQ(shown(y_, c.kind, id), "deleted, stock 86");
        }
    }
}

// A save's rows reach another machine over several pulls: X's pull of Y's save is cut short after
// one or two pages (by its bound on pages; a failed page alike), or Y's delete reaches the server
// without its stock, whose page failed, and comes to X alone a sync later. A pull cut short
// settles nothing: it may hold part of a save. After every whole sync, the program having been
// closed in between, each machine's stock equals the challan's live lines, and every machine ends
// with the later save whole (X's edit of the challan to 3 reaches the server last).
TEST_F(ConcurrentSavesTest, AChallansStockFollowsItsLiveLinesAfterEveryWholeSyncWhateverPagesItsSavesCameIn) {
    struct Case {
        const char* name;
        Edit onY;
        int xsPullCutAfterPages;  // 0: whole
        bool ysStockPageFails;
    };
    const Case cases[] = {
        {"X's pull cut after 1 page", "7", 1, false},
        {"X's pull cut after 2 pages", "7", 2, false},
        {"Y's delete without its stock", std::nullopt, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(x_);
        const std::string id = store(Kind::Challan, "5");
        sync(x_);
        sync(y_);
        on(y_);
        change(Kind::Challan, id, c.onY);
        on(x_);
        change(Kind::Challan, id, "3");
        if (c.ysStockPageFails) {
            on(y_);
            const StockPagesFail failing;
            EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
        } else {
            sync(y_);
        }
        if (c.xsPullCutAfterPages > 0) {
            on(x_);
            SyncService::Limits limits;
            limits.maxPullPages = c.xsPullCutAfterPages;
            EXPECT_FALSE(SyncService(limits).sync(companyId_).isCompleted());
            current_ = nullptr;  // the program is closed and started again
        }
        for (SyncMachine* machine : {&x_, &y_, &x_}) {
            sync(*machine);
            expectStockOfLiveLines(*machine, id, "after its sync");
        }
        EXPECT_EQ(shown(x_, Kind::Challan, id), "3, stock 83") << "on X";
        EXPECT_EQ(shown(y_, Kind::Challan, id), "3, stock 83") << "on Y";
        expectKeptAfterADownload(Kind::Challan, id, "3, stock 83");
        // The next case's challan starts from the stock this one left.
        on(x_);
        ASSERT_EQ(ChallanRepo::deleteChallan(id, companyId_), 1);
        sync(x_);
        sync(y_);
        ASSERT_EQ(shown(y_, Kind::Challan, id), "deleted, stock 86");
    }
}

}  // namespace
}  // namespace qv::test
