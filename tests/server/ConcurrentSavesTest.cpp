#include "../services/SyncTestSupport.h"
#include "../services/challans/ChallanSteps.h"
#include "ServerCounters.h"
#include "SyncMasters.h"
#include "base/AppLogger.h"
#include "base/Uuid.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/CreditDebitNoteRepo.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/DocumentTable.h"
#include "db/documents/InvoiceRepo.h"
#include "db/documents/OrderRepo.h"
#include "db/documents/QuoProformaRepo.h"
#include "db/ledger/AccountCacheService.h"
#include "db/ledger/TransactionRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/numbering/MiscApi.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/reports/ReportRepo.h"
#include "db/stock/StockBooking.h"
#include "db/stock/StockLedger.h"
#include "domain/CreditDebitNote.h"
#include "domain/Invoice.h"
#include "domain/Item.h"
#include "domain/Order.h"
#include "domain/Party.h"
#include "server/ServerApp.h"
#include "services/challans/ChallanSaving.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/HttpClient.h"
#include "services/clients/LoginApi.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "services/invoices/InvoiceEditor.h"
#include "services/notes/NoteEditor.h"
#include "services/orders/OrderConversion.h"
#include "services/orders/OrderEditor.h"
#include "services/orders/OrderSaving.h"
#include "services/payments/PaymentPosting.h"
#include "services/returns/Gstr1Computation.h"
#include "services/returns/Gstr3BComputation.h"
#include "services/returns/ReturnPeriods.h"
#include "services/orders/OrderStatusChange.h"
#include "services/payments/TransactionListState.h"
#include "services/quotations/QuotationEditor.h"
#include "services/sync/SyncIssues.h"
#include "services/sync/SyncService.h"
#include "support/HttpClientBetween.h"
#include "support/RunningClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

namespace qv::test {
namespace {

constexpr std::int64_t kMarch10 = 1773081000000 + 11 * 3600000;  // 10 March 2026, 11:00 IST
constexpr std::int64_t kDay = 86400000;
constexpr std::int64_t kYearGone = kMarch10 + 31 * kDay;      // 10 April 2026: the year 2025-26 has ended
constexpr std::int64_t kAfterTheYear = kMarch10 + 41 * kDay;  // 20 April 2026

enum class Kind { Challan, Order, Invoice };
// The documents whose posting books vouchers and moves stock.
enum class Posting { Sale, Purchase, CreditNote, DebitNote };
// The stored documents an editor saves or posts.
enum class Stale { Sale, Purchase, CreditNote, Quotation, Proforma, Order, Challan };

// Fails every push page of stock movements, as a connection dropped under it would; the rest goes
// through to the server.
class StockPushDropper : public HttpClient {
public:
    StockPushDropper() : real_(HttpClient::instance()) { HttpClient::install(this); }
    ~StockPushDropper() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.find("sync/push") != std::string::npos && body.find("\"stock_transaction\"") != std::string::npos) {
            throw NetworkError("Connection reset by peer");
        }
        return real_.post(url, headers, body, timeout);
    }

private:
    HttpClient& real_;
};

// What a machine did to a stored document before it synced: saved it with one line of that
// quantity, only changed its status (kStatusOnly: an order confirmed, a draft invoice posted as it
// stood there), or (with none) deleted it.
using Edit = std::optional<std::string>;
constexpr const char* kStatusOnly = "status";

// Fails every push page of stock movements, as a server or a network failing that page would; the
// other requests reach the stand-in server. The push stops at the failed page, and its rows stay
// queued for the next push.
class StockPagesFail : public test::HttpClientBetween {
public:
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.ends_with("/sync/push") && Json::parse(body)["changes"][0]["table_name"] == "stock_transaction") {
            return HttpResponse{503, R"({"error":"Service unavailable"})", "application/json"};
        }
        return real().post(url, headers, body, timeout);
    }
};

// Fails every call to one sync endpoint ("/sync/push", "/sync/pull"), as a connection dropped under
// it would; the other calls reach the stand-in server. A run goes on to pull after a failed push.
class EndpointFails : public test::HttpClientBetween {
public:
    explicit EndpointFails(std::string endpoint) : endpoint_(std::move(endpoint)) {}

    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.ends_with(endpoint_)) throw NetworkError("Connection reset by peer");
        return real().post(url, headers, body, timeout);
    }

private:
    std::string endpoint_;
};

// Sends every push page that carries an invoice to the stand-in server, which stores it, and
// loses the answer, as a connection dropped after the request went out does; the other requests
// go through as they are.
class InvoicePushAnswersLost : public test::HttpClientBetween {
public:
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        const HttpResponse answer = real().post(url, headers, body, timeout);
        if (url.ends_with("/sync/push") && Json::parse(body)["changes"][0]["table_name"] == "invoice") {
            lost = answer.status == 200;
            throw NetworkError("Connection reset by peer");
        }
        return answer;
    }

    bool lost = false;  // whether the server stored a page whose answer was lost
};

// Sends every push as a machine still on the earlier version of the program does: its rows carry
// no line_save. The rest reaches the stand-in server as it is.
class EarlierVersionPushes : public test::HttpClientBetween {
public:
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (!url.ends_with("/sync/push")) return real().post(url, headers, body, timeout);
        Json sent = Json::parse(body);
        for (Json& change : sent["changes"]) change["payload"].erase("line_save");
        return real().post(url, headers, sent.dump(), timeout);
    }
};

// Every id drawn while it lives reads, in its middle groups, as an id written by name does: what
// a random id does once in 2^28.
class LookAlikeIds {
public:
    LookAlikeIds() {
        Uuid::install([] { return Uuid::randomV4().replace(8, 11, "-0000-4000-"); });
    }
    ~LookAlikeIds() { Uuid::install({}); }
    LookAlikeIds(const LookAlikeIds&) = delete;
    LookAlikeIds& operator=(const LookAlikeIds&) = delete;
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
    // An order's header as its editor makes it from one line of `qty` Cement.
    static void setFigures(Order& order, const std::string& qty) {
        order.subtotalPaise = order.taxableAmountPaise = order.grandTotalPaise = order.payableAmountPaise =
            40000 * std::stoll(qty);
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
            setFigures(order, qty);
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
        if (*qty == kStatusOnly) {
            changeStatus(kind, id);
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
            const Order stored = Order::fromJson(
                *AppDatabase::shared().queryOne("SELECT * FROM order_entry WHERE order_entry_id = ?", Json::array({id})));
            Order order = stored;
            setFigures(order, *qty);
            const SaveResult saved =
                OrderSaving::run(OrderDraft{order, cementLines(*qty), stored, "SO", *customer_.accountId});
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

    // Changes the status of the stored document on the machine in use, as it stands there.
    void changeStatus(Kind kind, const std::string& id) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        ASSERT_NE(kind, Kind::Challan);
        if (kind == Kind::Order) {
            const Order order = Order::fromJson(
                *AppDatabase::shared().queryOne("SELECT * FROM order_entry WHERE order_entry_id = ?", Json::array({id})));
            const SaveResult changed = OrderStatusChange::run(companyId_, order, "CONFIRMED", false);
            ASSERT_TRUE(changed.outcome.done) << changed.outcome.error;
            return;
        }
        const Invoice invoice =
            Invoice::fromJson(*AppDatabase::shared().queryOne("SELECT * FROM invoice WHERE doc_id = ?", Json::array({id})));
        InvoiceEditor editor(company_, invoice, "SALE", false, ScreenMode::edit);
        editor.load();
        const EditorOutcome posted = editor.markAsPosted("DRAFT", yes);
        ASSERT_TRUE(posted.done) << posted.error;
    }

    // Leaves the challan's row on the machine in use as a version that named no save on it wrote it.
    void asAnEarlierVersionWroteIt(const std::string& id) {
        AppDatabase::shared().execute("UPDATE challan SET line_save = NULL WHERE doc_id = ?", Json::array({id}));
    }

    // The changes waiting on the machine to be pushed.
    std::int64_t queued(SyncMachine& machine) {
        on(machine);
        return machine.db().queryOne("SELECT COUNT(*) AS n FROM sync_outbox")->at("n").get<std::int64_t>();
    }

    // The header's figures of a live document beside what its live lines add up to.
    std::string figures(SyncMachine& machine, Kind kind, const std::string& id) {
        on(machine);
        const char* table = kind == Kind::Challan ? "challan" : kind == Kind::Order ? "order_entry" : "invoice";
        const char* key = kind == Kind::Order ? "order_entry_id" : "doc_id";
        const auto header = machine.db().queryOne(std::string("SELECT subtotal_paise, taxable_amount_paise FROM ") +
                                                      table + " WHERE " + key + " = ? AND is_deleted = 0",
                                                  Json::array({id}));
        if (!header) return "deleted";
        const auto lines = machine.db().queryOne(
            "SELECT SUM(subtotal_paise) AS subtotal_paise, SUM(taxable_amount_paise) AS taxable_amount_paise "
            "FROM line_item WHERE doc_id = ? AND is_deleted = 0",
            Json::array({id}));
        return "header " + header->dump() + ", lines " + lines->dump();
    }
    // The figures a document keeping one line of `kept`'s first quantity shows.
    static std::string figuresOf(const std::string& kept) {
        if (kept.rfind("deleted", 0) == 0) return "deleted";
        const std::string paise = std::to_string(40000 * std::stoll(kept));
        const std::string both = "{\"subtotal_paise\":" + paise + ",\"taxable_amount_paise\":" + paise + "}";
        return "header " + both + ", lines " + both;
    }

    // The Cement in stock on the machine in use as it stood at the end of `day`, by the
    // movements' dates.
    Decimal stockOn(std::int64_t day) {
        Decimal held;
        for (const Json& row : AppDatabase::shared().query(
                 "SELECT qty FROM stock_transaction WHERE item_id = ? AND company_id = ? AND doc_date <= ?",
                 Json::array({cement_.itemId, companyId_, day}))) {
            held += Decimal::parseOrThrow(row.at("qty").get<std::string>());
        }
        return held;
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

    // --- documents that posting books ---

    static const char* docType(Posting kind) {
        if (kind == Posting::DebitNote) return "DEBIT_NOTE";
        return kind == Posting::Sale ? "SALE" : kind == Posting::Purchase ? "PURCHASE" : "CREDIT_NOTE";
    }
    static bool isNote(Posting kind) { return kind == Posting::CreditNote || kind == Posting::DebitNote; }
    static const char* table(Posting kind) { return isNote(kind) ? "credit_debit_note" : "invoice"; }
    std::optional<Json> stored(Posting kind, const std::string& id) {
        return AppDatabase::shared().queryOne(std::string("SELECT * FROM ") + table(kind) + " WHERE doc_id = ?",
                                              Json::array({id}));
    }
    // A line of `qty` Cement entered in the editor's item row, as a person types it.
    template <class Editor, class... Confirm>
    void enterCement(Editor& editor, const std::string& qty, std::optional<std::size_t> editing,
                     const Confirm&... confirm) {
        if (editing) {
            editor.core().editItem(*editing);
        } else {
            editor.core().pickItem(cement_);
        }
        editor.core().row.qty = qty;
        const EditorOutcome entered = editor.addOrUpdateItem(confirm...);
        ASSERT_TRUE(entered.done) << entered.error;
    }

    // Posts a sale of `qty` Cement on the machine in use; its id.
    std::string postSale(const std::string& qty) {
        const std::string id = storeDraft(Posting::Sale, qty, std::nullopt);
        EXPECT_TRUE(post(Posting::Sale, id).done);
        return id;
    }
    // Saves a draft of `qty` Cement on the machine in use (a note on the invoice `onSale`) billed to
    // `party`, the customer when none; its id.
    std::string storeDraft(Posting kind, const std::string& qty, const std::optional<std::string>& onSale,
                           const Party* party = nullptr) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        if (isNote(kind)) {
            NoteEditor note(company_, std::nullopt, docType(kind), false, ScreenMode::create, onSale.value_or(""));
            note.core().docDate = kMarch10;
            note.load();
            note.core().removeItem(0);
            enterCement(note, qty, std::nullopt);
            note.core().received = "";
            const EditorOutcome saved = note.saveNote();
            EXPECT_TRUE(saved.done) << saved.error;
            const auto row = AppDatabase::shared().queryOne("SELECT doc_id FROM credit_debit_note ORDER BY rowid DESC");
            return row ? row->at("doc_id").get<std::string>() : "";
        }
        InvoiceEditor editor(company_, std::nullopt, docType(kind), false, ScreenMode::create);
        editor.core().docDate = editor.core().dueDate = kMarch10;
        editor.load();
        editor.core().bindBillParty(party ? *party : customer_);
        enterCement(editor, qty, std::nullopt, yes);
        const EditorOutcome saved = editor.saveInvoice(yes);
        EXPECT_TRUE(saved.done) << saved.error;
        return saved.savedInvoice ? saved.savedInvoice->docId : "";
    }
    // Opens the stored draft on the machine in use and saves its line as `qty`.
    void editDraft(Posting kind, const std::string& id, const std::string& qty) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        if (isNote(kind)) {
            NoteEditor note(company_, CreditDebitNote::fromJson(*stored(kind, id)), docType(kind), false, ScreenMode::edit);
            note.load();
            enterCement(note, qty, 0);
            const EditorOutcome saved = note.saveNote();
            ASSERT_TRUE(saved.done) << saved.error;
            return;
        }
        InvoiceEditor editor(company_, Invoice::fromJson(*stored(kind, id)), docType(kind), false, ScreenMode::edit);
        editor.load();
        enterCement(editor, qty, 0, yes);
        const EditorOutcome saved = editor.saveInvoice(yes);
        ASSERT_TRUE(saved.done) << saved.error;
    }
    // Opens the stored draft note on the machine in use and saves it as an adjustment of Rs 500 billed
    // to `party`, as a person switching it from a return does: it writes no lines, and its row keeps
    // naming the save of the return's.
    void saveAsAdjustment(Posting kind, const std::string& id, const Party& party) {
        NoteEditor note(company_, CreditDebitNote::fromJson(*stored(kind, id)), docType(kind), false, ScreenMode::edit);
        note.load();
        note.setReturnMode(false);
        note.core().bindBillParty(party);
        note.core().received = "500.00";
        const EditorOutcome saved = note.saveNote();
        ASSERT_TRUE(saved.done) << saved.error;
    }
    // Marks the stored draft as posted on the machine in use, from its editor.
    EditorOutcome post(Posting kind, const std::string& id) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        if (isNote(kind)) {
            NoteEditor note(company_, CreditDebitNote::fromJson(*stored(kind, id)), docType(kind), false, ScreenMode::edit);
            note.load();
            return note.markAsPosted("DRAFT", yes);
        }
        InvoiceEditor editor(company_, Invoice::fromJson(*stored(kind, id)), docType(kind), false, ScreenMode::edit);
        editor.load();
        return editor.markAsPosted("DRAFT", yes);
    }
    // The document as the machine shows it: its status and number, and its live lines' quantities.
    std::string shown(SyncMachine& machine, Posting kind, const std::string& id) {
        on(machine);
        const auto row = stored(kind, id);
        if (!row) return "missing";
        std::string text = row->at("status").get<std::string>();
        if (row->at("doc_number").is_string()) text += " " + row->at("doc_number").get<std::string>();
        for (const LineItem& line : DocumentLines::getLineItems(id, docType(kind), companyId_)) {
            text += ", " + line.quantity.toString();
        }
        return text;
    }

    // What the books and the month's GSTR-1 say on the machine in use.
    struct Books {
        std::string stock;
        std::int64_t gstr1Tax = 0;
        std::int64_t outputGst = 0;  // what the output-GST ledger took in
        std::int64_t inputGst = 0;   // what the input-GST ledger paid out
        std::int64_t invoicesIssued = 0;
        std::int64_t creditNotes = 0;
        std::int64_t gstr1Documents = 0;
        bool operator==(const Books&) const = default;
        friend std::ostream& operator<<(std::ostream& out, const Books& b) {
            return out << "stock " << b.stock << ", GSTR-1 tax " << b.gstr1Tax << " in " << b.gstr1Documents
                       << " documents, output GST " << b.outputGst << ", input GST " << b.inputGst << ", invoices "
                       << b.invoicesIssued << ", credit notes " << b.creditNotes;
        }
    };
    std::int64_t moved(const char* accountCode) {
        return AppDatabase::shared()
            .queryOne("SELECT COALESCE(SUM(l.credit_paise - l.debit_paise), 0) AS moved FROM transaction_line l "
                      "JOIN transactions t ON t.transaction_id = l.transaction_id "
                      "JOIN account a ON a.account_id = l.account_id WHERE a.company_id = ? AND a.account_code = ? "
                      "AND t.is_deleted = 0 AND l.is_deleted = 0",
                      Json::array({companyId_, accountCode}))
            ->at("moved")
            .get<std::int64_t>();
    }
    Books books(SyncMachine& machine) {
        on(machine);
        const Gstr1Result gstr1 = Gstr1Computation::compute(company_, ReturnPeriods::month(companyId_, year_, 2026, 3));
        return Books{StockLedger::getAvailableStock(cement_.itemId, companyId_).toString(),
                     gstr1.summary.totalTax,
                     moved("GST_OUTPUT"),
                     -moved("GST_INPUT"),
                     gstr1.docSummary.invoicesIssued,
                     gstr1.docSummary.creditNotes,
                     gstr1.summary.totalDocuments};
    }

    // Whether GSTR-3B of the month asks what the GST ledgers moved: its outward tax the output
    // ledger's, its net credit the input ledger's.
    void expectGstr3bOfTheLedgers(const Books& now) {
        const Gstr3BResult gstr3b = Gstr3BComputation::compute(company_, ReturnPeriods::month(companyId_, year_, 2026, 3));
        EXPECT_EQ(gstr3b.taxableOutward.tax() + gstr3b.zeroRatedOutward.tax(), now.outputGst);
        EXPECT_EQ(gstr3b.netItc.total(), now.inputGst);
    }
    // What the machine in use holds under a document number: the documents, live vouchers and the
    // stock their movements still move.
    std::string heldUnder(Posting kind, const std::string& number) {
        Database& db = current_->db();
        const auto count = [&](const std::string& sql) {
            return db.queryOne(sql, Json::array({companyId_, number}))->begin()->dump();
        };
        return std::string("documents ") +
               count(std::string("SELECT COUNT(*) FROM ") + table(kind) + " WHERE company_id = ? AND doc_number = ?") +
               ", vouchers " +
               count("SELECT COUNT(*) FROM transactions WHERE company_id = ? AND is_deleted = 0 AND "
                     "(voucher_no = ?2 OR invoice_ref_no = ?2)") +
               ", stock " +
               count("SELECT CAST(TOTAL(qty) AS INTEGER) FROM stock_transaction WHERE company_id = ? AND ref_no = ?");
    }
    // The number the document holds on the machine in use.
    std::string numberOf(Posting kind, const std::string& id) { return stored(kind, id)->at("doc_number"); }
    // The postings the sync page of the machine in use says were undone.
    std::vector<SyncIssues::Issue> undonePostings() {
        std::vector<SyncIssues::Issue> undone;
        for (const SyncIssues::Issue& issue : SyncIssues::forCompany(companyId_)) {
            if (issue.state == SyncIssues::kPostingUndone) undone.push_back(issue);
        }
        return undone;
    }

    // The sale `id` shows as `posted` on X and Y, its 5 Bags out and Rs 360 of output GST booked
    // once on each, and GSTR-1 agrees.
    void expectSaleBookedOnce(const Books& before, const std::string& id, const std::string& posted) {
        for (SyncMachine* machine : {&x_, &y_}) {
            SCOPED_TRACE(machine->deviceId());
            EXPECT_EQ(shown(*machine, Posting::Sale, id), posted);
            const Books now = books(*machine);
            EXPECT_EQ(Decimal::parseOrThrow(now.stock), Decimal::parseOrThrow(before.stock) - Decimal::fromInt(5));
            EXPECT_EQ(now.outputGst, before.outputGst + 36000);
            EXPECT_EQ(now.gstr1Tax, now.outputGst);
        }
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

    // A third machine that downloads the whole book shows the kept save, its header's figures
    // those of its lines, and so does every machine after a sync round of the three (Y: the machine
    // that saved beside X).
    void expectKeptAfterADownload(Kind kind, const std::string& id, const std::string& kept, SyncMachine& y) {
        {
            const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
            EXPECT_EQ(shown(*z, kind, id), kept) << "downloaded whole";
            // What each machine wrote to settle the two saves reaches the others, and counts once.
            sync(*z);
            sync(x_);
            sync(y);
            sync(*z);
            EXPECT_EQ(shown(*z, kind, id), kept) << "on the third machine after a sync round";
            EXPECT_EQ(figures(*z, kind, id), figuresOf(kept)) << "on the third machine";
            current_ = nullptr;
        }
        EXPECT_EQ(shown(x_, kind, id), kept) << "on X after a sync round";
        EXPECT_EQ(shown(y, kind, id), kept) << "on Y after a sync round";
    }

    // A third machine, logged in and holding the whole book.
    std::unique_ptr<SyncMachine> downloaded(const std::string& deviceId) {
        auto machine = std::make_unique<SyncMachine>(deviceId);
        login(*machine);
        SyncService().startFullDownload(companyId_);
        SyncService::waitForBackgroundDownloads();
        return machine;
    }

    // The server's numbering counters as they stand.
    std::vector<std::string> numberCounters() const { return serverCounters(serverPath_); }

    // What a sync round may change of one challan on a machine: its lines and movements, each
    // with its version, and how many changes wait to be pushed.
    std::string rowsOf(SyncMachine& machine, const std::string& id) {
        on(machine);
        std::string rows;
        const auto challan = machine.db().queryOne("SELECT doc_number FROM challan WHERE doc_id = ?", Json::array({id}));
        for (const Json& row : machine.db().query(
                 "SELECT line_item_id, quantity, is_deleted, sync_version FROM line_item WHERE doc_id = ? ORDER BY 1",
                 Json::array({id}))) {
            rows += row.dump() + "\n";
        }
        for (const Json& row : machine.db().query(
                 "SELECT stock_transaction_id, qty, doc_date, sync_version FROM stock_transaction WHERE ref_no = ? "
                 "ORDER BY 1",
                 Json::array({challan.value().at("doc_number")}))) {
            rows += row.dump() + "\n";
        }
        return rows + "queued " + std::to_string(queued(machine));
    }

    // --- a document deleted on another machine while an editor holds it ---

    // Stores a new document of the kind on the machine in use, as its editor saves it, with 2 Cement
    // (a credit note on the sale `onSale`); its id.
    std::string storeStale(Stale doc, const std::string& onSale) {
        switch (doc) {
            case Stale::Sale: return storeDraft(Posting::Sale, "2", std::nullopt);
            case Stale::Purchase: return storeDraft(Posting::Purchase, "2", std::nullopt);
            case Stale::CreditNote: return storeDraft(Posting::CreditNote, "2", onSale);
            case Stale::Order: return store(Kind::Order, "2");
            case Stale::Challan: return store(Kind::Challan, "2");
            case Stale::Quotation:
            case Stale::Proforma: break;
        }
        QuotationEditor editor(company_, std::nullopt,
                               rowOf(doc).docType, false, ScreenMode::create);
        editor.load();
        editor.core().docDate = kMarch10;
        editor.core().dueDate = kMarch10 + 30 * kDay;
        editor.core().bindBillParty(customer_);
        editor.core().pickItem(cement_);
        editor.core().row.qty = "2";
        EXPECT_TRUE(editor.addOrUpdateItem().done);
        const EditorOutcome saved = editor.saveDocument();
        EXPECT_TRUE(saved.done) << saved.error;
        return AppDatabase::shared().queryOne("SELECT quo_proforma_id FROM quo_proforma ORDER BY rowid DESC")->at(
            "quo_proforma_id");
    }
    struct StoredRow {
        const char* table;
        const char* idColumn;
        const char* numberColumn;
        const char* docType;
    };
    static StoredRow rowOf(Stale doc) {
        switch (doc) {
            case Stale::Sale: return {"invoice", "doc_id", "doc_number", "SALE"};
            case Stale::Purchase: return {"invoice", "doc_id", "doc_number", "PURCHASE"};
            case Stale::CreditNote: return {"credit_debit_note", "doc_id", "doc_number", "CREDIT_NOTE"};
            case Stale::Quotation:
                return {"quo_proforma", "quo_proforma_id", "doc_number", QuotationEditor::kQuotation};
            case Stale::Proforma:
                return {"quo_proforma", "quo_proforma_id", "doc_number", QuotationEditor::kProforma};
            case Stale::Order: return {"order_entry", "order_entry_id", "order_num", "SALE_ORDER"};
            case Stale::Challan: return {"challan", "doc_id", "doc_number", ChallanSaving::kDocType};
        }
        return {};
    }
    // Deletes the stored document on the machine in use, as its list's delete does.
    void deleteStored(Stale doc, const std::string& id) {
        std::int64_t deleted = 0;
        switch (doc) {
            case Stale::Sale:
            case Stale::Purchase: deleted = InvoiceRepo::deleteInvoice(id, companyId_); break;
            case Stale::CreditNote: deleted = CreditDebitNoteRepo::deleteNote(id, companyId_); break;
            case Stale::Quotation:
            case Stale::Proforma: deleted = QuoProformaRepo::deleteQuoProforma(id, companyId_); break;
            case Stale::Order: deleted = OrderRepo::deleteOrder(id, companyId_); break;
            case Stale::Challan: deleted = ChallanRepo::deleteChallan(id, companyId_); break;
        }
        EXPECT_EQ(deleted, 1) << rowOf(doc).table;
    }
    // Opens the stored document on the machine in use in its editor, as it stands there; pressing
    // the result later presses Mark as Posted (an order: Confirm), or Save after its line was changed
    // to 3 Cement, in that editor.
    std::function<EditorOutcome()> openStale(Stale doc, const std::string& id, bool posts) {
        const auto yes = [](const std::string&, const std::string&) { return true; };
        const StoredRow row = rowOf(doc);
        const Json stored = *AppDatabase::shared().queryOne(
            std::string("SELECT * FROM ") + row.table + " WHERE " + row.idColumn + " = ?", Json::array({id}));
        if (doc == Stale::Sale || doc == Stale::Purchase) {
            auto editor = std::make_shared<InvoiceEditor>(company_, Invoice::fromJson(stored), row.docType, false,
                                                          ScreenMode::edit);
            editor->load();
            if (posts) return [editor, yes] { return editor->markAsPosted("DRAFT", yes); };
            return [this, editor, yes] {
                enterCement(*editor, "3", 0, yes);
                return editor->saveInvoice(yes);
            };
        }
        if (doc == Stale::CreditNote) {
            auto editor = std::make_shared<NoteEditor>(company_, CreditDebitNote::fromJson(stored), row.docType, false,
                                                       ScreenMode::edit);
            editor->load();
            if (posts) return [editor, yes] { return editor->markAsPosted("DRAFT", yes); };
            return [this, editor] {
                enterCement(*editor, "3", 0);
                return editor->saveNote();
            };
        }
        if (doc == Stale::Order) {
            const Order order = Order::fromJson(stored);
            if (posts) {
                return [this, order] { return OrderStatusChange::run(companyId_, order, "CONFIRMED", false).outcome; };
            }
            return [this, order] {
                Order edited = order;
                setFigures(edited, "3");
                const OrderDraft draft{edited, cementLines("3"), order, "SO", *customer_.accountId};
                return OrderSaving::run(draft).outcome;
            };
        }
        if (doc == Stale::Challan) {
            auto editor = std::make_shared<ChallanEditor>(ChallanSteps::reopen(company_, id));
            return [editor, yes] {
                editor->core().editItem(0);
                editor->core().row.qty = "3";
                EXPECT_TRUE(editor->addOrUpdateItem(yes).done);
                return editor->saveChallan(yes);
            };
        }
        auto editor = std::make_shared<QuotationEditor>(company_, QuoProforma::fromJson(stored), row.docType, false,
                                                        ScreenMode::edit);
        editor->load();
        return [editor] {
            editor->core().editItem(0);
            editor->core().row.qty = "3";
            EXPECT_TRUE(editor->addOrUpdateItem().done);
            return editor->saveDocument();
        };
    }
    // What the machine in use holds of the document: deleted or not, its status and number, and
    // its live lines' quantities.
    std::string held(Stale doc, const std::string& id) {
        const StoredRow row = rowOf(doc);
        const auto stored = current_->db().queryOne(std::string("SELECT is_deleted, status, ") + row.numberColumn +
                                                        " AS number FROM " + row.table + " WHERE " + row.idColumn +
                                                        " = ?",
                                                    Json::array({id}));
        if (!stored) return "missing";
        std::string text = (stored->at("is_deleted") == 1 ? "deleted " : "live ") + stored->at("status").dump() + " " +
                           stored->at("number").dump();
        for (const LineItem& line : DocumentLines::getLineItems(id, row.docType, companyId_)) {
            text += ", " + line.quantity.toString();
        }
        return text;
    }

    // --- what the statements list ---

    // The vouchers the machine in use holds under a document number, live or not.
    std::set<std::string> vouchersUnder(const std::string& number) {
        std::set<std::string> ids;
        for (const Json& row : current_->db().query(
                 "SELECT transaction_id FROM transactions WHERE company_id = ?"
                 " AND (voucher_no = ?2 OR invoice_ref_no = ?2)",
                 Json::array({companyId_, number}))) {
            ids.insert(row.at("transaction_id").get<std::string>());
        }
        return ids;
    }
    // The vouchers the Transaction Summary of the machine in use lists for March 2026, page by page.
    std::set<std::string> transactionSummary() {
        TransactionListState list(companyId_, kMarch10);
        list.setFromDay(kMarch10 - 9 * kDay);
        list.setToDay(kMarch10 + 21 * kDay);
        const PageFetch fetch = list.page(year_);
        std::set<std::string> ids;
        for (std::int64_t offset = 0;;) {
            const std::vector<Json> rows = fetch(offset);
            if (rows.empty()) break;
            for (const Json& row : rows) ids.insert(row.at("transaction_id").get<std::string>());
            offset += std::int64_t(rows.size());
        }
        return ids;
    }
    // Cement as the Stock Summary of the machine in use shows it, with the average cost its sales
    // are booked at.
    std::string cementInStockSummary() {
        for (const Json& row : StockSummaryRepo::getRows(companyId_)) {
            if (row.at("item_id") != cement_.itemId) continue;
            return "closing " + row.at("closingQty").get<std::string>() + ", value " + row.at("stockValue").dump() +
                   ", rate " + row.at("rate").dump() + ", average cost " +
                   std::to_string(StockLedger::movingAverageRate(current_->db(), companyId_, cement_.itemId));
        }
        return "not listed";
    }
    // The same for a stock of `closing`: every movement here is at the Rs 300 Cement was bought at.
    static std::string cementAtCost(const std::string& closing) {
        const std::int64_t value = (Decimal::parseOrThrow(closing) * Decimal::fromInt(30000)).toInt64();
        return "closing " + closing + ", value " + std::to_string(value) + ", rate 30000, average cost 30000";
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
// machine, a third one that downloads the book included, ends with that save whole: its lines,
// the header figures they make, and, for a challan, the stock it leaves (86 in stock at first).
// A machine that only changed the status keeps the save it saw. An edit made after pulling the
// other machine's edit is an ordinary later edit. Y may be a copy of X's install, with X's machine
// id; the edits may come after the challan's year ended, when its movements are dated at the
// year's end, and stock on a day in between counts the kept save alone, also where the challan's
// rows name no save (an earlier version wrote them).
TEST_F(ConcurrentSavesTest, EveryMachineKeepsOneSaveWholeOfADocumentSavedOnTwo) {
    struct Case {
        const char* name;
        Kind kind;
        Edit onY;
        Edit onX;
        bool xSyncsFirst;
        bool yPullsXsEditFirst;
        const char* kept;
        bool yHasXsMachineId = false;
        bool editedAfterTheYear = false;
        bool writtenByAnEarlierVersion = false;
    };
    const Case cases[] = {
        {"challan edited on both, X syncs first", Kind::Challan, "7", "3", true, false, "7, stock 79"},
        {"challan edited on both, Y syncs first", Kind::Challan, "7", "3", false, false, "3, stock 83"},
        {"challan deleted on Y, edited on X, X syncs first", Kind::Challan, std::nullopt, "3", true, false,
         "deleted, stock 86"},
        {"challan deleted on Y, edited on X, Y syncs first", Kind::Challan, std::nullopt, "3", false, false,
         "3, stock 83"},
        {"challan edited on Y after pulling X's edit", Kind::Challan, "7", "3", true, true, "7, stock 79"},
        {"challan edited on two installs of one machine id", Kind::Challan, "7", "3", true, false, "7, stock 79", true},
        {"challan edited on two installs of one machine id, Y syncs first", Kind::Challan, "7", "3", false, false,
         "3, stock 83", true},
        {"challan edited on both after its year ended", Kind::Challan, "7", "3", true, false, "7, stock 79", false,
         true},
        {"challan of an earlier version edited on both after its year ended", Kind::Challan, "7", "3", false, false,
         "3, stock 83", false, true, true},
        {"order edited on both, X syncs first", Kind::Order, "7", "3", true, false, "7, stock 86"},
        {"order confirmed on Y while X edited it, Y syncs last", Kind::Order, kStatusOnly, "3", true, false,
         "5, stock 86"},
        {"draft invoice edited on both, Y syncs first", Kind::Invoice, "7", "3", false, false, "3, stock 86"},
        // Last: the posted sale's stock stays.
        {"draft invoice posted on Y while X edited it, Y syncs last", Kind::Invoice, kStatusOnly, "3", true, false,
         "5, stock 81"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<SyncMachine> copyOfX = c.yHasXsMachineId ? downloaded(x_.deviceId()) : nullptr;
        SyncMachine& y = copyOfX ? *copyOfX : y_;
        on(x_);
        const std::string id = store(c.kind, "5");
        if (c.writtenByAnEarlierVersion) asAnEarlierVersionWroteIt(id);
        sync(x_);
        sync(y);
        ASSERT_EQ(shown(y, c.kind, id), shown(x_, c.kind, id));
        // The server's sessions do not outlive the weeks, so the clock moves for the edits only.
        const auto edit = [&](SyncMachine& machine, const Edit& qty) {
            on(machine);
            std::optional<RunningClock> afterTheYear;
            if (c.editedAfterTheYear) afterTheYear.emplace(kAfterTheYear);
            change(c.kind, id, qty);
            if (c.writtenByAnEarlierVersion) asAnEarlierVersionWroteIt(id);
            afterTheYear.reset();
            Clock::install(&clock_);
        };
        if (c.yPullsXsEditFirst) {
            edit(x_, c.onX);
            sync(x_);
            sync(y);
            edit(y, c.onY);
            sync(y);
            sync(x_);
        } else {
            edit(y, c.onY);
            edit(x_, c.onX);
            SyncMachine& first = c.xSyncsFirst ? x_ : y;
            SyncMachine& second = c.xSyncsFirst ? y : x_;
            sync(first);
            sync(second);
            sync(first);
        }
        EXPECT_EQ(shown(x_, c.kind, id), c.kept) << "on X";
        EXPECT_EQ(shown(y, c.kind, id), c.kept) << "on Y";
        EXPECT_EQ(figures(x_, c.kind, id), figuresOf(c.kept)) << "on X";
        EXPECT_EQ(figures(y, c.kind, id), figuresOf(c.kept)) << "on Y";
        if (c.editedAfterTheYear) {
            const std::string stock = std::string(c.kept).substr(std::string(c.kept).find("stock ") + 6);
            for (SyncMachine* machine : {&x_, &y}) {
                on(*machine);
                EXPECT_EQ(stockOn(kYearGone).toString(), stock) << "as it stood between the year's end and the edits";
            }
        }
        expectKeptAfterADownload(c.kind, id, c.kept, y);
        // The next case's challan starts from the stock this one left: the challan goes.
        if (c.kind == Kind::Challan && std::string(c.kept).rfind("deleted", 0) != 0) {
            on(x_);
            ASSERT_EQ(ChallanRepo::deleteChallan(id, companyId_), 1);
            sync(x_);
            sync(y);
            ASSERT_EQ(shown(y, c.kind, id), "deleted, stock 86");
        }
        current_ = nullptr;
    }
}

// X edits a challan, Y deletes it and Z edits it, before any of them syncs; then they sync in
// rounds, X, Y, Z. After the second round every machine holds every save and what the others
// wrote to settle them, and shows the kept one; from then on a round changes nothing anywhere:
// no row is written, and nothing waits to be pushed.
TEST_F(ConcurrentSavesTest, SettlingThreeSavesGoesQuiet) {
    on(x_);
    const std::string id = store(Kind::Challan, "5");
    sync(x_);
    sync(y_);
    const auto z = downloaded("DESKTOP-Z");
    std::vector<SyncMachine*> machines = {&x_, &y_, z.get()};
    on(x_);
    change(Kind::Challan, id, "3");
    on(y_);
    change(Kind::Challan, id, std::nullopt);
    on(*z);
    change(Kind::Challan, id, "4");
    std::map<SyncMachine*, std::string> settled;
    for (int round = 1; round <= 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (SyncMachine* machine : machines) sync(*machine);
        if (round < 2) continue;
        for (SyncMachine* machine : machines) {
            EXPECT_EQ(shown(*machine, Kind::Challan, id), "4, stock 82") << machine->deviceId();
            const std::string rows = rowsOf(*machine, id);
            if (round > 2) {
                EXPECT_EQ(rows, settled[machine]) << machine->deviceId();
            }
            settled[machine] = rows;
        }
    }
    current_ = nullptr;
}

// Y's edit reaches the server without its stock movements, whose push page fails, and X, whose
// later edit the server keeps, syncs twice meanwhile and settles Y's lines. Y's movements arrive
// after that. After the next complete sync, every machine's stock equals the kept lines.
TEST_F(ConcurrentSavesTest, StockOfALosingSaveThatArrivesLateIsTakenBack) {
    on(x_);
    const std::string id = store(Kind::Challan, "5");
    sync(x_);
    sync(y_);
    on(y_);
    change(Kind::Challan, id, "7");
    on(x_);
    change(Kind::Challan, id, "3");
    {
        StockPushDropper dropped;
        on(y_);
        SyncService().sync(companyId_);
    }
    sync(x_);
    sync(x_);
    EXPECT_EQ(shown(x_, Kind::Challan, id), "3, stock 83");
    sync(y_);
    sync(x_);
    EXPECT_EQ(shown(y_, Kind::Challan, id), "3, stock 83") << "on Y";
    EXPECT_EQ(shown(x_, Kind::Challan, id), "3, stock 83") << "on X";
    const auto z = downloaded("DESKTOP-Z");
    EXPECT_EQ(shown(*z, Kind::Challan, id), "3, stock 83") << "downloaded";
    current_ = nullptr;
}

// X opens a draft sale, a draft purchase and a draft credit note in their editors; Y posts all
// three and syncs, then X syncs and presses "Mark as Posted" in the editors it opened before. Each
// is refused on the row it now stores, and no numbering counter on the server moves.
TEST_F(ConcurrentSavesTest, APostingRefusedOnTheStoredRowSpendsNoNumber) {
    on(x_);
    const std::string sale = postSale("10");
    const std::string drafts[] = {storeDraft(Posting::Sale, "2", std::nullopt),
                                  storeDraft(Posting::Purchase, "2", std::nullopt),
                                  storeDraft(Posting::CreditNote, "2", sale)};
    sync(x_);
    sync(y_);
    on(x_);
    InvoiceEditor staleSale(company_, Invoice::fromJson(*stored(Posting::Sale, drafts[0])), "SALE", false,
                            ScreenMode::edit);
    InvoiceEditor stalePurchase(company_, Invoice::fromJson(*stored(Posting::Purchase, drafts[1])), "PURCHASE",
                                false, ScreenMode::edit);
    NoteEditor staleNote(company_, CreditDebitNote::fromJson(*stored(Posting::CreditNote, drafts[2])),
                         "CREDIT_NOTE", false, ScreenMode::edit);
    staleSale.load();
    stalePurchase.load();
    staleNote.load();
    on(y_);
    for (Posting kind : {Posting::Sale, Posting::Purchase, Posting::CreditNote}) {
        ASSERT_TRUE(post(kind, drafts[int(kind)]).done);
    }
    sync(y_);
    sync(x_);

    const std::vector<std::string> counters = numberCounters();
    const auto yes = [](const std::string&, const std::string&) { return true; };
    EXPECT_EQ(staleSale.markAsPosted("DRAFT", yes).error, "Invoice already POSTED");
    EXPECT_EQ(stalePurchase.markAsPosted("DRAFT", yes).error, "Invoice already POSTED");
    EXPECT_EQ(staleNote.markAsPosted("DRAFT", yes).error, "Document already POSTED");
    EXPECT_EQ(numberCounters(), counters);
    EXPECT_EQ(shown(x_, Posting::Sale, drafts[0]), shown(y_, Posting::Sale, drafts[0]));
}

// X stores a document of each kind an editor saves or posts (a credit note on a sale posted
// before) and every machine syncs; X opens each in its editor. Y deletes them all and syncs, and X
// syncs as its scheduled sync does while the editors stay open. Each press on X (Mark as Posted, an
// order's Confirm, Save) is refused as a deletion by another computer before any number is asked:
// no counter on the server moves, and every machine, a fresh download included, keeps each
// document deleted as Y left it and the books as they were before the documents were stored.
TEST_F(ConcurrentSavesTest, ADocumentDeletedElsewhereIsNeitherPostedNorSavedFromAnEditorOpenedBefore) {
    struct Case {
        const char* name;
        Stale doc;
        bool posts;
    };
    const Case cases[] = {
        {"sale posted", Stale::Sale, true},
        {"sale saved", Stale::Sale, false},
        {"purchase posted", Stale::Purchase, true},
        {"purchase saved", Stale::Purchase, false},
        {"credit note posted", Stale::CreditNote, true},
        {"credit note saved", Stale::CreditNote, false},
        {"quotation saved", Stale::Quotation, false},
        {"proforma invoice saved", Stale::Proforma, false},
        {"order confirmed", Stale::Order, true},
        {"order saved", Stale::Order, false},
        {"challan saved", Stale::Challan, false},
    };
    on(x_);
    const std::string sale = postSale("10");
    sync(x_);
    const Books before = books(x_);
    std::vector<std::string> ids;
    for (const Case& c : cases) ids.push_back(storeStale(c.doc, sale));
    sync(x_);
    sync(y_);
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    on(x_);
    std::vector<std::function<EditorOutcome()>> editors;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        editors.push_back(openStale(cases[i].doc, ids[i], cases[i].posts));
    }
    on(y_);
    std::vector<std::string> deleted;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        deleteStored(cases[i].doc, ids[i]);
        deleted.push_back(held(cases[i].doc, ids[i]));
    }
    sync(y_);
    sync(x_);

    const std::vector<std::string> counters = numberCounters();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        on(x_);
        const EditorOutcome pressed = editors[i]();
        EXPECT_FALSE(pressed.done);
        EXPECT_NE(pressed.error.find("Another computer deleted this document"), std::string::npos) << pressed.error;
        EXPECT_EQ(numberCounters(), counters);
    }
    sync(x_);
    sync(y_);
    sync(*z);
    const std::unique_ptr<SyncMachine> w = downloaded("DESKTOP-W");
    for (SyncMachine* machine : {&x_, &y_, z.get(), w.get()}) {
        SCOPED_TRACE(machine->deviceId());
        const Books now = books(*machine);
        EXPECT_EQ(now, before);
        expectGstr3bOfTheLedgers(now);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(held(cases[i].doc, ids[i]), deleted[i]) << cases[i].name;
        }
    }
    current_ = nullptr;
}

// A draft of 5 Cement is on X, Y and Z. X edits it twice (to 3, then 2), or three times, while Y
// posts it, so that X's draft is as new as the posting or newer; they sync in either order, then Z. A machine that still shows a draft is then posted there, as a
// person would. Every machine ends with Y's posting whole (its number and its 5 Cement) and
// booked once: stock moved by 5, GSTR-1 holding the document and its tax, the tax equal to what
// the output-GST ledger took. A credit note is on a sale of 10 posted beforehand.
TEST_F(ConcurrentSavesTest, APostingStandsOnEveryMachineOverADraftEditItNeverSaw) {
    struct Case {
        const char* name;
        Posting kind;
        // X's saves of the draft, each raising its version: the last is 2.
        std::vector<const char*> edits;
        bool editorSyncsFirst;
        // Stock, GSTR-1 tax, output and input GST in paise, invoices and credit notes issued,
        // documents in GSTR-1: what the case adds.
        Books added;
    };
    const Case cases[] = {
        {"sale, Y syncs first", Posting::Sale, {"3", "2"}, false, {"-5", 36000, 36000, 0, 1, 0, 1}},
        {"sale, X syncs first", Posting::Sale, {"3", "2"}, true, {"-5", 36000, 36000, 0, 1, 0, 1}},
        {"purchase, Y syncs first", Posting::Purchase, {"4", "3", "2"}, false, {"5", 0, 0, 36000, 0, 0, 0}},
        {"purchase, X syncs first", Posting::Purchase, {"4", "3", "2"}, true, {"5", 0, 0, 36000, 0, 0, 0}},
        {"credit note, Y syncs first", Posting::CreditNote, {"3", "2"}, false, {"-5", 36000, 36000, 0, 1, 1, 2}},
        {"credit note, X syncs first", Posting::CreditNote, {"3", "2"}, true, {"-5", 36000, 36000, 0, 1, 1, 2}},
    };
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    SyncMachine* machines[] = {&x_, &y_, z.get()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Books before = books(x_);
        on(x_);
        const std::optional<std::string> sale =
            c.kind == Posting::CreditNote ? std::optional<std::string>(postSale("10")) : std::nullopt;
        const std::string id = storeDraft(c.kind, "5", sale);
        for (SyncMachine* machine : machines) sync(*machine);

        on(x_);
        for (const char* qty : c.edits) editDraft(c.kind, id, qty);
        on(y_);
        ASSERT_TRUE(post(c.kind, id).done);
        const std::string posted = shown(y_, c.kind, id);
        ASSERT_EQ(posted.rfind("POSTED ", 0), 0u) << posted;
        SyncMachine& first = c.editorSyncsFirst ? x_ : y_;
        SyncMachine& second = c.editorSyncsFirst ? y_ : x_;
        sync(first);
        sync(second);
        sync(first);
        sync(*z);
        for (SyncMachine* machine : machines) {
            if (shown(*machine, c.kind, id).rfind("DRAFT", 0) != 0) continue;
            EXPECT_TRUE(post(c.kind, id).done) << "posted again on " << machine->deviceId();
            for (SyncMachine* each : {&x_, &y_, z.get(), &x_, &y_}) sync(*each);
        }

        Books due = before;
        due.stock = (Decimal::parseOrThrow(before.stock) + Decimal::parseOrThrow(c.added.stock)).toString();
        due.gstr1Tax += c.added.gstr1Tax;
        due.outputGst += c.added.outputGst;
        due.inputGst += c.added.inputGst;
        due.invoicesIssued += c.added.invoicesIssued;
        due.creditNotes += c.added.creditNotes;
        due.gstr1Documents += c.added.gstr1Documents;
        for (SyncMachine* machine : machines) {
            SCOPED_TRACE(machine->deviceId());
            EXPECT_EQ(shown(*machine, c.kind, id), posted);
            const Books now = books(*machine);
            EXPECT_EQ(now.gstr1Tax, now.outputGst);
            EXPECT_EQ(now.stock, due.stock);
            EXPECT_EQ(now, due);
        }
    }
    current_ = nullptr;
}

// X edits a draft sale three times and syncs, so the server holds a draft newer than any version Y
// has; Y posts the draft it holds. Y's push fails on a flaky connection and its run pulls X's draft
// after it: the posting waiting to be pushed stays, and is the sale every machine ends with, booked
// once.
TEST_F(ConcurrentSavesTest, APostingWaitingBehindAFailedPushStaysOverADraftEditPulledAfterIt) {
    on(x_);
    const std::string id = storeDraft(Posting::Sale, "5", std::nullopt);
    sync(x_);
    sync(y_);
    const Books before = books(x_);
    on(x_);
    for (const char* qty : {"4", "3", "2"}) editDraft(Posting::Sale, id, qty);
    sync(x_);
    on(y_);
    ASSERT_TRUE(post(Posting::Sale, id).done);
    const std::string posted = shown(y_, Posting::Sale, id);
    {
        const EndpointFails pushes("/sync/push");
        EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
    }
    EXPECT_EQ(shown(y_, Posting::Sale, id), posted) << "after the run whose push failed";
    sync(y_);
    sync(x_);
    expectSaleBookedOnce(before, id, posted);
    current_ = nullptr;
}

// X posts a draft sale; its push reaches the server, which stores the posting, but the answer is
// lost, so the next sync pushes the same posted row again. The server takes it as the posting it
// holds, not as another computer's: nothing is refused or left waiting, and the sale is booked
// once on both machines.
TEST_F(ConcurrentSavesTest, APostingPushedAgainAfterItsAnswerWasLostIsTakenAsTheOneStored) {
    on(x_);
    const std::string id = storeDraft(Posting::Sale, "5", std::nullopt);
    sync(x_);
    sync(y_);
    const Books before = books(y_);
    on(x_);
    ASSERT_TRUE(post(Posting::Sale, id).done);
    const std::string posted = shown(x_, Posting::Sale, id);
    {
        const InvoicePushAnswersLost answers;
        EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
        ASSERT_TRUE(answers.lost) << "the server stored the posting";
    }
    sync(x_);
    EXPECT_EQ(SyncIssues::countFor(companyId_), 0) << "on X";
    EXPECT_EQ(queued(x_), 0);
    sync(y_);
    expectSaleBookedOnce(before, id, posted);
    for (SyncMachine* machine : {&x_, &y_}) {
        on(*machine);
        EXPECT_TRUE(undonePostings().empty()) << machine->deviceId();
    }
    current_ = nullptr;
}

// X and Y each post the same draft (a sale, a purchase, a credit note on a sale of 10, a debit note on
// a purchase of 10, or a note drafted as a return and saved as an adjustment of Rs 500 ten minutes
// before it is posted) before either syncs, and sync in either order. The two postings of an
// adjustment write no lines and name the same save, the draft's: only their numbers tell them
// apart, and what they booked came long after that save. The second one's pull fails once
// after its push, so its vouchers, stock and lines reach the server and Z before it learns that its
// posting lost. Every machine and a fresh download end with the posting the server stored first:
// its number and lines, its vouchers once, GSTR-1 and GSTR-3B equal to the GST ledgers, stock moved
// once. The other posting's vouchers and stock count nothing anywhere, nothing is held under its
// number, and the machine that made it says on its sync page and in its log that it was undone.
TEST_F(ConcurrentSavesTest, ADraftPostedOnTwoMachinesBeforeEitherSyncsIsPostedOnceEverywhere) {
    struct Case {
        const char* name;
        Posting kind;
        bool xSyncsFirst;
        // What the case adds, as in APostingStandsOnEveryMachineOverADraftEditItNeverSaw.
        Books added;
        bool adjustment = false;
    };
    const Case cases[] = {
        {"sale, X syncs first", Posting::Sale, true, {"-5", 36000, 36000, 0, 1, 0, 1}},
        {"sale, Y syncs first", Posting::Sale, false, {"-5", 36000, 36000, 0, 1, 0, 1}},
        {"purchase, X syncs first", Posting::Purchase, true, {"5", 0, 0, 36000, 0, 0, 0}},
        {"purchase, Y syncs first", Posting::Purchase, false, {"5", 0, 0, 36000, 0, 0, 0}},
        {"credit note, X syncs first", Posting::CreditNote, true, {"-5", 36000, 36000, 0, 1, 1, 2}},
        {"credit note, Y syncs first", Posting::CreditNote, false, {"-5", 36000, 36000, 0, 1, 1, 2}},
        {"debit note, Y syncs first", Posting::DebitNote, false, {"5", 0, 0, 36000, 0, 0, 0}},
        {"credit note adjustment, X syncs first", Posting::CreditNote, true, {"-10", 72000, 72000, 0, 1, 1, 2}, true},
        {"debit note adjustment, Y syncs first", Posting::DebitNote, false, {"10", 0, 0, 72000, 0, 0, 0}, true},
    };
    struct Posted {
        Posting kind;
        std::string id;
        std::string shown;
        std::string standing;
        std::string lost;
        std::set<std::string> standingVouchers;
        std::set<std::string> lostVouchers;
    };
    std::vector<Posted> posted;
    // The machine in use lists in its Transaction Summary the standing posting's vouchers and none
    // of the other's, and its Stock Summary values the stock the books hold as by hand.
    const auto expectStatementsOfTheStanding = [&](const Posted& each, const Books& due) {
        const std::set<std::string> listed = transactionSummary();
        for (const std::string& voucher : each.standingVouchers) EXPECT_EQ(listed.count(voucher), 1u) << each.standing;
        for (const std::string& voucher : each.lostVouchers) EXPECT_EQ(listed.count(voucher), 0u) << each.lost;
        EXPECT_EQ(cementInStockSummary(), cementAtCost(due.stock));
    };
    on(x_);
    Party supplierFields = SyncMasters::customer(companyId_, "Rathi Cement Depot", "9811100032");
    supplierFields.partyType = "Supplier";
    const Party supplier = PartyRepo::insertCustomer(supplierFields, year_, "");
    sync(x_);
    sync(y_);
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    Books due = books(x_);
    // The time from an adjustment's draft on: it only moves forward.
    std::optional<RunningClock> later;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(x_);
        // A note corrects an invoice of 10 posted beforehand: a sale, or a purchase from a supplier.
        std::optional<std::string> corrected;
        if (isNote(c.kind)) {
            const Posting invoice = c.kind == Posting::CreditNote ? Posting::Sale : Posting::Purchase;
            corrected = storeDraft(invoice, "10", std::nullopt, c.kind == Posting::DebitNote ? &supplier : nullptr);
            ASSERT_TRUE(post(invoice, *corrected).done);
        }
        const std::string id = storeDraft(c.kind, "5", corrected);
        if (c.adjustment) saveAsAdjustment(c.kind, id, c.kind == Posting::DebitNote ? supplier : customer_);
        for (SyncMachine* machine : {&x_, &y_, z.get()}) sync(*machine);
        if (c.adjustment) later.emplace(Clock::now() + 10 * 60 * 1000);

        SyncMachine& first = c.xSyncsFirst ? x_ : y_;
        SyncMachine& second = c.xSyncsFirst ? y_ : x_;
        for (SyncMachine* machine : {&second, &first}) {
            on(*machine);
            ASSERT_TRUE(post(c.kind, id).done) << machine->deviceId();
        }
        Posted both{c.kind, id, shown(first, c.kind, id), numberOf(c.kind, id), "", {}, {}};
        both.standingVouchers = vouchersUnder(both.standing);
        on(second);
        both.lost = numberOf(c.kind, id);
        both.lostVouchers = vouchersUnder(both.lost);
        ASSERT_NE(both.standing, both.lost);
        ASSERT_FALSE(both.standingVouchers.empty());
        ASSERT_FALSE(both.lostVouchers.empty());
        sync(first);
        {
            on(second);
            const EndpointFails pulls("/sync/pull");
            EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
        }
        sync(*z);
        on(*z);
        ASSERT_NE(heldUnder(c.kind, both.lost).find(", vouchers 1, "), std::string::npos)
            << "the losing posting's vouchers reached the third machine";

        on(second);
        AppLogger::init(second.testDb().folder());
        sync(second);
        const auto logFile = AppLogger::currentFile();
        AppLogger::shutdown();
        sync(first);
        sync(*z);

        due.stock = (Decimal::parseOrThrow(due.stock) + Decimal::parseOrThrow(c.added.stock)).toString();
        due.gstr1Tax += c.added.gstr1Tax;
        due.outputGst += c.added.outputGst;
        due.inputGst += c.added.inputGst;
        due.invoicesIssued += c.added.invoicesIssued;
        due.creditNotes += c.added.creditNotes;
        due.gstr1Documents += c.added.gstr1Documents;
        for (SyncMachine* machine : {&x_, &y_, z.get()}) {
            SCOPED_TRACE(machine->deviceId());
            EXPECT_EQ(shown(*machine, c.kind, id), both.shown);
            const Books now = books(*machine);
            EXPECT_EQ(now, due);
            expectGstr3bOfTheLedgers(now);
            // A sale and a debit note take the 5 out; a purchase and a credit note bring them in; an
            // adjustment moves none.
            const bool out = c.kind == Posting::Sale || c.kind == Posting::DebitNote;
            EXPECT_EQ(heldUnder(c.kind, both.standing),
                      std::string("documents 1, vouchers 1, stock ") + (c.adjustment ? "0" : out ? "-5" : "5"));
            EXPECT_EQ(heldUnder(c.kind, both.lost), "documents 0, vouchers 0, stock 0");
            expectStatementsOfTheStanding(both, due);
        }

        on(second);
        const std::vector<SyncIssues::Issue> undone = undonePostings();
        const auto told = std::find_if(undone.begin(), undone.end(), [&](const SyncIssues::Issue& issue) {
            return issue.title.find(both.lost) != std::string::npos;
        });
        ASSERT_NE(told, undone.end()) << "on the sync page of " << second.deviceId();
        EXPECT_EQ(told->reason, "Another computer posted it first, as " + both.standing +
                                    ", and that posting stands. This computer's posting was undone: its vouchers and "
                                    "stock were taken back, and the number " + both.lost + " is left unused");
        std::ifstream log(logFile);
        const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(logged.find(told->title + ": Posting undone. " + told->reason), std::string::npos);
        for (SyncMachine* machine : {&first, z.get()}) {
            on(*machine);
            for (const SyncIssues::Issue& issue : undonePostings()) {
                EXPECT_EQ(issue.title.find(both.standing), std::string::npos) << machine->deviceId() << " undid it";
            }
        }
        posted.push_back(both);
    }
    current_ = nullptr;
    const std::unique_ptr<SyncMachine> w = downloaded("DESKTOP-W");
    for (const Posted& each : posted) {
        EXPECT_EQ(shown(*w, each.kind, each.id), each.shown) << "downloaded whole";
        EXPECT_EQ(heldUnder(each.kind, each.lost), "documents 0, vouchers 0, stock 0") << "downloaded whole";
        expectStatementsOfTheStanding(each, due);
    }
    const Books downloadedBooks = books(*w);
    EXPECT_EQ(downloadedBooks, due) << "downloaded whole";
    expectGstr3bOfTheLedgers(downloadedBooks);
    current_ = nullptr;
}

// One order of 5 Cement, taken with or without an advance of Rs 1,000, is converted into a sale or
// a purchase on X and on Y before either syncs, each side in both orders of syncing (with and
// without the advance between them); the losing machine's rows reach a third machine before it
// learns its conversion lost. The conversion the server stored first stands on every machine and
// a fresh download: one listed invoice refers to the order and the order names it, stock moved
// once, the advance applied once (the advance account back at nothing, the party owing the
// invoice less the advance), GSTR-1 and GSTR-3B those of the GST ledgers. The other machine's
// invoice leaves every list with its lines, vouchers, stock and advance adjustment, its number
// held by nothing live, and that machine says so on its sync page and in its log.
TEST_F(ConcurrentSavesTest, AnOrderConvertedOnTwoMachinesBeforeEitherSyncsIsConvertedOnceEverywhere) {
    struct Case {
        const char* name;
        bool purchase;
        std::int64_t advance;  // paise received or paid with the order
        bool xSyncsFirst;
    };
    const Case cases[] = {
        {"sale order, advance, X syncs first", false, 100000, true},
        {"sale order, no advance, Y syncs first", false, 0, false},
        {"purchase order, advance, Y syncs first", true, 100000, false},
        {"purchase order, no advance, X syncs first", true, 0, true},
    };
    struct Converted {
        const char* docType;
        std::string orderNumber;
        std::string standing;
        std::string lost;
    };
    const auto yes = [](const std::string&, const std::string&) { return true; };
    on(x_);
    Party supplierFields = SyncMasters::customer(companyId_, "Rathi Cement Depot", "9811100032");
    supplierFields.partyType = "Supplier";
    const Party supplier = PartyRepo::insertCustomer(supplierFields, year_, "");
    sync(x_);
    sync(y_);
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");

    // The invoice numbers of the type that the list shows as made from the order, page by page.
    const auto listed = [&](const Converted& c) {
        std::vector<std::string> numbers;
        std::optional<PageKey> after;
        for (;;) {
            const std::vector<Invoice> page = InvoiceRepo::getPageAfter(c.docType, year_, companyId_, after);
            for (const Invoice& invoice : page) {
                if (invoice.referenceNo == c.orderNumber) numbers.push_back(invoice.docNumber.value_or(""));
            }
            if (page.size() < DocumentTable::kPageSize) return numbers;
            after = PageKey{page.back().docDate, page.back().docId};
        }
    };
    // What lives under the losing number: invoices, their lines, vouchers and stock moved.
    const auto heldUnderLost = [&](const Converted& c) {
        const auto count = [&](const std::string& sql, bool ofType = true) {
            Json args = Json::array({companyId_, c.lost});
            if (ofType) args.push_back(c.docType);
            return current_->db().queryOne(sql, args)->begin()->dump();
        };
        return "invoices " +
               count("SELECT COUNT(*) FROM invoice WHERE company_id = ? AND doc_number = ? AND doc_type = ? "
                     "AND is_deleted = 0") +
               ", lines " +
               count("SELECT COUNT(*) FROM line_item l JOIN invoice i ON i.doc_id = l.doc_id WHERE i.company_id = ? "
                     "AND i.doc_number = ? AND i.doc_type = ? AND l.is_deleted = 0") +
               ", vouchers " +
               count("SELECT COUNT(*) FROM transactions WHERE company_id = ?1 AND (voucher_no = ?2 OR "
                     "invoice_ref_no = ?2) AND is_deleted = 0",
                     false) +
               ", stock " +
               count("SELECT CAST(TOTAL(qty) AS INTEGER) FROM stock_transaction WHERE company_id = ? AND ref_no = ? "
                     "AND doc_type = ? AND is_deleted = 0");
    };
    // Debits less credits on the party's ledger account.
    const auto owed = [&](const Party& party) {
        return current_->db()
            .queryOne("SELECT COALESCE(SUM(l.debit_paise - l.credit_paise), 0) AS owed FROM transaction_line l "
                      "JOIN transactions t ON t.transaction_id = l.transaction_id WHERE l.account_id = ? "
                      "AND t.is_deleted = 0 AND l.is_deleted = 0",
                      Json::array({*party.accountId}))
            ->at("owed")
            .get<std::int64_t>();
    };
    Books due = books(x_);
    std::int64_t customerOwes = owed(customer_);
    std::int64_t supplierOwed = -owed(supplier);
    std::vector<Converted> converted;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(x_);
        const Party& party = c.purchase ? supplier : customer_;
        OrderEditor taken(company_, std::nullopt, c.purchase ? "PURCHASE_ORDER" : "SALE_ORDER", false,
                          ScreenMode::create);
        taken.core().docDate = taken.core().dueDate = kMarch10;
        taken.load();
        taken.core().bindBillParty(party);
        enterCement(taken, "5", std::nullopt, yes);
        taken.core().received = c.advance ? std::to_string(c.advance / 100) : "";
        const EditorOutcome saved = taken.saveOrder();
        ASSERT_TRUE(saved.done) << saved.error;
        const std::string orderNumber = taken.orderNumber;
        const auto order = [&] {
            return Order::fromJson(*AppDatabase::shared().queryOne("SELECT * FROM order_entry WHERE order_num = ?",
                                                                   Json::array({orderNumber})));
        };
        for (SyncMachine* machine : {&x_, &y_, z.get()}) sync(*machine);

        SyncMachine& first = c.xSyncsFirst ? x_ : y_;
        SyncMachine& second = c.xSyncsFirst ? y_ : x_;
        Converted both{c.purchase ? "PURCHASE" : "SALE", orderNumber, "", ""};
        std::string standingId;
        for (SyncMachine* machine : {&second, &first}) {
            on(*machine);
            const SaveResult result = OrderConversion::run(company_, order(), yes);
            ASSERT_TRUE(result.outcome.done) << machine->deviceId() << ": " << result.outcome.error;
            (machine == &first ? both.standing : both.lost) = result.outcome.savedInvoice->docNumber.value_or("");
            if (machine == &first) standingId = result.outcome.savedInvoice->docId;
        }
        ASSERT_NE(both.standing, both.lost);
        sync(first);
        {
            on(second);
            const EndpointFails pulls("/sync/pull");
            EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
        }
        sync(*z);
        on(*z);
        ASSERT_EQ(listed(both).size(), 2u) << "the losing conversion reached the third machine";

        on(second);
        AppLogger::init(second.testDb().folder());
        sync(second);
        const auto logFile = AppLogger::currentFile();
        AppLogger::shutdown();
        sync(first);
        sync(*z);

        const bool out = !c.purchase;
        due.stock = (Decimal::parseOrThrow(due.stock) + Decimal::fromInt(out ? -5 : 5)).toString();
        (out ? due.outputGst : due.inputGst) += 36000;
        if (out) {
            due.gstr1Tax += 36000;
            due.invoicesIssued += 1;
            due.gstr1Documents += 1;
            customerOwes += 236000 - c.advance;
        } else {
            supplierOwed += 236000 - c.advance;
        }
        for (SyncMachine* machine : {&x_, &y_, z.get()}) {
            SCOPED_TRACE(machine->deviceId());
            on(*machine);
            EXPECT_EQ(listed(both), std::vector<std::string>{both.standing});
            const Order now = order();
            EXPECT_EQ(now.status, c.purchase ? "BILLED" : "INVOICED");
            EXPECT_EQ(machine->db().queryOne("SELECT converted_to FROM order_entry WHERE order_num = ?",
                                             Json::array({orderNumber}))->at("converted_to"), standingId);
            EXPECT_EQ(heldUnderLost(both), "invoices 0, lines 0, vouchers 0, stock 0");
            const Books held = books(*machine);
            EXPECT_EQ(held, due);
            expectGstr3bOfTheLedgers(held);
            EXPECT_EQ(moved("CUST_ADVANCE"), 0);
            EXPECT_EQ(moved("SUP_ADVANCE"), 0);
            EXPECT_EQ(owed(customer_), customerOwes);
            EXPECT_EQ(-owed(supplier), supplierOwed);
        }

        on(second);
        EXPECT_EQ(SyncIssues::countFor(companyId_), 0) << "the refused order is replaced by the one that stands";
        const std::vector<SyncIssues::Issue> undone = undonePostings();
        const auto told = std::find_if(undone.begin(), undone.end(), [&](const SyncIssues::Issue& issue) {
            return issue.title.find(both.lost) != std::string::npos;
        });
        ASSERT_NE(told, undone.end()) << "on the sync page of " << second.deviceId();
        const std::string made = c.purchase ? "purchase" : "sale";
        EXPECT_EQ(told->reason, "Another computer converted order " + orderNumber + " first, as " + both.standing +
                                    ", and that " + made + " stands. This computer's " + made +
                                    " from the order was undone: its vouchers and stock, with any advance it "
                                    "applied, were taken back, and the number " + both.lost + " is left unused");
        std::ifstream log(logFile);
        const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        EXPECT_NE(logged.find(told->title + ": Posting undone. " + told->reason), std::string::npos);
        for (SyncMachine* machine : {&first, z.get()}) {
            on(*machine);
            for (const SyncIssues::Issue& issue : undonePostings()) {
                EXPECT_EQ(issue.reason.find(orderNumber), std::string::npos) << machine->deviceId() << " undid it";
            }
        }
        converted.push_back(both);
    }
    current_ = nullptr;
    const std::unique_ptr<SyncMachine> w = downloaded("DESKTOP-W");
    for (const Converted& each : converted) {
        SCOPED_TRACE(each.orderNumber);
        EXPECT_EQ(listed(each), std::vector<std::string>{each.standing}) << "downloaded whole";
        EXPECT_EQ(heldUnderLost(each), "invoices 0, lines 0, vouchers 0, stock 0") << "downloaded whole";
    }
    const Books downloadedBooks = books(*w);
    EXPECT_EQ(downloadedBooks, due) << "downloaded whole";
    expectGstr3bOfTheLedgers(downloadedBooks);
    EXPECT_EQ(owed(customer_), customerOwes) << "downloaded whole";
    EXPECT_EQ(-owed(supplier), supplierOwed) << "downloaded whole";
    current_ = nullptr;
}

// A save's rows reach another machine over several pulls: X's pull of Y's save is cut short after
// one or two pages (by its bound on pages; a failed page alike), or Y's delete reaches the server
// without its stock, whose page failed, and comes to X alone a sync later. A pull cut short
// settles nothing: it may hold part of a save. After every whole sync, the program having been
// closed in between, each machine's stock equals the challan's live lines, and every machine ends
// with the later save whole (X's edit of the challan to 3 reaches the server last). Y's stock may
// also come to X alone, after X settled Y's lines: Y's next sync pushes it while its pull fails, so
// Y settles nothing, and X's next whole pull finds the challan by the number its movements name.
TEST_F(ConcurrentSavesTest, AChallansStockFollowsItsLiveLinesAfterEveryWholeSyncWhateverPagesItsSavesCameIn) {
    struct Case {
        const char* name;
        Edit onY;
        int xsPullCutAfterPages;  // 0: whole
        bool ysStockPageFails;
        bool ysStockGoesAloneWhileItsPullFails = false;
    };
    const Case cases[] = {
        {"X's pull cut after 1 page", "7", 1, false},
        {"X's pull cut after 2 pages", "7", 2, false},
        {"Y's delete without its stock", std::nullopt, 0, true},
        {"Y's edit's stock comes to X alone", "7", 0, true, true},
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
        if (c.ysStockGoesAloneWhileItsPullFails) {
            // X settles Y's lines; its next pull brings back what it wrote, and nothing is left for
            // a later pull but Y's stock.
            sync(x_);
            sync(x_);
            on(y_);
            const EndpointFails failing("/sync/pull");
            EXPECT_FALSE(SyncService().sync(companyId_).isCompleted());
            ASSERT_EQ(queued(y_), 0) << "Y's stock reached the server";
        }
        if (c.xsPullCutAfterPages > 0) {
            on(x_);
            SyncService::Limits limits;
            limits.maxPullPages = c.xsPullCutAfterPages;
            EXPECT_FALSE(SyncService(limits).sync(companyId_).isCompleted());
            EXPECT_EQ(queued(x_), 0) << "a cut pull settles nothing yet";
            current_ = nullptr;  // the program is closed and started again
        }
        for (SyncMachine* machine : {&x_, &y_, &x_}) {
            sync(*machine);
            expectStockOfLiveLines(*machine, id, "after its sync");
        }
        EXPECT_EQ(shown(x_, Kind::Challan, id), "3, stock 83") << "on X";
        EXPECT_EQ(shown(y_, Kind::Challan, id), "3, stock 83") << "on Y";
        expectKeptAfterADownload(Kind::Challan, id, "3, stock 83", y_);
        // The next case's challan starts from the stock this one left.
        on(x_);
        ASSERT_EQ(ChallanRepo::deleteChallan(id, companyId_), 1);
        sync(x_);
        sync(y_);
        ASSERT_EQ(shown(y_, Kind::Challan, id), "deleted, stock 86");
    }
}

// O is a machine still on the earlier version of the program: the rows it sends name no save.
// A challan, a draft sale, a second draft sale and an order of 5 Cement are on X, Y and O. X (this
// version) edits the challan and both drafts to 3 and syncs; O, having seen none of it, edits the
// challan and the first draft to 7 and posts the second draft as it stands, 5, then syncs last:
// the server keeps O's rows. Then X edits the order to 3 and Y to 7, Y syncs, O pulls Y's edit and
// only confirms the order, and syncs before X. On every machine, a fresh download included, each
// document keeps the save the server's row goes with whole: O's own where O wrote lines, and for
// the order the later save, Y's, which O saw. Its header figures are its lines', the posted sale's
// tax and stock are those of the lines it shows, and the stock equals the challan's live lines.
TEST_F(ConcurrentSavesTest, RowsOfAnEarlierVersionKeepTheSaveTheServerKeptWhole) {
    on(x_);
    const std::string challan = store(Kind::Challan, "5");
    const std::string draft = storeDraft(Posting::Sale, "5", std::nullopt);
    const std::string sale = storeDraft(Posting::Sale, "5", std::nullopt);
    const std::string order = store(Kind::Order, "5");
    sync(x_);
    sync(y_);
    const std::unique_ptr<SyncMachine> o = downloaded("DESKTOP-O");
    const auto syncO = [&] {
        const EarlierVersionPushes earlier;
        sync(*o);
    };

    on(x_);
    change(Kind::Challan, challan, "3");
    editDraft(Posting::Sale, draft, "3");
    editDraft(Posting::Sale, sale, "3");
    sync(x_);
    on(*o);
    change(Kind::Challan, challan, "7");
    editDraft(Posting::Sale, draft, "7");
    ASSERT_TRUE(post(Posting::Sale, sale).done);
    const std::string drafted = shown(*o, Posting::Sale, draft);
    const std::string posted = shown(*o, Posting::Sale, sale);
    ASSERT_EQ(posted.rfind("POSTED ", 0), 0u) << posted;
    syncO();

    on(x_);
    change(Kind::Order, order, "3");
    on(y_);
    change(Kind::Order, order, "7");
    sync(y_);
    syncO();
    on(*o);
    changeStatus(Kind::Order, order);
    syncO();
    sync(x_);
    sync(y_);
    syncO();
    sync(x_);

    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    for (SyncMachine* machine : {&x_, &y_, o.get(), z.get()}) {
        SCOPED_TRACE(machine->deviceId());
        EXPECT_EQ(shown(*machine, Kind::Challan, challan), "7, stock 74");
        EXPECT_EQ(figures(*machine, Kind::Challan, challan), figuresOf("7"));
        EXPECT_EQ(shown(*machine, Posting::Sale, draft), drafted);
        EXPECT_EQ(figures(*machine, Kind::Invoice, draft), figuresOf("7"));
        EXPECT_EQ(shown(*machine, Posting::Sale, sale), posted);
        EXPECT_EQ(figures(*machine, Kind::Invoice, sale), figuresOf("5"));
        const Books booked = books(*machine);
        EXPECT_EQ(booked.gstr1Tax, 36000);
        EXPECT_EQ(booked.outputGst, 36000);
        EXPECT_EQ(shown(*machine, Kind::Order, order), "7, stock 74");
        EXPECT_EQ(figures(*machine, Kind::Order, order), figuresOf("7"));
    }
    current_ = nullptr;
}

// X edits a challan of 5 to 3, with no save beside it, while every random id it draws reads as
// one written by name. Every machine, a fresh download included, keeps the edit's stock.
TEST_F(ConcurrentSavesTest, AnEditWhoseRandomIdsLookNamedKeepsItsStock) {
    on(x_);
    const std::string id = store(Kind::Challan, "5");
    sync(x_);
    sync(y_);
    {
        const LookAlikeIds lookAlike;
        on(x_);
        change(Kind::Challan, id, "3");
    }
    sync(x_);
    sync(y_);
    sync(x_);
    EXPECT_EQ(shown(x_, Kind::Challan, id), "3, stock 83") << "on X";
    EXPECT_EQ(shown(y_, Kind::Challan, id), "3, stock 83") << "on Y";
    const auto z = downloaded("DESKTOP-Z");
    EXPECT_EQ(shown(*z, Kind::Challan, id), "3, stock 83") << "downloaded";
    current_ = nullptr;
}


// What the party's ledger on the machine in use holds: what it owes (what it is owed: below 0).
std::int64_t ledgerOf(const Party& party) {
    return AppDatabase::shared()
        .queryOne("SELECT COALESCE(SUM(l.debit_paise - l.credit_paise), 0) AS owes FROM transaction_line l "
                  "JOIN transactions t ON t.transaction_id = l.transaction_id WHERE l.account_id = ? "
                  "AND t.is_deleted = 0 AND l.is_deleted = 0",
                  Json::array({*party.accountId}))
        ->at("owes")
        .get<std::int64_t>();
}

// The live sale vouchers numbered as the invoice on the machine in use.
std::int64_t liveSaleVouchers(const std::string& companyId, const std::string& number) {
    return AppDatabase::shared()
        .queryOne("SELECT COUNT(*) AS n FROM transactions WHERE company_id = ? AND voucher_no = ? "
                  "AND transaction_type = 'SALE' AND is_deleted = 0",
                  Json::array({companyId, number}))
        ->at("n")
        .get<std::int64_t>();
}

// A sale (a purchase) of 5 Cement, Rs 2,360, posted on X and on Y before either syncs; X's posting
// reaches the server first and stands. Money Y recorded with its posting or against it afterwards,
// within the minute of the posting or later, is real money: it stays, placed on the posting that
// stands, on X, Y, a third machine and a fresh download alike, and Y's sync page names each voucher
// so placed. Each case bills a party of its own, so its ledger shows the case alone.
TEST_F(ConcurrentSavesTest, MoneyRecordedOnALosingPostingStaysOnThePostingThatStands) {
    struct Case {
        const char* name;
        Posting kind;
        const char* typed;  // received (paid) in Y's editor with its posting
        std::int64_t afterwards;  // recorded on Y in the payments screen after posting
        bool twoMinutesLater;
        bool olderInvoice;  // the party owes Rs 2,360 on an older sale, which a receipt settles first
        std::int64_t cash;  // what the cash account took in (paid out: below 0)
        std::int64_t owes;  // the party's ledger and what the standing invoice still asks
        const char* named;  // the amount Y's sync page names
    };
    const Case cases[] = {
        {"payment in within the minute", Posting::Sale, "", 100000, false, false, 100000, 136000, "1000.00"},
        {"receipt split with an older invoice", Posting::Sale, "", 291600, false, true, 291600, 180400, "556.00"},
        {"payment out to a supplier", Posting::Purchase, "", 100000, false, false, -100000, -136000, "1000.00"},
        {"received in the editor", Posting::Sale, "2360", 0, false, false, 236000, 0, "2360.00"},
        {"paid in the purchase editor", Posting::Purchase, "2360", 0, false, false, -236000, 0, "2360.00"},
        {"receipt two minutes after", Posting::Sale, "", 100000, true, false, 100000, 136000, "1000.00"},
    };
    const auto yes = [](const std::string&, const std::string&) { return true; };
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    std::unique_ptr<RunningClock> later;
    Books due = books(x_);
    std::int64_t cashDue = -moved("CASH");
    std::vector<std::pair<Party, std::int64_t>> parties;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on(x_);
        const std::string mobile = "98111002" + std::to_string(10 + n++);
        Party fields = SyncMasters::customer(companyId_, std::string("Party ") + c.name, mobile);
        if (c.kind == Posting::Purchase) fields.partyType = "Supplier";
        const Party party = PartyRepo::insertCustomer(fields, year_, "");
        if (c.olderInvoice) {
            ASSERT_TRUE(post(Posting::Sale, storeDraft(Posting::Sale, "5", std::nullopt, &party)).done);
        }
        const std::string id = storeDraft(c.kind, "5", std::nullopt, &party);
        for (SyncMachine* machine : {&x_, &y_, z.get()}) sync(*machine);

        on(x_);
        ASSERT_TRUE(post(c.kind, id).done);
        on(y_);
        {
            InvoiceEditor editor(company_, Invoice::fromJson(*stored(c.kind, id)), docType(c.kind), false,
                                 ScreenMode::edit);
            editor.load();
            editor.core().received = c.typed;
            const EditorOutcome posted = editor.markAsPosted("DRAFT", yes);
            ASSERT_TRUE(posted.done) << posted.error;
        }
        const std::string lost = numberOf(c.kind, id);
        if (c.twoMinutesLater) {
            const std::int64_t at = Clock::now() + 2 * 60 * 1000;
            later.reset();
            later = std::make_unique<RunningClock>(at);
        }
        if (c.afterwards > 0) {
            PaymentRequest request;
            request.amountPaise = c.afterwards;
            request.companyId = companyId_;
            request.partyAccountId = *party.accountId;
            request.date = kMarch10;
            request.type = c.kind == Posting::Purchase ? TransactionType::paymentOut : TransactionType::paymentReceived;
            ASSERT_TRUE(PaymentPosting::post(request).posted);
        }
        sync(x_);
        sync(y_);
        for (SyncMachine* machine : {z.get(), &x_, &y_}) sync(*machine);

        on(x_);
        const std::string standing = numberOf(c.kind, id);
        due.stock = (Decimal::parseOrThrow(due.stock) + Decimal::fromInt(c.kind == Posting::Sale ? -5 : 5) *
                                                            Decimal::fromInt(c.olderInvoice ? 2 : 1)).toString();
        const std::int64_t sales = c.kind == Posting::Sale ? (c.olderInvoice ? 2 : 1) : 0;
        due.gstr1Tax += 36000 * sales;
        due.outputGst += 36000 * sales;
        due.invoicesIssued += sales;
        due.gstr1Documents += sales;
        due.inputGst += c.kind == Posting::Purchase ? 36000 : 0;
        cashDue += c.cash;
        parties.emplace_back(party, c.owes);
        for (SyncMachine* machine : {&x_, &y_, z.get()}) {
            SCOPED_TRACE(machine->deviceId());
            EXPECT_EQ(books(*machine), due);
            EXPECT_EQ(-moved("CASH"), cashDue);
            EXPECT_EQ(ledgerOf(party), c.owes);
            EXPECT_EQ(TransactionRepo::getSettledOutstanding(*party.accountId, standing, year_, companyId_), c.owes);
            EXPECT_EQ(heldUnder(c.kind, lost), "documents 0, vouchers 0, stock 0");
        }
        on(y_);
        const std::vector<SyncIssues::Issue> undone = undonePostings();
        const auto told = std::find_if(undone.begin(), undone.end(), [&](const SyncIssues::Issue& issue) {
            return issue.title.find(lost) != std::string::npos;
        });
        ASSERT_NE(told, undone.end());
        const std::string kept = ". The money recorded on it stays, placed on " + standing + ": Payment ";
        EXPECT_NE(told->reason.find(kept), std::string::npos) << told->reason;
        EXPECT_NE(told->reason.find(std::string(" of Rs ") + c.named), std::string::npos) << told->reason;
        EXPECT_EQ(told->reason.find(" of Rs "), told->reason.rfind(" of Rs ")) << "one voucher named";
    }
    current_ = nullptr;
    const std::unique_ptr<SyncMachine> w = downloaded("DESKTOP-W");
    EXPECT_EQ(books(*w), due) << "downloaded whole";
    EXPECT_EQ(-moved("CASH"), cashDue) << "downloaded whole";
    for (const auto& [party, owes] : parties) EXPECT_EQ(ledgerOf(party), owes) << party.partyName;
    current_ = nullptr;
}

// A cash sale is numbered when its draft is first saved, so the same sale posted on two or three
// machines before any syncs carries one number on each; X's posting reaches the server first and
// stands. After each machine's first whole sync its books are whole: GSTR-1 and GSTR-3B ask what
// the output-GST ledger took, the stock is out once, the invoice has its one sale voucher, and
// the cash party's ledger and the cash are as the receipts recorded with each posting leave them
// (money recorded stays: each undone posting's receipt is kept, and its machine names it). The
// undone machine's sync page says the number stands.
TEST_F(ConcurrentSavesTest, ACashSalePostedOnSeveralMachinesLeavesEachMachinesBooksWholeAfterItsFirstSync) {
    const std::unique_ptr<SyncMachine> z = downloaded("DESKTOP-Z");
    on(x_);
    const Party cash = Party::fromJson(*AppDatabase::shared().queryOne(
        "SELECT * FROM party WHERE company_id = ? AND party_name = 'Cash Customer'", Json::array({companyId_})));
    Books due = books(x_);
    std::vector<std::string> numbers;
    for (const std::vector<SyncMachine*>& posters :
         std::vector<std::vector<SyncMachine*>>{{&x_, &y_}, {&x_, &y_, z.get()}}) {
        SCOPED_TRACE(std::to_string(posters.size()) + " machines");
        on(x_);
        const std::string id = storeDraft(Posting::Sale, "5", std::nullopt, &cash);
        const std::string number = numberOf(Posting::Sale, id);
        numbers.push_back(number);
        for (SyncMachine* machine : {&x_, &y_, z.get()}) sync(*machine);
        const std::int64_t cashBefore = -moved("CASH");
        const std::int64_t owedBefore = ledgerOf(cash);
        for (SyncMachine* machine : posters) {
            on(*machine);
            ASSERT_TRUE(post(Posting::Sale, id).done) << machine->deviceId();
            ASSERT_EQ(numberOf(Posting::Sale, id), number);
        }
        due.stock = (Decimal::parseOrThrow(due.stock) - Decimal::fromInt(5)).toString();
        due.gstr1Tax += 36000;
        due.outputGst += 36000;
        due.invoicesIssued += 1;
        due.gstr1Documents += 1;
        for (std::size_t synced = 0; synced < posters.size(); ++synced) {
            SyncMachine& machine = *posters[synced];
            SCOPED_TRACE(machine.deviceId());
            sync(machine);
            const Books now = books(machine);
            EXPECT_EQ(now, due);
            expectGstr3bOfTheLedgers(now);
            EXPECT_EQ(liveSaleVouchers(companyId_, number), 1);
            // Each machine that synced so far recorded Rs 2,360 received with its posting.
            const std::int64_t received = 236000 * static_cast<std::int64_t>(synced + 1);
            EXPECT_EQ(-moved("CASH") - cashBefore, received);
            EXPECT_EQ(ledgerOf(cash) - owedBefore, 236000 - received);
            if (synced == 0) continue;
            const std::vector<SyncIssues::Issue> undone = undonePostings();
            const auto told = std::find_if(undone.begin(), undone.end(), [&](const SyncIssues::Issue& issue) {
                return issue.title.find(number) != std::string::npos;
            });
            ASSERT_NE(told, undone.end());
            EXPECT_EQ(told->reason.rfind("Another computer posted it first, under the same number " + number +
                                             ", and that posting stands. This computer's posting was undone: its "
                                             "vouchers and stock were taken back. The money recorded on it stays, "
                                             "placed on " + number + ": Payment Received ",
                                         0),
                      0u)
                << told->reason;
            EXPECT_NE(told->reason.find(" of Rs 2360.00"), std::string::npos) << told->reason;
        }
    }
    current_ = nullptr;
    const std::unique_ptr<SyncMachine> w = downloaded("DESKTOP-W");
    const Books downloadedBooks = books(*w);
    EXPECT_EQ(downloadedBooks, due) << "downloaded whole";
    expectGstr3bOfTheLedgers(downloadedBooks);
    for (const std::string& number : numbers) EXPECT_EQ(liveSaleVouchers(companyId_, number), 1) << number;
    current_ = nullptr;
}

}  // namespace
}  // namespace qv::test
