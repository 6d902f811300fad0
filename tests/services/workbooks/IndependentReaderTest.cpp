// Our workbooks checked by another program's reader (openpyxl), and its workbooks read by ours.
#include "services/reports/ReportWorkbook.h"
#include "services/workbooks/ItemWorkbook.h"
#include "services/workbooks/PartyWorkbook.h"
#include "services/workbooks/XlsxReader.h"

#include "base/Json.h"
#include "support/ExternalReader.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::ExternalReader;

const char* const kPython = ExternalReader::kPython;

// Runs a script with the given arguments; its standard output.
std::string runPython(const std::string& script, const QStringList& arguments) {
    QProcess python;
    // With -c, Python puts "-c" itself in sys.argv[0], so the scripts find their first argument in
    // sys.argv[1].
    python.start(kPython, QStringList{"-c", QString::fromStdString(script)} + arguments);
    // Waits up to 20 seconds. The checks are EXPECT and not ASSERT because a fatal gtest assertion
    // can't be used in a function that returns a value, so after a failure the caller still gets
    // whatever was printed.
    EXPECT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput().toStdString();
}

// Each workbook's first sheet as its title and rows, None as null (one interpreter for all).
Json openpyxlDump(const QStringList& paths) {
    // The output array keeps the order of the paths, so the caller finds a workbook's dump under
    // the index of its path.
    const std::string script = R"(
import json, sys, openpyxl
out = []
for path in sys.argv[1:]:
    sheet = openpyxl.load_workbook(path).worksheets[0]
    out.append({"title": sheet.title, "rows": [list(r) for r in sheet.iter_rows(values_only=True)]})
print(json.dumps(out))
)";
    return Json::parse(runPython(script, paths));
}

class IndependentReaderTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so each test writes into its own folder,
    // which is deleted when the object goes.
    QTemporaryDir dir;
    void SetUp() override {
        QV_REQUIRE_READER(ExternalReader::hasPythonModule("openpyxl"), "openpyxl");
    }
};

TEST_F(IndependentReaderTest, OpenpyxlReadsOurItemAndPartyWorkbooks) {
    Item item;
    item.itemName = "Rice";
    item.itemType = "Product";
    item.itemCode = "R-1";
    item.baseUnit = "Kilogram";
    item.packUnit = "Bag";
    item.packSize = 25;
    // Amounts are whole paise: 12050 has to come out as the text "120.50", while a zero price
    // comes out as plain "0".
    item.salePrice = 12050;
    item.purchasePrice = 0;
    item.discountType = "PERCENT";
    // The discount value goes into the sheet unscaled, as 1250, but the GST rate is divided by
    // 100, so 500 becomes 5.
    item.discountValue = 1250;
    item.gstRate = 500;
    item.openingStock = Decimal::parseOrThrow("10.5");
    ItemWorkbook::write(dir.filePath("items.xlsx").toStdString(), {item});
    Party party;
    party.partyName = "Acme";
    party.partyType = "Customer";
    party.mobile = "9876543210";
    party.billingState = "Delhi";
    party.openingBalance = 150050;
    PartyWorkbook::write(dir.filePath("parties.xlsx").toStdString(), {party});

    const Json dumps = openpyxlDump({dir.filePath("items.xlsx"), dir.filePath("parties.xlsx")});
    const Json& items = dumps[0];
    EXPECT_EQ(items["title"], "Items");
    ASSERT_EQ(items["rows"].size(), 2u);
    const Json itemHeadings = Json::array({"Item Name", "Item Type", "Base Unit", "Category", "HSN Code", "Item Code",
                                           "Item Location", "Sale Price", "Purchase Price", "Discount Type",
                                           "Discount", "Opening Stock", "Available Stock"});
    // The row below holds 17 values, but just the first 13 headings are compared, so the last four
    // columns are checked through their values alone.
    const Json firstItemHeadings(items["rows"][0].begin(), items["rows"][0].begin() + 13);
    EXPECT_EQ(firstItemHeadings, itemHeadings);
    const Json itemValues = Json::array({"Rice", "Product", "Kilogram", nullptr, nullptr, "R-1", nullptr, "120.50",
                                         "0", "PERCENT", 1250, 10.5, nullptr, "Bag", 25, 5, 0});
    EXPECT_EQ(items["rows"][1], itemValues);

    const Json& parties = dumps[1];
    EXPECT_EQ(parties["title"], "Parties");
    const Json partyRows = Json::array(
        {{"Party Name", "Party Type", "Mobile", "Email", "GSTIN", "Pan", "Billing Address", "Billing Pincode",
          "Billing State", "Shipping Address", "Shipping Pincode", "Shipping State", "Opening Balance", "Credit Limit"},
         {"Acme", "Customer", "9876543210", nullptr, nullptr, nullptr, nullptr, nullptr, "Delhi", nullptr, nullptr,
          nullptr, "1500.50", "0"}});
    EXPECT_EQ(parties["rows"], partyRows);
}

// Quantities are numbers a spreadsheet can add; numbers that name something (a document number,
// a mobile) stay text with their leading zeros, and amounts are rupee texts with two decimals.
TEST_F(IndependentReaderTest, ReportWorkbooksHoldQuantitiesAsNumbersAndTheRestAsText) {
    using Cell = ReportExportFormat::Cell;
    // A column starts with its heading and the key looked up in each row. Columns without a third
    // field take the default cell kind, which has to give text here.
    ReportDefinition spec;
    spec.sheet.columns = {{"Invoice No", "number"},
                          {"Mobile", "mobile"},
                          {"Qty", "qty", Cell::Number},
                          {"Amount", "amount", Cell::Rupees}};
    // Each braced list of pairs becomes a JSON object. The rows try a quantity given as text and
    // as a number, a negative amount, nulls, and an amount key that is absent altogether.
    const std::vector<Json> rows = {
        {{"number", "0001"}, {"mobile", "0987654321"}, {"qty", "2.5"}, {"amount", 123450}},
        {{"number", "0002"}, {"mobile", "9876543210"}, {"qty", 3}, {"amount", -50}},
        {{"number", "0003"}, {"mobile", nullptr}, {"qty", nullptr}},
    };
    const QString path = dir.filePath("report.xlsx");
    spec.sheetName = "Report";
    ReportWorkbook::write(path.toStdString(), spec, rows, Json::object(), "yyyy-MM-dd");

    const std::string script = R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.value for c in r] for r in sheet.iter_rows()]))
)";
    const Json cells = Json::parse(runPython(script, {path}));
    // -50 paise becomes "-0.50", with its sign and leading zero. A null mobile leaves an empty
    // cell, yet a null quantity is written as 0 and the absent amount as "0".
    EXPECT_EQ(cells, Json::parse(R"([["Invoice No", "Mobile", "Qty", "Amount"],
                                     ["0001", "0987654321", 2.5, "1234.50"],
                                     ["0002", "9876543210", 3, "-0.50"],
                                     ["0003", null, 0, "0"]])"));
}

TEST_F(IndependentReaderTest, OurReaderReadsAnOpenpyxlWorkbook) {
    const std::string script = R"(
import sys, datetime, openpyxl
book = openpyxl.Workbook()
sheet = book.active
sheet.title = "Made elsewhere"
sheet.append(["Party Name", "Mobile", "Since", "Active", "Balance"])
sheet.append(["Acme", 9876543210, datetime.datetime(2024, 6, 10, 9, 30), True, 1500.5])
sheet.append(["Bharat", "9123456789", datetime.date(2023, 4, 1), False, 0])
book.save(sys.argv[1])
)";
    runPython(script, {dir.filePath("made.xlsx")});
    QFile file(dir.filePath("made.xlsx"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The number 9876543210 doesn't fit in 32 bits, so it is expected as a 64-bit integer, while
    // the mobile written as text stays text. Dates come back as ISO text with milliseconds, and a
    // date without a time reads as midnight.
    const WorkbookRows expected = {
        {"Party Name", "Mobile", "Since", "Active", "Balance"},
        {"Acme", 9876543210LL, "2024-06-10T09:30:00.000", true, 1500.5},
        {"Bharat", "9123456789", "2023-04-01T00:00:00.000", false, 0},
    };
    EXPECT_EQ(XlsxReader::readFirstSheet(file.readAll()), expected);
}

}  // namespace
}  // namespace qv
