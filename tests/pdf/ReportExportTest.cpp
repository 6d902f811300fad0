// The report screens' exports, read back by other programs: openpyxl for the workbooks and
// pdftotext for the PDFs.
#include "PdfTestSupport.h"
#include "base/AppError.h"
#include "base/LocalTime.h"
#include "pdf/reports/ReportExport.h"
#include "services/reports/ReportCatalog.h"
#include "services/returns/PythonReader.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// An unknown key fails the test with its name and hands back an empty definition, so the caller
// goes on without reading an empty optional.
ReportDefinition specOf(const char* key) {
    std::optional<ReportDefinition> spec = ReportCatalog::spec(key);
    EXPECT_TRUE(spec.has_value()) << key;
    return spec.value_or(ReportDefinition{});
}

// For reports that show the state on one day; the period and party fields keep their defaults.
ReportInputs asOn(int year, int month, int day) {
    ReportInputs inputs;
    inputs.asOn = LocalTime::at(year, month, day);
    return inputs;
}

// The first sheet's title and rows as openpyxl reads them.
Json readBook(const QString& path) {
    // The rows come back as JSON, so the kind of each cell survives: a number stays a number, text
    // stays a string and an empty cell is null. Comparing them therefore checks how a value was
    // stored as well as what it says.
    return PythonReader::run("import json, sys, openpyxl\n"
                             "sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                             "print(json.dumps({'title': sheet.title,"
                             " 'rows': [list(r) for r in sheet.iter_rows(values_only=True)]}))",
                             {path});
}

// A file that cannot be opened is reported with its path, and the caller then gets no bytes.
QByteArray readPdf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Writes exports into a folder of its own and reads them back. The framework builds a new fixture
// for each test, so files of one test cannot be mistaken for those of another, and the folder goes
// away with the fixture.
class ReportExportTest : public ::testing::Test {
protected:
    // Both readers are asked for here, so the single tests need not do it; a new test that uses
    // another tool has to ask for that one itself.
    void SetUp() override {
        ensurePdfTestApp();
        QV_REQUIRE_READER(PythonReader::has("openpyxl"), "openpyxl");
        QV_REQUIRE_TOOL("pdftotext");
    }

    Json workbook(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                  const Json& summary = {}) {
        // The flag before the folder picks the format: false writes a workbook, true a PDF. The
        // path that write returns is read at once, so callers see only the content.
        return readBook(ReportExport::write(spec, inputs, rows, summary, false, dir_.path()));
    }
    // Same route as workbook, but returns the raw bytes, which can go both to a PdfProbe and to
    // screenshotFirstPage.
    QByteArray pdf(const ReportDefinition& spec, const ReportInputs& inputs, const std::vector<Json>& rows,
                   const Json& summary = {}) {
        return readPdf(ReportExport::write(spec, inputs, rows, summary, true, dir_.path()));
    }

    QTemporaryDir dir_;
};

// A sale and a credit note, both adding up: 100000 + 9000 + 9000 = 118000, and −84746 − 7627 −
// 7627 = −100000. The missing customer and the two forms of no round-off, null and 0, are there
// for the blank and zero cells. There is no supplier name, so the purchase case expects that
// column to be empty.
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

// Both days fall in June 2025, so they must lie between 1 and 30. The name and both dates show up
// in the file name and in the PDF's period line.
ReportInputs periodOf(const char* name, int fromDay, int toDay) {
    ReportInputs inputs;
    inputs.periodName = name;
    inputs.from = LocalTime::at(2025, 6, fromDay);
    inputs.to = LocalTime::at(2025, 6, toDay);
    return inputs;
}

// Ledger inputs carry a party instead of dates; the name also becomes part of the file name, blank
// included.
ReportInputs ledgerParty() {
    ReportInputs inputs;
    inputs.partyName = "Asha Traders";
    inputs.partyMobile = "9876543210";
    inputs.partyGstin = "27AAPFU0939F1ZV";
    return inputs;
}

// Quantities are given as text and must arrive in the sheet as numbers. The first item adds up: 10
// − 1 + 5.5 − 2 = 12.5 in stock, and 12.5 × 4500 = 56250 paise. The adjustment of −1 counts in the
// closing figure but has no column in either export. The second item tests zeros and missing
// texts.
std::vector<Json> stockRows() {
    return {{{"item_id", "i1"}, {"itemName", "Basmati Rice"}, {"hsn", "1006"}, {"unit", "KG"}, {"category", "Grain"},
             {"openingQty", "10"}, {"adjQty", "-1"}, {"purchasedQty", "5.5"}, {"soldQty", "2"}, {"closingQty", "12.5"},
             {"rate", 4500}, {"stockValue", 56250}},
            {{"item_id", "i2"}, {"itemName", "Salt"}, {"hsn", nullptr}, {"unit", "PCS"}, {"category", nullptr},
             {"openingQty", "0"}, {"adjQty", "0"}, {"purchasedQty", "0"}, {"soldQty", "0"}, {"closingQty", "0"},
             {"rate", 0}, {"stockValue", 0}}};
}

// The two sides differ on purpose: 100000 − 123456 = −23456 paise, the −234.56 expected in the
// totals row and in the PDF's difference line.
std::vector<Json> trialRows() {
    return {{{"accountType", "Asset"}, {"accountName", "Cash"}, {"debit_paise", 100000}, {"credit_paise", 0},
             {"net_paise", 100000}},
            {{"accountType", "Income"}, {"accountName", "Sales"}, {"debit_paise", 0}, {"credit_paise", 123456},
             {"net_paise", -123456}}};
}

// The sign is 1 for receivables and −1 for payables, so one list serves both and sums to 300000 or
// −300000 paise. The empty GSTIN of the first party must turn into an empty cell, not an empty
// text.
std::vector<Json> outstandingRows(std::int64_t sign) {
    return {{{"party_name", "Asha Traders"}, {"party_mobile", "9876543210"}, {"party_gstin", ""}, {"amount", sign * 250000}},
            {{"party_name", "Bharat Stores"}, {"party_mobile", "9123456780"}, {"party_gstin", "27AAPFU0939F1ZV"},
             {"amount", sign * 50000}}};
}

// The balances are supplied with the rows: 118000, then 118000 − 18000 = 100000. The closing line
// expected in the PDF, ₹1,000.00, equals the last of them.
std::vector<Json> ledgerRows() {
    return {{{"transactionDate", LocalTime::at(2025, 6, 2)}, {"docNo", "INV/1"}, {"type", "SALE"}, {"description", "Sale"},
             {"total_debit", 118000}, {"total_credit", 0}, {"running_balance", 118000}},
            {{"transactionDate", LocalTime::at(2025, 6, 9)}, {"docNo", "RCT/1"}, {"type", "RECEIPT"},
             {"description", "Receipt"}, {"total_debit", 0}, {"total_credit", 18000}, {"running_balance", 100000}}};
}

// Each report's export in both formats, read back: the file's name, the sheet, its header, a row
// with its cell kinds (quantities alone are numbers), what follows the rows (a totals row only
// where the report has one, summed over the rows written), and the PDF's heading, header, a row
// and closing lines.
TEST_F(ReportExportTest, EachReportExportsItsOwnFileSheetColumnsRowsAndClosing) {
    struct Case {
        // Looked up in the report catalogue through specOf and also used to label failures.
        const char* key;
        ReportInputs inputs;
        std::vector<Json> rows;
        // Kept apart from the PDF's name because the two can differ in more than the ending:
        // Receivables20260331.xlsx goes with Receivables_20260331.pdf.
        const char* workbookFile;
        const char* pdfFile;
        const char* sheet;
        Json sheetRows;                        // every row of the sheet
        std::vector<std::string> pdfHas;  // the heading first
        // Texts that must be absent: mostly column titles that only the workbook uses, such as Net
        // Balance where the PDF says Net, or a totals line the report does not have. In the
        // registers 152.54 is the sum of the taxable amounts, 1000.00 − 847.46, so finding it
        // would mean that totals were printed.
        std::vector<std::string> pdfHasNot;
    };
    // In the expected sheets money is text with two decimals and no currency sign, while stock
    // quantities are plain numbers. Where a report has a totals row, a row of nulls stands before
    // it. The party totals are the exception in form: they sit in the second column, with sign and
    // grouping. A round-off of null is written as 0 and a stored zero as 0.00, so the two register
    // rows differ in that cell.
    const std::vector<Case> cases = {
        {"stock", asOn(2026, 3, 31), stockRows(), "Stock_Report_20260331.xlsx", "Stock_Report_20260331.pdf",
         "Stock Report",
         Json::parse(R"([["Item", "HSN", "Unit", "Category", "Opening Qty", "Inward Qty", "Outward Qty", "Closing Qty",
                          "Rate", "Stock Value"],
                         ["Basmati Rice", "1006", "KG", "Grain", 10, 5.5, 2, 12.5, "45.00", "562.50"],
                         ["Salt", null, "PCS", null, 0, 0, 0, 0, "0.00", "0.00"]])"),
         {"Stock Report", "Opening", "Inward", "Outward", "Closing", "Value", "12.5", "₹45.00", "₹562.50"},
         {"Adjustment", "Total", "Opening Qty", "Stock Value"}},
        {"trialBalance", asOn(2026, 3, 31), trialRows(), "Trial_Balance_20260331.xlsx", "Trial_Balance_20260331.pdf",
         "Trial Balance",
         Json::parse(R"([["Account Type", "Account Name", "Debit", "Credit", "Net Balance"],
                         ["Asset", "Cash", "1000.00", "0.00", "1000.00"],
                         ["Income", "Sales", "0.00", "1234.56", "-1234.56"],
                         [null, null, null, null, null],
                         ["Total", null, "1000.00", "1234.56", "-234.56"]])"),
         {"Trial Balance Report", "As on: 2026-03-31", "Net", "1234.56", "Total Debit: ₹1,000.00",
          "Total Credit: ₹1,234.56", "Difference: ₹-234.56"},
         {"Net Balance"}},
        {"receivable", asOn(2026, 3, 31), outstandingRows(1), "Receivables20260331.xlsx", "Receivables_20260331.pdf",
         "Receivables",
         Json::parse(R"([["Party Name", "Mobile", "GSTIN", "Outstanding Amount"],
                         ["Asha Traders", "9876543210", null, "2500.00"],
                         ["Bharat Stores", "9123456780", "27AAPFU0939F1ZV", "500.00"],
                         [null, null, null, null],
                         ["Total", "₹3,000.00", null, null]])"),
         {"Outstanding Receivables", "As on: 2026-03-31", "Outstanding Amount", "2500.00", "Total: ₹3,000.00"},
         {}},
        {"payable", asOn(2026, 3, 31), outstandingRows(-1), "Payables20260331.xlsx", "Payables_20260331.pdf",
         "Payables",
         Json::parse(R"([["Party Name", "Mobile", "GSTIN", "Outstanding"],
                         ["Asha Traders", "9876543210", null, "-2500.00"],
                         ["Bharat Stores", "9123456780", "27AAPFU0939F1ZV", "-500.00"],
                         [null, null, null, null],
                         ["Total", "₹-3,000.00", null, null]])"),
         {"Outstanding Payables", "As on: 2026-03-31", "Outstanding", "-2500.00", "Total: ₹-3,000.00"},
         {"Outstanding Amount"}},
        {"customerLedger", ledgerParty(), ledgerRows(), "Customer_Ledger_Asha Traders.xlsx",
         "Customer_Ledger_Asha Traders.pdf", "Ledger",
         Json::parse(R"([["Date", "Voucher No", "Type", "Description", "Debit", "Credit", "Balance"],
                         ["2025-06-02", "INV/1", "SALE", "Sale", "1180.00", "0.00", "1180.00"],
                         ["2025-06-09", "RCT/1", "RECEIPT", "Receipt", "0.00", "180.00", "1000.00"]])"),
         {"Ledger Account", "Account: Asha Traders", "Mobile: 9876543210", "GSTIN: 27AAPFU0939F1ZV", "Voucher No",
          "RCT/1", "Closing Balance: ₹1,000.00"},
         {"Total"}},
        {"sales", periodOf("This Month", 1, 30), registerRows(), "Sales_Register_This_Month_20250601-20250630.xlsx",
         "Sales_Register_This_Month_20250601-20250630.pdf", "Sales Report",
         Json::parse(R"([["Doc Number", "Doc Date", "Doc type", "Customer", "Gross Amount", "Discount",
                          "Taxable Amount", "CGST", "SGST", "IGST", "Round Off", "Total Amount"],
                         ["INV/1", "2025-06-02", "SALE", "Asha Traders", "1000.00", "0.00", "1000.00", "90.00",
                          "90.00", "0.00", "0", "1180.00"],
                         ["CN/1", "2025-06-03", "CREDIT_NOTE", null, "-847.46", "0.00", "-847.46", "-76.27",
                          "-76.27", "0.00", "0.00", "-1000.00"]])"),
         {"Sales Register", "Period: This Month (2025-06-01 - 2025-06-30)", "Customer", "Round Off", "-847.46"},
         {"152.54"}},
        {"purchase", periodOf("Today", 2, 2), registerRows(), "Purchase_Register_Today_20250602-20250602.xlsx",
         "Purchase_Register_Today_20250602-20250602.pdf", "Purchase Report",
         Json::parse(R"([["Doc Number", "Doc Date", "Doc type", "Supplier", "Gross Amount", "Discount",
                          "Taxable Amount", "CGST", "SGST", "IGST", "RoundOff", "Total Amount"],
                         ["INV/1", "2025-06-02", "SALE", null, "1000.00", "0.00", "1000.00", "90.00",
                          "90.00", "0.00", "0", "1180.00"],
                         ["CN/1", "2025-06-03", "CREDIT_NOTE", null, "-847.46", "0.00", "-847.46", "-76.27",
                          "-76.27", "0.00", "0.00", "-1000.00"]])"),
         {"Purchase Register", "Period: Today (2025-06-02 - 2025-06-02)", "Supplier", "Round Off"},
         {"RoundOff", "152.54"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const ReportDefinition spec = specOf(c.key);
        // Both formats get the same definition, inputs and rows and go to the same folder; only
        // the flag differs, so a difference between the files comes from the exporter. The empty
        // summary means that any totals are worked out from the rows.
        const QString book = ReportExport::write(spec, c.inputs, c.rows, {}, false, dir_.path());
        EXPECT_EQ(QFileInfo(book).fileName().toStdString(), c.workbookFile);
        const Json read = readBook(book);
        EXPECT_EQ(read["title"], c.sheet);
        // The whole sheet is compared at once, so a surplus row, a moved column or a number stored
        // as text fails as well.
        EXPECT_EQ(read["rows"], c.sheetRows);

        const QString document = ReportExport::write(spec, c.inputs, c.rows, {}, true, dir_.path());
        EXPECT_EQ(QFileInfo(document).fileName().toStdString(), c.pdfFile);
        // Reading order keeps a wrapped title or cell in one block, which the layout mode would
        // spread over several lines.
        const std::string text = PdfProbe(readPdf(document)).readingText();
        // Searching backwards from position 0 can match only at the very start, so this is a
        // starts-with test.
        EXPECT_EQ(text.rfind(c.pdfHas.front(), 0), 0u) << "the heading comes first\n" << text;
        for (const std::string& line : c.pdfHas) EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        for (const std::string& line : c.pdfHasNot) EXPECT_EQ(text.find(line), std::string::npos) << line << "\n" << text;
    }
}

TEST_F(ReportExportTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesNoFile) {
    // A path inside the temporary folder that is not created. The export has to fail on it and
    // must not make the folder in order to succeed, which the last check confirms.
    const QString missing = dir_.filePath("missing");
    // Workbook and PDF must both report the failure as an AppError, whatever their own writers do
    // underneath.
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
        // One row in ten is a debit note, the one whose index ends in 9. Its amounts are negated
        // through sign, so bills and notes share the same figures.
        const bool note = i % 10 == 9;
        const std::int64_t sign = note ? -1 : 1;
        // Days run from 1 to 28 and start again, which keeps them valid and inside the period of
        // the test below. The amounts add up within a row: 10000 + 900 + 900 = 11800 paise,
        // printed as 118.00.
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

// Takes the register through the report catalogue and a file on disk, so it covers the route from
// definition to saved PDF as well as the page flow.
TEST_F(ReportExportTest, ARegisterPdfWritesEveryRowOnA4Pages) {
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
    // Needed for the count that follows: on a single page it could not show that the heading row
    // is repeated.
    EXPECT_GT(probe.pageCount(), 1);
    // The heading row comes again on every page; every document is there once.
    EXPECT_EQ(countOf(text, "Supplier"), 120 + probe.pageCount());
    // Indexes 9 to 119 in steps of ten give 12 notes. The negative total below is found as often
    // because only a note's total column holds it; its other amounts are −100.00 and −9.00.
    EXPECT_EQ(countOf(text, "DN/"), 12);
    EXPECT_EQ(countOf(text, "-118.00"), 12);
}

// The statement's rows as the balance sheet computes them: each section's heading with its
// total, then its accounts (a profit line among the equity accounts).
std::vector<Json> balanceSheetRows() {
    // The display name is indented by four blanks while the plain one is kept beside it; the sheet
    // is expected to show the name without the indent.
    const auto account = [](const char* name, std::int64_t amount) {
        return Json{{"name", std::string("    ") + name}, {"account", name}, {"amount", amount}};
    };
    // The figures balance: assets are 100000 + 50000 = 150000, and liabilities of 40000 plus
    // equity of 100000 + 10000 come to the same. A change to one account needs its section total
    // changed too, since both are given and not derived here.
    return {{{"name", "Assets"}, {"amount", 150000}, {"section", true}},
            account("Cash", 100000),
            account("Bank", 50000),
            {{"name", "Liabilities"}, {"amount", 40000}, {"section", true}},
            account("GST Payable", 40000),
            {{"name", "Equity"}, {"amount", 110000}, {"section", true}},
            account("Capital", 100000),
            account("Profit for the year", 10000)};
}

TEST_F(ReportExportTest, TheBalanceSheetExportsItsSectionsTotalsAndWhetherItBalances) {
    struct Case {
        bool balanced;
        const char* sheetVerdict;
        const char* pdfVerdict;
    };
    for (const Case& c : {Case{true, "Yes", "Balanced"}, Case{false, "No", "Mismatch"}}) {
        SCOPED_TRACE(c.sheetVerdict);
        // The verdict has to come from this flag and not from the rows: the rows balance in both
        // rounds, yet the second must read No in the sheet and Mismatch in the PDF.
        const Json summary = {{"balanced", c.balanced}, {"difference", 2500}};
        const Json book = workbook(specOf("balanceSheet"), asOn(2026, 3, 31), balanceSheetRows(), summary);
        EXPECT_EQ(book["title"], "Balance Sheet");
        // A section row shows only its name; its amount appears after the blank row, as in 150000
        // paise becoming Total Assets 1500.00. Accounts stand one column to the right of their
        // section.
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
        // The verdict is part of the name, so the pictures of both rounds are kept.
        screenshotFirstPage(file, std::string("balance_sheet_pdf_") + c.sheetVerdict);
        const std::string text = PdfProbe(file).readingText();
        for (const char* line : {"Balance Sheet", "As on: 2026-03-31", "Profit for the year", "Total Assets: ₹1,500.00",
                                 "Total Liabilities: ₹400.00", "Total Equity: ₹1,100.00", c.pdfVerdict}) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
        // Each section is a table of its own, its balances with the currency.
        EXPECT_EQ(countOf(text, "Account"), 3) << text;
        // Cash and Capital both hold this amount. The sheet writes it as 1000.00, so the sign and
        // the grouping belong to the PDF alone.
        EXPECT_NE(text.find("₹1,000.00"), std::string::npos) << text;
        EXPECT_EQ(text.find(c.balanced ? "Mismatch" : "Balanced "), std::string::npos) << text;
        EXPECT_EQ(text.find("Unclosed"), std::string::npos) << "the PDF has no unclosed profit line";
    }
}

TEST_F(ReportExportTest, TheTrialBalancePdfEndsWithItsTotalsAndWhetherTheyMatch) {
    struct Case {
        std::int64_t credit;
        const char* verdict;
    };
    // Against a debit of 100000, an equal credit must give the matched line. A credit of 123456
    // leaves 100000 − 123456 = −23456 paise, written with the minus after the currency sign.
    for (const Case& c : {Case{100000, "Trial Balance Matched"}, Case{123456, "Difference: ₹-234.56"}}) {
        SCOPED_TRACE(c.verdict);
        const std::vector<Json> rows = {
            {{"accountType", "Asset"}, {"accountName", "Cash"}, {"debit_paise", 100000}, {"credit_paise", std::int64_t{0}},
             {"net_paise", 100000}},
            {{"accountType", "Income"}, {"accountName", "Sales"}, {"debit_paise", std::int64_t{0}}, {"credit_paise", c.credit},
             {"net_paise", -c.credit}}};
        // No summary is passed, so totals and verdict have to be worked out from the two rows.
        const QByteArray file = pdf(specOf("trialBalance"), asOn(2026, 3, 31), rows);
        screenshotFirstPage(file, c.credit == 100000 ? "trial_balance_pdf" : "trial_balance_pdf_difference");
        const std::string text = PdfProbe(file).readingText();
        // Written out by hand instead of being formatted by the application, so a change in its
        // grouping or currency sign shows up here.
        const std::string credit = c.credit == 100000 ? "₹1,000.00" : "₹1,234.56";
        // A braced list in a loop needs elements of one type, so the literals are wrapped to match
        // the joined string.
        for (const std::string& line :
             {std::string("Trial Balance"), std::string("Total Debit: ₹1,000.00"), "Total Credit: " + credit,
              std::string(c.verdict)}) {
            EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
        }
    }
}

}  // namespace
}  // namespace qv::test
