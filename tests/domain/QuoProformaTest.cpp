/*
 * Pins how a quotation or proforma becomes a JSON row and is read back, and what a newly created
 * one looks like. Writing stamps the update time from the fixed clock, and reading drops it, so a
 * record still equals itself after the round trip. Dates that can't be read become 0, while a
 * status or document number of the wrong type is refused. Creation forces the draft state whatever
 * the caller passed in.
 */
#include "domain/QuoProforma.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class QuoProformaTest : public test::FixedClockTest {
protected:
    static QuoProforma sample() {
        QuoProforma r;
        r.quoProformaId = "qp-1";
        r.companyId = "c-1";
        test::fillParties(r);
        r.docNumber = "PF/24/0003";
        r.docType = "PROFORMA_INVOICE";
        r.docDate = 1'716'000'000'000;
        r.validTillDate = 1'718'600'000'000;
        // The tax here is split in two: 3600 CGST and 3600 SGST are 9% each of the 40000 taxable,
        // which brings the total to 47200 with nothing to round off.
        r.subtotalPaise = 40000;
        r.discountPaise = 0;
        r.cgstPaise = 3600;
        r.sgstPaise = 3600;
        r.igstPaise = 0;
        r.cessPaise = 0;
        r.taxableAmountPaise = 40000;
        r.roundOffPaise = 0;
        r.grandTotalPaise = 47200;
        r.payableAmountPaise = 47200;
        r.referenceNo = "SO/24/0002";
        r.notes = "Valid for 30 days";
        r.status = "DRAFT";
        r.placeOfSupply = "07";
        r.isDeleted = 0;
        r.createdAt = 1'716'000'100'000;
        r.syncVersion = 2;
        r.deviceId = "dev-A";
        return r;
    }
};

TEST_F(QuoProformaTest, RoundTripsWithAStampedUpdateTimeInColumnOrder) {
    const QuoProforma doc = sample();
    const Json j = doc.toJson();
    std::vector<std::string> expected = {"quo_proforma_id", "company_id"};
    const auto& parties = test::partyKeysInColumnOrder();
    expected.insert(expected.end(), parties.begin(), parties.end());
    for (const char* k : {"doc_number", "doc_type", "reference_no", "doc_date", "valid_till_date",
                          "subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise", "igst_paise",
                          "cess_paise", "taxable_amount_paise", "round_off_paise", "grand_total_paise",
                          "payable_amount_paise", "notes", "status", "place_of_supply", "is_deleted",
                          "created_at", "updated_at", "sync_version", "device_id"})
        expected.push_back(k);
    EXPECT_EQ(test::keysOf(j), expected);
    // The sample never sets an update time, so this value can come only from the clock at the
    // moment of writing.
    EXPECT_EQ(j["updated_at"], kNow);
    EXPECT_EQ(QuoProforma::fromJson(j), doc);

    QuoProforma unset = doc;
    // Zero stands for a creation time not yet set, and toJson fills it from the clock. An unset
    // document number is written as null, with its key kept.
    unset.createdAt = 0;
    unset.docNumber.reset();
    const Json written = unset.toJson();
    EXPECT_EQ(written["created_at"], kNow);
    EXPECT_TRUE(written["doc_number"].is_null());
}

TEST_F(QuoProformaTest, LooseDatesReadAsTheEpochButStatusMustBeText) {
    Json row = sample().toJson();
    row["valid_till_date"] = "2024-06-30";
    row.erase("doc_date");
    // Text in this column does not make the read fail, because the stored update time is ignored.
    row["updated_at"] = "dropped anyway";
    row["subtotal_paise"] = "40000";
    const QuoProforma doc = QuoProforma::fromJson(row);
    EXPECT_EQ(doc.validTillDate, 0);
    EXPECT_EQ(doc.docDate, 0);
    EXPECT_EQ(doc.subtotalPaise, 40000);

    const std::pair<const char*, Json> faults[] = {{"status", nullptr}, {"status", 0}, {"doc_number", 3}};
    for (const auto& [key, value] : faults) {
        Json bad = sample().toJson();
        // A null value in the table means the key is removed, so the first case tests a missing
        // status, not one stored as null.
        if (value.is_null()) bad.erase(key); else bad[key] = value;
        EXPECT_THROW(QuoProforma::fromJson(bad), AppError) << key << " " << value;
    }
}

TEST_F(QuoProformaTest, CreateIsAlwaysAFreshDraft) {
    QuoProforma fields = sample();
    fields.status = "POSTED";
    fields.isDeleted = 1;
    fields.syncVersion = 8;
    const QuoProforma made = QuoProforma::create(fields);
    QuoProforma expected = sample();
    expected.status = "DRAFT";
    expected.isDeleted = 0;
    expected.syncVersion = 1;
    EXPECT_EQ(made, expected);

    // The record now goes in without a creation time, the case in which toJson takes created_at
    // from the clock.
    fields.createdAt = 0;
    test::expectFirstWriteStampsOneInstant(QuoProforma::create(fields));
}

}  // namespace
}  // namespace qv
