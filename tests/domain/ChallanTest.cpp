/*
 * Checks how a Challan turns into JSON and back, and which fields create sets itself. Each test
 * starts from the same filled sample and changes only the fields it is about, so whole-record
 * equality can stand in for field-by-field checks. The JSON tests cover key order, a transport
 * date that may be missing, and values arriving in another kind than the field holds. Some of
 * those are converted, while others make fromJson throw AppError.
 */
#include "domain/Challan.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class ChallanTest : public test::FixedClockTest {
protected:
    // The amounts agree with each other: 250000 taxable plus 45000 IGST, which is 18 %, gives
    // 295000 payable. The four times all differ, so a round trip that swapped two of them would
    // not compare equal.
    static Challan sample() {
        Challan r;
        r.docId = "ch-1";
        r.companyId = "c-1";
        r.fyId = "fy-2024";
        r.supplyType = "OUTWARD";
        r.docNumber = "DC/24/0011";
        r.docDate = 1'716'000'000'000;
        r.partyName = "Job Works Ltd";
        r.shipPartyAddress = "Unit 9, Bhiwandi";
        r.partyGstin = "27ABCDE1234F1Z0";
        r.partyMobile = "9822000000";
        r.shipPartyPincode = "421302";
        r.partyState = "Maharashtra";
        r.placeOfSupply = "27";
        r.subtotalPaise = 250000;
        r.discountPaise = 0;
        r.taxableAmountPaise = 250000;
        r.cgstPaise = 0;
        r.sgstPaise = 0;
        r.igstPaise = 45000;
        r.cessPaise = 0;
        r.payableAmountPaise = 295000;
        r.vehicleNo = "MH04AB1234";
        r.vehicleType = "R";
        r.transporterName = "Fast Movers";
        r.transporterId = "27AAAAA0000A1Z2";
        r.transportMode = "1";
        r.transDocNo = "LR-778";
        r.transDocDate = 1'716'000'050'000;
        r.distanceKm = 42;
        r.purpose = "JOB_WORK";
        r.status = "POSTED";
        r.isDeleted = 0;
        r.createdAt = 1'716'000'100'000;
        r.updatedAt = 1'716'000'200'000;
        r.syncVersion = 2;
        r.deviceId = "dev-C";
        return r;
    }
};

TEST_F(ChallanTest, RoundTripsWithTimesAsHeldInColumnOrder) {
    // The keys are compared as an ordered list, so a key added, dropped or moved in toJson fails
    // here even if every value still reads back correctly.
    const Challan challan = sample();
    const Json j = challan.toJson();
    EXPECT_EQ(test::keysOf(j),
              (std::vector<std::string>{
                  "doc_id", "company_id", "fy_id", "supply_type", "doc_number", "doc_date", "party_name",
                  "ship_party_address", "ship_party_pincode", "party_state", "place_of_supply", "party_gstin",
                  "party_mobile", "purpose", "vehicle_no", "vehicle_type", "transporter_name", "transporter_id",
                  "transport_mode", "trans_doc_no", "trans_doc_date", "distance_km", "status", "subtotal_paise",
                  "discount_paise", "cgst_paise", "sgst_paise", "igst_paise", "cess_paise",
                  "taxable_amount_paise", "payable_amount_paise", "is_deleted", "created_at", "updated_at",
                  "sync_version", "device_id"}));
    EXPECT_EQ(Challan::fromJson(j), challan);

    // A creation time of 0 is written as 0 and not replaced by the current time.
    Challan unset = challan;
    unset.createdAt = 0;
    EXPECT_EQ(unset.toJson()["created_at"], 0);
}

// A transport document date never chosen stays no date: written as null, read back as none, and
// a 0 that earlier rows hold reads as none too, never as 1 January 1970.
TEST_F(ChallanTest, AMissingTransportDateStaysMissingAndZeroIsNoDate) {
    Challan road = sample();
    road.transDocDate.reset();
    road.transDocNo.reset();
    const Json written = road.toJson();
    EXPECT_TRUE(written["trans_doc_date"].is_null());

    const Challan read = Challan::fromJson(written);
    EXPECT_FALSE(read.transDocDate.has_value());
    EXPECT_FALSE(read.transDocNo.has_value());
    // Writing the record again must still give null. A reader that turned the missing date into 0
    // would show up here.
    EXPECT_TRUE(read.toJson()["trans_doc_date"].is_null());

    for (const Json& none : {Json(0), Json(nullptr)}) {
        Json row = sample().toJson();
        row["trans_doc_date"] = none;
        EXPECT_FALSE(Challan::fromJson(row).transDocDate.has_value()) << none;
    }
    // Besides 0 and null, the key may be missing altogether, which also reads as no date.
    Json absent = sample().toJson();
    absent.erase("trans_doc_date");
    EXPECT_FALSE(Challan::fromJson(absent).transDocDate.has_value());
}

TEST_F(ChallanTest, ReadsServerLikeValuesByTheirKinds) {
    // Numbers and text are converted to the field's kind: 1 becomes "1", "120" becomes 120, and
    // 450.9 loses its fraction to become 450. Missing keys differ by field: party_state comes back
    // as the text "null", vehicle_no as no value.
    Json row = sample().toJson();
    row["transport_mode"] = 1;
    row["distance_km"] = "120";
    row["igst_paise"] = 450.9;
    row.erase("party_state");
    row.erase("vehicle_no");
    const Challan challan = Challan::fromJson(row);
    EXPECT_EQ(challan.transportMode, "1");
    EXPECT_EQ(challan.distanceKm, 120);
    EXPECT_EQ(challan.igstPaise, 450);
    EXPECT_EQ(challan.partyState, "null");
    EXPECT_FALSE(challan.vehicleNo.has_value());

    // A null in this table means the key is removed, not set to null. So status fails both when it
    // is missing and when it is a number, and neither date accepts a written date in place of a
    // number.
    const std::pair<const char*, Json> faults[] = {
        {"status", nullptr}, {"status", 1}, {"doc_date", "2024-05-18"}, {"trans_doc_date", "2024-05-18"}};
    for (const auto& [key, value] : faults) {
        Json bad = sample().toJson();
        if (value.is_null()) bad.erase(key); else bad[key] = value;
        EXPECT_THROW(Challan::fromJson(bad), AppError) << key << " " << value;
    }
}

TEST_F(ChallanTest, CreateIsAlwaysPostedUndeletedAtVersionOne) {
    // The input carries another status, a deleted flag and version 4, so the test would fail if
    // create copied any of the three. All other fields must come out with the sample's values.
    Challan fields = sample();
    fields.status = "OPEN";
    fields.isDeleted = 1;
    fields.syncVersion = 4;
    const Challan made = Challan::create(fields);
    Challan expected = sample();
    expected.status = "POSTED";
    expected.isDeleted = 0;
    expected.syncVersion = 1;
    EXPECT_EQ(made, expected);
}

}  // namespace
}  // namespace qv
