/*
 * Builds the definition of a book report from its key: columns, filter fields, row queries, totals
 * and export settings. ReportCatalog::spec looks the key up and runs a builder, which fills a
 * ReportDefinition largely with lambdas; nothing is queried until those are called with a
 * ReportInputs. Rows travel as Json objects with money in paise, which becomes text only in
 * figures, closing lines and cells. A column's key must therefore match a field that the rows
 * carry. Several builders copy parts set earlier, such as rows into allRows or columns into the
 * exports, so the order of assignments inside them matters.
 */
#include "services/reports/ReportCatalog.h"

#include "base/Decimal.h"
#include "db/partybooks/OutstandingRepo.h"
#include "db/partybooks/PartyLedgerRepo.h"
#include "db/registers/RegisterRepo.h"
#include "db/registers/StockSummaryRepo.h"
#include "db/statements/StatementRepo.h"
#include "domain/CheckedMoney.h"
#include "domain/CommonUtil.h"
#include "services/reports/RegisterExport.h"
#include "services/reports/ReportCells.h"
#include "services/settings/ConfigService.h"

#include <functional>
#include <map>

namespace qv {

namespace {

using Kind = ReportColumn::Kind;
using Cell = ReportExportFormat::Cell;
// Serves both as the definition's pageSize and as the limit given to the paged queries, so the two
// cannot drift apart.
constexpr int kPage = 50;

std::string money(std::int64_t paise) { return ConfigService::instance().addCurrency(paise); }

// A missing key, or a map that is no object such as a null summary, counts as zero, so figures can
// be built without checking first. A caller that must tell no data from zero has to test for it,
// as the balance sheet's totals do.
std::int64_t intAt(const Json& map, const char* key) {
    return map.is_object() && map.contains(key) ? CheckedMoney::paiseOf(map.at(key)) : 0;
}

using Figures = std::vector<ReportFigure>;

Json field(const char* key, const char* label, const char* type) {
    return {{"field", key}, {"label", label}, {"type", type}};
}

// A quantity with at least two decimals, exact beyond them.
std::string twoDecimals(const Decimal& quantity) {
    // Works on the text and only pads it, so nothing is rounded: 3 becomes 3.00, 2.5 becomes 2.50
    // and 1.125 stays as it is.
    const std::string text = quantity.toString();
    if (quantity.scale() >= 2) return text;
    return text + (quantity.scale() == 1 ? "0" : ".00");
}

// A file named after the day the report stands on: `prefix`, the day as yyyyMMdd, `extension`.
std::function<std::string(const ReportInputs&)> asOnFile(std::string prefix, std::string extension) {
    // The strings are moved into the returned function, which outlives this call. The day is read
    // from the inputs each time the function runs, so the name follows the day chosen then and not
    // the one in force when the definition was built.
    return [prefix = std::move(prefix), extension = std::move(extension)](const ReportInputs& in) {
        return prefix + ReportCells::date(in.asOn, "yyyyMMdd") + extension;
    };
}

// The screen's columns as an export writes them, under `titles` (the columns' own when empty):
// amounts in rupees with two decimals, quantities as numbers.
std::vector<ReportExportFormat::Column> exportColumns(const std::vector<ReportColumn>& columns,
                                                      const std::vector<std::string>& titles = {}) {
    std::vector<ReportExportFormat::Column> out;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const ReportColumn& column = columns[i];
        // Text is the fallback for a kind not matched below. Building from the screen's columns
        // keeps their order and keys, and only the titles may differ.
        Cell cell = Cell::Text;
        if (column.kind == Kind::Date) cell = Cell::Date;
        if (column.kind == Kind::Amount) cell = Cell::Rupees;
        if (column.kind == Kind::Quantity) cell = Cell::Number;
        // Titles replace the columns' own by position, and a shorter list leaves the rest
        // unchanged: two titles for five columns would rename the first two.
        out.push_back({i < titles.size() ? titles[i] : column.title, column.key, cell});
    }
    return out;
}

// The folder dialogs' titles and the lines once written, workbook first.
void exportTexts(ReportDefinition& spec, const char* sheetFolder, const char* sheetSaved, const char* pdfFolder,
                 const char* pdfSaved) {
    spec.sheet.folderTitle = sheetFolder;
    spec.sheet.savedText = sheetSaved;
    spec.pdf.folderTitle = pdfFolder;
    spec.pdf.savedText = pdfSaved;
}

// Shares its signature with periodLine, so a spec can assign either one directly to pdfLines; the
// date pattern comes from whoever calls it.
std::vector<std::string> asOnLine(const ReportInputs& in, const std::string& pattern) {
    return {"As on: " + ReportCells::date(in.asOn, pattern)};
}

std::vector<std::string> periodLine(const ReportInputs& in, const std::string& pattern) {
    return {"Period: " + in.periodName + "  (" + ReportCells::date(in.from, pattern) + " - " +
            ReportCells::date(in.to, pattern) + ")"};
}

// One builder serves both registers, with the side choosing the titles, the party column and the
// summary keys. The lambdas capture side or sales by value because they run after this function
// has returned.
ReportDefinition registerSpec(RegisterRepo::Side side) {
    const bool sales = side == RegisterRepo::Side::Sales;
    ReportDefinition spec;
    spec.title = sales ? "Sales Register" : "Purchase Register";
    spec.control = ReportDefinition::Control::Period;
    spec.columns = RegisterExport::columns(side);
    spec.filterFields = {field("docNumber", "Doc Number", "text"), field("docDate", "Doc Date", "date"),
                         field("docType", "Doc Type", "text"),
                         field(RegisterRepo::partyKey(side), sales ? "Customer" : "Supplier", "text"),
                         field("grossAmount", "Gross Amount", "number"), field("discountAmount", "Discount", "number"),
                         field("taxableAmount", "Taxable Amount", "number"), field("cgst", "CGST", "number"),
                         field("sgst", "SGST", "number"), field("igst", "IGST", "number"),
                         field("roundOff", sales ? "RoundOff" : "Round Off", "number"),
                         field("totalAmount", "Total Amount", "number")};
    spec.offersStatusAndPayment = true;
    spec.pageSize = kPage;
    // The row that the next page continues from is turned into a RegisterKey; without one the
    // query gets no key and starts at the beginning.
    spec.rows = [side](const ReportInputs& in, const std::optional<Json>& after) {
        return RegisterRepo::getRows(side, in.companyId, in.fyId, in.from, in.to, kPage,
                                     after ? std::optional<RegisterKey>(RegisterKey::of(*after)) : std::nullopt);
    };
    spec.allRows = [side](const ReportInputs& in) {
        return RegisterRepo::getRows(side, in.companyId, in.fyId, in.from, in.to);
    };
    spec.summary = [side](const ReportInputs& in) {
        return RegisterRepo::getSummary(side, in.companyId, in.fyId, in.from, in.to);
    };
    // Takes the figures from the summary of the period and ignores the rows passed in, so they do
    // not depend on how many pages have been loaded.
    spec.totals = [sales](const Json& summary, const std::vector<Json>&) {
        const std::int64_t gross = intAt(summary, sales ? "grossSales" : "grossPurchase");
        const std::int64_t credit = intAt(summary, "creditAmount");
        const std::int64_t debit = intAt(summary, "debitAmount");
        // Notes work in opposite directions on the two sides. With a gross of 100000, credit of
        // 5000 and debit of 2000 paise, sales get 2000 - 5000 = -3000 and a net of 97000, while
        // purchases get 5000 - 2000 = 3000 and a net of 103000.
        const std::int64_t notes =
            sales ? CheckedMoney::subtract(debit, credit) : CheckedMoney::subtract(credit, debit);
        const std::int64_t net = CheckedMoney::add(gross, notes);
        if (sales) return Figures{{"Gross Sale: " + money(gross)}, {"Net Sale: " + money(net)}};
        return Figures{{"Gross Amount: " + money(gross)}, {"Net Amount: " + money(net)}};
    };
    spec.sheetName = sales ? "Sales Report" : "Purchase Report";
    // Both exports derive from spec.columns, which has to be filled by now. The workbook swaps in
    // its own twelve titles, while the PDF keeps the screen's.
    spec.sheet.columns = exportColumns(spec.columns, RegisterExport::headers(side, true));
    spec.pdf.columns = exportColumns(spec.columns);
    exportTexts(spec, "Select folder to save Excel file", "Exported successfully to ", "Select folder to save PDF file",
                "PDF exported to ");
    spec.sheet.fileName = [side](const ReportInputs& in) {
        return RegisterExport::fileName(side, in.periodName, in.from, in.to, ".xlsx");
    };
    spec.pdf.fileName = [side](const ReportInputs& in) {
        return RegisterExport::fileName(side, in.periodName, in.from, in.to, ".pdf");
    };
    spec.pdfLines = periodLine;
    return spec;
}

ReportDefinition stockSpec() {
    ReportDefinition spec;
    spec.title = "Stock Report";
    spec.columns = {{"Item", "itemName"},
                    {"HSN", "hsn"},
                    {"Unit", "unit"},
                    {"Category", "category"},
                    {"Opening", "openingQty", Kind::Quantity},
                    {"Inward", "purchasedQty", Kind::Quantity},
                    {"Outward", "soldQty", Kind::Quantity},
                    {"Adjustment", "adjQty", Kind::Quantity},
                    {"Closing", "closingQty", Kind::Quantity},
                    {"Rate", "rate", Kind::Amount},
                    {"Value", "stockValue", Kind::Amount}};
    spec.filterFields = {field("itemName", "Item Name", "text"),         field("hsn", "HSN", "text"),
                         field("unit", "Unit", "text"),                  field("category", "Category", "text"),
                         field("openingQty", "Opening Qty", "number"),   field("purchasedQty", "Purchased Qty", "number"),
                         field("soldQty", "Sold Qty", "number"),         field("closingQty", "Closing Qty", "number"),
                         field("rate", "Rate", "number"),                field("stockValue", "Stock Value", "number")};
    spec.pageSize = kPage;
    spec.rows = [](const ReportInputs& in, const std::optional<Json>& after) {
        std::optional<NamePageKey> key;
        // The next page resumes from the name and the item id together, since a name alone could
        // not separate two items called the same. Both are read with at(), so a row lacking either
        // one throws instead of silently restarting the list.
        if (after) key = NamePageKey{after->at("itemName").get<std::string>(), after->at("item_id").get<std::string>()};
        return StockSummaryRepo::getRows(in.companyId, kPage, key);
    };
    spec.allRows = [](const ReportInputs& in) { return StockSummaryRepo::getRows(in.companyId); };
    spec.totals = [](const Json&, const std::vector<Json>& shown) {
        Decimal quantity;
        CheckedMoney::Sum value;
        for (const Json& row : shown) {
            // Quantities arrive as text and are summed as Decimal rather than in floating point. A
            // missing quantity defaults to "0", and text that does not parse also adds zero, so
            // one odd row does not lose the whole total.
            quantity += Decimal::parse(row.value("closingQty", std::string("0"))).value_or(Decimal{});
            value += intAt(row, "stockValue");
        }
        return Figures{{"Total Qty: " + twoDecimals(quantity)}, {"Total Value: " + money(value.value())}};
    };
    spec.sheetName = "Stock Report";
    // The adjusted quantity is on screen only; the workbook's rate and value are rupee texts, the
    // PDF's carry the currency.
    spec.sheet.columns = {{"Item", "itemName"},
                          {"HSN", "hsn"},
                          {"Unit", "unit"},
                          {"Category", "category"},
                          {"Opening Qty", "openingQty", Cell::Number},
                          {"Inward Qty", "purchasedQty", Cell::Number},
                          {"Outward Qty", "soldQty", Cell::Number},
                          {"Closing Qty", "closingQty", Cell::Number},
                          {"Rate", "rate", Cell::Rupees},
                          {"Stock Value", "stockValue", Cell::Rupees}};
    spec.pdf.columns = {{"Item", "itemName"},
                        {"HSN", "hsn"},
                        {"Unit", "unit"},
                        {"Category", "category"},
                        {"Opening", "openingQty", Cell::Number},
                        {"Inward", "purchasedQty", Cell::Number},
                        {"Outward", "soldQty", Cell::Number},
                        {"Closing", "closingQty", Cell::Number},
                        {"Rate", "rate", Cell::Currency},
                        {"Value", "stockValue", Cell::Currency}};
    exportTexts(spec, "Select folder to save Excel", "Excel saved to ", "Select folder to save PDF", "PDF saved to ");
    spec.exportsEveryRow = true;
    // The summary has no date of its own: its file is named after today (the moment it is read).
    spec.sheet.fileName = asOnFile("Stock_Report_", ".xlsx");
    spec.pdf.fileName = asOnFile("Stock_Report_", ".pdf");
    // An explicit empty list, because there is no period or day to print for this report.
    spec.pdfLines = [](const ReportInputs&, const std::string&) { return std::vector<std::string>{}; };
    return spec;
}

// Total debit and credit over the rows, and whether they match; the PDF puts the mark first.
Figures trialFigures(const std::vector<Json>& rows, bool markFirst) {
    CheckedMoney::Sum debits;
    CheckedMoney::Sum credits;
    for (const Json& row : rows) {
        debits += intAt(row, "debit_paise");
        credits += intAt(row, "credit_paise");
    }
    const std::int64_t debit = debits.value();
    const std::int64_t credit = credits.value();
    Figures figures = {{"Total Debit: " + money(debit)}, {"Total Credit: " + money(credit)}};
    // The match is exact to the paisa. The difference keeps its sign: debits of 100000 against
    // credits of 98000 give 2000, and the reverse gives -2000, so a negative figure means the
    // credits are larger.
    if (debit == credit) {
        figures.push_back({markFirst ? "✅ Trial Balance Matched" : "Trial Balance Matched ✅", ReportFigure::Tone::Good});
    } else {
        figures.push_back({std::string(markFirst ? "❌ " : "") + "Difference: " + money(CheckedMoney::subtract(debit, credit)),
                           ReportFigure::Tone::Bad});
    }
    return figures;
}

ReportDefinition trialBalanceSpec() {
    ReportDefinition spec;
    spec.title = "Trial Balance";
    spec.control = ReportDefinition::Control::AsOn;
    spec.generateButton = true;
    spec.columns = {{"Account Type", "accountType"},
                    {"Account Name", "accountName"},
                    {"Debit", "debit_paise", Kind::Amount},
                    {"Credit", "credit_paise", Kind::Amount},
                    {"Net Balance", "net_paise", Kind::Amount}};
    // The page key is ignored and pageSize is not set, as the whole trial balance comes back in
    // one call.
    spec.rows = [](const ReportInputs& in, const std::optional<Json>&) {
        const Json trial = StatementRepo::getTrialBalanceData(in.asOn, in.companyId, in.fyId);
        std::vector<Json> rows = trial["rows"].get<std::vector<Json>>();
        for (Json& row : rows) {
            // The net is added to each row here, so the screen and both exports can read it as an
            // ordinary column. A row with 30000 debit and 45000 credit gets -15000.
            row["net_paise"] = CheckedMoney::subtract(intAt(row, "debit_paise"), intAt(row, "credit_paise"));
        }
        return rows;
    };
    // Captures a copy of spec as it stands at this point, so rows must be assigned before this
    // line; a copy taken earlier would hold no function to call. Later changes to spec do not
    // reach the copy either.
    spec.allRows = [spec](const ReportInputs& in) { return spec.rows(in, std::nullopt); };
    spec.totals = [](const Json&, const std::vector<Json>& shown) { return trialFigures(shown, false); };
    spec.closing = [](const Json&, const std::vector<Json>& rows) {
        CheckedMoney::Sum debits;
        CheckedMoney::Sum credits;
        for (const Json& row : rows) {
            debits += intAt(row, "debit_paise");
            credits += intAt(row, "credit_paise");
        }
        const std::int64_t net = CheckedMoney::subtract(debits.value(), credits.value());
        // The cells follow the five columns by position: the word Total, a blank name, debit,
        // credit and net. A column inserted into the report needs a cell here too, or the totals
        // shift under the wrong titles.
        return ReportClosing{{{"Total", "", CommonUtil::paiseToRupees(debits.value()),
                               CommonUtil::paiseToRupees(credits.value()), CommonUtil::paiseToRupees(net)}},
                             trialFigures(rows, true)};
    };
    spec.sheetName = "Trial Balance";
    spec.pdfTitle = "Trial Balance Report";
    spec.sheet.columns = exportColumns(spec.columns);
    spec.pdf.columns = exportColumns(spec.columns, {"Account Type", "Account Name", "Debit", "Credit", "Net"});
    exportTexts(spec, "Select folder to save Excel", "Saved to ", "Select folder to save PDF", "PDF saved successfully");
    // This report's saved text is a complete sentence, unlike the "Saved to " kind, which ends in
    // a blank so that a path can follow.
    spec.pdf.savedNamesPath = false;
    spec.exportEmptyText = "No Records Found for Export";
    spec.sheet.fileName = asOnFile("Trial_Balance_", ".xlsx");
    spec.pdf.fileName = asOnFile("Trial_Balance_", ".pdf");
    spec.pdfLines = asOnLine;
    return spec;
}

// A statement as lines: a heading line per section with its total, then its accounts.
void addSection(std::vector<Json>& lines, const std::string& title, std::int64_t total, const Json& accounts,
                const char* nameKey, const char* amountKey, const char* tone = nullptr) {
    // The total is the caller's and is not summed from the accounts. The section flag marks
    // headings for the code that later skips or totals lines; account lines leave it out, and
    // readers treat that as false.
    Json heading = {{"name", title}, {"amount", total}, {"section", true}};
    if (tone) heading["tone"] = tone;
    lines.push_back(std::move(heading));
    for (const Json& account : accounts) {
        const std::string name = account.at(nameKey).get<std::string>();
        // Each account is named twice: "name" carries four leading blanks to indent it under its
        // heading, and "account" is the bare name for exports that lay out sections themselves.
        // With nameKey "account" and amountKey "balance", an account Cash of 5000 becomes name "
        // Cash", account "Cash" and amount 5000.
        lines.push_back({{"name", "    " + name}, {"account", name}, {"amount", account.at(amountKey)}});
    }
}

ReportDefinition balanceSheetSpec() {
    ReportDefinition spec;
    spec.title = "Balance Sheet";
    spec.control = ReportDefinition::Control::AsOn;
    spec.generateButton = true;
    spec.collapsibleSections = true;
    spec.columns = {{"Account", "name"}, {"Balance", "amount", Kind::Amount}};
    spec.rows = [](const ReportInputs& in, const std::optional<Json>&) {
        const Json sheet = StatementRepo::getBalanceSheetData(in.asOn, in.companyId, in.fyId);
        // Refers into sheet, so it is valid only while sheet lives. Both are const, and operator[]
        // on a const Json cannot create a missing key, so the summary and the three section lists
        // have to be present.
        const Json& sum = sheet["summary"];
        std::vector<Json> lines;
        addSection(lines, "Assets", intAt(sum, "totalAssets"), sheet["assets"], "account", "balance");
        addSection(lines, "Liabilities", intAt(sum, "totalLiabilities"), sheet["liabilities"], "account", "balance");
        addSection(lines, "Equity", intAt(sum, "totalEquity"), sheet["equity"], "account", "balance");
        return lines;
    };
    spec.allRows = [spec](const ReportInputs& in) { return spec.rows(in, std::nullopt); };
    spec.summary = [](const ReportInputs& in) {
        // Reads the statement again, apart from the call in rows. The lambda returns by value, so
        // the caller gets a summary of its own and not a reference into the sheet.
        return StatementRepo::getBalanceSheetData(in.asOn, in.companyId, in.fyId)["summary"];
    };
    spec.totals = [](const Json& sum, const std::vector<Json>&) {
        Figures figures = {{"Assets: " + money(intAt(sum, "totalAssets"))},
                           {"Liabilities: " + money(intAt(sum, "totalLiabilities"))},
                           {"Equity: " + money(intAt(sum, "totalEquity"))}};
        // Without a summary no figures are shown at all; otherwise the zeros from intAt would
        // appear next to a Mismatch that nobody had calculated.
        if (!sum.is_object()) return Figures{};
        if (sum.value("balanced", false)) {
            figures.push_back({"Balanced ✅", ReportFigure::Tone::Good});
        } else {
            // The year's profit stands in equity, so a difference means the books disagree.
            figures.push_back({"Mismatch ❌", ReportFigure::Tone::Bad, "Difference: " + money(intAt(sum, "difference"))});
        }
        return figures;
    };
    spec.sheetName = "Balance Sheet";
    // The sheet's lines are written by sheetLine, so its columns only give the titles.
    spec.sheet.columns = {{"Section", ""}, {"Account", ""}, {"Balance", ""}};
    // Returns three cells to match the three titles. A heading fills only the first and shows no
    // amount, since closing writes each section's total at the end.
    spec.sheetLine = [](const Json& row) {
        if (row.value("section", false)) return std::vector<std::string>{row.at("name").get<std::string>(), "", ""};
        return std::vector<std::string>{"", row.at("account").get<std::string>(),
                                        CommonUtil::paiseToRupees(intAt(row, "amount"))};
    };
    spec.pdf.columns = {{"Account", "account"}, {"Balance", "amount", Cell::Currency}};
    spec.pdf.tablePerSection = true;
    exportTexts(spec, "", "Saved to ", "", "PDF saved to ");
    spec.exportEmptyText = "No Records Found for Export";
    spec.closing = [](const Json& sum, const std::vector<Json>& rows) {
        ReportClosing closing;
        for (const Json& row : rows) {
            // Totals come from the heading lines, so accounts are skipped and not added up again.
            // An Assets heading of 500000 paise yields one "Total Assets" row for the workbook and
            // one line for the PDF.
            if (!row.value("section", false)) continue;
            const std::string name = "Total " + row.at("name").get<std::string>();
            closing.sheetRows.push_back({name, "", CommonUtil::paiseToRupees(intAt(row, "amount"))});
            closing.pdfLines.push_back({name + ": " + money(intAt(row, "amount"))});
        }
        // With no summary the files say No and Mismatch, whereas the totals above return no
        // figures in that case.
        const bool balanced = sum.is_object() && sum.value("balanced", false);
        closing.sheetRows.push_back({"Balanced", "", balanced ? "Yes" : "No"});
        closing.pdfLines.push_back(balanced ? ReportFigure{"Balanced ✅", ReportFigure::Tone::Good}
                                            : ReportFigure{"Mismatch ❌", ReportFigure::Tone::Bad});
        return closing;
    };
    spec.sheet.fileName = asOnFile("Balance_Sheet_", ".xlsx");
    spec.pdf.fileName = asOnFile("Balance_Sheet_", ".pdf");
    spec.pdfLines = asOnLine;
    return spec;
}

ReportDefinition profitLossSpec() {
    ReportDefinition spec;
    spec.title = "Profit & Loss";
    spec.control = ReportDefinition::Control::Period;
    spec.columns = {{"Account", "name"}, {"Amount", "amount", Kind::Amount}};
    spec.rows = [](const ReportInputs& in, const std::optional<Json>&) {
        // The argument order here is company, from, fyId, to, unlike the register queries, which
        // take fyId before both dates.
        const ProfitLossReport report = StatementRepo::getProfitLossData(in.companyId, in.from, in.fyId, in.to);
        std::vector<Json> lines;
        addSection(lines, "Income", report.totalIncome, report.incomeRows, "name", "amount", "accent");
        addSection(lines, "COGS", report.totalCogs, report.cogsRows, "name", "amount", "accent");
        addSection(lines, "Total Expenses", report.totalExpenses, report.expenseRows, "name", "amount", "accent");
        // Must stay the last line, because totals reads the net profit from the back of the list.
        // It is marked as a section of its own with no accounts below it, and a net of exactly
        // zero gets the good tone, here and in totals alike.
        lines.push_back({{"name", "Net Profit"},
                         {"amount", report.netProfit},
                         {"section", true},
                         {"tone", report.netProfit < 0 ? "bad" : "good"}});
        return lines;
    };
    spec.allRows = [spec](const ReportInputs& in) { return spec.rows(in, std::nullopt); };
    spec.totals = [](const Json&, const std::vector<Json>& shown) {
        if (shown.empty()) return Figures{};
        const std::int64_t net = intAt(shown.back(), "amount");
        return Figures{{"Net Profit: " + money(net), net < 0 ? ReportFigure::Tone::Bad : ReportFigure::Tone::Good}};
    };
    spec.sheetName = "Profit and Loss";
    // Both files use the "name" key, so account lines keep their indent of four blanks there,
    // unlike the balance sheet's exports, whose account lines use the bare "account".
    spec.sheet.columns = exportColumns(spec.columns);
    spec.pdf.columns = spec.sheet.columns;
    exportTexts(spec, "Select folder to save Excel", "Saved to ", "Select folder to save PDF", "Saved to ");
    // Makes one file name function for each extension. The inner lambda holds its own copy of the
    // extension, so it stays valid after periodFile and this builder are gone.
    const auto periodFile = [](std::string extension) {
        return [extension](const ReportInputs& in) {
            return "Profit_Loss_" + ReportCells::date(in.from, "yyyyMMdd") + "-" + ReportCells::date(in.to, "yyyyMMdd") +
                   extension;
        };
    };
    spec.sheet.fileName = periodFile(".xlsx");
    spec.pdf.fileName = periodFile(".pdf");
    spec.pdfLines = periodLine;
    return spec;
}

ReportDefinition outstandingSpec(bool receivable) {
    ReportDefinition spec;
    spec.title = receivable ? "Receivables" : "Payables";
    spec.control = ReportDefinition::Control::AsOn;
    spec.emptyText = receivable ? "No outstanding Receivables" : "No outstanding Payables";
    spec.columns = {{"Party Name", "party_name"},
                    {"Mobile", "party_mobile"},
                    {"GSTIN", "party_gstin"},
                    {receivable ? "Outstanding Amount" : "Outstanding", "amount", Kind::Amount}};
    spec.filterFields = {field("party_name", receivable ? "Party name" : "Party Name", "text"),
                         field("party_mobile", "Mobile", "text"), field("amount", "Outstanding", "number")};
    // Inserted at index 1, so the filters for receivables read party name, GSTIN, mobile, amount.
    // This relies on the list above already holding the party name first.
    if (receivable) spec.filterFields.insert(spec.filterFields.begin() + 1, field("party_gstin", "Party GSTIN", "text"));
    spec.pageSize = kPage;
    // Points to one of the two queries, which must keep the same signature for this choice to
    // compile. The lambdas below copy the pointer, so paging and the full list go to the same
    // query.
    auto query = receivable ? &OutstandingRepo::getCustomerReceivables : &OutstandingRepo::getSupplierPayables;
    spec.rows = [query](const ReportInputs& in, const std::optional<Json>& after) {
        return query(in.companyId, in.fyId, in.asOn, kPage,
                     after ? std::optional<OutstandingKey>(OutstandingRepo::keyAfter(*after)) : std::nullopt);
    };
    spec.allRows = [query](const ReportInputs& in) {
        // Passes neither a limit nor a key, which asks for the full list instead of a page.
        return query(in.companyId, in.fyId, in.asOn, std::nullopt, std::nullopt);
    };
    spec.totals = [](const Json&, const std::vector<Json>& shown) {
        CheckedMoney::Sum total;
        // Adds up just the rows handed in; no summary query stands behind this figure, so it
        // covers those rows and no others.
        for (const Json& row : shown) total += intAt(row, "amount");
        return Figures{{"Total: " + money(total.value())}};
    };
    spec.sheetName = receivable ? "Receivables" : "Payables";
    spec.pdfTitle = receivable ? "Outstanding Receivables" : "Outstanding Payables";
    spec.sheet.columns = exportColumns(spec.columns);
    spec.pdf.columns = spec.sheet.columns;
    // The PDF says where it went as the workbook does.
    exportTexts(spec, "Select folder to save Excel", "Saved to ", "", "Saved to ");
    spec.exportsEveryRow = true;
    // The workbook's name runs into its date; the PDF's has an underscore between.
    spec.sheet.fileName = asOnFile(receivable ? "Receivables" : "Payables", ".xlsx");
    spec.pdf.fileName = asOnFile(receivable ? "Receivables_" : "Payables_", ".pdf");
    spec.closing = [](const Json&, const std::vector<Json>& rows) {
        CheckedMoney::Sum total;
        for (const Json& row : rows) total += intAt(row, "amount");
        return ReportClosing{{{"Total", money(total.value())}}, {{"Total: " + money(total.value())}}};
    };
    spec.pdfLines = asOnLine;
    return spec;
}

// Characters a file name cannot hold, each run of them one underscore.
std::string fileSafe(const std::string& name) {
    std::string safe;
    for (char c : name) {
        // The cast matters where char is signed: the bytes of non-ASCII UTF-8 letters would be
        // negative there, count as below 32 and be replaced. With it, such letters pass through
        // unchanged.
        const bool bad = std::string("/\\:*?\"<>|").find(c) != std::string::npos || static_cast<unsigned char>(c) < 32;
        if (!bad) safe += c;
        else if (safe.empty() || safe.back() != '_') safe += '_';
    }
    return safe;
}

ReportDefinition ledgerSpec(const std::string& partyType) {
    ReportDefinition spec;
    spec.title = partyType + " Ledger";
    spec.control = ReportDefinition::Control::Party;
    spec.partyType = partyType;
    spec.emptyText = "Select account and click Generate";
    spec.exportWithRowsOnly = true;
    spec.columns = {{"Date", "transactionDate", Kind::Date},
                    {"Voucher No", "docNo"},
                    {"Type", "type"},
                    {"Description", "description"},
                    {"Debit", "total_debit", Kind::Amount},
                    {"Credit", "total_credit", Kind::Amount},
                    {"Balance", "running_balance", Kind::Amount}};
    spec.filterFields = {field("type", "Type", "text"), field("docNo", "Voucher No", "text"),
                         field("description", "Description", "text"), field("total_debit", "Debit", "number"),
                         field("total_credit", "Credit", "number"), field("running_balance", "Balance", "number")};
    spec.pageSize = kPage;
    spec.rows = [](const ReportInputs& in, const std::optional<Json>& after) {
        return PartyLedgerRepo::getAccountLedger(
            in.partyAccountId, in.fyId, in.companyId, kPage,
            after ? std::optional<PartyLedgerKey>(PartyLedgerRepo::keyAfter(*after)) : std::nullopt);
    };
    spec.allRows = [](const ReportInputs& in) {
        return PartyLedgerRepo::getAccountLedger(in.partyAccountId, in.fyId, in.companyId);
    };
    spec.totals = [](const Json&, const std::vector<Json>& shown) {
        if (shown.empty()) return Figures{};
        // The last row's running balance already covers the rows before it, so nothing is summed
        // here. This relies on the rows keeping their order, and on afterFilter having rewritten
        // the balances when lines were filtered out.
        return Figures{{"Closing Balance: " + money(intAt(shown.back(), "running_balance"))}};
    };
    // The lines a filter keeps carry a balance of their own, running from zero over them alone.
    spec.afterFilter = [](std::vector<Json> passed) {
        // The rows are taken by value, so the caller's list keeps its original balances. If a
        // debit of 10000 and a later credit of 4000 are kept, their balances become 10000 and
        // 6000, whatever stood between them.
        std::int64_t balance = 0;
        for (Json& row : passed) {
            balance += intAt(row, "total_debit") - intAt(row, "total_credit");
            row["running_balance"] = balance;
        }
        return passed;
    };
    spec.sheetName = "Ledger";
    spec.pdfTitle = "Ledger Account";
    spec.sheet.columns = exportColumns(spec.columns);
    spec.pdf.columns = spec.sheet.columns;
    exportTexts(spec, "Save Excel File", "Exported to ", "Save PDF File", "PDF exported to ");
    // Captures a copy of partyType, since the parameter is a reference to a string that may be
    // gone by the time a file is named.
    spec.sheet.fileName = [partyType](const ReportInputs& in) {
        return partyType + "_Ledger_" + fileSafe(in.partyName) + ".xlsx";
    };
    spec.pdf.fileName = [partyType](const ReportInputs& in) {
        return partyType + "_Ledger_" + fileSafe(in.partyName) + ".pdf";
    };
    spec.pdfLines = [](const ReportInputs& in, const std::string&) {
        return std::vector<std::string>{"Account: " + in.partyName, "Mobile: " + in.partyMobile,
                                        "GSTIN: " + in.partyGstin};
    };
    spec.closing = [](const Json&, const std::vector<Json>& rows) {
        // Tests for an empty list first because back() on one is undefined; the balance is then
        // zero. The empty first part of the result adds no closing row to the workbook, so the
        // line goes to the PDF alone.
        const std::int64_t closing = rows.empty() ? 0 : intAt(rows.back(), "running_balance");
        return ReportClosing{{}, {{"Closing Balance: " + money(closing)}}};
    };
    return spec;
}

}  // namespace

std::optional<ReportDefinition> ReportCatalog::spec(const std::string& key) {
    // The map holds builders and not finished definitions. It is set up once, on the first call,
    // which C++ makes thread-safe for a local static; each lookup then runs its builder, so every
    // caller gets a fresh definition of its own.
    static const std::map<std::string, std::function<ReportDefinition()>> kSpecs = {
        {"sales", [] { return registerSpec(RegisterRepo::Side::Sales); }},
        {"purchase", [] { return registerSpec(RegisterRepo::Side::Purchase); }},
        {"stock", stockSpec},
        {"trialBalance", trialBalanceSpec},
        {"balanceSheet", balanceSheetSpec},
        {"pnl", profitLossSpec},
        {"receivable", [] { return outstandingSpec(true); }},
        {"payable", [] { return outstandingSpec(false); }},
        {"customerLedger", [] { return ledgerSpec("Customer"); }},
        {"supplierLedger", [] { return ledgerSpec("Supplier"); }},
    };
    const auto found = kSpecs.find(key);
    if (found == kSpecs.end()) return std::nullopt;
    return found->second();
}

}  // namespace qv
