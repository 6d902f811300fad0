/*
 * Drives the e-invoice and e-way bill endpoints through the server fixture and checks the numbers
 * they issue, their time windows, their refusals and the rows they store. Time stands still at
 * noon in India on 31 March 2027, and cases move the clock by hand to reach the edges of a window.
 * Many cases then pull the company's feed from the start, so they see both the direct answer and
 * the row that client machines receive. The last case needs no server: it writes key files with
 * OpenSSL and tries each with the signing key class alone.
 */
#include "ServerFixture.h"

#include <functional>
#include <limits>

#include "base/Clock.h"
#include "domain/GstinCheck.h"
#include "server/EDocumentRules.h"
#include "server/QrSigningKey.h"
#include "server/ServerStore.h"
#include "support/FixedClock.h"
#include "support/JwsCheck.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <regex>
#include <set>

namespace qv::test {
namespace {

constexpr std::int64_t kRegistryHourMs = 60LL * 60 * 1000;
// 31 March 2027, 12:00 in India: the last day of the year 2026-27.
constexpr std::int64_t kRegistryNow = 1806474600000;

// Builds an invoice of two items worth 100.00 and 900.00. The hsn argument goes to the second,
// larger item, so it decides the main HSN code in the QR, and a bad one is reported as item 2.
Json registryInvoicePayload(const std::string& number, const std::string& date, const std::string& hsn = "8471",
                    const std::string& seller = "27AAPFU0939F1ZV", const std::string& type = "INV") {
    return Json{{"Version", "1.1"},
                {"TranDtls", {{"TaxSch", "GST"}, {"SupTyp", "B2B"}}},
                {"DocDtls", {{"Typ", type}, {"No", number}, {"Dt", date}}},
                {"SellerDtls", {{"Gstin", seller}, {"LglNm", "Seller"}}},
                {"BuyerDtls", {{"Gstin", "29AABCT1332L1ZA"}, {"LglNm", "Buyer"}}},
                {"ItemList", Json::array({Json{{"SlNo", "1"}, {"HsnCd", "9983"}, {"AssAmt", "100.00"}},
                                          Json{{"SlNo", "2"}, {"HsnCd", hsn}, {"AssAmt", "900.00"}}})},
                {"ValDtls", {{"AssVal", "1000.00"}, {"TotInvVal", "1180.00"}}}};
}

// The document date is fixed to the day the clock starts on. The vehicle is a Json and not a
// string so that a case can pass null for it.
Json registryEwayPayload(const std::string& number, std::int64_t distance, const Json& vehicle = "MH12AB1234") {
    return Json{{"supplyType", "O"},  {"subSupplyType", "1"},       {"docType", "INV"},
                {"docNo", number},     {"docDate", "31/03/2027"},    {"fromGstin", "27AAPFU0939F1ZV"},
                {"fromPincode", "411001"}, {"toGstin", "29AABCT1332L1ZA"}, {"toPincode", "560001"},
                {"transMode", "1"},    {"transDistance", distance},  {"vehicleNo", vehicle},
                {"itemList", Json::array({Json{{"hsnCode", "8471"}, {"quantity", "2"}}})}};
}

class EDocumentRegistryTest : public ServerFixture {
protected:
    // The clock is installed once the base fixture is up and before the account is made, so the
    // account and all that follows get the fixed time.
    void SetUp() override {
        ServerFixture::SetUp();
        Clock::install(&clock);
        a = account("esha", "9000000301");
    }
    // The server is taken down while the fixed clock is still installed; the clock is uninstalled
    // last, before the member it points to is destroyed with the fixture.
    void TearDown() override {
        ServerFixture::TearDown();
        Clock::install(nullptr);
    }
    // The whole feed in one page.
    void adjust(ServerAppOptions& options) override { options.store.pullPageSize = 1000; }

    Reply generateIrn(const Json& payload, const std::string& docId = "doc-1") {
        return post("einvoice/generate", Json{{"payload", payload}, {"company_id", a.companyId}, {"doc_id", docId}},
                    a.token);
    }
    // The path picks the operation, such as generate, cancel, extend-validity or update-transport.
    // All of them get the same envelope, including a movement reason and a document id, even where
    // a case is only about the payload.
    Reply ewb(const std::string& path, const Json& payload, const std::string& docId = "doc-1") {
        return post("ewaybill/" + path,
                    Json{{"payload", payload}, {"company_id", a.companyId}, {"doc_id", docId}, {"movementReason", "SALE"}},
                    a.token);
    }
    // Pulls from time 0 with a single request and keeps the payloads of one table in feed order.
    // It asks for no second page, so it relies on the page size of 1000 set in adjust() to see the
    // whole feed.
    Json pulledRows(const std::string& table) {
        Json rows = Json::array();
        const Reply reply = post("sync/pull", Json{{"company_id", a.companyId}, {"last_pulled_at", 0}}, a.token);
        for (const Json& change : reply.body["changes"]) {
            if (change["table_name"] == table) rows.push_back(change["payload"]);
        }
        return rows;
    }

    FixedClock clock{kRegistryNow};
    Account a;
};

// The IRN depends on the financial year, which starts on 1 April, and not on the calendar year.
// The dates cover this: 31/03/2027 and 01/04/2026 are the last and first days of 2026-27, while
// 10/01/2026 falls in 2025-26.
TEST_F(EDocumentRegistryTest, IrnIsTheHexSha256OfSellerYearTypeAndNumber) {
    // Digests computed apart from the server (sha256sum of the joined text).
    struct Vector {
        const char* seller;
        const char* type;
        const char* number;
        const char* date;
        const char* irn;
    };
    const Vector vectors[] = {
        {"27AAPFU0939F1ZV", "INV", "INV/0001", "31/03/2027",
         "96af941aed70ce7556c2db0cb7da6ce5d049f402c9496f4bf3565466d575cd50"},
        {"07AAACR5055K1Z9", "CRN", "CN-17", "10/01/2026", "d71fba73f775c024b046b876470c08a6bac12e41f361886e7aa7b78c33ecb418"},
        {"29AABCT1332L1ZA", "DBN", "DN/2026/9", "01/04/2026",
         "4a8cc48e2a78b7e1f599105b96adc11312c16b8f901bc70d78d3109249b87291"},
    };
    for (const Vector& v : vectors) {
        // The document number also serves as the document id, so each vector registers a document
        // of its own.
        const Reply reply = generateIrn(registryInvoicePayload(v.number, v.date, "8471", v.seller, v.type), v.number);
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        EXPECT_EQ(reply.body["einvoice"]["irn"], v.irn) << v.number;
    }
}

TEST_F(EDocumentRegistryTest, AnIrnAnswerCarriesAnAcknowledgementAndAQrSignedWithTheKeptKey) {
    const Reply reply = generateIrn(registryInvoicePayload("INV/0001", "31/03/2027"));
    ASSERT_EQ(reply.status, 200) << reply.body.dump();
    const Json& row = reply.body["einvoice"];
    // Fifteen digits, the first of them not 0.
    EXPECT_TRUE(std::regex_match(row["ack_no"].get<std::string>(), std::regex("[1-9][0-9]{14}")));
    EXPECT_EQ(row["ack_date"], kRegistryNow);
    EXPECT_EQ(row["status"], "GENERATED");
    EXPECT_EQ(row["company_id"], a.companyId);
    EXPECT_EQ(row["doc_id"], "doc-1");
    // The direct answer carries this column as an object, whereas the pulled row carries it as
    // text; the cancellation case checks the pulled form.
    EXPECT_TRUE(row["gsp_response_json"].is_object());

    const std::string publicKey = app().qrPublicKeyPem();
    const std::string qr = row["signed_qr_code"];
    EXPECT_TRUE(JwsCheck::verifies(qr, publicKey));
    EXPECT_TRUE(JwsCheck::verifies(row["signed_invoice"], publicKey));
    // The signature is the last part of a compact JWS, so changing the last four characters leaves
    // header and payload intact and must still make verification fail.
    EXPECT_FALSE(JwsCheck::verifies(qr.substr(0, qr.size() - 4) + "AAAA", publicKey));
    EXPECT_EQ(JwsCheck::header(qr)["alg"], "RS256");
    const Json payload = JwsCheck::payload(qr);
    EXPECT_EQ(payload["iss"], EInvoiceDesk::kIssuer);
    // The data claim is itself JSON held in a string, so it is parsed a second time.
    const Json data = Json::parse(payload["data"].get<std::string>());
    std::vector<std::string> keys;
    for (const auto& [key, value] : data.items()) keys.push_back(key);
    // Comparing vectors pins the order of the keys as well as their names. The order is not
    // alphabetical, so it holds only while Json keeps keys as they were inserted.
    EXPECT_EQ(keys, (std::vector<std::string>{"SellerGstin", "BuyerGstin", "DocNo", "DocTyp", "DocDt", "TotInvVal",
                                              "ItemCnt", "MainHsnCode", "Irn", "IrnDt"}));
    EXPECT_EQ(data["Irn"], row["irn"]);
    EXPECT_EQ(data["ItemCnt"], 2);
    EXPECT_EQ(data["MainHsnCode"], "8471");  // the line of the larger value
    // Written in Indian time, without a zone: the clock stands at 06:30 UTC, which is 12:00 in
    // India.
    EXPECT_EQ(data["IrnDt"], "2027-03-31 12:00:00");

    // The key is kept beside the database, readable by its owner only, and is the same after a restart.
    const std::filesystem::path keyFile = ServerStore::qrKeyPath(dbPath().string());
    ASSERT_TRUE(std::filesystem::exists(keyFile));
    // The mask leaves just the owner, group and other bits, so the comparison means exactly mode
    // 0600.
    EXPECT_EQ(std::filesystem::status(keyFile).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A second QrSigningKey on the same file stands for the restart: it must load the kept key,
    // since a newly made one would have a different public key.
    EXPECT_EQ(QrSigningKey(keyFile.string()).publicKeyPem(), publicKey);
}

TEST_F(EDocumentRegistryTest, TheRegistryRefusesWhatTheGovernmentRefuses) {
    // This accepted invoice is what makes the first case below a duplicate. The cases are sent
    // under another document id, so the refusal follows from the IRN and not from the id.
    ASSERT_EQ(generateIrn(registryInvoicePayload("INV/0001", "31/03/2027")).status, 200);
    struct Case {
        Json payload;
        std::string error;
    };
    // The seller cases each break one rule: 14 characters instead of 15, a wrong check character,
    // a wrong kind of character inside the PAN, and bodies that are wrong although their check
    // character fits. The date 01/04/2027 is just one day after the fixed clock, and 84712 has
    // five digits.
    const Case cases[] = {
        {registryInvoicePayload("INV/0001", "31/03/2027"), "Duplicate IRN"},
        {registryInvoicePayload("INV/0002", "31/03/2027", "8471", "27AAPFU0939F1Z"), "Invalid GSTIN of the seller: 27AAPFU0939F1Z"},
        {registryInvoicePayload("INV/0002", "31/03/2027", "8471", "27AAPFU0939F1ZW"), "Invalid GSTIN of the seller: 27AAPFU0939F1ZW"},
        // A digit where the PAN ends in a letter, and a digit block one short.
        {registryInvoicePayload("INV/0007", "31/03/2027", "8471", "27AAPFU093991ZV"), "Invalid GSTIN of the seller: 27AAPFU093991ZV"},
        {registryInvoicePayload("INV/0008", "31/03/2027", "8471", "27AAPFU093FF1ZV"), "Invalid GSTIN of the seller: 27AAPFU093FF1ZV"},
        // Right check characters on bodies no GSTIN has: entity number 0, and no Z fourteenth.
        {registryInvoicePayload("INV/0009", "31/03/2027", "8471", GstinCheck::complete("27AAPFU0939F0Z")),
         "Invalid GSTIN of the seller: " + GstinCheck::complete("27AAPFU0939F0Z")},
        {registryInvoicePayload("INV/0010", "31/03/2027", "8471", GstinCheck::complete("27AAPFU0939F1Y")),
         "Invalid GSTIN of the seller: " + GstinCheck::complete("27AAPFU0939F1Y")},
        {registryInvoicePayload("INV/0003", "31/03/2027", "84712"), "Invalid HSN code of item 2: it must have 4, 6 or 8 digits"},
        {registryInvoicePayload("INV/0004", "01/04/2027"), "Document date cannot be a future date"},
        {registryInvoicePayload("INV/0005", "2027-03-31"), "Document date must be a date in the form dd/MM/yyyy"},
    };
    for (const Case& c : cases) {
        const Reply reply = generateIrn(c.payload, "other");
        EXPECT_EQ(reply.status, 400) << c.error;
        EXPECT_EQ(reply.body.value("error", ""), c.error);
    }
    // The helper always writes a valid buyer, so the bad one is put in afterwards.
    Json badBuyer = registryInvoicePayload("INV/0006", "31/03/2027");
    badBuyer["BuyerDtls"]["Gstin"] = "URP";
    EXPECT_EQ(generateIrn(badBuyer).body.value("error", ""), "Invalid GSTIN of the buyer: URP");
    // Nothing refused was kept.
    EXPECT_EQ(pulledRows("einvoice").size(), 1u);
}

// Both invoices are acknowledged at the same frozen moment, so one clock serves both sides of the
// limit: the first is cancelled a minute before 24 hours, the second is tried at exactly 24 hours.
TEST_F(EDocumentRegistryTest, AnIrnIsCancelledWithinTwentyFourHoursOnceAndTheRowIsPulled) {
    const std::string first = generateIrn(registryInvoicePayload("INV/0001", "31/03/2027"), "d1").body["einvoice"]["irn"];
    const std::string second = generateIrn(registryInvoicePayload("INV/0002", "31/03/2027"), "d2").body["einvoice"]["irn"];
    const auto cancel = [&](const std::string& irn) {
        return post("einvoice/cancel",
                    Json{{"payload", {{"Irn", irn}, {"CnlRsn", "2"}, {"CnlRem", "Wrong entry"}}}, {"company_id", a.companyId}},
                    a.token);
    };
    clock.advance(24 * kRegistryHourMs - 60 * 1000);
    const Reply cancelled = cancel(first);
    ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
    EXPECT_EQ(cancelled.body["cancelIRN"]["status"], "CANCELLED");
    // Generation stored version 1 and the cancellation raises it to 2, which is how the change is
    // told apart from the row first pulled.
    EXPECT_EQ(cancelled.body["cancelIRN"]["sync_version"], 2);
    EXPECT_EQ(cancelled.body["cancelIRN"]["cancelled_at"], clock.nowMs());
    // Tried again without moving the clock, so the window is still open and only the earlier
    // cancellation can be the reason for refusal.
    EXPECT_EQ(cancel(first).body.value("error", ""), "IRN is already cancelled");

    // The last minute brings the time to exactly 24 hours, which is already too late: the limit
    // itself lies outside the window.
    clock.advance(60 * 1000);
    EXPECT_EQ(cancel(second).body.value("error", ""), "IRN can be cancelled only within 24 hours of its acknowledgement");
    EXPECT_EQ(cancel("0000").status, 404);

    const Json rows = pulledRows("einvoice");
    ASSERT_EQ(rows.size(), 2u);
    // Each row is judged by its IRN, so the check does not depend on the order in which the feed
    // returns the two.
    for (const Json& row : rows) {
        EXPECT_EQ(row["status"], row["irn"] == first ? "CANCELLED" : "GENERATED");
        EXPECT_TRUE(row["gsp_response_json"].is_string());  // a text column on the clients
    }
}

// The second account has a valid token of its own, and the invoice is one that is accepted from
// the owner, so the company is the only ground for refusal. E-way bill 1 was never generated, yet
// the answer is 403: the right to the company is settled before the bill matters.
TEST_F(EDocumentRegistryTest, AnotherTenantCannotRegisterOrCancelInACompany) {
    const Account other = account("omar", "9000000302");
    const Json body{{"payload", registryInvoicePayload("INV/0001", "31/03/2027")}, {"company_id", a.companyId}, {"doc_id", "d"}};
    EXPECT_EQ(post("einvoice/generate", body, other.token).status, 403);
    EXPECT_EQ(post("ewaybill/cancel", Json{{"payload", {{"ewbNo", "1"}}}, {"company_id", a.companyId}}, other.token).status,
              403);
}

TEST_F(EDocumentRegistryTest, AnEwayBillIsNumberedAndRunsOneDayPerTwoHundredKilometres) {
    // 31 March 2027 23:59:59.999 in India, and each further day.
    const std::int64_t endOfToday = 1806517799999;
    // The day of generation is not counted: validity runs to the end of today plus one day for
    // each 200 km begun. So 200 km gives 1 day, 201 km gives 2 and 4000 km, the longest distance
    // accepted, gives 20.
    const std::int64_t dayMs = 24 * kRegistryHourMs;
    const std::pair<std::int64_t, std::int64_t> cases[] = {{1, 1}, {200, 1}, {201, 2}, {1000, 5}, {4000, 20}};
    std::set<std::string> numbers;
    // Gives every bill its own document number and id, since a second bill for a live document is
    // refused.
    int doc = 0;
    for (const auto& [distance, days] : cases) {
        ++doc;
        const Reply reply = ewb("generate", registryEwayPayload("INV/" + std::to_string(doc), distance), "d" + std::to_string(doc));
        ASSERT_EQ(reply.status, 200) << reply.body.dump();
        const Json& row = reply.body["ewaybill"];
        EXPECT_EQ(row["valid_upto"], endOfToday + days * dayMs) << distance;
        EXPECT_TRUE(std::regex_match(row["ewaybill_no"].get<std::string>(), std::regex("[1-9][0-9]{11}")));
        EXPECT_EQ(row["status"], "GENERATED");
        EXPECT_EQ(row["supply_type"], "OUTWARD");
        EXPECT_EQ(row["transport_mode"], "1");
        EXPECT_EQ(row["is_deleted"], false);
        numbers.insert(row["ewaybill_no"].get<std::string>());
    }
    // A set drops repeats, so five entries mean that five different numbers were issued.
    EXPECT_EQ(numbers.size(), 5u);
    EXPECT_EQ(pulledRows("ewaybill").size(), 5u);

    struct Refusal {
        Json payload;
        const char* error;
    };
    // The helper's payload has no transporter id, so a null vehicle leaves road transport with
    // neither of the two it may have.
    Json noVehicle = registryEwayPayload("INV/9", 10, nullptr);
    Json badHsn = registryEwayPayload("INV/9", 10);
    badHsn["itemList"][0]["hsnCode"] = "847";
    const Refusal refusals[] = {
        {registryEwayPayload("INV/1", 10), "E-way bill is already generated for this document"},
        {registryEwayPayload("INV/9", 0), "Distance must be from 1 to 4000 km"},
        {noVehicle, "Vehicle number or transporter id is required for road transport"},
        {badHsn, "Invalid HSN code of item 1: it must have 4, 6 or 8 digits"},
    };
    for (const Refusal& r : refusals) {
        // All are sent under d1, the id INV/1 was generated with. The INV/9 payloads still meet
        // their own errors, because that number has no bill yet.
        const Reply reply = ewb("generate", r.payload, "d1");
        EXPECT_EQ(reply.status, 400) << r.error;
        EXPECT_EQ(reply.body.value("error", ""), r.error);
    }
}

TEST_F(EDocumentRegistryTest, AnEwayBillIsCancelledExtendedAndUpdatedWithinItsWindows) {
    const Json row = ewb("generate", registryEwayPayload("INV/1", 150)).body["ewaybill"];
    const std::string number = row["ewaybill_no"];
    const std::int64_t validUpto = row["valid_upto"];

    // Extension opens 8 hours before the validity ends.
    clock.set(validUpto - 9 * kRegistryHourMs);
    // Over 450 km the rule of one day per 200 km begun gives 3 days. They are added to the old end
    // of validity, not to the moment of the request.
    const Json extension{{"ewbNo", number}, {"remainingDistance", 450}};
    EXPECT_EQ(ewb("extend-validity", extension).body.value("error", ""),
              "Validity can be extended only from 8 hours before to 8 hours after it ends");
    clock.set(validUpto - 7 * kRegistryHourMs);
    const Reply extended = ewb("extend-validity", extension);
    ASSERT_EQ(extended.status, 200) << extended.body.dump();
    EXPECT_EQ(extended.body["extendValidity"]["valid_upto"], validUpto + 3 * 24 * kRegistryHourMs);

    // The keys transDocNo and transDocDate end in a space, and the server reads them spelt that
    // way: RR-881 reaches the row through such a key. Trimming them here would change what is
    // tested.
    const Json road{{"ewbNo", number}, {"transMode", "1"}, {"vehicleNo", nullptr}, {"transDocNo ", nullptr}};
    EXPECT_EQ(ewb("update-transport", road).body.value("error", ""), "Vehicle number is required for road transport");
    const Json rail{{"ewbNo", number}, {"transMode", "2"}, {"vehicleNo", nullptr}, {"transDocNo ", "RR-881"},
                    {"transDocDate ", "30/03/2027"}, {"vehicleType", nullptr}};
    const Reply updated = ewb("update-transport", rail);
    ASSERT_EQ(updated.status, 200) << updated.body.dump();
    EXPECT_EQ(updated.body["updateEWB"]["trans_mode"], "2");
    EXPECT_EQ(updated.body["updateEWB"]["trans_doc_no"], "RR-881");
    EXPECT_EQ(updated.body["updateEWB"]["trans_doc_date"], 1806345000000);  // 30 March 2027 00:00 in India

    // Cancellation closes 24 hours after generation.
    const Json cancel{{"ewbNo", number}, {"cancelRsnCode", "1"}, {"cancelRmrk", "Cancelled by user"}};
    // The clock goes back here. A 150 km bill runs to the end of 1 April, so the extension above
    // took place some 29 hours after generation, when cancelling was no longer possible. Exactly
    // 24 hours is refused, 23 hours is accepted.
    clock.set(row["ewaybill_date"].get<std::int64_t>() + 24 * kRegistryHourMs);
    EXPECT_EQ(ewb("cancel", cancel).body.value("error", ""),
              "E-way bill can be cancelled only within 24 hours of its generation");
    clock.set(row["ewaybill_date"].get<std::int64_t>() + 23 * kRegistryHourMs);
    const Reply cancelled = ewb("cancel", cancel);
    ASSERT_EQ(cancelled.status, 200) << cancelled.body.dump();
    EXPECT_EQ(cancelled.body["cancelEwaybill"]["status"], "CANCELLED");
    EXPECT_EQ(ewb("cancel", cancel).body.value("error", ""), "E-way bill is already cancelled");
    // The extended validity ends on 4 April, so at this hour the extension window is closed too;
    // the message shows that cancellation is looked at first.
    EXPECT_EQ(ewb("extend-validity", extension).body.value("error", ""), "A cancelled e-way bill cannot be extended");

    // A fresh bill for the same document once the first is cancelled; every change reaches the feed.
    EXPECT_EQ(ewb("generate", registryEwayPayload("INV/1", 150)).status, 200);
    const Json rows = pulledRows("ewaybill");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["status"], "CANCELLED");
    EXPECT_EQ(rows[0]["trans_doc_no"], "RR-881");
    // One version for each accepted change: generated, extended, transport updated, cancelled. The
    // refused calls in between added none, and the feed shows the bill once, in its latest state.
    EXPECT_EQ(rows[0]["sync_version"], 4);
    EXPECT_EQ(rows[1]["status"], "GENERATED");
}

// The registry's rows are stored for every machine of the company to pull, so they pass the
// checks of a pushed row, and a request is one document's size: a transport date past the 64-bit
// range once made every machine fail every sync, and a 60 MB invoice a row no machine could pull.
TEST_F(EDocumentRegistryTest, RowsTheRegistryStoresPassTheChecksOfAPushedRow) {
    const Json row = ewb("generate", registryEwayPayload("INV/1", 150)).body["ewaybill"];
    const std::string number = row["ewaybill_no"];
    Json bigInvoice = registryInvoicePayload("INV/2", "31/03/2027");
    // 614,400 characters in one description take the request over the size allowed for a single
    // document.
    bigInvoice["ItemList"][0]["PrdDesc"] = std::string(600 * 1024, 'x');
    struct Case {
        const char* name;
        std::function<Reply()> call;
        int status;
        std::string error;
    };
    const Case cases[] = {
        {"a transport date past every whole number",
         [&] {
             // The largest unsigned 64-bit value does not fit a signed 64-bit column, so it fails
             // as not being a whole number before its range is considered.
             return ewb("update-transport", Json{{"ewbNo", number}, {"transMode", "2"}, {"transDocNo ", "RR-1"},
                                                 {"transDocDate ", std::numeric_limits<std::uint64_t>::max()}});
         },
         400, "Column trans_doc_date of ewaybill " + row["ewaybill_id"].get<std::string>() + " must be a whole number"},
        {"a transport date beyond what a client computes exactly",
         [&] {
             // 2^60 fits a signed 64-bit integer but exceeds 2^53 - 1 = 9007199254740991, the
             // limit up to which a double holds every whole number exactly.
             return ewb("update-transport", Json{{"ewbNo", number}, {"transMode", "2"}, {"transDocNo ", "RR-1"},
                                                 {"transDocDate ", std::int64_t{1} << 60}});
         },
         400, "Column trans_doc_date of ewaybill " + row["ewaybill_id"].get<std::string>() +
                  " must lie within 9007199254740991 either side of 0"},
        {"an invoice larger than one document may be", [&] { return generateIrn(bigInvoice, "doc-big"); }, 413,
         "The request body is too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = c.call();
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body.value("error", ""), c.error);
    }
    const Json stored = pulledRows("ewaybill");
    ASSERT_EQ(stored.size(), 1u);
    // An unchanged version shows that neither refused transport update touched the stored bill.
    EXPECT_EQ(stored[0]["sync_version"], row["sync_version"]);
    EXPECT_TRUE(pulledRows("einvoice").empty());
}

// A deleted e-invoice keeps its IRN in every client's table: a generate that gave the IRN again
// once answered 200, and every fresh machine then held the live e-invoice aside.
TEST_F(EDocumentRegistryTest, AnIrnThatAPushedRowHoldsIsADuplicateEvenOnceDeleted) {
    // Worked out from the same seller, year, type and number that the invoice generated below has,
    // so the two IRNs must collide.
    const std::string irn = EDocumentRules::irn("27AAPFU0939F1ZV", "2026-27", "INV", "INV/0001");
    const Json row{{"einvoice_id", "pushed"}, {"doc_id", "doc-0"}, {"company_id", a.companyId}, {"irn", irn},
                   {"status", "GENERATED"},   {"created_at", 10},   {"updated_at", 10},          {"is_deleted", 0},
                   {"sync_version", 1},       {"device_id", "DESKTOP-A"}};
    // The same payload is pushed twice, first to store the row and then, with version 2, to delete
    // it. Its is_deleted stays 0 both times, so the operation alone does the deleting.
    for (const auto& [operation, version] : {std::pair{"UPDATE", 1}, std::pair{"DELETE", 2}}) {
        const Json change{{"table_name", "einvoice"}, {"row_id", "pushed"}, {"operation", operation},
                          {"payload", row},           {"row_version", version}, {"device_id", "DESKTOP-A"},
                          {"updated_at", 10}};
        const Reply pushed = post("sync/push", Json{{"company_id", a.companyId}, {"changes", Json::array({change})}},
                                  a.token);
        ASSERT_EQ(pushed.status, 200);
        // The push reports refused changes in a list of its own, so the status is not enough to
        // know that the row was stored.
        ASSERT_TRUE(pushed.body["refused"].empty()) << pushed.body.dump();
    }
    const Reply again = generateIrn(registryInvoicePayload("INV/0001", "31/03/2027"));
    EXPECT_EQ(again.status, 400);
    EXPECT_EQ(again.body.value("error", ""), "Duplicate IRN");
    const Json stored = pulledRows("einvoice");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]["einvoice_id"], "pushed");
}

// The signatures are named RS256, so a kept key that is not RSA, or too short to be safe, is
// refused rather than used under that name.
TEST(QrSigningKeyTest, AKeptKeyMustBeRsaOfAtLeast2048Bits) {
    struct Case {
        const char* name;
        // Plain function pointers suffice, as the lambdas capture nothing. Each call makes a new
        // key that the loop must free.
        EVP_PKEY* (*make)();
        bool accepted;
    };
    const Case cases[] = {
        {"EC P-256", [] { return EVP_EC_gen("P-256"); }, false},
        {"RSA 1024", [] { return EVP_RSA_gen(1024); }, false},
        {"RSA 2048", [] { return EVP_RSA_gen(2048); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "qr-key-case.pem";
        EVP_PKEY* key = c.make();
        ASSERT_NE(key, nullptr);
        FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        // Without a cipher or passphrase the PEM is written unencrypted. The file must be closed
        // before QrSigningKey reads it, or part of the key could still sit in the stream's buffer.
        PEM_write_PrivateKey(out, key, nullptr, nullptr, 0, nullptr, nullptr);
        std::fclose(out);
        EVP_PKEY_free(key);
        // The constructor stands outside EXPECT_THROW, so it has to accept even a bad file; the
        // refusal is expected from the first attempt to sign.
        QrSigningKey kept(file.string());
        if (c.accepted) {
            EXPECT_FALSE(kept.compactJws("{}").empty());
        } else {
            EXPECT_THROW(kept.compactJws("{}"), std::runtime_error);
        }
        // Every case uses the same path, so the file is removed before the next key is written.
        std::filesystem::remove(file);
    }
}

}  // namespace
}  // namespace qv::test
