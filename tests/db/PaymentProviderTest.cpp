/*
 * Posts payment events into a seeded company and checks the vouchers, ledger legs and open
 * invoices that result. A test first posts the invoices it needs with openInvoice(), then calls
 * pay(), which reserves voucher numbers and runs the event in one transaction. The written rows
 * are read back through allocations() or the fixture's legsOf() and headerOf(). Money settles the
 * party's open invoices from the oldest on, and what is left over becomes an advance voucher. The
 * last test runs refused events one after another and compares row counts around each.
 */
#include "PostingFixture.h"
#include "base/AppError.h"
#include "db/masters/CategoryRepo.h"
#include "db/posting/InvoiceProvider.h"
#include "db/numbering/VoucherNumbers.h"
#include "db/posting/OrderProvider.h"
#include "db/posting/PaymentProvider.h"
#include "db/ledger/TransactionRepo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace qv::test {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// One day in milliseconds, the unit of the document and event dates here.
constexpr std::int64_t kDay = 86400000;

// One payment voucher as `allocations` lists it.
Json placed(const Json& invoiceNo, std::int64_t amount) {
    // The number is taken as Json so that nullptr can stand for an advance, whose voucher refers
    // to no invoice.
    return Json{{"invoice_ref_no", invoiceNo}, {"amount", amount}};
}

// Hands out numbers until `allowed` calls have been made, then fails as the server would.
class NumbersRunOut : public FakeMiscApi {
public:
    explicit NumbersRunOut(int allowed) : allowed_(allowed) {}
    std::string generateDocument(const std::string& companyId, std::int64_t dateMs, const std::string& prefix,
                                 const std::string& typeCode, const std::string& docId) override {
        // The count is compared before it is lowered: with allowed = 1 the first call sees 1 and
        // passes, the second sees 0 and throws, and so does each later one.
        if (allowed_-- <= 0) throw AppError("Failed to generate document number");
        return FakeMiscApi::generateDocument(companyId, dateMs, prefix, typeCode, docId);
    }

private:
    int allowed_;
};

class PaymentProviderTest : public PostingFixture {
protected:
    PaymentProvider provider;

    // A posted invoice without goods, `daysBefore` the document date.
    void openInvoice(const std::string& number, const std::string& docType, std::int64_t payable,
                     int daysBefore) {
        // GST and round-off are zero, so `payable` is also the taxable amount. A larger
        // `daysBefore` makes an older invoice: 10 gives 22 May 2024, still inside fy1.
        const Invoice doc =
            invoice("d-" + number, number, docType, payable, 0, 0, kDocDate - daysBefore * kDay);
        storeInvoice(doc);
        VoucherNumbers none("c1");  // nothing paid with it
        db().inTransaction([&](Txn& txn) {
            // A docType other than "SALE" is booked on the supplier account, so purchases must
            // later be paid with party "acc-sup", not with pay()'s default.
            InvoiceProvider().performInvoiceEvent("c1", number, docType, "fy1", doc, {},
                                                  docType == "SALE" ? "acc-cust" : "acc-sup", none, txn);
        });
    }

    void pay(std::int64_t amount, TransactionType type, PaymentMode mode = PaymentMode::upi,
             const std::string& description = "",
             const std::optional<std::string>& party = "acc-cust",
             const std::string& category = "") {
        // The date is kNow while invoices are dated kDocDate or earlier. allocations() filters on
        // that date, so a test should keep the two apart.
        const PaymentProvider::Request request{.amountPaise = amount,
                                               .companyId = "c1",
                                               .description = description,
                                               .fyId = "fy1",
                                               .partyAccountId = party,
                                               .mode = mode,
                                               .categoryName = category,
                                               .date = kNow,
                                               .type = type};
        VoucherNumbers numbers("c1");
        // Numbers are reserved before the transaction opens, and the same object is then handed to
        // the event, which takes its voucher numbers from it. The request must be identical in
        // both calls.
        PaymentProvider::reserveNumbers(request, numbers);
        db().inTransaction([&](Txn& txn) { provider.performPaymentEvent(request, numbers, txn); });
    }

    // The event's payment vouchers in number order: invoice_ref_no and amount.
    std::vector<Json> allocations(const std::string& type) {
        // The join yields one row per leg, and grouping folds them back into one row per voucher.
        // A payment voucher has one debit leg and one credit leg with debit 0, so MAX picks its
        // amount: legs of 30000 and 0 give 30000. Sorting voucher_no as text works because the
        // numbers are zero-padded.
        return db().query(
            "SELECT t.invoice_ref_no, MAX(l.debit_paise) AS amount FROM transactions t"
            " JOIN transaction_line l ON l.transaction_id = t.transaction_id"
            " WHERE t.transaction_type = ? AND t.transaction_date = ? GROUP BY t.transaction_id "
            "ORDER BY t.voucher_no",
            Json::array({type, kNow}));
    }
};

struct AllocationCase {
    // Becomes the suffix of the generated test name, so it may hold only letters and digits and
    // must be unique in the suite.
    std::string name;
    std::int64_t amount;
    std::vector<std::int64_t> openInvoices;  // oldest first, numbered INV-1, INV-2 ...
    // Expected vouchers in number order; an advance comes last, with a null invoice number.
    std::vector<Json> placements;
};

class ReceiptAllocationTest : public PaymentProviderTest,
                              public ::testing::WithParamInterface<AllocationCase> {};

TEST_P(ReceiptAllocationTest, SettlesOldestFirstAndBooksTheRestAsAdvance) {
    const auto& c = GetParam();
    for (std::size_t i = 0; i < c.openInvoices.size(); ++i) {
        // Each further invoice is one day younger: INV-1 is dated 10 days before kDocDate, INV-2 9
        // days before. This makes the vector's order the order of settlement.
        openInvoice("INV-" + std::to_string(i + 1), "SALE", c.openInvoices[i],
                    10 - static_cast<int>(i));
    }
    pay(c.amount, TransactionType::paymentReceived);
    EXPECT_EQ(allocations("PAYMENT_RECEIVED"), c.placements);
    expectSoundBooks();
}

// In the first case 100000 pays 30000 and 50000 in full and leaves 20000 as an advance. The second
// leaves its invoice partly open without an advance, the third is all advance, and an amount of
// zero writes no voucher even though an invoice is open.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptAllocationTest,
    ::testing::Values(AllocationCase{"OverTwoInvoices",
                                     100000,
                                     {30000, 50000},
                                     {placed("INV-1", 30000), placed("INV-2", 50000),
                                      placed(nullptr, 20000)}},
                      AllocationCase{"PartOfOneInvoice", 20000, {30000}, {placed("INV-1", 20000)}},
                      AllocationCase{"NoOpenInvoice", 5000, {}, {placed(nullptr, 5000)}},
                      AllocationCase{"Nothing", 0, {30000}, {}}),
    [](const auto& info) { return info.param.name; });

TEST_F(PaymentProviderTest, ReceiptVouchersShareOneGroupAndBookTheAdvanceForTheParty) {
    openInvoice("INV-1", "SALE", 30000, 5);
    int notified = 0;
    provider.addListener([&] { ++notified; });

    pay(50000, TransactionType::paymentReceived);

    // UPI money lands on the bank account. Only the customer leg carries the party, and
    // ElementsAre also fixes the order, debit leg first.
    EXPECT_THAT(legsOf("RV/0001"),
                ElementsAre(leg("acc-BANK", 30000, 0, nullptr, "Payment Received from customer"),
                            leg("acc-cust", 0, 30000, "acc-cust", "Payment Received")));
    // The remaining 50000 - 30000 = 20000 is credited to the advance account instead of the
    // customer's own, but the leg still names the customer as its party.
    EXPECT_THAT(legsOf("RV/0002"),
                ElementsAre(leg("acc-BANK", 20000, 0, nullptr, "Advance received"),
                            leg("acc-CUST_ADVANCE", 0, 20000, "acc-cust", "Customer advance")));
    const Json first = headerOf("RV/0001");
    const Json advance = headerOf("RV/0002");
    EXPECT_EQ(first["group_id"], advance["group_id"]);
    // Two null group ids would also compare equal, so the id must be shown to be set.
    EXPECT_FALSE(first["group_id"].is_null());
    EXPECT_EQ(first["payment_mode"], "UPI");
    EXPECT_EQ(first["invoice_ref_no"], "INV-1");
    EXPECT_TRUE(advance["invoice_ref_no"].is_null());
    // The listener hears once per event, not once per voucher: two vouchers were written here.
    EXPECT_EQ(notified, 1);
}

// Mirror image of a receipt: the supplier side is debited and cash is credited. The given
// description replaces the text of the party leg only; the cash leg and both advance legs keep
// their fixed texts, while both headers carry the description.
TEST_F(PaymentProviderTest, PaymentOutSettlesPurchasesAndUsesTheDescription) {
    openInvoice("PUR-1", "PURCHASE", 40000, 5);

    pay(50000, TransactionType::paymentOut, PaymentMode::cash, "June settlement", "acc-sup");

    EXPECT_THAT(legsOf("PV/0001"),
                ElementsAre(leg("acc-sup", 40000, 0, "acc-sup", "June settlement"),
                            leg("acc-CASH", 0, 40000, nullptr, "Payment Made to supplier")));
    EXPECT_THAT(legsOf("PV/0002"),
                ElementsAre(leg("acc-SUP_ADVANCE", 10000, 0, "acc-sup", "Supplier advance"),
                            leg("acc-CASH", 0, 10000, nullptr, "Advance paid")));
    EXPECT_EQ(headerOf("PV/0001")["description"], "June settlement");
    EXPECT_EQ(headerOf("PV/0002")["description"], "June settlement");
    EXPECT_EQ(headerOf("PV/0001")["invoice_ref_no"], "PUR-1");
    expectSoundBooks();
}

TEST_F(PaymentProviderTest, EmptyDescriptionGivesThePartyLegItsDefaultText) {
    openInvoice("PUR-1", "PURCHASE", 40000, 5);
    pay(40000, TransactionType::paymentOut, PaymentMode::bank, "", "acc-sup");
    // legsOf() returns legs as written, and a payment out writes its debit first, so index 0 is
    // the supplier's leg.
    EXPECT_EQ(legsOf("PV/0001")[0]["description"], "Payment Made");
}

TEST_F(PaymentProviderTest, InvoiceSettledByAnAdvanceAdjustmentTakesNoMoreMoney) {
    openInvoice("INV-1", "SALE", 30000, 9);  // fully covered by the adjustment below
    openInvoice("INV-2", "SALE", 30000, 5);  // a third covered
    // Books part of an earlier advance against an invoice. As in pay(), the number is reserved
    // before the transaction and used inside it. The invoice passed along is built afresh with id
    // "x"; its number is that of the stored one.
    const auto adjust = [&](const std::string& number, std::int64_t amount) {
        const Invoice doc = invoice("x", number, "SALE", 30000);
        VoucherNumbers numbers("c1");
        OrderProvider::reserveAdjustmentNumber(numbers, amount, "SALE", doc);
        db().inTransaction([&](Txn& txn) {
            OrderProvider().adjustAdvanceOnInvoice(amount, "c1", number, "SALE", "fy1", doc, "acc-cust", numbers,
                                                   txn);
        });
    };
    adjust("INV-1", 30000);
    adjust("INV-2", 10000);

    // INV-1 has 30000 - 30000 = 0 open and is skipped although it is older. INV-2 has 30000 -
    // 10000 = 20000 open, which leaves 5000 of the 25000 as an advance.
    pay(25000, TransactionType::paymentReceived);

    EXPECT_EQ(allocations("PAYMENT_RECEIVED"),
              (std::vector<Json>{placed("INV-2", 20000), placed(nullptr, 5000)}));
    expectSoundBooks();
}

TEST_F(PaymentProviderTest, SameNumberInAnEarlierYearIsAnOpenInvoiceOfItsOwn) {
    // Numbers restart each year: last year's INV-1 is settled first, as the older, under its own
    // id, and lends nothing to this year's.
    Invoice older = invoice("d-old", "INV-1", "SALE", 100000, 0, 0, kFy1Start - 10 * kDay);
    // invoice() stamps fy1 on whatever it builds, so the year is replaced before storing.
    // openInvoice() cannot be used either, as it posts into fy1.
    older.fyId = "fy0";
    storeInvoice(older);
    VoucherNumbers none("c1");
    db().inTransaction([&](Txn& txn) {
        InvoiceProvider().performInvoiceEvent("c1", "INV-1", "SALE", "fy0", older, {}, "acc-cust", none, txn);
    });
    openInvoice("INV-1", "SALE", 50000, 5);

    const auto pending = db().inTransaction([&](Txn& txn) {
        return TransactionRepo::getPendingSaleInvoice(txn, "acc-cust", "fy1", "c1");
    });
    // Asserted rather than expected, because the next line indexes into the result.
    ASSERT_THAT(pending, SizeIs(2));
    EXPECT_EQ(pending[0].at("fy_id"), "fy0");
    pay(200000, TransactionType::paymentReceived);

    // 200000 - 100000 - 50000 leaves 50000. The invoice from the earlier year is referred to by
    // its document id, since "INV-1" alone would mean this year's.
    EXPECT_EQ(allocations("PAYMENT_RECEIVED"),
              (std::vector<Json>{placed("d-old", 100000), placed("INV-1", 50000), placed(nullptr, 50000)}));
    EXPECT_EQ(TransactionRepo::getSettledOutstanding("acc-cust", "INV-1", "fy0", "c1"), 0);
    EXPECT_EQ(TransactionRepo::getInvoiceOutstanding("acc-cust", "INV-1", "fy1", "c1"), 0);
    expectSoundBooks();
}

TEST_F(PaymentProviderTest, ExpenseIsDebitedToTheCategoryAccount) {
    // Added after the cache was loaded, as a category created during the session would be.
    CategoryRepo::insertCategory("Office Rent", "EXPENSE", true, "c1");

    // The category is typed untidily on purpose: outer blanks, letter case and the inner run of
    // space and tab must not matter, so this still finds the account coded OFFICE_RENT. An expense
    // has no party.
    pay(150000, TransactionType::expenses, PaymentMode::cheque, "June rent", std::nullopt,
        "  office \t rent  ");

    const Json header = headerOf("EXP/0001");
    // The account came into being with the category, so its id is not known beforehand and is
    // looked up by code.
    const std::string rentAccount =
        db().queryOne("SELECT account_id FROM account WHERE account_code = 'OFFICE_RENT'")
            ->at("account_id");
    EXPECT_THAT(legsOf("EXP/0001"),
                ElementsAre(leg(rentAccount, 150000, 0, nullptr, "Expense"),
                            leg("acc-BANK", 0, 150000, nullptr, "Expense payment")));
    EXPECT_EQ(header["transaction_type"], "EXPENSES");
    EXPECT_EQ(header["payment_mode"], "Cheque");
    EXPECT_EQ(header["description"], "June rent");
    EXPECT_TRUE(header["invoice_ref_no"].is_null());
    // Even a single voucher gets a group id.
    EXPECT_FALSE(header["group_id"].is_null());
    expectSoundBooks();
}

TEST_F(PaymentProviderTest, RefusedEventLeavesNothingOfIt) {
    // With 30000 open, a receipt of 50000 needs two vouchers, so the later cases can fail after
    // the first one is already under way.
    openInvoice("INV-1", "SALE", 30000, 9);
    NumbersRunOut runsOut(1);
    struct Case {
        std::string name;
        std::function<void()> event;
        std::string message;
    };
    // The order matters: the fourth case swaps the numbering service and the fifth swaps it back,
    // then removes an account for good. A case that needs CUST_ADVANCE must come before the last
    // one. An empty party id is refused just like an absent one.
    const std::vector<Case> cases = {
        {"unsupported type", [&] { pay(100, TransactionType::journal); },
         "Unsupported transaction type"},
        {"payment without party",
         [&] { pay(100, TransactionType::paymentReceived, PaymentMode::cash, "", ""); },
         "Party account is required for a payment"},
        {"expense of an unknown category",
         [&] {
             pay(100, TransactionType::expenses, PaymentMode::cash, "", std::nullopt, "Travel");
         },
         "Account TRAVEL not found"},
        {"server fails on the second voucher",
         [&] {
             // One number is granted, enough for the INV-1 voucher; the request for the advance
             // voucher's number throws.
             MiscApi::install(&runsOut);
             pay(50000, TransactionType::paymentReceived);
         },
         "Failed to generate document number"},
        {"advance account missing",
         [&] {
             // Without the working service back in place this case would stop at the numbering
             // error and never reach the missing account.
             MiscApi::install(&misc);
             dropAccount("CUST_ADVANCE");
             pay(50000, TransactionType::paymentReceived);
         },
         "Account CUST_ADVANCE not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a leftover is reported under the case that caused it.
        const auto before = bookCounts();
        try {
            c.event();
            // Records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "event was accepted";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_EQ(bookCounts(), before);
    }
    expectSoundBooks();
}

}  // namespace
}  // namespace qv::test
