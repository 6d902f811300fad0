#pragma once

#include "base/Json.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// What a report screen asks its query for: the company, the selected year and, as the report
// needs, a period, an as-on date or a party account.
struct ReportInputs {
    std::string companyId;
    std::string fyId;
    std::int64_t from = 0;
    std::int64_t to = 0;
    std::int64_t asOn = 0;
    std::string partyAccountId;
    std::string partyName;
    std::string partyMobile;
    std::string partyGstin;
    std::string periodName;
};

// One column of a report table: its title, the row key it shows and how the value reads.
struct ReportColumn {
    enum class Kind { Text, Date, Amount, Quantity };
    std::string title;
    std::string key;
    Kind kind = Kind::Text;
};

// One figure of the card under a report's table: its text, whether it reads as good or bad news,
// and a smaller line beneath it.
struct ReportFigure {
    enum class Tone { Plain, Good, Bad };
    ReportFigure(std::string text, Tone tone = Tone::Plain, std::string note = {})
        : text(std::move(text)), tone(tone), note(std::move(note)) {}

    std::string text;
    Tone tone = Tone::Plain;
    std::string note;
};

// What a statement's export writes after its rows: workbook rows (after one empty row) and
// lines under the PDF's table (after a divider; a Good or Bad line stands bold in its colour).
struct ReportClosing {
    std::vector<std::vector<std::string>> sheetRows;
    std::vector<ReportFigure> pdfLines;
};

// One format of a report's export, workbook or PDF: its columns, the title of the folder dialog,
// the file's name and what the screen says once the file is written.
struct ReportExportFormat {
    // How a cell reads: plain text, a date in the configured pattern, rupees with two decimals
    // ("0" when absent), an amount with the configured currency, or a quantity as stored ("0" when
    // absent; a number cell in a workbook, every other cell of a workbook is text).
    enum class Cell { Text, Date, Rupees, Currency, Number };
    struct Column {
        std::string title;
        std::string key;
        Cell cell = Cell::Text;
    };

    std::vector<Column> columns;
    std::string folderTitle;  // empty: the folder dialog has no title of its own
    std::function<std::string(const ReportInputs&)> fileName;  // with its extension
    std::string savedText;    // the green line once written, followed by the path unless told not to
    bool savedNamesPath = true;
    // PDF: a row marked {"section": true} starts a table of its own under the section's name.
    bool tablePerSection = false;

    std::string savedLine(const std::string& path) const { return savedNamesPath ? savedText + path : savedText; }
};

// Everything a report screen needs to know about one report, free of widgets: its controls, its
// columns, how rows are read (a page at a time after the last row shown, or all at once), what
// the line under the table says, which fields the advanced filter offers, and its exports. The
// functions run on a worker and must own what they capture.
struct ReportDefinition {
    enum class Control { None, Period, AsOn, Party };

    std::string title;
    Control control = Control::None;
    std::string partyType;  // "Customer" or "Supplier" for a party ledger
    std::vector<ReportColumn> columns;
    std::vector<Json> filterFields;  // {"field", "label", "type"}; empty: no filter
    std::string emptyText = "No records found";
    std::optional<int> pageSize;     // paged by key when set
    bool generateButton = false;     // an as-on report reloads on "Generate" as well as on a new date
    bool exportWithRowsOnly = false; // the export shows only while rows are shown
    // Rows marked {"section": true} head a group: the rows after them, up to the next heading,
    // fold under it, collapsed until opened.
    bool collapsibleSections = false;
    // The dialog offers the statuses and payment types found in the rows ("status", "paymentType").
    bool offersStatusAndPayment = false;

    // A row may carry {"section": true} (a bold heading) and {"tone": "accent", "good" or "bad"}
    // (the colour of its text).
    // The rows after `after` (the last row already shown; none for the first page), at most
    // `pageSize` of them when the report is paged.
    std::function<std::vector<Json>(const ReportInputs&, const std::optional<Json>& after)> rows;
    // The whole period's or statement's figures, read with the first page (may be empty).
    std::function<Json(const ReportInputs&)> summary;
    // The figures under the table, from the summary and the rows on display.
    std::function<std::vector<ReportFigure>(const Json& summary, const std::vector<Json>& shown)> totals;
    // What the filter's rows become before they are shown (a ledger restarts its balance over them).
    std::function<std::vector<Json>(std::vector<Json> passed)> afterFilter;

    // Exports: the workbook's sheet, the PDF's heading, and the two formats. A report whose
    // workbook has no file name has no export.
    std::string sheetName;
    std::string pdfTitle;  // the PDF's heading when it is not the screen's title
    ReportExportFormat sheet;
    ReportExportFormat pdf;
    // A workbook row's cells, when they are not the sheet columns' own.
    std::function<std::vector<std::string>(const Json& row)> sheetLine;
    // What the exports write after the rows, from the summary and the rows written.
    std::function<ReportClosing(const Json& summary, const std::vector<Json>& rows)> closing;
    // An export holds every row of the report, whatever the filter shows.
    bool exportsEveryRow = false;
    // The red line of an export that finds no rows; nothing is asked for then.
    std::string exportEmptyText = "No data to export";
    // Lines under the PDF's heading (the period or the as-on date).
    std::function<std::vector<std::string>(const ReportInputs&, const std::string& datePattern)> pdfLines;
    // Every row of the report for an export made without a filter.
    std::function<std::vector<Json>(const ReportInputs&)> allRows;

    bool exports() const { return static_cast<bool>(sheet.fileName); }
    const ReportExportFormat& exportFormat(bool asPdf) const { return asPdf ? pdf : sheet; }
};

}  // namespace qv
