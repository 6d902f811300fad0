/*
 * Builds a document's items table in two stages: the content's flags first select a list of
 * columns, then the heading and each line's row are made by walking that same list. Heading,
 * weight and cell text of a column sit together, so rows and heading keep the same number and
 * order of cells. The cell functions hold references to the content and the page, so both must
 * stay alive until the rows are built. Tax shown in detail is first brought to the document's side
 * of the state border.
 */
#include "pdf/documents/ItemsTable.h"

#include "domain/UnitUQC.h"
#include "domain/documents/DocumentTax.h"
#include "pdf/documents/ClassicPage.h"
#include "pdf/documents/PdfCells.h"
#include "pdf/documents/PdfLoaders.h"
#include "pdf/documents/PdfPalette.h"

#include <QString>

#include <functional>

namespace qv {
namespace {

// One shown column: its heading, weight and the text of a line's cell.
struct ItemsTableColumn {
    QString header;
    double weight;
    // Called once for each line while the rows are built; position is the running number printed
    // in the first column and starts at 1.
    std::function<QString(const LineItem&, int position)> cell;
};

// Searches by item id and returns the first match, as a pointer into the caller's vector. Null
// means that no items were given or that none has the line's id, so callers check it before
// reading a field.
const Item* itemsTableItemOf(const LineItem& line, const std::vector<Item>* items) {
    if (!items) return nullptr;
    for (const Item& item : *items) {
        if (item.itemId == line.itemId) return &item;
    }
    return nullptr;
}

// A line whose stored tax lies on the other side of the state border from its document's (the
// document's side was settled after the line was taxed) prints its tax on the document's side,
// so that the lines' IGST, or CGST and SGST, add up to the rows of the totals block.
LineItem itemsTableOnSide(const LineItem& line, bool interState) {
    const bool storedInterState = line.igstPaise != 0;
    const bool storedWithinState = line.cgstPaise != 0 || line.sgstPaise != 0;
    // Retaxes only when tax is stored on the wrong side. With interState true, a line holding CGST
    // 900 and SGST 900 is retaxed, while one holding only IGST 1800 is returned as it is. A line
    // with no GST at all passes unchanged on either side.
    if (interState ? !storedWithinState : !storedInterState) return line;
    return DocumentTax::retaxLine(line, interState);
}

std::vector<ItemsTableColumn> itemsTableColumns(const ItemsTableContent& content, const ClassicPage& page) {
    const ConfigService& config = page.config();
    const auto money = [&page](std::int64_t paise) { return page.money(paise); };
    std::vector<ItemsTableColumn> columns;
    // The number comes from the position argument, not from the line, so it follows the order of
    // the lines vector.
    columns.push_back({"Sr No", 0.6, [](const LineItem&, int position) { return QString::number(position); }});
    columns.push_back({"Item Description", 3.2, [](const LineItem& l, int) { return QString::fromStdString(l.itemName); }});
    if (content.itemCode) {
        columns.push_back({"Item Code", 1.0, [](const LineItem& l, int) { return QString::fromStdString(l.itemCode); }});
    }
    if (content.registered) {
        columns.push_back({"HSN/SAC", 1.2, [](const LineItem& l, int) {
                               return QString::fromStdString(l.itemHsn.value_or(""));
                           }});
    }
    if (content.batch) {
        columns.push_back({"Batch No", 1.6, [&content](const LineItem& l, int) {
                               // A line whose item was not found, or whose item has no batch
                               // number, gets an empty cell; the row itself is still printed.
                               const Item* item = itemsTableItemOf(l, content.items);
                               return QString::fromStdString(item && item->batchNo ? *item->batchNo : "");
                           }});
    }
    if (content.expiry) {
        columns.push_back({"Expiry\nDate", 1.2, [&content](const LineItem& l, int) {
                               const Item* item = itemsTableItemOf(l, content.items);
                               return item && item->expiryDate ? PdfLoaders::formatDate(*item->expiryDate) : QString();
                           }});
    }
    // The line break puts the unit's UQC code in brackets under the quantity, inside the same
    // cell.
    columns.push_back({"Qty\n(Unit)", 0.8, [](const LineItem& l, int) {
                           return QString::fromStdString(l.quantity.toString() + "\n(" +
                                                         std::string(UnitUQC::fromLabel(l.unit).uqc()) + ")");
                       }});
    // Leaving here drops the rate, discount, tax and total columns together, whatever their own
    // flags say. A new column that reveals an amount belongs below this line.
    if (!content.showPrice) return columns;
    columns.push_back({"Rate\n(Per Unit)", 1.2, [money](const LineItem& l, int) { return money(l.unitPricePaise); }});
    if (content.discount) {
        columns.push_back({"Discount", 1.2, [money](const LineItem& l, int) { return money(l.discountPaise); }});
    }
    if (content.registered && content.taxBreakdown) {
        columns.push_back({"Tax\nDetails", 2.4, [&content, &config](const LineItem& stored, int) {
                               const LineItem l = itemsTableOnSide(stored, content.interState);
                               // Within the state the GST rate is split evenly: 1800, which is
                               // 18.00%, gives 900 for CGST and 900 for SGST. The rates of the
                               // side not in use are passed as 0.
                               const std::int64_t half = l.gstRate / 2;
                               return PdfCells::buildMergedGstText(
                                   l.cessPaise, l.cessRate, l.cgstPaise, content.interState ? 0 : half, l.igstPaise,
                                   content.interState ? l.gstRate : 0, content.interState, l.sgstPaise,
                                   content.interState ? 0 : half, config);
                           }});
    } else if (content.registered) {
        columns.push_back({"Tax Amount", 1.4, [money](const LineItem& l, int) {
                               // Adds all four stored taxes, so this column needs no choice
                               // between IGST and the CGST and SGST pair.
                               return money(l.cgstPaise + l.sgstPaise + l.igstPaise + l.cessPaise);
                           }});
    }
    columns.push_back({"Line Total", 1.6, [money](const LineItem& l, int) { return money(l.lineTotalPaise); }});
    return columns;
}

}  // namespace

std::shared_ptr<const PdfTable> ItemsTable::build(const ItemsTableContent& content, const ClassicPage& page) {
    const auto columns = itemsTableColumns(content, page);
    PdfTable::Row heading;
    std::vector<double> weights;
    for (const auto& column : columns) {
        heading.cells.push_back(PdfCells::tableHeaderCell(column.header, page.family(), page.contrast()));
        weights.push_back(column.weight);
    }
    heading.fill = page.primary();
    // Weights and heading cells were filled in the same loop, so the count check in
    // colWidthsFromWeights holds here.
    PdfTable table(PdfCells::colWidthsFromWeights(weights, heading.cells.size()), {0.5, PdfPalette::borderGrey()}, 1);
    table.addRow(heading);
    // A named empty vector lets the reference below bind without copying the lines, and it lives
    // as long as that reference. A null lines pointer is thus handled like an empty list.
    const std::vector<LineItem> none;
    const std::vector<LineItem>& lines = content.lines ? *content.lines : none;
    if (lines.empty()) {
        PdfTable::Row empty;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            // Index 1 is the description column, which is added unconditionally as the second one.
            // The other cells are left empty so that the row still matches the column count.
            empty.cells.push_back(PdfCells::tableCell(i == 1 ? "No items Added" : "", page.family()));
        }
        table.addRow(empty);
    }
    int position = 0;
    for (const LineItem& line : lines) {
        ++position;
        PdfTable::Row row;
        for (const auto& column : columns) row.cells.push_back(PdfCells::tableCell(column.cell(line, position), page.family()));
        table.addRow(row);
    }
    return table.done();
}

}  // namespace qv
