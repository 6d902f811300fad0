/*
 * Checks how a credit or debit note is written as a JSON row, read back, and started by create.
 * Each test begins from the same filled sample and changes a few fields or row values, so a
 * mismatch points at the change. The fixture freezes the process clock at a time that differs from
 * those in the sample, so a time stamped by toJson would break the round trip. Amounts are read
 * leniently, while a wrongly typed date, status or document number makes fromJson throw AppError.
 */
#include "domain/CreditDebitNote.h"

#include "DocRecordTestSupport.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

class CreditDebitNoteTest : public test::FixedClockTest {
protected:
    // The amounts agree with each other: 20000 taxable plus 1800 and 1800 of tax gives 23600, with
    // nothing rounded off.
    static CreditDebitNote sample() {
        CreditDebitNote r;
        r.docId = "cn-1";
        r.companyId = "c-1";
        r.fyId = "fy-24";
        test::fillParties(r);
        r.docNumber = "CN/24/0001";
        r.docType = "CREDIT_NOTE";
        r.baseDocType = "SALE";
        r.docDate = 1'716'000'000'000;
        r.dueDate = 1'716'500'000'000;
        r.subtotalPaise = 20000;
        r.discountPaise = 0;
        r.cgstPaise = 1800;
        r.sgstPaise = 1800;
        r.igstPaise = 0;
        r.cessPaise = 0;
        r.taxableAmountPaise = 20000;
        r.roundOffPaise = 0;
        r.paymentPaise = 23600;
        r.grandTotalPaise = 23600;
        r.payableAmountPaise = 23600;
        r.returnReason = "Damaged goods";
        r.referenceNo = "INV/24/0007";
        r.notes = "Two cartons returned";
        r.status = "DRAFT";
        r.paymentMode = "UPI";
        r.placeOfSupply = "07";
        r.isReturn = 1;
        r.isDeleted = 0;
        r.createdAt = 1'716'000'100'000;
        r.updatedAt = 1'716'000'200'000;
        r.syncVersion = 2;
        r.deviceId = "dev-B";
        return r;
    }
};

TEST_F(CreditDebitNoteTest, RoundTripsWithTimesAsHeldInColumnOrder) {
    const CreditDebitNote note = sample();
    const Json j = note.toJson();
    // Keys are compared as a sequence, so Json has to keep insertion order; a map sorted by key
    // would put company_id before doc_id.
    std::vector<std::string> expected = {"doc_id", "company_id", "fy_id"};
    const auto& parties = test::partyKeysInColumnOrder();
    expected.insert(expected.end(), parties.begin(), parties.end());
    for (const char* k : {"doc_number", "doc_type", "base_doc_type", "reference_no", "doc_date", "due_date",
                          "subtotal_paise", "discount_paise", "cgst_paise", "sgst_paise", "igst_paise",
                          "cess_paise", "taxable_amount_paise", "payment_paise", "round_off_paise",
                          "grand_total_paise", "payable_amount_paise", "return_reason", "notes", "status",
                          "payment_mode", "place_of_supply", "is_return", "is_deleted", "created_at",
                          "updated_at", "sync_version", "device_id"})
        expected.push_back(k);
    EXPECT_EQ(test::keysOf(j), expected);
    EXPECT_EQ(j["updated_at"], 1'716'000'200'000);
    EXPECT_EQ(CreditDebitNote::fromJson(j), note);

    // Unlike an invoice, a note never stamps: zero times are written back as zero.
    CreditDebitNote unset = note;
    unset.createdAt = 0;
    unset.updatedAt = 0;
    // An absent number must come back absent and not as the text "null", which is what a missing
    // return reason becomes in the next test.
    unset.docNumber.reset();
    const Json written = unset.toJson();
    EXPECT_EQ(written["created_at"], 0);
    EXPECT_EQ(written["updated_at"], 0);
    EXPECT_EQ(CreditDebitNote::fromJson(written), unset);
}

TEST_F(CreditDebitNoteTest, ReadsLenientAmountsButRefusesBadDatesAndStatus) {
    Json row = sample().toJson();
    row["payment_paise"] = "1500";
    row["is_return"] = 1.0;
    // A missing date is tolerated and reads as 0; only a value of the wrong type is refused.
    row.erase("due_date");
    row.erase("return_reason");
    const CreditDebitNote note = CreditDebitNote::fromJson(row);
    EXPECT_EQ(note.paymentPaise, 1500);
    EXPECT_EQ(note.isReturn, 1);
    EXPECT_EQ(note.dueDate, 0);
    EXPECT_EQ(note.returnReason, "null");

    // A null in this table means the key is removed, so the two status rows cover a missing status
    // and a numeric one.
    const std::pair<const char*, Json> faults[] = {{"doc_date", "2024-05-18"}, {"updated_at", 1.5},
                                                   {"status", nullptr},       {"status", 3},
                                                   {"doc_number", 12}};
    for (const auto& [key, value] : faults) {
        Json bad = sample().toJson();
        if (value.is_null()) bad.erase(key); else bad[key] = value;
        EXPECT_THROW(CreditDebitNote::fromJson(bad), AppError) << key << " " << value;
    }
}

TEST_F(CreditDebitNoteTest, CreateStartsUndeletedAtVersionOneKeepingTheGivenTimes) {
    CreditDebitNote fields = sample();
    // These differ from what create sets, so the comparison below can tell a reset (1 to 0, 9 to
    // 1) from a plain copy.
    fields.isDeleted = 1;
    fields.syncVersion = 9;
    const CreditDebitNote made = CreditDebitNote::create(fields);
    CreditDebitNote expected = sample();
    expected.isDeleted = 0;
    expected.syncVersion = 1;
    EXPECT_EQ(made, expected);
}

}  // namespace
}  // namespace qv
