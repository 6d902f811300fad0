/*
 * Checks how voucher headers and legs are created and written as JSON, how a queried leg is read
 * back into a view, and what fresh input structs hold. The fixture replaces the process-wide
 * clock, id source and device id before each test, so generated values can be compared exactly,
 * and puts them back afterwards. Creation fills in ids and stamps, toJson writes the columns in a
 * fixed order, and fromQuery refuses values of the wrong type.
 */
#include "base/AppError.h"
#include "base/DeviceContext.h"
#include "support/FixedClock.h"
#include "base/Uuid.h"
#include "domain/ExtendedInput.h"
#include "domain/TransactionLine.h"
#include "domain/TransactionLineView.h"
#include "domain/TransactionView.h"
#include "domain/Transactions.h"
#include "domain/TransportInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// Differs from the 1719700000000 passed as the header's transaction date, so a stamp taken from
// the clock cannot be mistaken for a date the caller gave.
constexpr std::int64_t kNow = 1719792000000;

class VoucherRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is installed by address and clock_ belongs to the fixture, so TearDown must
        // replace it before the fixture is destroyed.
        Clock::install(&clock_);
        // The counter lives inside the lambda and each SetUp installs a new one, so the first id
        // drawn in every test is uuid-1 whatever order the tests run in.
        Uuid::install([n = 0]() mutable { return "uuid-" + std::to_string(++n); });
        // Read the old id before overwriting it, or TearDown would have nothing to restore and
        // later tests in the process would see this-device.
        savedDevice_ = DeviceContext::deviceId();
        DeviceContext::setDeviceId("this-device");
    }
    void TearDown() override {
        Clock::install(nullptr);
        Uuid::install({});
        DeviceContext::setDeviceId(savedDevice_);
    }

    FixedClock clock_{kNow};
    std::string savedDevice_;
};

// Returns the keys in the order the object yields them. The expected lists are not alphabetical,
// so the comparisons hold only while Json keeps insertion order.
std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (const auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

TEST_F(VoucherRecordsTest, HeaderIsCreatedFreshAndWrittenInColumnOrder) {
    // isReversed 1 and syncVersion 5 go in, but 0 and 1 come out: a new header starts unreversed
    // at its first version whatever the caller passes. The transaction date and the reference
    // number are kept.
    const Transactions header = Transactions::create({.companyId = "c1", .fyId = "fy1", .voucherNo = "SV-7",
                                                      .invoiceRefNo = "INV-7", .transactionType = "SALE",
                                                      .isReversed = 1, .transactionDate = 1719700000000,
                                                      .syncVersion = 5});
    const Json j = header.toJson();
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"transaction_id", "company_id", "fy_id", "voucher_no",
                                                   "invoice_ref_no", "transaction_type", "payment_mode",
                                                   "description", "group_id", "is_reversed", "transaction_date",
                                                   "created_at", "updated_at", "sync_version", "device_id"}));
    EXPECT_EQ(j["transaction_id"], "uuid-1");
    EXPECT_EQ(j["device_id"], "this-device");
    EXPECT_EQ(j["is_reversed"], 0);
    EXPECT_EQ(j["sync_version"], 1);
    EXPECT_EQ(j["created_at"], kNow);
    EXPECT_EQ(j["updated_at"], kNow);
    EXPECT_EQ(j["transaction_date"], 1719700000000);
    EXPECT_EQ(j["invoice_ref_no"], "INV-7");
    // Unset optional fields are written as null instead of being left out, so the column list
    // stays the same for every header.
    EXPECT_TRUE(j["payment_mode"].is_null());
    EXPECT_TRUE(j["group_id"].is_null());
    EXPECT_FALSE(j.contains("is_deleted"));
}

// An id and a device id that the caller supplies are kept; the header test leaves both out and
// gets generated ones.
TEST_F(VoucherRecordsTest, LegIsCreatedFreshAndAcceptsAnyAmounts) {
    // Amount rules belong to the table; the record must not hide a caller's mistake by fixing it.
    const TransactionLine leg = TransactionLine::create({.transactionLineId = "given", .transactionId = "h1",
                                                         .companyId = "c1", .accountId = "CASH-ID",
                                                         .partyAccountId = "AR-P1", .debitPaise = 1500,
                                                         .creditPaise = 1500, .taxCode = "GST",
                                                         .deviceId = "dev-b"});
    const Json j = leg.toJson();
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"transaction_line_id", "transaction_id", "company_id",
                                                   "account_id", "party_account_id", "debit_paise",
                                                   "credit_paise", "description", "tax_code", "created_at",
                                                   "updated_at", "sync_version", "device_id"}));
    EXPECT_EQ(j["transaction_line_id"], "given");
    EXPECT_EQ(j["device_id"], "dev-b");
    EXPECT_EQ(j["debit_paise"], 1500);
    EXPECT_EQ(j["credit_paise"], 1500);
    EXPECT_TRUE(j["description"].is_null());
    EXPECT_EQ(j["created_at"], kNow);
    EXPECT_EQ(j["updated_at"], kNow);
    EXPECT_EQ(j["sync_version"], 1);
    EXPECT_FALSE(j.contains("is_deleted"));
}

TEST_F(VoucherRecordsTest, LineViewReadsQueryRows) {
    const Json good = {{"transaction_line_id", "l1"}, {"account_id", "a1"}, {"description", nullptr},
                       {"debit_paise", 2500},         {"credit_paise", nullptr}};
    // The expected value lists debit, then credit. The null credit is read as 0.
    EXPECT_EQ(TransactionLineView::fromQuery(good), (TransactionLineView{2500, 0}));

    // A missing amount counts as 0, just as a null one does, and the description may be absent
    // altogether.
    Json noDebit = good;
    noDebit.erase("debit_paise");
    noDebit["credit_paise"] = 99;
    noDebit.erase("description");
    EXPECT_EQ(TransactionLineView::fromQuery(noDebit), (TransactionLineView{0, 99}));

    // Values are not converted: the text "2500" and the fraction 1.5 are refused as paise. The
    // line id may not be null, although the description may.
    const std::vector<std::pair<const char*, Json>> badValues = {
        {"description", 12}, {"debit_paise", "2500"}, {"credit_paise", 1.5},
        {"transaction_line_id", nullptr}, {"account_id", 7},
    };
    for (const auto& [key, value] : badValues) {
        // Each case starts from a fresh copy of the good row, so the one replaced value is what
        // causes the throw.
        Json row = good;
        row[key] = value;
        EXPECT_THROW(TransactionLineView::fromQuery(row), AppError) << key << " = " << value.dump();
    }
}

TEST(VoucherViewsTest, FreshInputsHoldTheirStartingValues) {
    const TransactionView view;
    EXPECT_EQ(view.voucherNo, "");
    EXPECT_EQ(view.type, "Unknown");
    EXPECT_TRUE(view.lines.empty());

    const TransportInput transport;
    EXPECT_EQ(transport.transMode, "1");
    EXPECT_EQ(transport.transDistance, 0);
    // No document date is an empty optional, not a zero that could pass for a real date.
    EXPECT_FALSE(transport.transDocDate.has_value());
    EXPECT_EQ(ExtendedInput{}.remainingDistance, 0);
}

}  // namespace
}  // namespace qv
