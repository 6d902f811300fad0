/*
 * Follows e-invoice and e-way bill requests from a document and its lines to the JSON that is
 * sent, and from the server's reply to the outcome shown, with a fake HTTP client recording the
 * calls. The payload builders are compared member by member; the services are given documents
 * spoiled on purpose and must answer with a fixed message and send nothing. The fixture's company,
 * invoice, lines and transport pass as they stand, so a case changes only what it is about. Clock,
 * storage and server address are global, and are set before each test.
 */
#include "../FakeHttpClient.h"
#include "db/TestDatabase.h"
#include "db/documents/ChallanRepo.h"
#include "db/documents/InvoiceRepo.h"

#include "base/Clock.h"
#include "base/LocalTime.h"
#include "base/Uuid.h"
#include "services/clients/NetworkError.h"
#include "services/clients/ServerEndpoint.h"
#include "services/edocuments/EInvoiceApi.h"
#include "services/edocuments/EinvoiceService.h"
#include "services/edocuments/EwayBillService.h"
#include "services/settings/FileKeySecretProtector.h"
#include "services/settings/MemoryPreferenceStore.h"
#include "services/settings/StorageService.h"
#include "support/FixedClock.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {
namespace {

constexpr std::int64_t kRequestHourMs = 60LL * 60 * 1000;

// Keeps the order in which the object yields its members, so a comparison with a list fails on a
// member that has moved as well as on one that is missing or extra.
std::vector<std::string> requestKeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

Company requestCompany() {
    Company c;
    c.companyId = "c1";
    c.companyName = "Asha Traders";
    c.gstin = "27AAPFU0939F1ZV";
    c.companyAddress = "1 MG Road, Pune";
    // Delhi does not match the 27 that opens the GSTIN. The payloads are expected to carry state
    // code 7, which shows that the code comes from the state's name and not from the GSTIN.
    c.companyState = "Delhi";
    c.pincode = "411001";
    c.mobile = "9000000001";
    c.email = "asha@example.com";
    return c;
}

// The money is the same whatever the quantity. For 2 Rice at 100.00 the taxable amount is still
// 150.00 and not 200.00, so a payload that worked out amounts again instead of taking them from
// the line would fail.
LineItem requestLine(const std::string& name, const std::string& hsn, const std::string& quantity, const std::string& unit) {
    LineItem l;
    l.itemName = name;
    l.itemHsn = hsn;
    l.quantity = Decimal::parseOrThrow(quantity);
    l.unit = unit;
    l.unitPricePaise = 10000;
    // The rate is in hundredths of a percent: 1800 is 18.00%, so CGST and SGST are 9% of 15000 =
    // 1350 each and the line total is 15000 + 2 * 1350 = 17700.
    l.gstRate = 1800;
    l.taxableAmountPaise = 15000;
    l.cgstPaise = 1350;
    l.sgstPaise = 1350;
    l.lineTotalPaise = 17700;
    return l;
}

class EDocumentRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::install(&clock);
        // The key file lies in the test database's own folder, so the stored token is protected by
        // a key that belongs to this test alone.
        StorageService::install(std::make_shared<MemoryPreferenceStore>(),
                                std::make_shared<FileKeySecretProtector>(db.folder() / "token.key"));
        // Must come after install(), which provides the store that this key is written to.
        StorageService::addKey("user_token", "tok-1");
        ServerEndpoint::setBaseUrl("http://server.test");
        db.seedCompany("c1");
    }
    void TearDown() override {
        // Both globals are cleared while the fixture's members still exist; the clock is installed
        // by address and would otherwise be left pointing at a destroyed object.
        StorageService::install(nullptr, nullptr);
        Clock::install(nullptr);
    }

    // A posted intra-state sale dated an hour ago.
    Json invoice() const {
        // The totals are those of the two lines: 2 * 15000 = 30000, 2 * 1350 = 2700 and 2 * 17700
        // = 35400. cgst_paise is left out on purpose, to show what a missing total becomes. The
        // shipping address and pincode differ from the billing ones, so the tests can tell which
        // of them a payload uses.
        return Json{{"doc_id", "d1"},
                    {"doc_number", "INV/0007"},
                    {"doc_type", "SALE"},
                    {"doc_date", clock.nowMs() - kRequestHourMs},
                    {"status", "POSTED"},
                    {"party_gstin", "29AABCT1332L1ZA"},
                    {"party_name", "Bina Stores"},
                    {"party_address", "4 Brigade Road"},
                    {"party_pincode", "560001"},
                    {"party_mobile", "9000000002"},
                    {"party_state", "Karnataka"},
                    {"place_of_supply", "29"},
                    {"ship_party_address", "9 Depot Lane"},
                    {"ship_party_pincode", "560002"},
                    {"ship_party_state", "Karnataka"},
                    {"taxable_amount_paise", 30000},
                    {"sgst_paise", 2700},
                    {"igst_paise", 0},
                    {"cess_paise", 0},
                    {"payable_amount_paise", 35400}};
    }
    std::vector<LineItem> lines() const {
        // Covers both accepted HSN lengths used here, four and eight digits, and both outcomes for
        // a unit: Kilogram has a code, Other has none.
        return {requestLine("Rice", "1006", "2", "Kilogram"), requestLine("Bags", "63053200", "1.5", "Other")};
    }
    TransportInput road() const {
        TransportInput t;
        t.transDistance = 120;
        t.vehicleNo = "MH12AB1234";
        t.vehicleType = "R";
        return t;
    }
    // Uses at(), so a request that was never sent throws and fails the test instead of reading
    // past the recorded calls.
    Json sentPayload(std::size_t call = 0) const { return Json::parse(http.calls.at(call).body)["payload"]; }

    FixedClock clock{LocalTime::at(2026, 12, 10, 15, 0)};
    TestDatabase db;
    FakeHttpClient http;
};

// Whole blocks are compared as text, which fixes the order of members, the difference between null
// and absent, and that amounts travel as strings with two decimals.
TEST_F(EDocumentRequestTest, TheEInvoicePayloadFollowsTheSchemaMemberByMember) {
    const Json payload = EInvoiceApi::buildPayload(requestCompany(), "INV", invoice(), lines());
    EXPECT_EQ(requestKeysOf(payload), (std::vector<std::string>{"Version", "TranDtls", "DocDtls", "SellerDtls", "BuyerDtls",
                                                         "ItemList", "ValDtls"}));
    EXPECT_EQ(payload["Version"], "1.1");
    EXPECT_EQ(payload["TranDtls"].dump(),
              R"({"TaxSch":"GST","SupTyp":"B2B","RegRev":"N","EcmGstin":null,"IgstOnIntra":"N"})");
    // The document is dated an hour before the fixed 15:00, so it falls on the same day, and the
    // date is written day first.
    EXPECT_EQ(payload["DocDtls"].dump(), R"({"Typ":"INV","No":"INV/0007","Dt":"10/12/2026"})");
    EXPECT_EQ(payload["SellerDtls"].dump(),
              R"({"Gstin":"27AAPFU0939F1ZV","LglNm":"Asha Traders","TrdNm":"Asha Traders","Addr1":"1 MG Road, Pune",)"
              R"("Loc":"1 MG Road, Pune","Pin":"411001","Stcd":"7","Ph":"9000000001","Em":"asha@example.com"})");
    // The buyer block uses the billing address and pincode, not the shipping ones. The invoice has
    // no e-mail for the party, and the member is then sent as null, not dropped.
    EXPECT_EQ(payload["BuyerDtls"].dump(),
              R"({"Gstin":"29AABCT1332L1ZA","LglNm":"Bina Stores","TrdNm":"Bina Stores","Pos":"29",)"
              R"("Addr1":"4 Brigade Road","Loc":"4 Brigade Road","Pin":"560001","Stcd":"29","Ph":"9000000002","Em":null})");
    EXPECT_EQ(payload["ItemList"][0].dump(),
              R"({"SlNo":"1","PrdDesc":"Rice","IsServc":"N","HsnCd":"1006","Qty":"2","Unit":"KGS","UnitPrice":"100.00",)"
              R"("TotAmt":"150.00","AssAmt":"150.00","GstRt":"18.00","IgstAmt":"0.00","CgstAmt":"13.50",)"
              R"("SgstAmt":"13.50","TotItemVal":"177.00"})");
    EXPECT_EQ(payload["ItemList"][1]["SlNo"], "2");
    EXPECT_EQ(payload["ItemList"][1]["Qty"], "1.5");
    // A unit without a code is sent as null and does not stop the payload from being built.
    EXPECT_TRUE(payload["ItemList"][1]["Unit"].is_null());
    // No cess anywhere, and a missing CGST total is sent as "0".
    EXPECT_EQ(payload["ValDtls"].dump(),
              R"({"AssVal":"300.00","CgstVal":"0","SgstVal":"27.00","IgstVal":"0.00","TotInvVal":"354.00"})");
}

TEST_F(EDocumentRequestTest, EInvoicePreconditionsRefuseInOrderAndSendNothing) {
    // A cancelled IRN still blocks its document: the "cancelled irn" case below must be refused
    // although this row is no longer live.
    InvoiceRepo::saveEinvoice(Json{{"einvoice_id", "e0"}, {"doc_id", "d-cancelled"}, {"company_id", "c1"}, {"irn", "abc"},
                                   {"status", "CANCELLED"}, {"created_at", 0}, {"updated_at", 0}, {"device_id", "SERVER"}});
    struct Case {
        const char* name;
        std::function<void(Company&, Json&, std::vector<LineItem>&)> change;
        const char* message;
    };
    // Some cases break two things at once to fix the order of the checks. "no seller gstin" drops
    // the buyer's too, and the seller is reported; "hsn of five" also has no quantity, and the HSN
    // is reported; "cancelled irn" has no date, and "no place" has no pincode. Moving a check in
    // the service changes which message these cases get. The wrong buyer GSTIN differs from the
    // fixture's only in its last character.
    const Case cases[] = {
        {"draft", [](Company&, Json& d, auto&) { d["status"] = "DRAFT"; }, "document not finalized"},
        {"no seller gstin", [](Company& c, Json& d, auto&) { c.gstin = ""; d["party_gstin"] = nullptr; },
         "Seller GSTIN is Mandatory"},
        {"no buyer gstin", [](Company&, Json& d, auto&) { d.erase("party_gstin"); }, "Buyer GSTIN is Mandatory"},
        {"seller check character", [](Company& c, Json&, auto&) { c.gstin = "27ABCDE1234F1Z5"; },
         "Seller GSTIN check character is wrong"},
        {"buyer check character", [](Company&, Json& d, auto&) { d["party_gstin"] = "29AABCT1332L1ZU"; },
         "Buyer GSTIN check character is wrong"},
        {"purchase", [](Company&, Json& d, auto&) { d["doc_type"] = "PURCHASE"; }, "E-document not allowed for PURCHASE"},
        {"cancelled irn", [](Company&, Json& d, auto&) { d["doc_id"] = "d-cancelled"; d["doc_date"] = Json(); },
         "IRN already generated for this Document"},
        {"later today", [this](Company&, Json& d, auto&) { d["doc_date"] = clock.nowMs() + 60000; },
         "document date cannot be future"},
        {"no lines", [](Company&, Json&, auto& l) { l.clear(); }, "document has no items"},
        {"hsn of five", [](Company&, Json&, auto& l) { l[1].itemHsn = "63053"; l[1].quantity = Decimal(); },
         "Invalid HSN length for Bags"},
        {"hsn with a letter", [](Company&, Json&, auto& l) { l[1].itemHsn = "6305320A"; }, "Invalid HSN length for Bags"},
        {"no hsn", [](Company&, Json&, auto& l) { l[1].itemHsn.reset(); }, "HSN missing for Bags"},
        {"no quantity", [](Company&, Json&, auto& l) { l[0].quantity = Decimal(); }, "Invalid quantity for Rice"},
        {"no taxable line", [](Company&, Json&, auto& l) { l[0].taxableAmountPaise = 0; }, "Invalid taxable value for Rice"},
        {"no taxable total", [](Company&, Json& d, auto&) { d.erase("taxable_amount_paise"); }, "Invalid taxable value"},
        {"no payable", [](Company&, Json& d, auto&) { d["payable_amount_paise"] = 0; }, "Invalid total document value"},
        {"no place", [](Company&, Json& d, auto&) { d["place_of_supply"] = nullptr; d.erase("party_pincode"); },
         "Place of supply missing"},
        {"short pincode", [](Company&, Json& d, auto&) { d["party_pincode"] = "56001"; }, "Invalid buyer pincode"},
        {"pincode with a letter", [](Company&, Json& d, auto&) { d["party_pincode"] = "56000A"; }, "Invalid buyer pincode"},
        {"no pincode", [](Company&, Json& d, auto&) { d.erase("party_pincode"); }, "Invalid buyer pincode"},
    };
    for (const Case& c : cases) {
        // Company, document and lines are built anew for each case, so that one case's damage
        // cannot reach the next.
        Company co = requestCompany();
        Json doc = invoice();
        std::vector<LineItem> l = lines();
        c.change(co, doc, l);
        const EDocumentOutcome outcome = EinvoiceService::generateIRN(co, "INV", doc, l);
        EXPECT_EQ(outcome.tone, EDocumentOutcome::Tone::Failed) << c.name;
        EXPECT_EQ(outcome.message, c.message) << c.name;
    }
    // One look after the loop covers all the cases, since a request sent by any of them would
    // still be on record.
    EXPECT_TRUE(http.calls.empty());
}

TEST_F(EDocumentRequestTest, RepliesThatAreRefusalsOrNotTheObjectStoreNothing) {
    struct Case {
        int status;
        std::string body;
        std::string message;
        EDocumentOutcome::Tone tone = EDocumentOutcome::Tone::Failed;
    };
    // An error status shows the reply's "error" text when there is one and otherwise the raw body,
    // as with {"detail":"x"}. A 200 is not enough for success: the body must be JSON, must be an
    // object, and its "einvoice" must be an object too, and each failure has its own message.
    const Case cases[] = {
        {400, R"({"error":"Duplicate IRN"})", "Duplicate IRN"},
        {502, "Bad gateway", "Bad gateway"},
        {500, R"({"detail":"x"})", R"({"detail":"x"})"},
        {200, "<html>ok</html>", "Invalid server reply: not JSON"},
        {200, R"({"einvoice":"yes"})", "Invalid server reply: 'einvoice' is not a map"},
        {200, R"([1,2])", "Invalid server reply: not a map"},
    };
    for (const Case& c : cases) {
        http.answer(c.status, c.body);
        const EDocumentOutcome outcome = EinvoiceService::generateIRN(requestCompany(), "INV", invoice(), lines());
        EXPECT_EQ(outcome.message, c.message) << c.body;
        EXPECT_FALSE(outcome.row.has_value());
    }
    // From here the fake fails with an exception instead of a reply. The service must turn it into
    // an outcome of its own tone, not let it escape to the caller.
    http.error = std::make_exception_ptr(NetworkError("Timeout was reached", true));
    const EDocumentOutcome late = EinvoiceService::generateIRN(requestCompany(), "INV", invoice(), lines());
    EXPECT_EQ(late.tone, EDocumentOutcome::Tone::TimedOut);
    EXPECT_EQ(late.message, "IRN request timed out.");
    // The error is still set, so the e-way bill request fails in the same way and must give its
    // own wording.
    EXPECT_EQ(EwayBillService::generateEwayBill(requestCompany(), invoice(), lines(), EwayBillService::forInvoice(), road()).message,
              "EWB request timed out.");
    EXPECT_EQ(http.calls.at(0).timeout, std::chrono::milliseconds(30000));
    // Asked for under the fixture's own document id: neither the refused replies nor the timeouts
    // may leave a row behind.
    EXPECT_FALSE(InvoiceRepo::loadEinvoice("d1", "c1").has_value());
    EXPECT_FALSE(ChallanRepo::loadEwaybill("d1", "c1").has_value());
}

TEST_F(EDocumentRequestTest, AnIrnIsCancelledUpToTwentyFourWholeHoursAfterItsAcknowledgement) {
    const std::int64_t ack = clock.nowMs();
    // The acknowledgement time is given as text here, so the window has to be worked out from a
    // string of digits as well.
    const Json row{{"irn", "abc"}, {"ack_date", std::to_string(ack)}};
    http.answer(200, R"({"cancelIRN":{"status":"CANCELLED","sync_version":2}})");
    // One minute short of the limit, 23 hours 59 minutes after the acknowledgement, is still
    // inside the window; the full 24 hours set further down are outside it.
    clock.set(ack + 24 * kRequestHourMs - 60000);
    EXPECT_TRUE(EInvoiceApi::withinCancelWindow(row));
    EXPECT_TRUE(EinvoiceService::cancelIRN(requestCompany(), row).ok());
    // The reason code and the remark are fixed by the service; the caller hands over only the
    // company and the row.
    EXPECT_EQ(Json::parse(http.calls.at(0).body).dump(),
              R"({"payload":{"Irn":"abc","CnlRsn":"2","CnlRem":"Wrong entry"},"company_id":"c1"})");

    clock.set(ack + 24 * kRequestHourMs);
    EXPECT_FALSE(EInvoiceApi::withinCancelWindow(row));
    EXPECT_EQ(EinvoiceService::cancelIRN(requestCompany(), row).message, "IRN can be cancelled only within 24 hours");
    // This row lacks the acknowledgement date as well, so the answer shows that the IRN is checked
    // first.
    EXPECT_EQ(EinvoiceService::cancelIRN(requestCompany(), Json{{"irn", ""}}).message, "IRN not found");
    EXPECT_EQ(EinvoiceService::cancelIRN(requestCompany(), Json{{"irn", "abc"}}).message, "Ack date missing");
    // Only the first cancellation reached the server; the three refusals were settled before any
    // request.
    EXPECT_EQ(http.calls.size(), 1u);
}

TEST_F(EDocumentRequestTest, TheEwayBillPayloadFollowsTheRegistryMemberByMember) {
    const Json payload = EwayBillApi::buildPayload(requestCompany(), invoice(), lines(), EwayBillService::forInvoice(), road());
    EXPECT_EQ(requestKeysOf(payload),
              (std::vector<std::string>{"supplyType", "subSupplyType", "subSupplyDesc", "docType", "docNo", "docDate",
                                        "fromGstin", "fromTrdName", "fromAddr1", "fromPlace", "fromPincode",
                                        "fromStateCode", "actFromStateCode", "toGstin", "toTrdName", "toAddr1",
                                        "toPlace", "toPincode", "toStateCode", "actToStateCode", "transactionType",
                                        "totalValue", "cgstValue", "sgstValue", "igstValue", "cessValue", "totInvValue",
                                        "transporterId", "transporterName", "transDocNo", "transMode", "transDistance",
                                        "vehicleNo", "vehicleType", "itemList"}));
    EXPECT_EQ(payload["subSupplyType"], "1");
    // State codes are numbers in this payload, while the e-invoice sends them as strings, "7" and
    // "29".
    EXPECT_EQ(payload["fromStateCode"], 7);
    EXPECT_EQ(payload["toStateCode"], 29);
    // The goods go to the shipping address, so this payload takes the ship_ fields where the
    // e-invoice takes the billing ones.
    EXPECT_EQ(payload["toAddr1"], "9 Depot Lane");
    EXPECT_EQ(payload["toPincode"], "560002");
    EXPECT_EQ(payload["transDistance"], 120);
    EXPECT_TRUE(payload["transporterId"].is_null());
    // The line's rate is 18%, yet all the rates are expected as 0.00 for this invoice, which has
    // no CGST total and an IGST of zero. The document built next has a CGST total and gets its
    // rates.
    EXPECT_EQ(payload["itemList"][1].dump(),
              R"({"productName":"Bags","productDesc":"Bags","hsnCode":"63053200","quantity":"1.5","qtyUnit":null,)"
              R"("taxableAmount":"150.00","igstRate":"0.00","cgstRate":"0.00","sgstRate":"0.00","cessRate":"0.00",)"
              R"("cessNonadvol":0})");

    // An intra-state document halves the rate; the party's state falls back to the place of supply.
    Json intra = invoice();
    intra["cgst_paise"] = 2700;
    intra["party_state"] = nullptr;
    intra["place_of_supply"] = "07";
    // With a rate of 1800 each half is 900, written "9.00". The party's state is gone, so "07"
    // from the place of supply becomes the number 7, the same code as the company's Delhi.
    const Json local = EwayBillApi::buildPayload(requestCompany(), intra, lines(), EwayBillService::forInvoice(), road());
    EXPECT_EQ(local["itemList"][0]["cgstRate"], "9.00");
    EXPECT_EQ(local["itemList"][0]["sgstRate"], "9.00");
    EXPECT_EQ(local["toStateCode"], 7);
    intra["place_of_supply"] = nullptr;
    // With neither a state nor a place of supply the code is null, not zero.
    EXPECT_TRUE(EwayBillApi::buildPayload(requestCompany(), intra, lines(), EwayBillService::forInvoice(), road())["toStateCode"]
                    .is_null());

    // A credit note against a purchase moves goods in: the party sends, the company receives.
    const Json inward = EwayBillApi::buildPayload(requestCompany(), invoice(), lines(),
                                                  EwayBillService::forNote("CREDIT_NOTE", "PURCHASE"), road());
    EXPECT_EQ(inward["supplyType"], "I");
    EXPECT_EQ(inward["docType"], "CRN");
    EXPECT_EQ(inward["subSupplyType"], "4");
    // The GSTINs change sides together with the direction: the party's is now the sender's, and
    // the company's own is the receiver's.
    EXPECT_EQ(inward["fromGstin"], "29AABCT1332L1ZA");
    EXPECT_EQ(inward["toGstin"], "27AAPFU0939F1ZV");

    struct SubSupply {
        const char* purpose;
        const char* type;
        const char* desc;
    };
    // A transfer and an empty purpose share type 8 and are told apart only by the description,
    // while job work and approval have types of their own and leave the description empty.
    for (const SubSupply& s : {SubSupply{"TRANSFER", "8", "Stock Transfer"}, SubSupply{"", "8", "Others"},
                               SubSupply{"JOB_WORK", "3", ""}, SubSupply{"APPROVAL", "5", ""}}) {
        EXPECT_EQ(EwayBillApi::getSubSupply("CHL", s.purpose), std::make_pair(std::string(s.type), std::string(s.desc)));
    }
}

TEST_F(EDocumentRequestTest, ExtensionAndTransportPayloadsCarryWhatIsUnsetAsNull) {
    Json challan = invoice();
    // With the shipping state gone, fromState must still come out as 29, a code that the party's
    // state and the place of supply both lead to here.
    challan.erase("ship_party_state");
    const Json row{{"ewaybill_no", "123456789012"}, {"vehicle_no", "MH12AB1234"}, {"transport_mode", "1"}};
    // The bill number, vehicle and mode come from the stored bill, the address and pincode from
    // the document, and the distance from the user's entry. Reason and remark are fixed.
    const Json extension = EwayBillApi::extensionPayload(challan, row, ExtendedInput{300});
    EXPECT_EQ(extension.dump(),
              R"({"ewbNo":"123456789012","vehicleNo":"MH12AB1234","fromPlace":null,"fromState":"29",)"
              R"("remainingDistance":300,"transDocNo":null,"transDocDate":null,"transMode":"1","extnRsnCode":1,)"
              R"("extnRemarks":"Flood","fromPincode":"560002","consignmentStatus":null,"transitType":null,)"
              R"("addressLine1":"9 Depot Lane","addressLine2":"9 Depot Lane","addressLine3":""})");

    TransportInput byTransporter;
    byTransporter.transporterId = "29AABCT1332L1ZA";
    // With only a transporter given, the vehicle number and type are sent as null and are not left
    // out.
    const Json road = EwayBillApi::transportPayload(invoice(), "123456789012", byTransporter);
    EXPECT_EQ(road.dump(),
              R"({"ewbNo":"123456789012","vehicleNo":null,"fromPlace":"9 Depot Lane","fromState":"29","reasonCode":"1",)"
              R"("reasonRem":"Vehicle broke down","transDocNo ":null,"transDocDate ":null,"transMode":"1","vehicleType":null})");
    TransportInput rail;
    rail.transMode = "2";
    rail.transDocNo = "RR-1";
    // A single-digit day is padded in the payload, 09/12/2026, unlike the dialog's caption, which
    // shows 5/3/2025.
    rail.transDocDate = LocalTime::at(2026, 12, 9);
    EXPECT_EQ(EwayBillApi::transportPayload(invoice(), "1", rail)["transDocDate "], "09/12/2026");
}

TEST_F(EDocumentRequestTest, EwayBillPreconditionsRefuseInOrderAndSendNothing) {
    // Stores one live and one cancelled bill, their ids and numbers made from the document's id so
    // that they stay distinct. The live one must block its document; the cancelled one is used at
    // the end to show that it does not, unlike a cancelled IRN.
    for (const auto& [doc, status] : {std::pair{"d-live", "GENERATED"}, std::pair{"d-cancelled", "CANCELLED"}}) {
        ChallanRepo::insertEwayBill(Json{{"ewaybill_id", std::string("e-") + doc}, {"doc_type", "INV"}, {"doc_id", doc},
                                         {"company_id", "c1"}, {"ewaybill_no", std::string("1-") + doc},
                                         {"ewaybill_date", 0}, {"valid_upto", 0}, {"status", status},
                                         {"supply_type", "O"}, {"movement_reason", "SALE"}, {"transport_mode", "1"},
                                         {"generated_via", "GSP"}, {"created_at", 0}, {"updated_at", 0}, {"sync_version", 1},
                                         {"device_id", "SERVER"}});
    }
    struct Case {
        const char* name;
        std::function<void(Company&, Json&, std::vector<LineItem>&, TransportInput&)> change;
        const char* message;
    };
    // "bill already live" also has no date, which puts the check for an existing bill before the
    // one on the date. "future" is a single millisecond past now, so there is no tolerance. "road
    // without vehicle" names a transporter and is still refused: this check is stricter than the
    // dialog's, which accepts a transporter alone. The pincode reported as the buyer's is the
    // shipping one.
    const Case cases[] = {
        {"draft", [](Company&, Json& d, auto&, auto&) { d["status"] = "DRAFT"; }, "Document not finalized"},
        {"no seller gstin", [](Company& c, Json&, auto&, auto&) { c.gstin.reset(); }, "Seller GSTIN is mandatory"},
        {"no buyer gstin", [](Company&, Json& d, auto&, auto&) { d["party_gstin"] = ""; },
         "Buyer GSTIN is mandatory for E-Way Bill"},
        {"seller check character", [](Company& c, Json&, auto&, auto&) { c.gstin = "27ABCDE1234F1Z5"; },
         "Seller GSTIN check character is wrong"},
        {"buyer check character", [](Company&, Json& d, auto&, auto&) { d["party_gstin"] = "29AABCT1332L1ZU"; },
         "Buyer GSTIN check character is wrong"},
        {"bill already live", [](Company&, Json& d, auto&, auto&) { d["doc_id"] = "d-live"; d["doc_date"] = Json(); },
         "E-Way Bill already generated for this document"},
        {"future", [this](Company&, Json& d, auto&, auto&) { d["doc_date"] = clock.nowMs() + 1; },
         "Document date cannot be future"},
        {"no lines", [](Company&, Json&, auto& l, auto&) { l.clear(); }, "Document has no items"},
        {"no hsn", [](Company&, Json&, auto& l, auto&) { l[0].itemHsn = ""; }, "HSN missing for Rice"},
        {"hsn of five", [](Company&, Json&, auto& l, auto&) { l[0].itemHsn = "10061"; }, "Invalid HSN length for Rice"},
        {"no ship pincode", [](Company&, Json& d, auto&, auto&) { d.erase("ship_party_pincode"); }, "Invalid buyer pincode"},
        {"ship pincode with a letter", [](Company&, Json& d, auto&, auto&) { d["ship_party_pincode"] = "56000A"; },
         "Invalid buyer pincode"},
        {"short company pincode", [](Company& c, Json&, auto&, auto&) { c.pincode = "4110"; }, "Invalid supplier pincode"},
        {"company pincode with a letter", [](Company& c, Json&, auto&, auto&) { c.pincode = "41100I"; },
         "Invalid supplier pincode"},
        {"no mode", [](Company&, Json&, auto&, TransportInput& t) { t.transMode = ""; }, "Transport mode is mandatory"},
        {"no distance", [](Company&, Json&, auto&, TransportInput& t) { t.transDistance = 0; },
         "Distance (KM) must be greater than zero"},
        {"road without vehicle", [](Company&, Json&, auto&, TransportInput& t) { t.vehicleNo.reset(); t.transporterId = "X"; },
         "Vehicle number required for Road transport"},
        {"road with a made-up vehicle", [](Company&, Json&, auto&, TransportInput& t) { t.vehicleNo = "abc"; },
         "Enter a valid vehicle number"},
    };
    for (const Case& c : cases) {
        Company co = requestCompany();
        Json doc = invoice();
        std::vector<LineItem> l = lines();
        TransportInput t = road();
        c.change(co, doc, l, t);
        EXPECT_EQ(EwayBillService::generateEwayBill(co, doc, l, EwayBillService::forInvoice(), t).message, c.message)
            << c.name;
    }
    // Has to stand before the rail request below, which does reach the client.
    EXPECT_TRUE(http.calls.empty());
    // Rail needs no vehicle, and a cancelled bill leaves the document free for a fresh one.
    TransportInput rail = road();
    // No transport document number or date is given either. The dialog would ask for them, but the
    // service lets the request go out.
    rail.transMode = "2";
    rail.vehicleNo.reset();
    Json doc = invoice();
    doc["doc_id"] = "d-cancelled";
    // The reply is well formed but its bill is empty. Getting "Empty EWB response" therefore
    // proves that all the preconditions passed and the request was sent.
    http.answer(200, R"({"ewaybill":{}})");
    EXPECT_EQ(EwayBillService::generateEwayBill(requestCompany(), doc, lines(), EwayBillService::forInvoice(), rail).message,
              "Empty EWB response");
    // Reads the first recorded call, which is the rail request because none of the refused cases
    // sent anything.
    EXPECT_EQ(sentPayload()["itemList"][0]["hsnCode"], "1006");
}

}  // namespace
}  // namespace qv::test
