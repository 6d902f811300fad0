#include "PdfTestSupport.h"
#include "pdf/receipts/PaymentReceiptPdf.h"

#include "base/LocalTime.h"
#include "services/settings/ConfigService.h"
#include "support/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

TransactionView receiptVoucher(std::string type, std::optional<std::string> party,
                               std::vector<TransactionLineView> legs) {
    TransactionView view;
    view.transactionId = "t1";
    view.voucherNo = "RV/0007";
    view.type = std::move(type);
    view.partyName = std::move(party);
    view.date = LocalTime::at(2026, 3, 14, 15, 30);
    view.lines = std::move(legs);
    return view;
}

std::vector<std::string> receiptLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PaymentReceiptPdfTest, OneRowPerLegUnderTheCompanyAndTheVoucherHeading) {
    QV_REQUIRE_TOOL("pdftotext");
    ensurePdfTestApp();
    const ScopedTimeZone india("Asia/Kolkata");
    Company company;
    company.companyName = "Asha Stores";
    company.gstin = "27ABCDE1234F1Z5";
    company.mobile = "9100000001";
    const auto money = [](std::int64_t paise) { return ConfigService::instance().addCurrency(paise); };

    const struct {
        const char* name;
        TransactionView view;
        std::string account;
        std::vector<std::string> legs;
        std::int64_t total;
    } cases[] = {
        {"receipt from a customer", receiptVoucher("PAYMENT_RECEIVED", "Ravi Traders", {{30000, 0}, {0, 30000}}),
         "Account: Ravi Traders", {money(30000), money(30000)}, 30000},
        {"expense: no party", receiptVoucher("EXPENSES", std::nullopt, {{125050, 0}, {0, 125050}}), "Account:",
         {money(125050), money(125050)}, 125050},
        {"sale: total of the credits", receiptVoucher("SALE", "Ravi Traders", {{118000, 0}, {0, 100000}, {0, 18000}}),
         "Account: Ravi Traders", {money(118000), money(100000), money(18000)}, 118000},
    };
    for (const auto& c : cases) {
        const QByteArray pdf = PaymentReceiptPdf::generate(company, c.view);
        PdfProbe probe(pdf);
        EXPECT_EQ(probe.pageCount(), 1) << c.name;
        const std::string text = probe.text();
        for (const char* line : {"Asha Stores", "GSTIN: 27ABCDE1234F1Z5", "Mobile: 9100000001", "RECEIPT",
                                 "Date: 2026-03-14", "Doc No: RV/0007", "Description", "Authorised Signatory"}) {
            EXPECT_EQ(countOf(text, line), 1) << c.name << ": " << line << "\n" << text;
        }
        EXPECT_NE(text.find(c.account), std::string::npos) << c.name;
        const std::vector<std::string> lines = receiptLines(text);
        std::vector<std::string> legRows;
        std::string totalRow;
        for (const std::string& line : lines) {
            if (line.find(c.view.type) != std::string::npos) legRows.push_back(line);
            if (line.find("Total Amount") != std::string::npos) totalRow = line;
        }
        ASSERT_EQ(legRows.size(), c.legs.size()) << c.name << "\n" << text;
        for (std::size_t i = 0; i < legRows.size(); ++i) {
            EXPECT_NE(legRows[i].find(c.legs[i]), std::string::npos) << c.name << ": leg " << i << " " << legRows[i];
        }
        EXPECT_NE(totalRow.find(money(c.total)), std::string::npos) << c.name << ": " << totalRow;
        EXPECT_TRUE(probe.onlyEmbeddedNotoSans()) << c.name;
        if (c.view.type == "EXPENSES") screenshotFirstPage(pdf, "PaymentReceiptPdf-expense");
    }
}

}  // namespace
}  // namespace qv::test
