/*
 * Builds vouchers by hand, prints each as a payment receipt and checks the one-page result through
 * its extracted text. A table of cases gives the voucher, the account line, the row's wording and
 * the total; one loop renders each case and applies the same checks. No database is involved:
 * company and voucher are filled in memory, and the expected amounts come from ConfigService, so
 * they follow its currency format.
 */
#include "PdfTestSupport.h"
#include "pdf/receipts/PaymentReceiptPdf.h"

#include "base/LocalTime.h"
#include "services/settings/ConfigService.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

// Number and date are the same for each voucher, so the loop can look for fixed header lines; the
// cases differ in type, party, legs, mode and note.
TransactionView receiptVoucher(std::string type, std::optional<std::string> party,
                               std::vector<TransactionLineView> legs, std::optional<std::string> mode = std::nullopt,
                               std::optional<std::string> note = std::nullopt) {
    TransactionView view;
    view.transactionId = "t1";
    view.voucherNo = "RV/0007";
    view.type = std::move(type);
    view.partyName = std::move(party);
    view.date = LocalTime::at(2026, 3, 14, 15, 30);
    view.lines = std::move(legs);
    view.paymentMode = std::move(mode);
    view.description = std::move(note);
    return view;
}

std::vector<std::string> receiptLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PaymentReceiptPdfTest, OneRowForTheVoucherWithItsModeAndNoteUnderTheCompanyAndHeading) {
    QV_REQUIRE_TOOL("pdftotext");
    ensurePdfTestApp();
    // Set before the cases are built, because receiptVoucher makes its date from a local
    // wall-clock time.
    const ScopedTimeZone india("Asia/Kolkata");
    Company company;
    company.companyName = "Asha Stores";
    company.gstin = "27ABCDE1234F1Z0";
    company.mobile = "9100000001";
    const auto money = [](std::int64_t paise) { return ConfigService::instance().addCurrency(paise); };

    // The legs are in paise and balance. In the sale, one leg of 118000 faces 100000 + 18000, so a
    // total taken from a single credit leg would not match.
    const struct {
        const char* name;
        TransactionView view;
        std::string account;
        std::string words;  // the one row's description
        std::int64_t total;
    } cases[] = {
        {"receipt from a customer",
         receiptVoucher("PAYMENT_RECEIVED", "Ravi Traders", {{93800, 0}, {0, 93800}}, "UPI", "March dues"),
         "Account: Ravi Traders", "Payment Received", 93800},
        {"expense: no party",
         receiptVoucher("EXPENSES", std::nullopt, {{125050, 0}, {0, 125050}}, "Cash", "Shop electricity"), "Account:",
         "Expenses", 125050},
        {"sale: total of the credits, no mode or note",
         receiptVoucher("SALE", "Ravi Traders", {{118000, 0}, {0, 100000}, {0, 18000}}), "Account: Ravi Traders", "Sale",
         118000},
    };
    for (const auto& c : cases) {
        const QByteArray pdf = PaymentReceiptPdf::generate(company, c.view);
        PdfProbe probe(pdf);
        EXPECT_EQ(probe.pageCount(), 1) << c.name;
        const std::string text = probe.text();
        for (const char* line : {"Asha Stores", "GSTIN: 27ABCDE1234F1Z0", "Mobile: 9100000001", "RECEIPT",
                                 "Date: 2026-03-14", "Doc No: RV/0007", "Description", "Authorised Signatory"}) {
            EXPECT_EQ(countOf(text, line), 1) << c.name << ": " << line << "\n" << text;
        }
        // Without a party the expected text is the bare label, so that case proves only that the
        // label is printed.
        EXPECT_NE(text.find(c.account), std::string::npos) << c.name;
        // The payment once, under it the total: the amount is written twice, the type code never.
        std::vector<std::string> rows;
        std::string totalRow;
        // The text was extracted with its layout kept, so a table row is one line and its
        // description and amount can be checked together.
        for (const std::string& line : receiptLines(text)) {
            if (line.find(c.words) != std::string::npos) rows.push_back(line);
            if (line.find("Total Amount") != std::string::npos) totalRow = line;
        }
        ASSERT_EQ(rows.size(), 1u) << c.name << "\n" << text;
        EXPECT_NE(rows[0].find(money(c.total)), std::string::npos) << c.name << ": " << rows[0];
        EXPECT_NE(totalRow.find(money(c.total)), std::string::npos) << c.name << ": " << totalRow;
        // Two hits are the row and the total. Printing both legs of the first voucher, 93800 each,
        // would give a third.
        EXPECT_EQ(countOf(text, money(c.total)), 2) << c.name << "\n" << text;
        // The search minds case: SALE must be absent although Sale is the row's wording.
        if (c.view.type != c.words) {
            EXPECT_EQ(countOf(text, c.view.type), 0) << c.name << "\n" << text;
        }
        // With no mode the needle shrinks to the bare label and the expected count is 0, so an
        // empty label must not be printed either. The note below works the same way.
        EXPECT_EQ(countOf(text, "Payment Mode: " + c.view.paymentMode.value_or("")), c.view.paymentMode ? 1 : 0)
            << c.name << "\n" << text;
        EXPECT_EQ(countOf(text, "Note: " + c.view.description.value_or("")), c.view.description ? 1 : 0)
            << c.name << "\n" << text;
        EXPECT_TRUE(probe.onlyEmbeddedNotoSans()) << c.name;
        if (c.view.type == "EXPENSES") screenshotFirstPage(pdf, "PaymentReceiptPdf-expense");
        if (c.view.type == "PAYMENT_RECEIVED") screenshotFirstPage(pdf, "PaymentReceiptPdf-receipt");
    }
}

}  // namespace
}  // namespace qv::test
