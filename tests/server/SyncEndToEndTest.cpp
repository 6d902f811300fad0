#include "../services/SyncTestSupport.h"
#include "SyncMasters.h"

#include "base/AppError.h"
#include "base/PushLimits.h"
#include "base/Clock.h"
#include "db/DbWrite.h"
#include "db/documents/DocumentLines.h"
#include "db/documents/InvoiceRepo.h"
#include "db/ledger/AccountCacheService.h"
#include "db/ledger/AccountCacheService.h"
#include "db/masters/ItemRepo.h"
#include "db/masters/PartyRepo.h"
#include "db/masters/UserRepo.h"
#include "db/masters/UserRepo.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/InvoiceProvider.h"
#include "db/posting/PaymentProvider.h"
#include "db/reports/ReportRepo.h"
#include "db/seed/SignupResponse.h"
#include "db/stock/StockBooking.h"
#include "domain/Item.h"
#include "server/ServerApp.h"
#include "services/clients/HttpMiscApi.h"
#include "services/clients/LoginApi.h"
#include "services/clients/ServerEndpoint.h"
#include "services/clients/SignupApi.h"
#include "db/sync/SyncOutbox.h"
#include "services/sync/PushBodyText.h"
#include "services/sync/SyncApi.h"
#include "services/sync/SyncIssues.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"
#include "services/sync/TableMeta.h"
#include "support/ThreadSkewClock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

namespace qv::test {
namespace {

// Forwards to the real client, but stops the server just before the n-th call of one path.
class ServerKiller : public HttpClient {
public:
    ServerKiller(HttpClient& real, std::string path, int killAt, std::function<void()> kill)
        : real_(real), path_(std::move(path)), killAt_(killAt), kill_(std::move(kill)) {
        HttpClient::install(this);
    }
    ~ServerKiller() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.find(path_) != std::string::npos && ++calls_ == killAt_) kill_();
        return real_.post(url, headers, body, timeout);
    }

private:
    HttpClient& real_;
    std::string path_;
    int killAt_;
    int calls_ = 0;
    std::function<void()> kill_;
};

// Forwards to the real client and keeps every push body.
class PushRecorder : public HttpClient {
public:
    explicit PushRecorder(HttpClient& real) : real_(real) { HttpClient::install(this); }
    ~PushRecorder() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.find("sync/push") != std::string::npos) pushes.push_back(Json::parse(body));
        return real_.post(url, headers, body, timeout);
    }
    std::vector<Json> pushes;

private:
    HttpClient& real_;
};

// Two or three machines with databases of their own against one stand-in server on loopback.
class MachineDesk;

class SyncEndToEndTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "secret12@";

    void SetUp() override {
        dbPath_ = std::filesystem::path(::testing::TempDir()) / ("sync-e2e-" + Uuid::randomV4() + ".db");
        startServer(0);
    }
    void TearDown() override {
        SyncService::waitForBackgroundDownloads();
        server_.reset();
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) std::filesystem::remove(dbPath_.string() + suffix);
    }

    void startServer(int port) {
        ServerAppOptions options;
        options.port = port;
        options.store.dbPath = dbPath_.string();
        options.store.testMode = true;
        options.store.passwordIterations = 1000;
        options.store.pullPageSize = 100;
        options.maxPushBodyBytes = maxPushBytes_;
        server_ = std::make_unique<ServerApp>(options);
        port_ = server_->start();
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port_));
    }

    Json post(const std::string& path, const Json& body) {
        httplib::Client client("127.0.0.1", port_);
        auto result = client.Post(("/quorvane/" + path).c_str(), body.dump(), "application/json");
        EXPECT_TRUE(result) << path;
        return result ? Json::parse(result->body) : Json();
    }

    struct Account {
        Json signup;
        std::string token;
        std::string companyId;
    };
    Account account(const std::string& tag, const std::string& mobile) {
        Account a;
        a.signup = post("user/signup", Json{{"name", "Owner " + tag}, {"mobile", mobile},
                                            {"email", tag + "@example.com"}, {"password", kPassword},
                                            {"deviceId", "DESKTOP-" + tag}});
        a.token = post("auth/login", Json{{"username", tag + "@example.com"}, {"password", kPassword},
                                          {"device_id", "DESKTOP-" + tag}, {"device_name", "host"},
                                          {"os_name", "linux"}, {"appVersion", "1.0.0"}})
                      .value("accessToken", "");
        a.companyId = a.signup["companies"][0]["company_id"];
        return a;
    }

    // What sign-up leaves on the machine it ran on.
    static void signedUpOn(SyncMachine& machine, const Account& a) {
        machine.use();
        UserRepo::setupOrganization(SignupResponse::fromJson(a.signup));
        StorageService::addKey("user_token", a.token);
        SyncState::setLastPulledAt(a.companyId, a.signup["server_time"]);
    }
    // What a login on a machine that never held the company does.
    static void loggedInAndDownloaded(SyncMachine& machine, const Account& a) {
        machine.use();
        StorageService::addKey("user_token", a.token);
        SyncService().startFullDownload(a.companyId);
        SyncService::waitForBackgroundDownloads();
    }
    static void sync(SyncMachine& machine, const std::string& companyId) {
        machine.use();
        SyncService().sync(companyId);
        SyncService::waitForBackgroundDownloads();
    }
    static void writeParties(SyncMachine& machine, const std::string& companyId, int count, const std::string& tag) {
        machine.use();
        machine.db().inTransaction([&](Txn& txn) {
            for (int i = 0; i < count; ++i) {
                txn.insert("party", partyRow(companyId, tag + std::to_string(i), Clock::now(), machine.deviceId()));
            }
        });
    }
    // Every synchronised row of the company, table by table, in key order.
    static Json snapshot(SyncMachine& machine, const std::string& companyId) {
        machine.use();
        Json all = Json::object();
        for (const auto& table : TableMeta::all()) {
            const std::string scope = table.name == "tenant" ? "1 = 1" : "company_id = '" + companyId + "'";
            all[table.name] = machine.db().query("SELECT * FROM " + table.name + " WHERE " + scope + " ORDER BY " +
                                                 table.primaryKey);
        }
        return all;
    }
    static Json versions(const Json& all) {
        Json out = Json::object();
        for (const auto& table : TableMeta::all()) {
            out[table.name] = Json::array();
            for (const Json& row : all[table.name]) {
                out[table.name].push_back(Json::array({row[table.primaryKey], row["sync_version"], row["is_deleted"]}));
            }
        }
        return out;
    }
    // The desk's machine signs in as `user` and downloads the company whole.
    void joinAs(MachineDesk& desk, const std::string& user);
    // Gives a customer of the company a new mobile number on the machine in use.
    void setMobile(const Party& party, const std::string& mobile) {
        Party edited = PartyRepo::getCustomerByIdWithoutParty(party.partyId, companyId_);
        edited.mobile = mobile;
        PartyRepo::update(edited, companyId_);
    }
    static Json partyNamed(SyncMachine& machine, const std::string& id) {
        machine.use();
        return machine.db().queryOne("SELECT * FROM party WHERE party_id = ?", Json::array({id})).value_or(Json());
    }

    std::unique_ptr<ServerApp> server_;
    int port_ = 0;
    std::string companyId_;
    std::size_t maxPushBytes_ = PushLimits::kMaxBodyBytes;

private:
    std::filesystem::path dbPath_;
};

TEST_F(SyncEndToEndTest, AnEditOnOneMachineReachesTheOtherAndBothConverge) {
    const Account owner = account("asha", "9100000001");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    writeParties(a, owner.companyId, 3, "pa");
    sync(a, owner.companyId);

    SyncMachine b("DEV-B");
    loggedInAndDownloaded(b, owner);
    EXPECT_FALSE(SyncState::isFullSyncInProgress(owner.companyId));
    ASSERT_FALSE(partyNamed(b, "pa1").is_null());

    b.use();
    b.db().execute("UPDATE party SET party_name = 'Edited on B', sync_version = sync_version + 1, updated_at = ?, "
                   "device_id = ? WHERE party_id = 'pa1'",
                   Json::array({Clock::now(), b.deviceId()}));
    writeParties(b, owner.companyId, 2, "pb");
    sync(b, owner.companyId);
    sync(a, owner.companyId);

    EXPECT_EQ(partyNamed(a, "pa1")["party_name"], "Edited on B");
    EXPECT_EQ(partyNamed(a, "pa1")["sync_version"], 2);
    EXPECT_FALSE(partyNamed(a, "pb1").is_null());
    // B pulls once more so it holds the server's stamps of its own rows too.
    sync(b, owner.companyId);
    EXPECT_EQ(snapshot(a, owner.companyId)["party"], snapshot(b, owner.companyId)["party"]);
    // The seed rows A stored from its sign-up reply were never pulled, so only their keys and
    // versions are compared.
    const Json rowsA = versions(snapshot(a, owner.companyId));
    const Json rowsB = versions(snapshot(b, owner.companyId));
    for (const auto& table : TableMeta::all()) EXPECT_EQ(rowsA[table.name], rowsB[table.name]) << table.name;
}

TEST_F(SyncEndToEndTest, ChangesOfAnotherTenantsCompanyAreRefused) {
    const Account owner = account("bina", "9100000002");
    const Account stranger = account("chet", "9100000003");
    SyncMachine c("DEV-C");
    // The stranger's machine somehow holds the owner's company and writes into it.
    signedUpOn(c, owner);
    StorageService::addKey("user_token", stranger.token);
    const std::int64_t pushedBefore = SyncState::getLastPushedAt(owner.companyId);
    writeParties(c, owner.companyId, 1, "intruder");
    SyncService().pushChanges(owner.companyId);
    EXPECT_EQ(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    sync(a, owner.companyId);
    EXPECT_TRUE(partyNamed(a, "intruder0").is_null());
}

TEST_F(SyncEndToEndTest, AServerStoppedMidPushLosesNothing) {
    const Account owner = account("devi", "9100000004");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    // Enough rows for the push to be cut off after its first page.
    constexpr int kParties = 2 * SyncService::kPushPageSize + 50;
    writeParties(a, owner.companyId, kParties, "bulk");
    const std::int64_t pushedBefore = SyncState::getLastPushedAt(owner.companyId);
    {
        ServerKiller killer(HttpClient::instance(), "sync/push", 2, [this] { server_->stop(); });
        sync(a, owner.companyId);
    }
    EXPECT_EQ(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    startServer(port_);
    sync(a, owner.companyId);
    EXPECT_GT(SyncState::getLastPushedAt(owner.companyId), pushedBefore);

    SyncMachine b("DEV-B");
    loggedInAndDownloaded(b, owner);
    sync(a, owner.companyId);
    EXPECT_EQ(snapshot(a, owner.companyId)["party"], snapshot(b, owner.companyId)["party"]);
    EXPECT_EQ(snapshot(b, owner.companyId)["party"].size(), kParties + 1u);  // with the cash party
}

// Document and voucher numbers come from the stand-in server while it lives.
struct NumbersFromServer {
    NumbersFromServer() { MiscApi::install(&HttpMiscApi::instance()); }
    ~NumbersFromServer() { MiscApi::install(nullptr); }
};

// What the user does on a machine, through the same repositories, posting engine and server
// clients the screens call.
class MachineDesk {
public:
    explicit MachineDesk(SyncMachine& machine) : machine_(machine) {}

    void signUp(const std::string& tag, const std::string& mobile) {
        machine_.use();
        const SignupResponse reply =
            SignupApi::instance().signUpAccount(tag + "@example.com", mobile, "Owner " + tag, kPassword);
        const std::string companyId = reply.companies.at(0)["company_id"];
        logIn(tag, companyId);
    }
    // Logs in and keeps the session as the login page does; returns the companies offered.
    std::vector<Json> logIn(const std::string& tag, const std::string& companyId = {}) {
        machine_.use();
        const LoginResponse login = LoginApi::instance().loginOnline(machine_.deviceId(), kPassword, tag + "@example.com");
        StorageService::applyLogin(login, login.user["tenant_id"],
                                   companyId.empty() ? std::string(login.companies.at(0)["company_id"]) : companyId);
        return login.companies;
    }
    std::string createCompany(const std::string& name) {
        machine_.use();
        HttpMiscApi::instance().createCompany(Json{{"company_name", name}});
        return machine_.db().queryOne("SELECT company_id FROM company WHERE company_name = ?", Json::array({name}))
            ->at("company_id");
    }
    Party addCustomer(const std::string& companyId, const std::string& name,
                      const std::string& mobile = "9811100000") {
        machine_.use();
        return PartyRepo::insertCustomer(SyncMasters::customer(companyId, name, mobile),
                                         ReportRepo::getOpenFinancialYear(companyId), "");
    }
    Item addItem(const std::string& companyId, const std::string& name) {
        machine_.use();
        AccountCacheService::instance().load(companyId);
        const std::string fyId = ReportRepo::getOpenFinancialYear(companyId);
        const Item item =
            SyncMasters::product(companyId, {name, "CODE-" + name, "Piece", 10000, 6000, Decimal::fromInt(10)});
        StockBooking::insertProduct(item, fyId,
                                    HttpMiscApi::instance().generateDocument(companyId, Clock::now(), "OB",
                                                                             "OPENING_BALANCE", {}));
        return item;
    }
    // "Mark as Posted": the number, the invoice, its lines and its voucher in one transaction.
    std::string postSale(const std::string& companyId, const Party& party, const Item& item) {
        machine_.use();
        AccountCacheService::instance().load(companyId);
        const std::string fyId = ReportRepo::getOpenFinancialYear(companyId);
        LineItem line;
        line.companyId = companyId;
        line.deviceId = machine_.deviceId();
        line.itemId = item.itemId;
        line.itemName = item.itemName;
        line.itemCode = item.itemCode;
        line.quantity = Decimal::fromInt(2);
        line.unit = "Piece";
        line.originalUnit = item.baseUnit;
        line.unitPricePaise = item.salePrice;
        line.discountType = "AMOUNT";
        line.gstCategory = "GST_18";
        line.gstRate = 1800;
        line.subtotalPaise = line.taxableAmountPaise = 20000;
        line.cgstPaise = line.sgstPaise = 1800;
        line.lineTotalPaise = 23600;
        Invoice fields;
        fields.docId = Uuid::v4();
        fields.deviceId = machine_.deviceId();
        fields.createdAt = Clock::now();
        fields.companyId = companyId;
        fields.fyId = fyId;
        fields.partyId = party.partyId;
        fields.partyName = fields.shipPartyName = party.partyName;
        fields.partyMobile = fields.shipPartyMobile = party.mobile;
        fields.partyState = fields.shipPartyState = party.billingState;
        fields.partyPincode = fields.shipPartyPincode = party.billingPincode;
        fields.docType = "SALE";
        fields.docDate = fields.dueDate = Clock::now();
        fields.subtotalPaise = fields.taxableAmountPaise = 20000;
        fields.cgstPaise = fields.sgstPaise = 1800;
        fields.grandTotalPaise = fields.payableAmountPaise = 23600;
        fields.status = "POSTED";
        // Numbers first: a transaction never waits on the server.
        const std::string docNumber =
            HttpMiscApi::instance().generateDocument(companyId, fields.docDate, "INV", "SALE", {});
        fields.docNumber = docNumber;
        const Invoice invoice = Invoice::create(fields);
        VoucherNumbers numbers(companyId);
        InvoiceProvider::reserveNumbers(numbers, "SALE", invoice);
        DbWrite::run(companyId, [&] {
            machine_.db().inTransaction([&](Txn& txn) {
                InvoiceRepo::addInvoice(txn, invoice);
                const std::vector<LineItem> lines{LineItem::create(line)};
                DocumentLines::insertLineItems(txn, invoice.docId, "SALE", lines);
                InvoiceProvider().performInvoiceEvent(companyId, docNumber, "SALE", fyId, invoice, lines,
                                                      *party.accountId, numbers, txn);
            });
        });
        return docNumber;
    }
    void receive(const std::string& companyId, const Party& party, std::int64_t amountPaise) {
        machine_.use();
        AccountCacheService::instance().load(companyId);
        const std::string fyId = ReportRepo::getOpenFinancialYear(companyId);
        const PaymentProvider::Request request{.amountPaise = amountPaise,
                                               .companyId = companyId,
                                               .description = "Part payment",
                                               .fyId = fyId,
                                               .partyAccountId = party.accountId,
                                               .mode = PaymentMode::cash,
                                               .categoryName = "",
                                               .date = Clock::now(),
                                               .type = TransactionType::paymentReceived};
        VoucherNumbers numbers(companyId);
        PaymentProvider::reserveNumbers(request, numbers);
        DbWrite::run(companyId, [&] {
            machine_.db().inTransaction(
                [&](Txn& txn) { PaymentProvider().performPaymentEvent(request, numbers, txn); });
        });
    }

private:
    static constexpr const char* kPassword = "secret12@";
    SyncMachine& machine_;
};

void SyncEndToEndTest::joinAs(MachineDesk& desk, const std::string& user) {
    desk.logIn(user);
    SyncService().startFullDownload(companyId_);
    SyncService::waitForBackgroundDownloads();
}

// Row for row, whole: A stored its seed rows from the sign-up and create-company replies, which
// carry the server's rows as the server keeps them, so no column may differ.
void expectSameRows(const Json& a, const Json& b) {
    for (const auto& table : TableMeta::all()) {
        ASSERT_EQ(a[table.name].size(), b[table.name].size()) << table.name;
        for (std::size_t i = 0; i < a[table.name].size(); ++i) {
            EXPECT_EQ(a[table.name][i], b[table.name][i]) << table.name << " row " << i;
        }
    }
}

TEST_F(SyncEndToEndTest, BooksKeptOnOneMachineArriveWholeOnAnotherAndAnEditComesBack) {
    NumbersFromServer numbers;
    SyncMachine a("DEV-A");
    MachineDesk deskA(a);
    deskA.signUp("gauri", "9100000011");
    const std::string first = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
    const std::string second = deskA.createCompany("Gauri Exports");
    const Party customer = deskA.addCustomer(first, "Harsh Stores");
    const Item pen = deskA.addItem(first, "Pen");
    EXPECT_EQ(deskA.postSale(first, customer, pen), "INV/0001");
    deskA.receive(first, customer, 10000);
    const Party exporter = deskA.addCustomer(second, "Isha Imports");
    for (const std::string& company : {first, second}) sync(a, company);
    EXPECT_FALSE(SyncState::isFullSyncInProgress(second));

    SyncMachine b("DEV-B");
    MachineDesk deskB(b);
    EXPECT_EQ(deskB.logIn("gauri").size(), 2u);
    for (const std::string& company : {first, second}) {
        SyncService().startFullDownload(company);
        SyncService::waitForBackgroundDownloads();
        EXPECT_FALSE(SyncState::isFullSyncInProgress(company)) << company;
    }
    ASSERT_EQ(PartyRepo::getCustomerByIdWithoutParty(exporter.partyId, second).partyName, "Isha Imports");
    Party edited = PartyRepo::getCustomerByIdWithoutParty(customer.partyId, first);
    edited.partyName = "Harsh Stores (Karol Bagh)";
    PartyRepo::update(edited.update(), first);
    sync(b, first);

    sync(a, first);
    a.use();
    EXPECT_EQ(PartyRepo::getCustomerByIdWithoutParty(customer.partyId, first).partyName, "Harsh Stores (Karol Bagh)");
    // B pulls once more so that it holds the server's stamps of its own edit too.
    for (const std::string& company : {first, second}) {
        sync(a, company);
        sync(b, company);
    }
    for (const std::string& company : {first, second}) {
        SCOPED_TRACE(company);
        const Json onA = snapshot(a, company);
        const Json onB = snapshot(b, company);
        for (const char* table : {"tenant", "company", "financial_year", "account", "config", "party"}) {
            EXPECT_FALSE(onA[table].empty()) << table;
        }
        for (const char* table : {"item", "invoice", "line_item", "transactions", "transaction_line", "stock_transaction"}) {
            EXPECT_EQ(onA[table].empty(), company == second) << table;
        }
        expectSameRows(onA, onB);
    }
}

TEST_F(SyncEndToEndTest, AnotherTenantCanNeitherNumberNorWriteIntoACompany) {
    NumbersFromServer numbers;
    SyncMachine a("DEV-A");
    MachineDesk deskA(a);
    deskA.signUp("jaya", "9100000012");
    const std::string owned = a.db().queryOne("SELECT company_id FROM company")->at("company_id");

    // Jaya worked on this machine once; Kiran, of another account, now logs in on it while
    // Jaya's books and a party not yet pushed are still there.
    SyncMachine c("DEV-C");
    MachineDesk deskC(c);
    deskC.logIn("jaya");
    SyncService().startFullDownload(owned);
    SyncService::waitForBackgroundDownloads();
    const Party intruder = deskC.addCustomer(owned, "Written after logout");
    deskC.signUp("kiran", "9100000013");
    try {
        HttpMiscApi::instance().generateDocument(owned, Clock::now(), "INV", "SALE", {});
        FAIL() << "another tenant's company numbered";
    } catch (const AppError& error) {
        EXPECT_STREQ(error.what(), "Failed to generate document number");
    }
    const std::int64_t pushedBefore = SyncState::getLastPushedAt(owned);
    SyncService().pushChanges(owned);
    EXPECT_EQ(SyncState::getLastPushedAt(owned), pushedBefore);

    sync(a, owned);
    EXPECT_TRUE(partyNamed(a, intruder.partyId).is_null());
    EXPECT_EQ(a.db().queryOne("SELECT COUNT(*) AS n FROM account WHERE account_id = ?",
                              Json::array({*intruder.accountId}))->at("n"), 0);
}

// The stamps of rows pulled from the server are the server's, and this machine's edits carry
// its own clock; neither may decide what is pushed. Two machines create and edit parties in
// turns while A's clock is off the server's by each skew in turn and B's by the opposite, so
// each machine also edits while behind the stamps it has just pulled.
TEST_F(SyncEndToEndTest, EveryEditCrossesWhateverTheMachinesClocksSayAndNothingIsSentBack) {
    constexpr std::int64_t kMinute = 60'000;
    constexpr std::int64_t kDay = 24 * 60 * kMinute;
    ThreadSkewClock clock(Clock::now());
    SyncMachine a("DEV-A");
    SyncMachine b("DEV-B");
    MachineDesk deskA(a);
    MachineDesk deskB(b);
    PushRecorder recorder(HttpClient::instance());
    std::int64_t skew = 0;
    const auto on = [&](SyncMachine& machine) {
        ThreadSkewClock::setThreadSkew(&machine == &a ? skew : -skew);
        machine.use();
    };
    const auto syncOn = [&](SyncMachine& machine) {
        on(machine);
        EXPECT_TRUE(SyncService().sync(companyId_).isCompleted()) << machine.deviceId();
        SyncService::waitForBackgroundDownloads();
        clock.advance(1000);
    };

    skew = -kDay;
    on(a);
    deskA.signUp("tara", "9100000120");
    companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
    // Nothing was pushed yet: the company shows as never backed up.
    EXPECT_FALSE(a.prefs().contains("sync:lastPushedAt:" + companyId_));
    on(b);
    joinAs(deskB, "tara");

    // Each round: A adds a party and renames B's last one; then B renames A's and adds one.
    std::map<std::string, std::string> expected;  // party id -> name
    std::optional<Party> lastOfB;
    int round = 0;
    for (const std::int64_t roundSkew : {-kDay, -2 * kMinute, 2 * kMinute, kDay}) {
        SCOPED_TRACE("clock of A off by " + std::to_string(roundSkew) + " ms, B by the opposite");
        skew = roundSkew;
        const std::string tag = std::to_string(round++);
        syncOn(a);
        on(a);
        const Party fromA = deskA.addCustomer(companyId_, "A" + tag, "981110000" + tag);
        expected[fromA.partyId] = fromA.partyName;
        if (lastOfB) {
            Party renamed = PartyRepo::getCustomerByIdWithoutParty(lastOfB->partyId, companyId_);
            renamed.partyName += " (A" + tag + ")";
            PartyRepo::update(renamed, companyId_);
            expected[renamed.partyId] = renamed.partyName;
        }
        syncOn(a);
        syncOn(b);
        on(b);
        Party renamed = PartyRepo::getCustomerByIdWithoutParty(fromA.partyId, companyId_);
        ASSERT_EQ(renamed.partyName, expected[fromA.partyId]);
        renamed.partyName += " (B" + tag + ")";
        PartyRepo::update(renamed, companyId_);
        expected[renamed.partyId] = renamed.partyName;
        lastOfB = deskB.addCustomer(companyId_, "B" + tag, "982220000" + tag);
        expected[lastOfB->partyId] = lastOfB->partyName;
        syncOn(b);
    }
    syncOn(a);
    syncOn(b);

    for (SyncMachine* machine : {&a, &b}) {
        for (const auto& [id, name] : expected) {
            EXPECT_EQ(partyNamed(*machine, id)["party_name"], name) << machine->deviceId();
        }
    }
    EXPECT_EQ(snapshot(a, companyId_)["party"], snapshot(b, companyId_)["party"]);
    // Each change went once, and only from the machine that made it.
    std::set<std::string> sent;
    for (const Json& body : recorder.pushes) {
        for (const Json& change : body["changes"]) {
            EXPECT_EQ(change["payload"]["device_id"], body["device_id"]) << change.dump();
            const std::string key = change["table_name"].get<std::string>() + "/" +
                                    change["row_id"].get<std::string>() + "/" + change["row_version"].dump();
            EXPECT_TRUE(sent.insert(key).second) << "sent twice: " << key;
        }
    }
    // Eight parties created and seven renamed, each with its ledger account.
    EXPECT_EQ(sent.size(), 2u * (8 + 7));
    on(a);
    EXPECT_GT(SyncState::getLastPushedAt(companyId_), 0);
}

// Two counters of one shop each add the same customer while offline: the same name on both, and
// on the second a customer whose mobile number the first one's already has. Every machine (a third
// one too) keeps syncing; the refused rows stay on their machine, listed with the reason, while
// the rows queued behind them go; renamed, they go through, and every machine ends with them all.
TEST_F(SyncEndToEndTest, TheSamePartyMadeOfflineOnTwoMachinesStopsNobodysSync) {
    SyncMachine a("DEV-A");
    SyncMachine b("DEV-B");
    SyncMachine c("DEV-C");
    MachineDesk deskA(a);
    MachineDesk deskB(b);
    MachineDesk deskC(c);
    deskA.signUp("usha", "9100000130");
    companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
    for (MachineDesk* desk : {&deskB, &deskC}) joinAs(*desk, "usha");
    const auto syncOn = [this](SyncMachine& machine) {
        machine.use();
        const SyncResult result = SyncService().sync(companyId_);
        SyncService::waitForBackgroundDownloads();
        EXPECT_TRUE(result.isCompleted()) << machine.deviceId() << ": " << result.reason();
    };
    const auto names = [this](SyncMachine& machine) {
        machine.use();
        std::set<std::string> out;
        for (const Json& row : machine.db().query("SELECT party_name, party_mobile FROM party WHERE company_id = ?",
                                                  Json::array({companyId_}))) {
            out.insert(row["party_name"].get<std::string>() + " " + row["party_mobile"].get<std::string>());
        }
        return out;
    };
    const auto issuesOn = [this](SyncMachine& machine) {
        machine.use();
        std::vector<std::string> out;
        for (const auto& issue : SyncIssues::forCompany(companyId_)) out.push_back(issue.state + ": " + issue.title);
        return out;
    };

    // Offline on both.
    deskA.addCustomer(companyId_, "Ravi Traders", "9811111111");
    const Party raviOnB = deskB.addCustomer(companyId_, "Ravi Traders", "9822222222");
    const Party sitaOnB = deskB.addCustomer(companyId_, "Sita Stores", "9811111111");
    deskB.addCustomer(companyId_, "Gopal & Sons", "9833333333");

    for (SyncMachine* machine : {&a, &b, &c, &a, &b, &c}) syncOn(*machine);
    // The rows behind the refused ones went; A's went everywhere.
    EXPECT_EQ(names(c).count("Gopal & Sons 9833333333"), 1u);
    EXPECT_EQ(names(c).count("Ravi Traders 9811111111"), 1u);
    EXPECT_EQ(names(a).count("Gopal & Sons 9833333333"), 1u);
    EXPECT_EQ(names(c).count("Sita Stores 9811111111"), 0u);
    // B keeps its own two (with their ledger accounts) and lists them, and A's party is kept aside.
    const std::vector<std::string> onB = issuesOn(b);
    for (const std::string expected : {"Not backed up: Party \"Ravi Traders\"", "Not backed up: Party \"Sita Stores\"",
                                       "Not backed up: Account \"Ravi Traders\"",
                                       "Not stored on this computer: Party \"Ravi Traders\""}) {
        EXPECT_EQ(std::count(onB.begin(), onB.end(), expected), 1) << expected;
    }
    EXPECT_TRUE(issuesOn(a).empty());
    EXPECT_TRUE(issuesOn(c).empty());

    // B renames its customer and corrects the other's mobile number.
    b.use();
    Party renamed = PartyRepo::getCustomerByIdWithoutParty(raviOnB.partyId, companyId_);
    renamed.partyName = "Ravi Traders (Pune)";
    PartyRepo::update(renamed, companyId_);
    Party corrected = PartyRepo::getCustomerByIdWithoutParty(sitaOnB.partyId, companyId_);
    corrected.mobile = "9844444444";
    PartyRepo::update(corrected, companyId_);
    for (SyncMachine* machine : {&b, &a, &c, &b}) syncOn(*machine);

    const std::set<std::string> expected = names(a);
    for (const char* party : {"Ravi Traders 9811111111", "Ravi Traders (Pune) 9822222222", "Sita Stores 9844444444",
                              "Gopal & Sons 9833333333"}) {
        EXPECT_EQ(expected.count(party), 1u) << party;
    }
    EXPECT_EQ(names(b), expected);
    EXPECT_EQ(names(c), expected);
    for (SyncMachine* machine : {&a, &b, &c}) EXPECT_TRUE(issuesOn(*machine).empty()) << machine->deviceId();
}


// Machine A passes its customers' mobile numbers round in one sync: two swap theirs, or three
// each take the next one's. The server took the page as a whole, and so must every other
// machine, which then edits one of those customers and gets the edit across.
TEST_F(SyncEndToEndTest, ASwapOrRotationOfMobileNumbersReachesEveryMachine) {
    for (const int count : {2, 3}) {
        SCOPED_TRACE(count);
        SyncMachine a("DEV-A" + std::to_string(count));
        SyncMachine b("DEV-B" + std::to_string(count));
        MachineDesk deskA(a);
        MachineDesk deskB(b);
        const std::string tag = "swap" + std::to_string(count);
        deskA.signUp(tag, "910000014" + std::to_string(count));
        companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
        std::vector<Party> parties;
        for (int i = 0; i < count; ++i) {
            parties.push_back(deskA.addCustomer(companyId_, "Customer " + std::to_string(i),
                                                "98111000" + std::to_string(10 + i)));
        }
        sync(a, companyId_);
        joinAs(deskB, tag);

        // Party i takes party i+1's number, through a spare number as a person would.
        a.use();
        setMobile(parties[0], "9899999999");
        for (int i = count - 1; i >= 0; --i) setMobile(parties[i], parties[(i + 1) % count].mobile);
        sync(a, companyId_);
        sync(b, companyId_);

        const auto mobiles = [this](SyncMachine& machine) {
            machine.use();
            return machine.db().query("SELECT party_id, party_mobile, sync_version FROM party WHERE company_id = ? "
                                      "ORDER BY party_id",
                                      Json::array({companyId_}));
        };
        EXPECT_EQ(mobiles(b), mobiles(a));
        b.use();
        EXPECT_EQ(SyncIssues::countFor(companyId_), 0);

        b.use();
        Party renamed = PartyRepo::getCustomerByIdWithoutParty(parties[1].partyId, companyId_);
        renamed.partyName = "Customer 1 (renamed)";
        PartyRepo::update(renamed, companyId_);
        sync(b, companyId_);
        sync(a, companyId_);
        EXPECT_EQ(partyNamed(a, parties[1].partyId)["party_name"], "Customer 1 (renamed)");
        for (SyncMachine* machine : {&a, &b}) {
            machine->use();
            EXPECT_EQ(SyncIssues::countFor(companyId_), 0) << machine->deviceId();
        }
        SyncService::waitForBackgroundDownloads();
    }
}

// Machine A swaps two customers' mobile numbers and deletes one of them, in one sync or in two
// while B is offline. B pulls the deleted customer as the server holds it, with the number it took
// in the swap, so the other one's new number is free on B too: nothing is kept aside, and B's
// later edit of the customer that stays reaches A.
TEST_F(SyncEndToEndTest, ASwapWithADeleteReachesEveryMachine) {
    for (const bool twoSyncs : {false, true}) {
        SCOPED_TRACE(twoSyncs ? "in two syncs" : "in one sync");
        const std::string n = twoSyncs ? "2" : "1";
        SyncMachine a("DEV-A" + n);
        SyncMachine b("DEV-B" + n);
        MachineDesk deskA(a);
        MachineDesk deskB(b);
        const std::string tag = "swapdel" + n;
        deskA.signUp(tag, "910000017" + n);
        companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
        const Party first = deskA.addCustomer(companyId_, "Customer 0", "9811100020");
        const Party second = deskA.addCustomer(companyId_, "Customer 1", "9811100021");
        sync(a, companyId_);
        joinAs(deskB, tag);

        a.use();
        setMobile(first, "9899999999");
        setMobile(second, first.mobile);
        setMobile(first, second.mobile);
        if (twoSyncs) sync(a, companyId_);
        a.use();
        PartyRepo::deleteParty(PartyRepo::getCustomerByIdWithoutParty(second.partyId, companyId_), companyId_);
        sync(a, companyId_);
        sync(b, companyId_);

        const auto parties = [this](SyncMachine& machine) {
            machine.use();
            return machine.db().query("SELECT party_id, party_mobile, sync_version, is_deleted FROM party "
                                      "WHERE company_id = ? ORDER BY party_id",
                                      Json::array({companyId_}));
        };
        EXPECT_EQ(parties(b), parties(a));
        EXPECT_EQ(partyNamed(b, second.partyId)["party_mobile"], first.mobile);
        b.use();
        EXPECT_EQ(SyncIssues::countFor(companyId_), 0);

        Party renamed = PartyRepo::getCustomerByIdWithoutParty(first.partyId, companyId_);
        renamed.partyName = "Customer 0 (renamed)";
        PartyRepo::update(renamed, companyId_);
        sync(b, companyId_);
        sync(a, companyId_);
        EXPECT_EQ(partyNamed(a, first.partyId)["party_name"], "Customer 0 (renamed)");
        EXPECT_EQ(partyNamed(a, first.partyId)["party_mobile"], second.mobile);
        for (SyncMachine* machine : {&a, &b}) {
            machine->use();
            EXPECT_EQ(SyncIssues::countFor(companyId_), 0) << machine->deviceId();
        }
    }
}

// B edits a customer that A has edited twice since B last pulled. The server keeps A's newer
// version and says why it did not take B's: B lists the edit as not backed up, and once B has
// synced and made the edit again it reaches A.
TEST_F(SyncEndToEndTest, AnEditOfAnOlderVersionIsRefusedAloudNeverDroppedInSilence) {
    SyncMachine a("DEV-A");
    SyncMachine b("DEV-B");
    MachineDesk deskA(a);
    MachineDesk deskB(b);
    deskA.signUp("older", "9100000150");
    companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
    const Party party = deskA.addCustomer(companyId_, "Kiran Stores", "9811100050");
    sync(a, companyId_);
    joinAs(deskB, "older");

    const auto rename = [this, &party](SyncMachine& machine, const std::string& name) {
        machine.use();
        Party edited = PartyRepo::getCustomerByIdWithoutParty(party.partyId, companyId_);
        edited.partyName = name;
        PartyRepo::update(edited, companyId_);
    };
    for (const char* name : {"Kiran Stores (A1)", "Kiran Stores (A2)"}) {
        rename(a, name);
        sync(a, companyId_);
    }
    rename(b, "Kiran Stores (B)");
    b.use();
    EXPECT_TRUE(SyncService().pushChanges(companyId_).isCompleted());
    // The rename changed the customer's ledger account too, which A's renames had moved on as well.
    std::set<std::string> titles;
    for (const SyncIssues::Issue& issue : SyncIssues::forCompany(companyId_)) {
        titles.insert(issue.title);
        EXPECT_EQ(issue.state, SyncIssues::kNotBackedUp);
        EXPECT_EQ(issue.reason,
                  "Another computer changed it after this change was made. Sync again, then make this change once more");
    }
    EXPECT_EQ(titles, (std::set<std::string>{"Party \"Kiran Stores (B)\"", "Account \"Kiran Stores (B)\""}));

    sync(b, companyId_);
    EXPECT_EQ(partyNamed(b, party.partyId)["party_name"], "Kiran Stores (A2)");
    rename(b, "Kiran Stores (B)");
    sync(b, companyId_);
    sync(a, companyId_);
    EXPECT_EQ(partyNamed(a, party.partyId)["party_name"], "Kiran Stores (B)");
    for (SyncMachine* machine : {&a, &b}) {
        machine->use();
        EXPECT_EQ(SyncIssues::countFor(companyId_), 0) << machine->deviceId();
    }
}

// Forwards to the real client and keeps the size of every push body and whether it held an item.
class PushSizes : public HttpClient {
public:
    explicit PushSizes(HttpClient& real) : real_(real) { HttpClient::install(this); }
    ~PushSizes() override { HttpClient::install(nullptr); }
    HttpResponse post(const std::string& url, const Headers& headers, const std::string& body,
                      std::optional<std::chrono::milliseconds> timeout) override {
        if (url.find("sync/push") != std::string::npos) {
            sizes.push_back(body.size());
            withItem = withItem || body.find("\"table_name\":\"item\"") != std::string::npos;
        }
        return real_.post(url, headers, body, timeout);
    }
    std::vector<std::size_t> sizes;
    bool withItem = false;

private:
    HttpClient& real_;
};

// Customers of 140 KB each (every one within what the server stores) fill more than one request
// may carry, and one of 1.5 MB fits no request at all. The pages stay within the server's limit,
// the oversized customer waits on its machine with the reason, and the rest arrive, an item queued
// after them in a later table too. (A server that reads 1 MB and a machine that knows it, so that
// the test moves a few megabytes rather than the default's hundreds.)
TEST_F(SyncEndToEndTest, PushPagesAreCutByBytesAndARowTooLargeForAnyPageWaitsAlone) {
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    server_.reset();
    maxPushBytes_ = kLimit;
    startServer(0);
    SyncService::Limits limits;
    limits.maxPushBytes = kLimit;

    const Account owner = account("bulky", "9100000160");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    constexpr int kBig = 20;
    const std::string notes(140 * 1024, 'n');
    a.db().inTransaction([&](Txn& txn) {
        for (int i = 0; i < kBig; ++i) {
            Json row = partyRow(owner.companyId, "big" + std::to_string(i), Clock::now(), a.deviceId());
            row["notes"] = notes;
            txn.insert("party", row);
        }
        Json huge = partyRow(owner.companyId, "huge", Clock::now(), a.deviceId());
        huge["notes"] = std::string(kLimit + kLimit / 2, 'h');
        txn.insert("party", huge);
        txn.insert("item", Json{{"item_id", "after"}, {"company_id", owner.companyId}, {"item_name", "Queued after"},
                                {"item_type", "Product"}, {"item_code", "QA"}, {"base_unit", "Piece"},
                                {"sale_price_paise", 100}, {"purchase_price_paise", 50}, {"gst_category", "GST_18"},
                                {"created_at", Clock::now()}, {"updated_at", Clock::now()}, {"sync_version", 1},
                                {"is_deleted", 0}, {"device_id", a.deviceId()}});
    });
    {
        PushSizes pushes(HttpClient::instance());
        a.use();
        EXPECT_TRUE(SyncService(limits).pushChanges(owner.companyId).isCompleted());
        EXPECT_GE(pushes.sizes.size(), 3u);
        for (const std::size_t size : pushes.sizes) EXPECT_LE(size, kLimit);
        EXPECT_TRUE(pushes.withItem);
    }
    const std::vector<SyncIssues::Issue> issues = SyncIssues::forCompany(owner.companyId);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].title, "Party \"Party huge\"");
    EXPECT_EQ(issues[0].reason,
              "It is too large to back up (2 MB, at most 1 MB). Make it smaller, for example with shorter notes");

    // The server holds the item and, beside the cash customer of the sign-up, the 20.
    const Json items = SyncApi::instance().fullSyncTable(owner.companyId, 0, "item")["rows"];
    EXPECT_TRUE(std::any_of(items.begin(), items.end(), [](const Json& row) { return row["item_id"] == "after"; }));
    const Json lastParties = SyncApi::instance().fullSyncTable(owner.companyId, kBig, "party");
    ASSERT_EQ(lastParties["rows"].size(), 1u);
    EXPECT_NE(lastParties["rows"][0]["party_id"], "huge");
    EXPECT_EQ(lastParties["has_more"], false);
}

// The closing brackets of a push body count towards what the server reads: two customers that
// fill a body to the limit exactly go in one request, which the server takes, and a byte or two
// more send them in two.
TEST_F(SyncEndToEndTest, APushFilledToTheServersLimitIsTakenAndOneByteMoreGoesInTwo) {
    constexpr std::size_t kLimit = std::size_t{1} << 20;
    server_.reset();
    maxPushBytes_ = kLimit;
    startServer(0);
    SyncService::Limits limits;
    limits.maxPushBytes = kLimit;
    const Account owner = account("brim", "9100000180");
    SyncMachine a("DEV-A");
    signedUpOn(a, owner);
    // The body the queued customers make as one request.
    const auto bodyBytes = [&] {
        PushBodyText body(owner.companyId, a.deviceId());
        for (const SyncOutbox::Pending& entry : SyncOutbox::pending(a.db(), "party", "party_id", "t.company_id = ?",
                                                                    Json::array({owner.companyId}), 0, 100)) {
            body.add(TableMeta::require("party"), entry.row);
        }
        return body.take().size();
    };
    for (const std::size_t over : {std::size_t{0}, std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(over);
        const std::string last = "brim" + std::to_string(over) + "-1";
        a.db().inTransaction([&](Txn& txn) {
            for (const std::string& id : {"brim" + std::to_string(over) + "-0", last}) {
                Json row = partyRow(owner.companyId, id, Clock::now(), a.deviceId());
                row["notes"] = std::string(kLimit / 4, 'n');
                txn.insert("party", row);
            }
        });
        a.db().execute("UPDATE party SET notes = notes || ? WHERE party_id = ?",
                       Json::array({std::string(kLimit + over - bodyBytes(), 'n'), last}));
        ASSERT_EQ(bodyBytes(), kLimit + over);
        PushSizes pushes(HttpClient::instance());
        a.use();
        EXPECT_TRUE(SyncService(limits).pushChanges(owner.companyId).isCompleted());
        EXPECT_EQ(pushes.sizes.size(), over == 0 ? 1u : 2u);
        for (const std::size_t size : pushes.sizes) EXPECT_LE(size, kLimit);
        EXPECT_EQ(SyncIssues::countFor(owner.companyId), 0);
        EXPECT_EQ(SyncService::changesWaiting(owner.companyId), 0);
    }
}


// Machine A gives a customer a new mobile number and deletes it, while B, offline, makes another
// customer with that number. A deleted row holds no value against a live one: the server stores
// B's customer, and each machine stores the delete and keeps B's customer, with nothing kept
// aside. The deleted customer once stayed live on B and B's customer was refused until someone
// changed it.
TEST_F(SyncEndToEndTest, ADeleteReachesEveryMachineAndHoldsNoValueAgainstALiveRow) {
    SyncMachine a("DEV-A");
    SyncMachine b("DEV-B");
    MachineDesk deskA(a);
    MachineDesk deskB(b);
    deskA.signUp("pdel", "9100000190");
    companyId_ = a.db().queryOne("SELECT company_id FROM company")->at("company_id");
    const Party gone = deskA.addCustomer(companyId_, "Customer P", "9811100030");
    sync(a, companyId_);
    joinAs(deskB, "pdel");

    a.use();
    setMobile(gone, "9811100031");
    PartyRepo::deleteParty(PartyRepo::getCustomerByIdWithoutParty(gone.partyId, companyId_), companyId_);
    sync(a, companyId_);
    const Party made = deskB.addCustomer(companyId_, "Customer Q", "9811100031");
    sync(b, companyId_);
    sync(a, companyId_);

    for (SyncMachine* machine : {&a, &b}) {
        SCOPED_TRACE(machine->deviceId());
        EXPECT_EQ(partyNamed(*machine, gone.partyId)["is_deleted"], 1);
        EXPECT_EQ(partyNamed(*machine, made.partyId)["party_mobile"], "9811100031");
        EXPECT_EQ(partyNamed(*machine, made.partyId)["is_deleted"], 0);
        machine->use();
        EXPECT_EQ(SyncIssues::countFor(companyId_), 0);
    }
}

}  // namespace
}  // namespace qv::test
