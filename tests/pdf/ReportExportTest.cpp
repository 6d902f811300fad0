// The report screens' exports, read back by other programs: openpyxl for the workbooks and
// pdftotext for the PDFs.
#include "PdfTestSupport.h"
#include "base/AppError.h"
#include "base/LocalTime.h"
#include "pdf/reports/ReportExport.h"
#include "services/reports/ReportCatalog.h"
#include "services/returns/PythonReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

ReportDefinition specOf(const char* key) {
    std::optional<ReportDefinition> spec = ReportCatalog::spec(key);
    EXPECT_TRUE(spec.has_value()) << key;
    return spec.value_or(ReportDefinition{});
}

ReportInputs asOn(int year, int month, int day) {
    ReportInputs inputs;
    inputs.asOn = LocalTime::at(year, month, day);
    return inputs;
}

// The first sheet's title and rows as openpyxl reads them.
Json readBook(const QString& path) {
    return PythonReader::run("import json, sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                             "print(json.dumps({'title': sheet.title,"
                             " 'rows': [list(r) for r in sheet.iter_rows(values_only=True)]}))",
                             {path});
}

QByteArray readPdf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

class ReportExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ensurePdfTestApp();
        QV_REQUIRE_READER(PythonReader::has("openpyxl"), "openpyxl");
        QV_REQUIRE_TOOL("pdftotext");
    }

    Json workbook(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                  const Json& summary = {}) {
        return readBook(ReportExport::write(spec, inputs, rows, summary, false, dir_.path()));
    }
    QByteArray pdf(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                   const Json& summary = {}) {
        return readPdf(ReportExport::write(spec, inputs, rows, summary, true, dir_.path()));
    }

    QTemporaryDir dir_;
};

std::vector<Json> registerRows() {
    return {
        {{"docDate", LocalTime::at(2025, 6, 2, 11)}, {"docNumber", "INV/1"}, {"docType", "SALE"},
         {"customerName", "Asha Traders"}, {"grossAmount", 100000}, {"discountAmount", 0}, {"taxableAmount", 100000},
         {"cgst", 9000}, {"sgst", 9000}, {"igst", 0}, {"roundOff", nullptr}, {"totalAmount", 118000}},
        {{"docDate", LocalTime::at(2025, 6, 3)}, {"docNumber", "CN/1"}, {"docType", "CREDIT_NOTE"},
         {"customerName", nullptr}, {"grossAmount", -84746}, {"discountAmount", 0}, {"taxableAmount", -84746},
         {"cgst", -7627}, {"sgst", -7627}, {"igst", 0}, {"roundOff", 0}, {"totalAmount", -100000}},
    };
}

TEST_F(ReportExportTest, ARegisterWorkbookHoldsEveryRowAndTotalsOverTheRowsWritten) {
    ReportInputs inputs;
    inputs.periodName = "This Month";
    inputs.from = LocalTime::at(2025, 6, 1);
    inputs.to = LocalTime::at(2025, 6, 30);
    const QString path = ReportExport::write(specOf("sales"), inputs, registerRows(), {}, false, dir_.path());
    EXPECT_TRUE(path.endsWith("/Sales_Register_This_Month_20250601-20250630.xlsx")) << path.toStdString();
    const Json book = readBook(path);
    EXPECT_EQ(book["title"], "Sales Report");
    const Json& rows = book["rows"];
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][3], "Customer");
    EXPECT_EQ(rows[0][10], "Round Off");
    // Amounts are number cells a spreadsheet adds up.
    EXPECT_EQ(rows[1], Json::parse(R"(["INV/1", "2025-06-02", "SALE", "Asha Traders", 1000, 0, 1000,
                                      90, 90, 0, 0, 1180])"));
    EXPECT_EQ(rows[2][3], nullptr);  // no party: an empty cell
    EXPECT_EQ(rows[2][11], -1000);
    EXPECT_EQ(rows[3], Json::parse(R"(["Total", null, null, null, 152.54, 0, 152.54, 13.73, 13.73,
                                      0, 0, 180])"));

    const Json purchase = workbook(specOf("purchase"), inputs, registerRows());
    EXPECT_EQ(purchase["title"], "Purchase Report");
    EXPECT_EQ(purchase["rows"][0][3], "Supplier");
    EXPECT_EQ(purchase["rows"][0][10], "RoundOff");
}

TEST_F(ReportExportTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    const QString missing = dir_.filePath("missing");
    for (bool asPdf : {false, true}) {
        EXPECT_THROW(ReportExport::write(specOf("purchase"), ReportInputs{}, registerRows(), {}, asPdf, missing),
                     AppError);
    }
    EXPECT_FALSE(QDir(missing).exists());
}

// A register long enough to run over several pages.
std::vector<Json> purchaseRows(int count) {
    std::vector<Json> rows;
    for (int i = 0; i < count; ++i) {
        const bool note = i % 10 == 9;
        const std::int64_t sign = note ? -1 : 1;
        rows.push_back({{"docDate", LocalTime::at(2025, 6, 1 + i % 28, 10)},
                        {"docNumber", (note ? "DN/" : "BILL/") + std::to_string(i)},
                        {"docType", note ? "DEBIT_NOTE" : "PURCHASE"},
                        {"supplierName", "Supplier " + std::to_string(i % 7)},
                        {"grossAmount", sign * 10000},
                        {"discountAmount", 0},
                        {"taxableAmount", sign * 10000},
                        {"cgst", sign * 900},
                        {"sgst", sign * 900},
                        {"igst", 0},
                        {"roundOff", nullptr},
                        {"totalAmount", sign * 11800}});
    }
    return rows;
}

TEST_F(ReportExportTest, ARegisterPdfWritesEveryRowOnA4PagesWithTotalsOverThoseRows) {
    ReportInputs inputs;
    inputs.periodName = "This Month";
    inputs.from = LocalTime::at(2025, 6, 1);
    inputs.to = LocalTime::at(2025, 6, 30);
    const QByteArray file = pdf(specOf("purchase"), inputs, purchaseRows(120));
    screenshotFirstPage(file, "purchase_register_pdf");
    PdfProbe probe(file);
    const std::string text = probe.text();
    EXPECT_NE(text.find("Purchase Register"), std::string::npos);
    // pdftotext folds the two blanks before the dates into one.
    EXPECT_NE(probe.readingText().find("Period: This Month (2025-06-01 - 2025-06-30)"), std::string::npos);
    EXPECT_GT(probe.pageCount(), 1);
    // The heading row comes again on every page; every document is there once.
    EXPECT_EQ(countOf(text, "Supplier"), 120 + probe.pageCount());
    EXPECT_EQ(countOf(text, "DN/"), 12);
    EXPECT_EQ(countOf(text, "-118.00"), 12);
    // 108 bills less 12 notes of 118.00 each.
    EXPECT_NE(text.find("Total"), std::string::npos);
    EXPECT_NE(text.find("11328.00"), std::string::npos);
    EXPECT_NE(text.find("9600.00"), std::string::npos);
}

// The statement's rows as the balance sheet computes them: each section's heading with its
// total, then its accounts (a profit line among the equity accounts).
std::vector<Json> balanceSheetRows() {
    return {{{"name", "Assets"}, {"amount", 150000}, {"section", true}},
            {{"name", "    Cash"}, {"amount", 100000}},
            {{"name", "    Bank"}, {"amount", 50000}},
            {{"name", "Liabilities"}, {"amount", 40000}, {"section", true}},
            {{"name", "    GST Payable"}, {"amount", 40000}},
            {{"name", "Equity"}, {"amount", 110000}, {"section", true}},
            {{"name", "    Capital"}, {"amount", 100000}},
            {{"name", "    Profit for the year"}, {"amount", 10000}}};
}

TEST_F(ReportExportTest, TheBalanceSheetExportsItsSectionsTotalsAndWhetherItBalances) {
    struct Case {
        bool balanced;
        const char* sheetVerdict;
        const char* pdfVerdict;
    };
    for (const Case& c : {Case{true, "Yes", "Balanced"}, Case{false, "No", "Mismatch"}}) {
        SCOPED_TRACE(c.sheetVerdict);
        const Json summary = {{"balanced", c.balanced}, {"difference", 2500}};
        const Json book = workbook(specOf("balanceSheet"), asOn(2026, 3, 31), balanceSheetRows(), summary);
        EXPECT_EQ(book["title"], "Balance Sheet");
        const Json expected = {{"Section", "Account", "Balance"},
                               {"Assets", nullptr, nullptr},
                               {nullptr, "Cash", "1000.00"},
                               {nullptr, "Bank", "500.00"},
                               {"Liabilities", nullptr, nullptr},
                               {nullptr, "GST Payable", "400.00"},
                               {"Equity", nullptr, nullptr},
                               {nullptr, "Capital", "1000.00"},
                               {nullptr, "Profit for the year", "100.00"},
                               {nullptr, nullptr, nullptr},
                               {"Total Assets", nullptr, "1500.00"},
                               {"Total Liabilities", nullptr, "400.00"},
                               {"Total Equity", nullptr, "1100.00"},
                               {"Balanced", nullptr, c.sheetVerdict}};
        EXPECT_EQ(book["rows"], expected);

        const QByteArray file = pdf(specOf("balanceSheet"), asOn(2026, 3, 31), balanceSheetRows(), summary);
        screenshotFirstPage(file, std::string("balance_sheet_pdf_") + c.sheetVerdict);
        const std::string text = PdfProbe(file).readingText();
        for (const char* line : {"Balance Sheet", "As on: 2026-03-31", "Profit for the year", "Total Assets: ₹1,500.00",
                                 "Total Liabilities: ₹400.00", "Total Equity: ₹1,100.00", c.pdfVerdict}) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        EXPECT_EQ(text.find(c.balanced ? "Mismatch" : "Balanced "), std::string::npos) << text;
        EXPECT_EQ(text.find("Unclosed"), std::string::npos) << "the PDF has no unclosed profit line";
    }
}

TEST_F(ReportExportTest, TheTrialBalancePdfEndsWithItsTotalsAndWhetherTheyMatch) {
    struct Case {
        std::int64_t credit;
        const char* verdict;
    };
    for (const Case& c : {Case{100000, "Trial Balance Matched"}, Case{123456, "Difference: ₹-234.56"}}) {
        SCOPED_TRACE(c.verdict);
        const std::vector<Json> rows = {
            {{"accountType", "Asset"}, {"accountName", "Cash"}, {"debit_paise", 100000}, {"credit_paise", std::int64_t{0}},
             {"net_paise", 100000}},
            {{"accountType", "Income"}, {"accountName", "Sales"}, {"debit_paise", std::int64_t{0}}, {"credit_paise", c.credit},
             {"net_paise", -c.credit}}};
        const QByteArray file = pdf(specOf("trialBalance"), asOn(2026, 3, 31), rows);
        screenshotFirstPage(file, c.credit == 100000 ? "trial_balance_pdf" : "trial_balance_pdf_difference");
        const std::string text = PdfProbe(file).readingText();
        const std::string credit = c.credit == 100000 ? "₹1,000.00" : "₹1,234.56";
        for (const std::string& line :
             {std::string("Trial Balance"), std::string("Total Debit: ₹1,000.00"), "Total Credit: " + credit,
              std::string(c.verdict)}) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
    }
}

TEST_F(ReportExportTest, OutstandingPdfsAreTitledAsOutstanding) {
    const std::vector<Json> rows = {
        {{"party_name", "Asha Traders"}, {"party_mobile", "9876543210"}, {"party_gstin", ""}, {"amount", 250000}}};
    for (const auto& [key, title] : {std::pair("receivable", "Outstanding Receivables"),
                                     std::pair("payable", "Outstanding Payables")}) {
        const std::string text = PdfProbe(pdf(specOf(key), asOn(2026, 3, 31), rows)).readingText();
        EXPECT_EQ(text.rfind(title, 0), 0u) << text;
    }
}

TEST_F(ReportExportTest, APartyLedgerNamesItsPartyAndEndsWithTheClosingBalance) {
    ReportInputs inputs;
    inputs.partyName = "Asha Traders";
    inputs.partyMobile = "9876543210";
    inputs.partyGstin = "27AAPFU0939F1ZV";
    const std::vector<Json> rows = {
        {{"transactionDate", LocalTime::at(2025, 6, 2)}, {"docNo", "INV/1"}, {"type", "SALE"}, {"description", "Sale"},
         {"total_debit", 118000}, {"total_credit", 0}, {"running_balance", 118000}},
        {{"transactionDate", LocalTime::at(2025, 6, 9)}, {"docNo", "RCT/1"}, {"type", "RECEIPT"},
         {"description", "Receipt"}, {"total_debit", 0}, {"total_credit", 18000}, {"running_balance", 100000}}};
    const Json book = workbook(specOf("customerLedger"), inputs, rows);
    EXPECT_EQ(book["title"], "Ledger");
    EXPECT_EQ(book["rows"][0], Json::parse(R"(["Date", "Voucher No", "Type", "Description", "Debit", "Credit",
                                              "Balance"])"));
    EXPECT_EQ(book["rows"][2][6], 1000);

    const QByteArray file = pdf(specOf("customerLedger"), inputs, rows);
    screenshotFirstPage(file, "customer_ledger_pdf");
    const std::string text = PdfProbe(file).readingText();
    for (const char* line : {"Ledger Account", "Account: Asha Traders", "Mobile: 9876543210",
                             "GSTIN: 27AAPFU0939F1ZV", "Closing Balance: ₹1,000.00"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

}  // namespace
}  // namespace qv::test
