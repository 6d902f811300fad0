/*
 * Checks the xlsx reader against three sources: files from the program's own writer, files made
 * directly with libxlsxwriter, and workbooks put together part by part from XML. The first tests
 * also pin how the writer behaves when it is abandoned or can't write. The last one runs a table
 * of broken or oversized files and looks for a piece of the expected message in each error.
 */
#include "services/workbooks/XlsxReader.h"

#include "base/AppError.h"
#include "services/workbooks/HandMadeXlsx.h"
#include "services/workbooks/XlsxWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace qv {
namespace {

using test::HandMadeXlsx;
using test::inlineCell;

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Turns an AppError into its text. A successful read gives "no failure", which matches none of the
// expected messages, so the caller's check fails and prints it. Other exceptions pass through and
// fail the test.
std::string readFailure(const QByteArray& bytes, const XlsxReadLimits& limits = {}) {
    try {
        XlsxReader::readFirstSheet(bytes, limits);
    } catch (const AppError& error) {
        return error.what();
    }
    return "no failure";
}

TEST(XlsxReaderTest, ReadsBackWhatOurWriterWrote) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.xlsx").toStdString();
    XlsxWriter writer(path, "Sheet");
    writer.writeRow(0, {XlsxCell::text("Name"), XlsxCell::text("Price"), XlsxCell::text("Qty")});
    writer.writeRow(1, {XlsxCell::text("Rice & <Dal>"), XlsxCell::text("120.50"), XlsxCell::number(12)});
    // Row 2 is skipped on purpose: it must come back as a blank row, and not be closed up. This
    // row is also the widest, so the others are padded to its four columns.
    writer.writeRow(3, {XlsxCell::empty(), XlsxCell::number(1500.5), XlsxCell::empty(), XlsxCell::text("जीरा")});
    // The workbook is complete on disk only after finish, so reading has to wait for it.
    writer.finish();

    const WorkbookRows rows = XlsxReader::readFirstSheet(fileBytes(dir.filePath("out.xlsx")));
    const WorkbookRows expected = {{"Name", "Price", "Qty", ""},
                                   {"Rice & <Dal>", "120.50", 12, ""},
                                   {"", "", "", ""},
                                   {"", 1500.5, "", "जीरा"}};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);  // no part file left behind
}

TEST(XlsxReaderTest, AnUnfinishedWriterLeavesNoFileAndAWriteErrorIsClear) {
    QTemporaryDir dir;
    { XlsxWriter writer(dir.filePath("gone.xlsx").toStdString(), "Sheet"); }
    // The writer above went out of scope without finish, and neither the workbook nor a partial
    // file may remain.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The constructor and writeRow stand outside the try block, so the missing folder is expected
    // to surface in finish and no earlier.
    XlsxWriter writer(dir.filePath("missing-folder/out.xlsx").toStdString(), "Sheet");
    writer.writeRow(0, {XlsxCell::text("x")});
    try {
        writer.finish();
        FAIL() << "a workbook in a missing folder was written";
    } catch (const AppError& error) {
        EXPECT_NE(std::string(error.what()).find("Could not write"), std::string::npos) << error.what();
    }
}

// libxlsxwriter's own layout when not streaming: shared strings, a styles part and date formats.
TEST(XlsxReaderTest, ReadsLibxlsxwriterSharedStringsDatesAndBooleans) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("lib.xlsx").toStdString();
    lxw_workbook* workbook = workbook_new(path.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Data");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    lxw_format* time = workbook_add_format(workbook);
    // Index 20 is the built-in h:mm format, which has no format code in the styles part, so the
    // reader has to know it by number. 0.5625 of a day is 13.5 hours, hence "13:30:00".
    format_set_num_format_index(time, 20);
    lxw_format* money = workbook_add_format(workbook);
    // The quoted "Rs" contains an s, which is a seconds code when it stands outside quotes. The
    // value must still read as the number 1250.75 and not as a time.
    format_set_num_format(money, "#,##0.00 \"Rs\"");
    worksheet_write_string(sheet, 0, 0, "shared", nullptr);
    worksheet_write_string(sheet, 1, 0, "shared", nullptr);
    lxw_datetime day = {2024, 6, 10, 0, 0, 0};
    worksheet_write_datetime(sheet, 0, 1, &day, date);
    worksheet_write_number(sheet, 0, 2, 0.5625, time);
    worksheet_write_number(sheet, 0, 3, 1250.75, money);
    worksheet_write_boolean(sheet, 1, 1, 1, nullptr);
    worksheet_write_boolean(sheet, 1, 2, 0, nullptr);
    // 2501.5 is the stored result of the formula, but the reader is expected to return the formula
    // text without its equals sign.
    worksheet_write_formula_num(sheet, 1, 3, "=D1*2", nullptr, 2501.5);
    // Closing writes the file and frees the workbook, so it has to come before the read, and the
    // sheet and formats can't be used afterwards.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const WorkbookRows rows = XlsxReader::readFirstSheet(fileBytes(QString::fromStdString(path)));
    const WorkbookRows expected = {{"shared", "2024-06-10T00:00:00.000", "13:30:00", 1250.75},
                                   {"shared", true, false, "D1*2"}};
    EXPECT_EQ(rows, expected);
}

TEST(XlsxReaderTest, ReadsHandMadeWorkbooks) {
    HandMadeXlsx book;
    // The second entry must read as "Bold tail": its runs are joined with the leading space kept,
    // and the phonetic hint in rPh is left out.
    book.sharedStrings = R"(<si><t>plain</t></si>)"
                         R"(<si><r><rPr><b/></rPr><t>Bold</t></r><r><t xml:space="preserve"> tail</t></r>)"
                         R"(<rPh sb="0" eb="1"><t>hint</t></rPh></si>)";
    // A cell's s attribute is a position in cellXfs, not a format id: s="2" leads to 164, a plain
    // number, and s="3" to 165, a date behind a locale tag and escaped dashes. 46 is the built-in
    // elapsed time.
    book.styles = R"(<numFmts count="2"><numFmt numFmtId="164" formatCode="0.000"/>)"
                  R"(<numFmt numFmtId="165" formatCode="[$-409]d\-mmm\-yy;@"/></numFmts>)"
                  R"(<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/>)"
                  R"(<xf numFmtId="165"/><xf numFmtId="46"/></cellXfs>)";
    book.sheetData =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)" +
        inlineCell("C1", "inline") +
        R"(<c r="D1" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>)"
        R"(<row r="2"><c r="A2" s="1"><v>45453</v></c><c r="B2" s="2"><v>12.5</v></c>)"
        R"(<c r="C2" s="3"><v>45453.75</v></c><c r="D2" s="4"><v>1.5</v></c></row>)"
        // cells and rows without references follow on from the one before
        R"(<row><c t="b"><v>1</v></c><c t="b"><v>0</v></c><c t="e"><v>#DIV/0!</v></c>)"
        R"(<c t="str"><f>A1&amp;"x"</f><v>plainx</v></c></row>)"
        R"(<row r="5"><c r="B5"><f>SUM(A1:A3)</f><v>7</v></c><c r="C5"><v>9876543210</v></c>)"
        R"(<c r="D5"><v>-0.25</v></c><c r="F5" t="s"/></row>)";

    // 45453 is the day number of 10 June 2024, and the .75 adds 18 hours. For 1.5 the whole day is
    // dropped and "12:00:00" is left. Row 4 is absent and reads as blanks. The formula with a text
    // result gives that result, while the one with a number gives its own text. F5 has no value,
    // so it doesn't widen the rows to six columns.
    const WorkbookRows expected = {
        {"plain", "Bold tail", "inline", "inline"},
        {"2024-06-10T00:00:00.000", 12.5, "2024-06-10T18:00:00.000", "12:00:00"},
        {true, false, "#DIV/0!", "plainx"},
        {"", "", "", ""},
        {"", "SUM(A1:A3)", 9876543210LL, -0.25},
    };
    EXPECT_EQ(XlsxReader::readFirstSheet(book.bytes()), expected);
}

TEST(XlsxReaderTest, HostileFilesGetAClearError) {
    HandMadeXlsx good;
    good.sheetData = R"(<row r="1">)" + inlineCell("A1", "x") + "</row>";
    const QByteArray valid = good.bytes();

    const auto withSheet = [](const std::string& data) {
        HandMadeXlsx book;
        book.sheetData = data;
        return book.bytes();
    };
    HandMadeXlsx noSheets;
    noSheets.sheets = "";
    HandMadeXlsx badShared;
    // The table holds one entry, at index 0, so the cell's index 7 points past its end.
    badShared.sharedStrings = "<si><t>only</t></si>";
    badShared.sheetData = R"(<row r="1"><c r="A1" t="s"><v>7</v></c></row>)";
    auto parts = good.parts();
    for (auto& [name, content] : parts) {
        if (name == "xl/worksheets/sheet1.xml") {
            // The entities would expand to just six letters, so the refusal has to come from the
            // document type itself and not from a size cap.
            content = R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;">]>)"
                      R"(<worksheet><sheetData><row><c t="inlineStr"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>)";
        }
    }
    const QByteArray entityBomb = HandMadeXlsx::zipOf(parts);
    std::string manyRows;
    for (int r = 1; r <= 150; ++r) manyRows += "<row r=\"" + std::to_string(r) + "\">" + inlineCell("A" + std::to_string(r), "x") + "</row>";
    XlsxReadLimits small;
    small.maxRows = 100;
    small.maxPartBytes = 1 << 20;
    // 3 MiB of spaces shrink to very little in the zip but exceed the 1 MiB part cap once
    // unpacked, so the cap must apply to the unpacked size.
    const std::string padding(3 << 20, ' ');
    std::string nested;
    for (int i = 0; i < 10000; ++i) nested += "<a>";  // compresses to a few kilobytes, unpacks past the cap

    struct Case {
        const char* label;
        QByteArray bytes;
        std::string message;
        XlsxReadLimits limits;
    };
    // Row 1048576 and column XFD are the last an xlsx sheet can have, so they are valid references
    // that break the reader's own caps. XFE is one column further and is refused as a reference
    // instead. The half-length zip has lost its directory, which sits at the end. The last case
    // caps the packed file at 100 bytes and leaves the other limits at their defaults.
    const Case cases[] = {
        {"renamed text file", "Item Name,Item Type\nRice,Product\n", "not an xlsx workbook", {}},
        {"empty file", QByteArray(), "not an xlsx workbook", {}},
        {"truncated zip", valid.left(valid.size() / 2), "not an xlsx workbook", {}},
        {"zip without a workbook", HandMadeXlsx::zipOf({{"hello.txt", "hi"}}), "no workbook part", {}},
        {"no sheets", noSheets.bytes(), "has no sheets", {}},
        {"zip bomb", withSheet(padding), "too large to read", small},
        {"last row of a sheet", withSheet(R"(<row r="1048576">)" + inlineCell("A1048576", "x") + "</row>"),
         "more than 200001 rows", {}},
        {"rows past the limit", withSheet(manyRows), "more than 100 rows", small},
        {"last column of a sheet", withSheet("<row r=\"1\">" + inlineCell("XFD1", "x") + "</row>"),
         "more than 256 columns", {}},
        {"column past the sheet", withSheet("<row r=\"1\">" + inlineCell("XFE1", "x") + "</row>"),
         "has the reference 'XFE1'", {}},
        {"row number not a number", withSheet(R"(<row r="x1"/>)"), "has the number 'x1'", {}},
        {"entity expansion", entityBomb, "declares a document type", {}},
        {"missing shared text", badShared.bytes(), "shared text that does not exist", {}},
        {"broken XML", withSheet("<row><c><v>1</v></row>"), "cannot be read", {}},
        {"endless nesting", withSheet(nested), "nest too deeply", {}},
        {"file over the cap", valid, "too large to read", XlsxReadLimits{.maxFileBytes = 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string failure = readFailure(c.bytes, c.limits);
        // Looks for a fragment, so the wording around it may change without breaking the test.
        EXPECT_NE(failure.find(c.message), std::string::npos) << failure;
    }
}

}  // namespace
}  // namespace qv
