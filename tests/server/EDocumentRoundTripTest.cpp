/*
 * Drives the e-invoice and e-way bill services of two simulated machines against a ServerApp on a
 * loopback port, then reads each machine's local database to see what was stored. The fixture
 * signs a company up for machine A and downloads it to machine B; a test then acts on A and may
 * sync B to compare the two. Services and repos take no machine argument, so `use()` comes before
 * the calls meant for a machine. Clock, server address and time limit are set process-wide and
 * have to be put back or set afresh between tests.
 */
#include "../services/SyncTestSupport.h"

#include "base/Clock.h"
#include "base/LocalTime.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/InvoiceRepo.h"
#include "db/masters/UserRepo.h"
#include "db/seed/SignupResponse.h"
#include "server/ServerApp.h"
#include "services/clients/ServerEndpoint.h"
#include "services/edocuments/EDocumentTimeLimit.h"
#include "services/edocuments/EinvoiceService.h"
#include "services/edocuments/EwayBillService.h"
#include "services/sync/SyncService.h"
#include "services/settings/SyncState.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <mutex>
#include <condition_variable>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

// The seller's GSTIN opens with state code 27, Maharashtra, the buyer's in roundTripDocument with
// 29, Karnataka. The supply crosses a state border, so the documents carry IGST alone. The id has
// to be the one from sign-up, as the tests look rows up by it.
Company roundTripSeller(const std::string& companyId) {
    Company c;
    c.companyId = companyId;
    c.companyName = "Asha Traders";
    c.gstin = "27AAPFU0939F1ZV";
    c.companyAddress = "1 MG Road, Pune";
    c.companyState = "Maharashtra";
    c.pincode = "411001";
    return c;
}

// The totals have to agree with the single line of roundTripLines: 10000 paise taxable plus 1800
// of IGST make 11800 payable. `date` is in milliseconds, taken from the fixture's clock. The same
// shape serves as invoice and as challan.
Json roundTripDocument(const std::string& docId, const std::string& number, std::int64_t date) {
    return Json{{"doc_id", docId},
                {"doc_number", number},
                {"doc_type", "SALE"},
                {"doc_date", date},
                {"status", "POSTED"},
                {"supply_type", "OUTWARD"},
                {"purpose", "TRANSFER"},
                {"party_gstin", "29AABCT1332L1ZA"},
                {"party_name", "Bina Stores"},
                {"party_address", "4 Brigade Road"},
                {"party_pincode", "560001"},
                {"party_state", "Karnataka"},
                {"place_of_supply", "29"},
                {"ship_party_address", "9 Depot Lane"},
                {"ship_party_pincode", "560002"},
                {"taxable_amount_paise", 10000},
                {"igst_paise", 1800},
                {"payable_amount_paise", 11800}};
}

std::vector<LineItem> roundTripLines() {
    LineItem l;
    l.itemName = "Rice";
    l.itemHsn = "1006";
    // 2.5 units at 4000 paise give the 10000 taxable, and a rate of 1800, in hundredths of a
    // percent, gives 18% of that, 1800 of tax. A change to one figure has to be carried through to
    // the others and to the document's totals.
    l.quantity = Decimal::parseOrThrow("2.5");
    l.unit = "Kilogram";
    l.unitPricePaise = 4000;
    l.gstRate = 1800;
    l.taxableAmountPaise = 10000;
    l.igstPaise = 1800;
    l.lineTotalPaise = 11800;
    return {l};
}

TransportInput roundTripRoad(std::int64_t km) {
    TransportInput t;
    t.transDistance = km;
    t.vehicleNo = "MH12AB1234";
    t.vehicleType = "R";
    return t;
}

// Switches to the machine before querying and leaves it switched. Ordering by the key lets two
// results be compared as whole arrays, and `SELECT *` brings each column into that comparison.
Json roundTripRows(SyncMachine& machine, const std::string& table, const std::string& key) {
    machine.use();
    return machine.db().query("SELECT * FROM " + table + " ORDER BY " + key);
}

// Two machines of one company against the stand-in server on loopback, through the real clients.
class EDocumentRoundTripTest : public ::testing::Test {
protected:
    // The address can be set only once start() has returned the port, and signUp() needs both
    // because it goes over HTTP. The clock goes in first, so sign-up already runs under the fixed
    // time.
    void SetUp() override {
        Clock::install(&clock);
        // A random name keeps tests that share the temp directory from opening each other's
        // database.
        dbPath = std::filesystem::path(::testing::TempDir()) / ("edocs-" + Uuid::randomV4() + ".db");
        ServerAppOptions options;
        options.store.dbPath = dbPath.string();
        options.store.testMode = true;
        options.store.pullPageSize = 100;
        server = std::make_unique<ServerApp>(options);
        port = server->start();
        ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(port));
        signUp();
    }
    // Background downloads may still need the server, so they finish before it goes, and its files
    // are removed only after it is destroyed. The clock is uninstalled because the installed
    // pointer would otherwise outlive the fixture's `clock` member.
    void TearDown() override {
        SyncService::waitForBackgroundDownloads();
        server.reset();
        // SQLite may leave -wal and -shm files beside the database; remove() just returns false
        // for a name that does not exist.
        for (const char* suffix : {"", "-wal", "-shm", ".qr-key.pem"}) std::filesystem::remove(dbPath.string() + suffix);
        Clock::install(nullptr);
    }

    // Goes straight to the server, past the app's own clients. Gives a null Json when no reply
    // arrived; a reply of whatever HTTP status has its body parsed, so an error shows only in the
    // fields.
    Json post(const std::string& path, const Json& body) {
        httplib::Client client("127.0.0.1", port);
        auto result = client.Post(("/quorvane/" + path).c_str(), body.dump(), "application/json");
        return result ? Json::parse(result->body) : Json();
    }

    // Sign-up on machine A, then a login and full download on machine B.
    void signUp() {
        const Json signup = post("user/signup", Json{{"name", "Owner"}, {"mobile", "9000000401"},
                                                     {"email", "owner@example.com"}, {"password", "secret12@"}});
        token = post("auth/login", Json{{"username", "owner@example.com"}, {"password", "secret12@"}})
                    .value("accessToken", "");
        companyId = signup["companies"][0]["company_id"];
        b.use();
        // B receives the token and no rows or cursor, so the sync at the end takes the full
        // download.
        StorageService::addKey("user_token", token);
        a.use();
        UserRepo::setupOrganization(SignupResponse::fromJson(signup));
        StorageService::addKey("user_token", token);
        // A already has its rows from the sign-up reply, so its cursor starts at the server's time
        // of that reply and its later syncs are incremental.
        SyncState::setLastPulledAt(companyId, signup["server_time"]);
        sync(b);
    }
    void sync(SyncMachine& machine) {
        machine.use();
        if (SyncState::getLastPulledAt(companyId) == 0) {
            SyncService().startFullDownload(companyId);
        } else {
            SyncService().sync(companyId);
        }
        // Work may go on after the call above has returned; waiting lets the caller read the rows
        // straight away.
        SyncService::waitForBackgroundDownloads();
    }

    // Stands still until a test moves it, so document dates and validity ends come out the same on
    // each run.
    FixedClock clock{LocalTime::at(2026, 12, 10, 15, 0)};
    std::filesystem::path dbPath;
    std::unique_ptr<ServerApp> server;
    int port = 0;
    std::string token;
    std::string companyId;
    SyncMachine b{"DESKTOP-B"};
    SyncMachine a{"DESKTOP-A"};
};

// Takes an invoice and a challan through their whole lives on A before B syncs again, so B has to
// get the end state from the server rather than step by step.
TEST_F(EDocumentRoundTripTest, EveryStatusMadeOnOneMachineReachesTheOtherInOneSync) {
    a.use();
    const Company company = roundTripSeller(companyId);
    const Json invoice = roundTripDocument("inv-1", "INV/0001", clock.nowMs() - 3600000);
    Json challan = roundTripDocument("chl-1", "DC/0001", clock.nowMs() - 3600000);

    const EDocumentOutcome irn = EinvoiceService::generateIRN(company, "INV", invoice, roundTripLines());
    ASSERT_TRUE(irn.ok()) << irn.message;
    EXPECT_EQ(InvoiceRepo::loadEinvoice("inv-1", companyId)->value("irn", ""), irn.row->value("irn", ""));
    // The same document is never registered twice, whatever the local state says.
    EXPECT_EQ(EinvoiceService::generateIRN(company, "INV", invoice, roundTripLines()).message,
              "IRN already generated for this Document");

    const EDocumentOutcome bill = EwayBillService::generateEwayBill(company, invoice, roundTripLines(), EwayBillService::forInvoice(),
                                                                    roundTripRoad(120));
    ASSERT_TRUE(bill.ok()) << bill.message;
    const std::string number = bill.row->value("ewaybill_no", "");
    // Moving from road to rail swaps the vehicle for a transport document, so its number and date
    // are filled in instead.
    TransportInput rail;
    rail.transMode = "2";
    rail.transDocNo = "RR-881";
    rail.transDocDate = LocalTime::at(2026, 12, 9);
    ASSERT_TRUE(EwayBillService::updateTransport(company, invoice, number, rail).ok());
    // Bills are read through ChallanRepo by document id, for invoices too.
    EXPECT_EQ(ChallanRepo::loadEwaybill("inv-1", companyId)->value("trans_doc_no", ""), "RR-881");

    // Cancelling the IRN leaves the bill standing: it is extended next, and B still finds it
    // GENERATED.
    const EDocumentOutcome cancelIrn = EinvoiceService::cancelIRN(company, *InvoiceRepo::loadEinvoice("inv-1", companyId));
    ASSERT_TRUE(cancelIrn.ok()) << cancelIrn.message;
    EXPECT_EQ(InvoiceRepo::loadEinvoice("inv-1", companyId)->value("status", ""), "CANCELLED");

    // Near its end the bill is extended; the new validity comes back only through sync.
    const std::int64_t validUpto = ChallanRepo::loadEwaybill("inv-1", companyId)->value("valid_upto", std::int64_t{0});
    // One hour before the end, reached by moving the clock. It stays there for the rest of the
    // test.
    clock.set(validUpto - 3600000);
    const EDocumentOutcome extended =
        EwayBillService::extendValidity(company, invoice, *ChallanRepo::loadEwaybill("inv-1", companyId), ExtendedInput{250});
    ASSERT_TRUE(extended.ok()) << extended.message;
    EXPECT_EQ(ChallanRepo::loadEwaybill("inv-1", companyId)->value("valid_upto", std::int64_t{0}), validUpto);

    const EDocumentOutcome challanBill = EwayBillService::generateEwayBill(
        company, challan, roundTripLines(), EwayBillService::forChallan("OUTWARD"), roundTripRoad(40));
    ASSERT_TRUE(challanBill.ok()) << challanBill.message;
    // The expected reason is the same text as the challan's `purpose`.
    EXPECT_EQ(challanBill.row->value("movement_reason", ""), "TRANSFER");
    ASSERT_TRUE(EwayBillService::cancelEwayBill(company, *challanBill.row).ok());
    EXPECT_EQ(ChallanRepo::loadEwaybill("chl-1", companyId)->value("status", ""), "CANCELLED");

    // One sync of the other machine brings every row as the registry keeps it; after a round of
    // syncs both machines hold the same rows.
    sync(b);
    b.use();
    EXPECT_EQ(InvoiceRepo::loadEinvoice("inv-1", companyId)->value("status", ""), "CANCELLED");
    const Json onB = *ChallanRepo::loadEwaybill("inv-1", companyId);
    EXPECT_EQ(onB.value("status", ""), "GENERATED");
    EXPECT_EQ(onB.value("trans_doc_no", ""), "RR-881");
    // The extension adds two whole days, 2 * 24 * 3600000 = 172800000 ms, counted from the old end
    // and not from the request an hour before it.
    EXPECT_EQ(onB.value("valid_upto", std::int64_t{0}), validUpto + 2 * 24 * 3600000LL);
    EXPECT_EQ(ChallanRepo::loadEwaybill("chl-1", companyId)->value("status", ""), "CANCELLED");
    // A pulls what its own rows still lack, such as the new validity; B then syncs again for
    // whatever A's run pushed.
    sync(a);
    sync(b);
    EXPECT_EQ(roundTripRows(a, "einvoice", "einvoice_id"), roundTripRows(b, "einvoice", "einvoice_id"));
    EXPECT_EQ(roundTripRows(a, "ewaybill", "ewaybill_id"), roundTripRows(b, "ewaybill", "ewaybill_id"));
}

// The registry's own words must reach the message, and the tone must be Failed rather than
// TimedOut, since an answer did come.
TEST_F(EDocumentRoundTripTest, ARefusalOfTheRegistryIsShownAsItsErrorAndStoresNothing) {
    a.use();
    Company company = roundTripSeller(companyId);
    company.gstin = "27AAPFU0939F1Z";  // one character short
    const EDocumentOutcome refused =
        EinvoiceService::generateIRN(company, "INV", roundTripDocument("inv-2", "INV/0002", clock.nowMs()), roundTripLines());
    EXPECT_EQ(refused.tone, EDocumentOutcome::Tone::Failed);
    EXPECT_EQ(refused.message, "Invalid GSTIN of the seller: 27AAPFU0939F1Z");
    EXPECT_FALSE(InvoiceRepo::loadEinvoice("inv-2", companyId).has_value());
}

// A registry that answers only after the person's time limit: the answer is dropped unstored.
TEST_F(EDocumentRoundTripTest, AnAnswerAfterTheTimeLimitStoresNothing) {
    httplib::Server slow;
    // One pattern serves both endpoints. 600 ms is four times the limit of 150 ms set below, so
    // each call gives up while its answer is still held back.
    slow.Post(R"(/quorvane/(einvoice|ewaybill)/generate)", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(600ms);
        // The row is filled in and sent under both names, so its absence later comes from the
        // lateness and not from an empty reply.
        const Json row{{"einvoice_id", "late"}, {"doc_id", "inv-3"}, {"company_id", "c"}, {"irn", "late"},
                       {"status", "GENERATED"}, {"created_at", 1}, {"updated_at", 1}, {"device_id", "SERVER"}};
        response.set_content(Json{{"einvoice", row}, {"ewaybill", row}}.dump(), "application/json");
    });
    // Each late answer counts once the server has written it.
    std::mutex answeredMutex;
    std::condition_variable answeredChanged;
    int answered = 0;
    // The logger runs on the server's threads, hence the lock around the count.
    slow.set_logger([&](const httplib::Request&, const httplib::Response&) {
        std::lock_guard lock(answeredMutex);
        ++answered;
        answeredChanged.notify_all();
    });
    const int slowPort = slow.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { slow.listen_after_bind(); });
    ServerEndpoint::setBaseUrl("http://127.0.0.1:" + std::to_string(slowPort));
    EDocumentTimeLimit::set(150ms);

    a.use();
    const Json invoice = roundTripDocument("inv-3", "INV/0003", clock.nowMs());
    const EDocumentOutcome irn = EinvoiceService::generateIRN(roundTripSeller(companyId), "INV", invoice, roundTripLines());
    const EDocumentOutcome bill = EwayBillService::generateEwayBill(roundTripSeller(companyId), invoice, roundTripLines(),
                                                                    EwayBillService::forInvoice(), roundTripRoad(10));
    {
        // Looking for stored rows before the answers came would prove nothing, so the test waits
        // for both; 60 s is only a ceiling. The check is an EXPECT because an ASSERT would leave
        // the test with `serving` unjoined, which ends the process, and with the short limit still
        // set.
        std::unique_lock lock(answeredMutex);
        EXPECT_TRUE(answeredChanged.wait_for(lock, 60s, [&] { return answered == 2; })) << "the late answers came";
    }
    EDocumentTimeLimit::set(EDocumentTimeLimit::kDefault);
    // The server's callbacks hold references to locals of this test, so it has to stop and its
    // thread end before those go out of scope.
    slow.stop();
    serving.join();

    EXPECT_EQ(irn.tone, EDocumentOutcome::Tone::TimedOut);
    EXPECT_EQ(irn.message, "IRN request timed out.");
    EXPECT_EQ(bill.message, "EWB request timed out.");
    EXPECT_FALSE(InvoiceRepo::loadEinvoice("inv-3", companyId).has_value());
    EXPECT_FALSE(ChallanRepo::loadEwaybill("inv-3", companyId).has_value());
}

}  // namespace
}  // namespace qv::test
