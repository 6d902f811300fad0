/*
 * Checks how an invoice is written as a JSON row, read back, and started by create. toJson takes
 * the update time from the process clock at each write, and the creation time too when it is still
 * 0, so the tests steer the clock that the fixture installs. Reading is forgiving for amounts,
 * flags and dates, which fall back to 0, but a status or document number of the wrong type throws
 * AppError.
 */
#include "domain/Invoice.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class InvoiceTest : public test::FixedClockTest {
protected:
    // The amounts add up: 100000 less 5000 is 95000 taxable, plus 8550, 8550 and 950 makes 113050,
    // and the round-off of -50 leaves 113000 payable. updatedAt is left alone because toJson
    // supplies that column itself.
    static Invoice sample() {
        Invoice r;
        r.docId = "inv-1";
        r.companyId = "c-1";
        r.fyId = "fy-24";
        test::fillParties(r);
        r.docNumber = "INV/24/0007";
        r.docType = "SALE";
        r.docDate = 1'716'000'000'000;
        r.dueDate = 1'718'000'000'000;
        r.subtotalPaise = 100000;
        r.discountPaise = 5000;
        r.cgstPaise = 8550;
        r.sgstPaise = 8550;
        r.igstPaise = 0;
        r.cessPaise = 950;
        r.taxableAmountPaise = 95000;
        r.paymentPaise = 50000;
        r.roundOffPaise = -50;
        r.grandTotalPaise = 113050;
        r.payableAmountPaise = 113000;
        r.referenceNo = "SO/24/0002";
        r.notes = "Deliver before noon";
        r.status = "POSTED";
        r.paymentMode = "Cash";
        r.placeOfSupply = "07";
        r.isCancelled = 1;
        r.isDeleted = 1;
        r.createdAt = 1'716'000'100'000;
        r.syncVersion = 4;
        r.deviceId = "dev-A";
        return r;
    }
};

TEST_F(InvoiceTest, RoundTripsWithAStampedUpdateTimeInColumnOrder) {
    const Invoice inv = sample();
    const Json j = inv.toJson();
    std::vector<std::string> expected = {"doc_id", "company_id", "fy_id"};
    const auto& parties = test::partyKeysInColumnOrder();
    expected.insert(expected.end(), parties.begin(), parties.end());
    for (const char* k : {"doc_number", "doc_type", "reference_no", "doc_date", "due_date", "subtotal_paise",
                          "discount_paise", "cgst_paise", "sgst_paise", "igst_paise", "cess_paise",
                          "taxable_amount_paise", "payment_paise", "round_off_paise", "grand_total_paise",
                          "payable_amount_paise", "notes", "status", "payment_mode", "place_of_supply",
                          "is_cancelled", "is_deleted", "created_at", "updated_at", "sync_version", "device_id"})
        expected.push_back(k);
    EXPECT_EQ(test::keysOf(j), expected);
    EXPECT_EQ(j["updated_at"], kNow);
    EXPECT_EQ(j["created_at"], 1'716'000'100'000);
    // The row carries kNow as its update time, which the sample never had, and the records still
    // compare equal.
    EXPECT_EQ(Invoice::fromJson(j), inv);

    // Absent optionals are written as null keys and not left out, and null has to read back as
    // absent.
    Invoice draft = inv;
    draft.docNumber.reset();
    draft.partyId.reset();
    draft.shipPartyGstin.reset();
    draft.referenceNo.reset();
    EXPECT_TRUE(draft.toJson()["doc_number"].is_null());
    EXPECT_EQ(Invoice::fromJson(draft.toJson()), draft);
}

TEST_F(InvoiceTest, AnUnsetCreationTimeIsStampedOnWrite) {
    Json row = sample().toJson();
    row["created_at"] = 0;
    row["updated_at"] = 12345;  // read and dropped
    // Moved after the row was built, so a time taken at this write differs from the kNow of the
    // earlier one.
    clock_.set(kNow + 60'000);
    const Json written = Invoice::fromJson(row).toJson();
    EXPECT_EQ(written["created_at"], kNow + 60'000);
    EXPECT_EQ(written["updated_at"], kNow + 60'000);

    Invoice unwritten = sample();
    unwritten.createdAt = 0;
    // The helper's clock moves on every read, so reading it twice in one toJson would give two
    // different stamps. It uninstalls the clock when done, so checks that need clock_ belong above
    // it.
    test::expectFirstWriteStampsOneInstant(unwritten);
}

TEST_F(InvoiceTest, ReadsServerLikeValuesByTheirKinds) {
    Json row = sample().toJson();
    row["payment_paise"] = "1500";
    // A fraction is cut, not rounded: 15.75 becomes 15.
    row["cgst_paise"] = 15.75;
    row.erase("sgst_paise");
    row["is_cancelled"] = "yes";
    row["doc_date"] = "2024-05-18";  // a date stored as text reads as the epoch
    row.erase("due_date");
    row.erase("doc_number");
    row.erase("party_name");
    // A number in a text column is kept as its digits.
    row["party_pincode"] = 110001;
    row.erase("notes");
    const Invoice inv = Invoice::fromJson(row);
    EXPECT_EQ(inv.paymentPaise, 1500);
    EXPECT_EQ(inv.cgstPaise, 15);
    EXPECT_EQ(inv.sgstPaise, 0);
    EXPECT_EQ(inv.isCancelled, 0);
    EXPECT_EQ(inv.docDate, 0);
    EXPECT_EQ(inv.dueDate, 0);
    EXPECT_FALSE(inv.docNumber.has_value());
    EXPECT_EQ(inv.partyName, "null");
    EXPECT_EQ(inv.partyPincode, "110001");
    EXPECT_FALSE(inv.notes.has_value());
}

TEST_F(InvoiceTest, RowsWithoutATextStatusOrWithANonTextNumberAreUnreadable) {
    // A null here stands for a removed key. The same loop then covers both missing and wrongly
    // typed values.
    const std::pair<const char*, Json> faults[] = {
        {"status", nullptr}, {"status", 1}, {"doc_number", 7}, {"doc_number", false}};
    for (const auto& [key, value] : faults) {
        Json row = sample().toJson();
        if (value.is_null()) row.erase(key); else row[key] = value;
        EXPECT_THROW(Invoice::fromJson(row), AppError) << key << " " << value;
    }
}

// The sample is cancelled, deleted and at version 4, so each reset is visible. Comparing whole
// records shows that the other fields, including the creation time, pass through unchanged.
TEST_F(InvoiceTest, CreateStartsUncancelledUndeletedAtVersionOne) {
    const Invoice made = Invoice::create(sample());
    EXPECT_EQ(made.isCancelled, 0);
    EXPECT_EQ(made.isDeleted, 0);
    EXPECT_EQ(made.syncVersion, 1);
    Invoice expected = sample();
    expected.isCancelled = 0;
    expected.isDeleted = 0;
    expected.syncVersion = 1;
    EXPECT_EQ(made, expected);
}

}  // namespace
}  // namespace qv
