/*
 * Walks the XML of one worksheet once and builds the grid of its values. read() drives the token
 * loop: startRow and startCell fix the position, the character tokens fill the open Cell, and
 * finishCell converts it through valueOf and stores it. Cells land at the position they name, so
 * rows may have gaps or differ in length until grid() pads them to one width. Limits are checked
 * along the way, before the memory they guard is taken.
 */
#include "services/workbooks/XlsxSheetReader.h"

#include "base/AppError.h"
#include "services/workbooks/WorkbookCancelled.h"
#include "services/workbooks/XlsxStyles.h"
#include "services/workbooks/XmlPartStream.h"

#include <QDate>

#include <charconv>
#include <cmath>

namespace qv {

namespace {

constexpr int kXlsxSheetMaxColumns = 16384;  // XFD, the last column a sheet can have
constexpr double kXlsxSheetLastDay = 2958466;  // 31 December 9999 as a day count

// Which text of the open cell the next character tokens belong to; with none they are dropped,
// such as the white space between elements.
enum class Capture { none, value, formula, inlineText };

// Whether the text is an optional minus and 1 to 18 digits. Any 18-digit number fits in 64 bits,
// so std::stoll cannot overflow on it; longer ones stay real numbers. An empty text and a lone "-"
// are refused.
bool xlsxSheetIsInteger(const std::string& text) {
    std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (start == text.size() || text.size() - start > 18) return false;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

std::string xlsxSheetTrimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string xlsxSheetTwoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

std::string xlsxSheetTimeOfDay(std::int64_t seconds) {
    return xlsxSheetTwoDigits(static_cast<int>(seconds / 3600)) + ":" +
           xlsxSheetTwoDigits(static_cast<int>(seconds / 60 % 60)) + ":" +
           xlsxSheetTwoDigits(static_cast<int>(seconds % 60));
}

// Day counts from 30 December 1899, the fraction being the time of day.
std::string xlsxSheetDate(double serial) {
    // 45453.5625 splits into day 45453 and 0.5625 * 86400 = 48600 seconds, which gives
    // "2024-06-10T13:30:00.000".
    auto days = static_cast<std::int64_t>(std::floor(serial));
    auto seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    // Rounding can reach a full day: 45453.999999 gives 86400 seconds, which must become midnight
    // of day 45454 and not "24:00:00".
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QDate date = QDate(1899, 12, 30).addDays(days);
    return date.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "T" + xlsxSheetTimeOfDay(seconds) + ".000";
}

}  // namespace

// What has been gathered of the open cell up to its end tag. Value and formula are kept apart,
// because a cell can hold both and valueOf picks one by the type.
struct XlsxSheetReader::Cell {
    std::string type;
    std::int64_t style = 0;
    bool hasFormula = false;
    bool inInline = false;
    int phoneticDepth = 0;
    Capture capture = Capture::none;
    QString value, formula, inlineText;
};

XlsxSheetReader::XlsxSheetReader(const std::vector<std::string>& sharedStrings, const XlsxStyles& styles,
                                 const XlsxReadLimits& limits, std::function<bool()> stopRequested)
    : sharedStrings_(sharedStrings), styles_(styles), limits_(limits), stopRequested_(std::move(stopRequested)) {}

// Reads the letters as a number in base 26 with A as 1: "AB12" gives 1 * 26 + 2 = 28, so index 27.
// Stopping after four letters keeps a long reference from overflowing the int, and four letters
// already exceed the last column ("AAAA" is 18279). What follows the letters is not checked.
int XlsxSheetReader::columnOf(QStringView reference) {
    int column = 0;
    qsizetype letters = 0;
    while (letters < reference.size() && letters < 4) {
        const QChar c = reference[letters].toUpper();
        if (c < QLatin1Char('A') || c > QLatin1Char('Z')) break;
        column = column * 26 + (c.unicode() - 'A' + 1);
        ++letters;
    }
    if (letters == 0 || column > kXlsxSheetMaxColumns) return -1;
    return column - 1;
}

Json XlsxSheetReader::numberValue(const std::string& stored, int kind) {
    const std::string text = xlsxSheetTrimmed(stored);
    double number = 0;
    // from_chars ignores the locale but does not skip white space, hence the trimming. It may stop
    // early, so the end must be the end of the text: "12abc" is no number. It also accepts "inf"
    // and "nan", which isfinite turns away.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    const bool isNumber = !text.empty() && error == std::errc() && end == text.data() + text.size() &&
                          std::isfinite(number);
    if (!isNumber) return Json(stored);  // not a number after all: keep what the cell says
    const auto numberKind = static_cast<XlsxStyles::NumberKind>(kind);
    // A negative number or one past the last day has no date, so it falls through and is returned
    // as a plain number.
    if (numberKind != XlsxStyles::NumberKind::number && number >= 0 && number < kXlsxSheetLastDay) {
        if (numberKind == XlsxStyles::NumberKind::date) return Json(xlsxSheetDate(number));
        // Whole days are dropped, so 1.5 gives "12:00:00". The remainder wraps a fraction that
        // rounds up to 86400 seconds back to "00:00:00".
        const auto seconds = std::llround((number - std::floor(number)) * 86400.0) % 86400;
        return Json(xlsxSheetTimeOfDay(seconds));
    }
    // "5" becomes an integer, while "5.0" and "1e3" become real numbers, because the stored
    // spelling decides.
    if (xlsxSheetIsInteger(text)) return Json(std::stoll(text));
    return Json(number);
}

// The explicit types are tested first, so a formula whose result is a text, an error or a boolean
// gives that result. A formula reaches the hasFormula test when its cell has another type or none,
// as with a numeric result, and then gives its own text.
Json XlsxSheetReader::valueOf(XmlPartStream& part, const Cell& cell) const {
    const std::string& type = cell.type;
    if (type == "s") {
        if (cell.value.trimmed().isEmpty()) return Json("");
        bool ok = false;
        const qlonglong index = cell.value.trimmed().toLongLong(&ok);
        // The index comes from the file, so it is checked before it is used on the vector.
        if (!ok || index < 0 || index >= static_cast<qlonglong>(sharedStrings_.size())) {
            part.fail("a cell refers to a shared text that does not exist");
        }
        return Json(sharedStrings_[static_cast<std::size_t>(index)]);
    }
    if (type == "inlineStr") return Json(cell.inlineText.toStdString());
    if (type == "b") return Json(cell.value.trimmed() == QLatin1String("1"));
    if (type == "str" || type == "e" || type == "d") return Json(cell.value.toStdString());
    if (cell.hasFormula) return Json(cell.formula.toStdString());
    if (cell.value.isEmpty()) return Json("");
    return numberValue(cell.value.toStdString(), static_cast<int>(styles_.kindOf(cell.style)));
}

// Sets the zero-based row: r="5" gives 4, and a row without a number follows the one before it.
// The number is checked against the limit here because finishCell sizes the grid by it, so a
// single row could otherwise claim any amount of memory.
void XlsxSheetReader::startRow(XmlPartStream& part, std::int64_t& row, std::int64_t& rowsSeen) {
    const auto reference = part.xml().attributes().value(QLatin1String("r"));
    if (reference.isEmpty()) {
        ++row;
    } else {
        bool ok = false;
        const qlonglong number = reference.toLongLong(&ok);
        if (!ok || number < 1) part.fail("a row has the number '" + reference.toString().toStdString() + "'");
        row = number - 1;
    }
    if (row >= limits_.maxRows) {
        throw AppError("The sheet has more than " + std::to_string(limits_.maxRows) +
                       " rows; split it into smaller workbooks");
    }
    // Counts the row elements met, not the row numbers, so the question comes once in 1024 of them
    // however the rows are numbered.
    if (++rowsSeen % 1024 == 0 && stopRequested_ && stopRequested_()) throw WorkbookCancelled();
}

// Places the cell by its reference, or right of the previous cell when it has none, and starts
// from a fresh Cell so that nothing of the last one carries over. A missing style reads as 0, the
// first cell format.
void XlsxSheetReader::startCell(XmlPartStream& part, Cell& cell, std::int64_t row, int& column) {
    const auto attributes = part.xml().attributes();
    const auto reference = attributes.value(QLatin1String("r"));
    if (reference.isEmpty()) {
        ++column;
    } else {
        column = columnOf(reference);
        if (column < 0) part.fail("a cell has the reference '" + reference.toString().toStdString() + "'");
    }
    if (column >= limits_.maxColumns) {
        throw AppError("The sheet has more than " + std::to_string(limits_.maxColumns) + " columns (row " +
                       std::to_string(row + 1) + ")");
    }
    cell = Cell{};
    cell.type = attributes.value(QLatin1String("t")).toString().toStdString();
    cell.style = attributes.value(QLatin1String("s")).toLongLong();
}

void XlsxSheetReader::finishCell(XmlPartStream& part, const Cell& cell, std::int64_t row, int column) {
    Json value = valueOf(part, cell);
    // Empty cells are not stored, so cells that only carry formatting do not widen the grid or
    // count towards the limit.
    if (value.is_string() && value.get_ref<const std::string&>().empty()) return;
    // Counts writes: a position given twice counts twice, and its later non-empty value replaces
    // the earlier one.
    if (++storedCells_ > limits_.maxCells) part.fail("it holds more cells than can be imported at once");
    const auto at = static_cast<std::size_t>(row);
    // Rows skipped by the numbering are created empty, which keeps each index equal to the row
    // number minus one.
    if (rows_.size() <= at) rows_.resize(at + 1);
    auto& cells = rows_[at];
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1, Json(""));
    cells[static_cast<std::size_t>(column)] = std::move(value);
    width_ = std::max(width_, column + 1);
}

// Checks the full size before padding, since a few far-off cells can make a huge grid: 200,001
// rows with one value in column 40 would need 8,000,040 cells and fail under the default limit.
// The rows are moved out, so read() has to reset the state before another sheet.
WorkbookRows XlsxSheetReader::grid(XmlPartStream& part) {
    const auto cells = static_cast<std::int64_t>(rows_.size()) * width_;
    if (cells > limits_.maxCells) {
        part.fail("it holds " + std::to_string(rows_.size()) + " rows of " + std::to_string(width_) +
                  " columns, more than can be imported at once");
    }
    for (auto& cellsOfRow : rows_) cellsOfRow.resize(static_cast<std::size_t>(width_), Json(""));
    return std::move(rows_);
}

WorkbookRows XlsxSheetReader::read(XmlPartStream& part) {
    rows_.clear();
    width_ = 0;
    storedCells_ = 0;
    // -1 stands for "before the first", so an element without a reference gets index 0.
    std::int64_t row = -1, rowsSeen = 0;
    int column = -1;
    bool inData = false, inCell = false;
    Cell cell;
    for (auto token = part.next(); token != QXmlStreamReader::EndDocument; token = part.next()) {
        const auto& xml = part.xml();
        if (token == QXmlStreamReader::StartElement) {
            const auto name = xml.name();
            if (name == QLatin1String("sheetData")) {
                inData = true;
            } else if (!inData) {
                continue;
            } else if (name == QLatin1String("row")) {
                startRow(part, row, rowsSeen);
                column = -1;
            } else if (name == QLatin1String("c")) {
                // Without a row the index would still be -1, which finishCell would turn into a
                // huge position.
                if (row < 0) part.fail("a cell stands outside a row");
                startCell(part, cell, row, column);
                inCell = true;
            } else if (!inCell) {
                continue;
            } else if (name == QLatin1String("v")) {
                cell.capture = Capture::value;
            } else if (name == QLatin1String("f")) {
                cell.hasFormula = true;
                cell.capture = Capture::formula;
            } else if (name == QLatin1String("is")) {
                cell.inInline = true;
            } else if (name == QLatin1String("rPh")) {
                ++cell.phoneticDepth;
            } else if (name == QLatin1String("t") && cell.inInline && cell.phoneticDepth == 0) {
                cell.capture = Capture::inlineText;
            }
        } else if (token == QXmlStreamReader::Characters && inCell) {
            // Appended, because the reader may deliver one text in several tokens.
            if (cell.capture == Capture::value) cell.value += xml.text();
            if (cell.capture == Capture::formula) cell.formula += xml.text();
            if (cell.capture == Capture::inlineText) cell.inlineText += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            const auto name = xml.name();
            if (name == QLatin1String("sheetData")) break;  // nothing after the data matters
            if (!inCell) continue;
            if (name == QLatin1String("c")) {
                finishCell(part, cell, row, column);
                inCell = false;
            } else if (name == QLatin1String("rPh")) {
                --cell.phoneticDepth;
            } else if (name == QLatin1String("is")) {
                cell.inInline = false;
            } else if (name == QLatin1String("v") || name == QLatin1String("f") || name == QLatin1String("t")) {
                cell.capture = Capture::none;
            }
        }
    }
    return grid(part);
}

}  // namespace qv
