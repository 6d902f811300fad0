// The plain rules of the bank-account form and the cash book, without widgets.
#include "app/bank/BankAccountForm.h"
#include "app/cash/CashExport.h"
#include "app/cash/CashItem.h"
#include "base/DeviceContext.h"
#include "base/LocalTime.h"
#include "base/Uuid.h"
#include "services/cash/CashBookState.h"
#include "services/workbooks/XlsxReader.h"

#include <filesystem>

#include <gtest/gtest.h>

namespace qv {
namespace {

// Holds the widget-free rules of the bank-account form, the cash book's dates and its export to
// fixed values. Amounts enter as typed text and come out as whole paise, so "2.5" is 250, and
// moments are local times in milliseconds. CashBookState is handed its "now" by the caller, so
// these tests need no clock. Rows then travel from database-shaped JSON through CashItem to
// CashExport, and the last two tests write a real workbook to the temporary folder and read it
// back.
TEST(BankAccountFormTest, FieldChecksAndEntryFilters) {
    struct Check {
        QString value;
        QString required;
        QString upi;
    };
    // The two checks treat blanks differently: three spaces count as missing for a required field,
    // yet only truly empty text passes as "no UPI ID". The UPI rule asks for little beyond an "@",
    // since even " @ " passes.
    const std::vector<Check> checks{
        {"", "Required", ""},
        {"   ", "Required", "Invalid UPI ID"},
        {" HDFC ", "", "Invalid UPI ID"},
        {"shop@okbank", "", ""},
        {" @ ", "", ""},
    };
    for (const Check& c : checks) {
        SCOPED_TRACE(c.value.toStdString());
        EXPECT_EQ(BankAccountForm::requiredCheck(c.value), c.required);
        EXPECT_EQ(BankAccountForm::upiCheck(c.value), c.upi);
    }
    // The filter judges text that is still being typed, so an unfinished "2." has to pass or "2.5"
    // could never be entered.
    for (const char* accepted : {"", "0", "2.5", "2.", "1200.75", "007"}) {
        EXPECT_TRUE(BankAccountForm::acceptsOpeningBalance(QString::fromLatin1(accepted))) << accepted;
    }
    // A digit must come before the point, at most two may follow it, and only ASCII digits count.
    // The last sample is in Devanagari digits, which is why this list is read as UTF-8 and the one
    // above as Latin-1.
    for (const char* refused : {"-1", "+1", "1.234", ".5", "1,000", "1e3", " 1", "1.2.3", "१२"}) {
        EXPECT_FALSE(BankAccountForm::acceptsOpeningBalance(QString::fromUtf8(refused))) << refused;
    }
    // Ten characters are too few, while eleven or more ask for a lookup: the length is a lower
    // bound, not an exact match.
    EXPECT_FALSE(BankAccountForm::wantsIfscLookup(QStringLiteral("HDFC000123")));
    EXPECT_TRUE(BankAccountForm::wantsIfscLookup(QStringLiteral("HDFC0001234")));
    EXPECT_TRUE(BankAccountForm::wantsIfscLookup(QStringLiteral("HDFC00012345")));
}

TEST(BankAccountFormTest, IfscRepliesCountOnlyForTheTextStillInTheField) {
    using Kind = IfscReply::Kind;
    // The empty last member is the branch; the first case expects it to be passed on as empty
    // text.
    const IfscReply found{Kind::found, "Demo Bank", ""};
    struct Case {
        const char* name;
        QString fieldNow;
        IfscReply reply;
        bool fills;
        QString message;
    };
    const std::vector<Case> cases{
        {"found fills both, an absent branch empties it", "QVBK0000001", found, true, ""},
        {"unknown code", "QVBK0000001", {Kind::invalidCode}, false, "Invalid IFSC code"},
        {"no answer", "QVBK0000001", {Kind::unreachable}, false, "No internet. Enter Branch manually."},
        {"field moved on: found is dropped", "QVBK00000012", found, false, ""},
        {"field moved on: failure is dropped", "QVBK000000", {Kind::invalidCode}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first argument is the text the request was sent for. Only when the field still holds
        // exactly that text does the reply count; one character more or one fewer drops it without
        // a message.
        const auto outcome = BankAccountForm::outcomeOf(QStringLiteral("QVBK0000001"), c.fieldNow, c.reply);
        EXPECT_EQ(outcome.fillFields, c.fills);
        EXPECT_EQ(outcome.message, c.message);
        if (c.fills) {
            EXPECT_EQ(outcome.bank, "Demo Bank");
            EXPECT_EQ(outcome.branch, "");
        }
    }
}

TEST(BankAccountFormTest, SavedAccountKeepsTypedTextAndTrimsOnlyUpiAndBalance) {
    // Set before building, because the account takes its device id from this shared setting.
    DeviceContext::setDeviceId("DESKTOP-T");
    const BankAccountForm::Fields typed{.displayName = QStringLiteral(" Ravi & Sons "),
                                        .bankName = QStringLiteral("Demo Bank "),
                                        .ifsc = QStringLiteral("qvbk0000001"),
                                        .branch = QString(),
                                        .accountNumber = QStringLiteral("001234"),
                                        .openingBalance = QStringLiteral("2.5"),
                                        .upiId = QStringLiteral("  ravi@okbank ")};
    const BankAccount first = BankAccountForm::build(typed, "c1", true);
    EXPECT_EQ(first.displayName, " Ravi & Sons ");
    EXPECT_EQ(first.bankName, "Demo Bank ");
    EXPECT_EQ(first.ifsc, "qvbk0000001");
    EXPECT_EQ(first.accountNumber, "001234");
    // Rupees become paise: "2.5" is two rupees and fifty paise, hence 250.
    EXPECT_EQ(first.openingBalance, 250);
    EXPECT_EQ(first.upiId, "ravi@okbank");
    // The payee name is trimmed for the link although displayName keeps its spaces. The "&" has to
    // be encoded as %26, or it would end the pn parameter and cut the name to "Ravi".
    EXPECT_EQ(first.upiQr, "upi://pay?pa=ravi@okbank&pn=Ravi%20%26%20Sons&cu=INR");
    EXPECT_EQ(first.isPrimary, 1);
    EXPECT_EQ(first.syncVersion, 1);
    EXPECT_EQ(first.deviceId, "DESKTOP-T");
    EXPECT_EQ(first.companyId, "c1");
    // A UUID in text form has 36 characters: 32 hex digits and four hyphens.
    EXPECT_EQ(first.bankAccountId.size(), 36u);

    BankAccountForm::Fields bare = typed;
    bare.openingBalance.clear();
    bare.upiId.clear();
    const BankAccount second = BankAccountForm::build(bare, "c1", false);
    EXPECT_EQ(second.openingBalance, 0);
    // An empty UPI ID is stored as no value at all, not as empty text, and without an ID no
    // payment link is made.
    EXPECT_FALSE(second.upiId);
    EXPECT_FALSE(second.upiQr);
    EXPECT_EQ(second.isPrimary, 0);
    EXPECT_NE(second.bankAccountId, first.bankAccountId);
    // 250 + 0 + 250: the total simply adds what it is given, so an account listed twice counts
    // twice.
    EXPECT_EQ(BankAccountForm::totalBalance({first, second, first}), 500);
    EXPECT_EQ(BankAccountForm::totalBalance({}), 0);
}

// Runs with TZ=Asia/Kolkata.
TEST(CashBookStateTest, WindowStartsWithTheMonthAndPickersOfferTheirRanges) {
    // The window ends at this very moment, not at the end of the month.
    const std::int64_t now = LocalTime::at(2025, 2, 14, 15, 30);
    CashBookState state("c1", now);
    EXPECT_EQ(state.windowStart(), LocalTime::at(2025, 2, 1));
    EXPECT_EQ(state.windowEnd(), now);
    EXPECT_TRUE(state.cashIn());
    EXPECT_EQ(state.entryDate(), now);

    // Both setters take the bare day and keep no time from "now", unlike setEntryDay in the next
    // test.
    state.setWindowStart(QDate(2024, 12, 5));
    state.setWindowEnd(QDate(2024, 12, 20));
    EXPECT_EQ(state.windowStart(), LocalTime::at(2024, 12, 5));
    EXPECT_EQ(state.windowEnd(), LocalTime::at(2024, 12, 20));
    state.resetDates(now);
    EXPECT_EQ(state.windowStart(), LocalTime::at(2025, 2, 1));

    // The range runs from 1 January three years back to 1 January of next year: 2025 gives 2022 to
    // 2026.
    const auto window = CashBookState::windowPickerRange(now);
    EXPECT_EQ(window.first, QDate(2022, 1, 1));
    EXPECT_EQ(window.last, QDate(2026, 1, 1));
    // An entry may be dated on any day of the current month, later days included: on 14 February
    // the last choice is the 28th.
    const auto entryDays = CashBookState::entryPickerRange(now);
    EXPECT_EQ(entryDays.first, QDate(2025, 2, 1));
    EXPECT_EQ(entryDays.last, QDate(2025, 2, 28));
    // The last minute of December must stay in December; this guards the step from month 12 into a
    // new year.
    EXPECT_EQ(CashBookState::entryPickerRange(LocalTime::at(2024, 12, 31, 23, 59)).last, QDate(2024, 12, 31));
}

TEST(CashBookStateTest, AdjustmentFormChecksOnlyEmptinessAndResets) {
    const std::int64_t now = LocalTime::at(2025, 2, 14, 15, 30);
    CashBookState state("c1", now);
    EXPECT_EQ(CashBookState::amountError(QString()), "Enter amount");
    // Blanks get through here, so the booking itself has to refuse them.
    EXPECT_EQ(CashBookState::amountError(QStringLiteral("  ")), "");
    EXPECT_EQ(CashBookState::amountError(QStringLiteral("2.50")), "");

    state.setCashIn(false);
    state.setEntryDay(QDate(2025, 2, 3));
    // Choosing a day replaces the date alone; the time of day, 15:30, is carried over.
    EXPECT_EQ(state.entryDate(), LocalTime::at(2025, 2, 3, 15, 30));
    const CashAdjustment::Entry entry = state.entry(QStringLiteral("2.50"), QStringLiteral("Petty cash"));
    EXPECT_EQ(entry.companyId, "c1");
    EXPECT_FALSE(entry.cashIn);
    EXPECT_EQ(entry.amountText, "2.50");
    EXPECT_EQ(entry.description, "Petty cash");
    EXPECT_EQ(entry.entryDate, LocalTime::at(2025, 2, 3, 15, 30));

    // The extra second tells a form dated afresh from one that kept its old time.
    state.resetForm(now + 1000);
    EXPECT_TRUE(state.cashIn());
    EXPECT_EQ(state.entryDate(), now + 1000);
}

TEST(CashBookStateTest, LinesReadAsCashInOrOutAndExportAsText) {
    const std::int64_t day = LocalTime::at(2025, 2, 3, 10, 0);
    // One row has money on the debit side, one on the credit side, and one has nulls wherever a
    // column may be empty.
    const std::vector<Json> rows{
        {{"transaction_date", day}, {"debit_paise", 250}, {"credit_paise", 0}, {"lineDescription", "Till"},
         {"transactionDescription", "Voucher"}, {"transaction_type", "JOURNAL"}},
        {{"transaction_date", day}, {"debit_paise", 0}, {"credit_paise", 1999}, {"lineDescription", nullptr},
         {"transactionDescription", "Rent paid"}, {"transaction_type", "EXPENSES"}},
        {{"transaction_date", day}, {"debit_paise", nullptr}, {"credit_paise", nullptr}, {"lineDescription", nullptr},
         {"transactionDescription", nullptr}, {"transaction_type", nullptr}},
    };
    const CashItem in = CashItem::fromRow(rows[0]);
    EXPECT_TRUE(in.cashIn);
    EXPECT_EQ(in.amount, 250);
    EXPECT_EQ(in.description, "Till");
    EXPECT_EQ(in.direction(), "Cash In");
    // With no description on the line, the transaction's own text is used instead.
    const CashItem out = CashItem::fromRow(rows[1]);
    EXPECT_FALSE(out.cashIn);
    // The amount stays positive for cash out and cashIn carries the direction; the export adds the
    // sign, turning 1999 into "-19.99".
    EXPECT_EQ(out.amount, 1999);
    EXPECT_EQ(out.description, "Rent paid");
    EXPECT_EQ(out.direction(), "Cash Out");
    // Null amounts count as zero, and a line without any credit reads as cash in.
    const CashItem nothing = CashItem::fromRow(rows[2]);
    EXPECT_TRUE(nothing.cashIn);
    EXPECT_EQ(nothing.amount, 0);
    EXPECT_EQ(nothing.description, "");

    EXPECT_EQ(CashExport::header(),
              (std::vector<std::string>{"Date", "Type", "Description", "Amount", "Transaction Type"}));
    EXPECT_EQ(CashExport::rows(rows, QStringLiteral("dd/MM/yyyy")),
              (std::vector<std::vector<std::string>>{{"03/02/2025", "Cash In", "Till", "2.50", "JOURNAL"},
                                                     {"03/02/2025", "Cash Out", "Rent paid", "-19.99", "EXPENSES"},
                                                     {"03/02/2025", "Cash In", "", "0.00", ""}}));
    EXPECT_TRUE(CashExport::rows({}, QStringLiteral("yyyy-MM-dd")).empty());
    EXPECT_EQ(CashExport::fileName(1739000000123), "CashTransactions_1739000000123.xlsx");

    // In the workbook the amounts are numbers, so that the sheet adds the window up.
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / ("cash-" + Uuid::randomV4() + ".xlsx")).string();
    CashExport::write(path, rows, QStringLiteral("dd/MM/yyyy"));
    const WorkbookRows written = XlsxReader::readFirstSheetOfFile(path);
    // The header and three lines. It must hold before the rows below are indexed.
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[1], (std::vector<Json>{"03/02/2025", "Cash In", "Till", 2.5, "JOURNAL"}));
    EXPECT_EQ(written[2], (std::vector<Json>{"03/02/2025", "Cash Out", "Rent paid", -19.99, "EXPENSES"}));
    // The zero amount is also a number in the sheet, not the text "0.00" that rows() gives.
    EXPECT_EQ(written[3][3], 0);
    std::filesystem::remove(path);
}

TEST(CashBookStateTest, AnEmptyWindowExportsTheHeaderAlone) {
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / ("cash-" + Uuid::randomV4() + ".xlsx")).string();
    CashExport::write(path, {}, QStringLiteral("yyyy-MM-dd"));
    const WorkbookRows rows = XlsxReader::readFirstSheetOfFile(path);
    // An export without lines still makes a readable workbook instead of failing or writing no
    // file.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<Json>{"Date", "Type", "Description", "Amount", "Transaction Type"}));
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace qv
