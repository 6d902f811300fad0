/*
 * Measures and paints a grid of blocks. The column widths are settled first, by weight and then
 * corrected for long words; row heights follow from them, and painting uses the same two results,
 * so measured and drawn sizes agree. Whole-table painting and painting a range of rows share one
 * routine. The widths are cached for the last table width asked for, and adding a row drops them.
 */
#include "pdf/layout/PdfTable.h"

#include "base/AppError.h"

#include <QPainter>

#include <numeric>

namespace qv {

PdfTable::PdfTable(std::vector<Width> columns) : PdfTable(std::move(columns), Borders{}, 0) {}

PdfTable::PdfTable(std::vector<Width> columns, Borders borders, int headerRows)
    : columns_(std::move(columns)), borders_(borders), headerRows_(headerRows) {}

PdfTable& PdfTable::addRow(Row row) {
    // Later loops index the columns and widths by cell position without a check, so each row must
    // match the column count. A null cell counts as a cell and is left blank.
    if (row.cells.size() != columns_.size()) {
        throw AppError("A table row has " + std::to_string(row.cells.size()) + " cells for " +
                       std::to_string(columns_.size()) + " columns");
    }
    rows_.push_back(std::move(row));
    // The new row may hold a longer word and so raise a column's minimum width.
    widthsCache_.reset();
    return *this;
}

std::optional<qreal> PdfTable::preferredWidth() const {
    qreal sum = 0;
    for (const Width& column : columns_) {
        if (!column.fixed) return std::nullopt;
        sum += column.value;
    }
    return sum;
}

// Fixed columns alone decide the width; the width offered matters only when a flexible column
// exists.
qreal PdfTable::tableWidth(qreal width) const { return preferredWidth().value_or(width); }

// Fixed columns stay at 0 here because they are never widened; minWidth() puts their set value in
// instead.
std::vector<qreal> PdfTable::columnMinWidths() const {
    std::vector<qreal> mins(columns_.size(), 0);
    for (const Row& row : rows_) {
        for (std::size_t i = 0; i < row.cells.size(); ++i) {
            if (row.cells[i] && !columns_[i].fixed) mins[i] = std::max(mins[i], row.cells[i]->minWidth());
        }
    }
    return mins;
}

qreal PdfTable::minWidth() const {
    const auto mins = columnMinWidths();
    qreal sum = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) sum += columns_[i].fixed ? columns_[i].value : mins[i];
    return sum;
}

// At 300 points, three columns of equal weight start at 100 each. With minimum widths of 130, 40
// and 70 the deficit is 30 and the slack 60 + 30 = 90, so they end at 130, 80 and 90, still 300 in
// all.
std::vector<qreal> PdfTable::columnWidths(qreal width) const {
    if (widthsCache_ && widthsCache_->first == width) return widthsCache_->second;
    std::vector<qreal> widths = weightedWidths(width);
    const std::vector<qreal> mins = columnMinWidths();
    qreal deficit = 0;
    qreal slack = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (columns_[i].fixed) continue;
        if (widths[i] < mins[i]) deficit += mins[i] - widths[i];
        else slack += widths[i] - mins[i];
    }
    // Only when the room exists; otherwise words break where they must, as they would anyway.
    if (deficit > 0 && deficit <= slack) {
        // Each column gives in proportion to its spare room, and the deficit is no larger than the
        // slack, so none drops below its own minimum.
        for (std::size_t i = 0; i < widths.size(); ++i) {
            if (columns_[i].fixed) continue;
            if (widths[i] < mins[i]) widths[i] = mins[i];
            else widths[i] -= deficit * (widths[i] - mins[i]) / slack;
        }
    }
    widthsCache_ = std::make_pair(width, widths);
    return widths;
}

std::vector<qreal> PdfTable::weightedWidths(qreal width) const {
    qreal fixed = 0;
    qreal weights = 0;
    for (const Width& column : columns_) (column.fixed ? fixed : weights) += column.value;
    // Fixed columns wider than the table leave flexible ones zero, not a negative width.
    const qreal left = std::max<qreal>(0, tableWidth(width) - fixed);
    std::vector<qreal> widths;
    widths.reserve(columns_.size());
    for (const Width& column : columns_) widths.push_back(column.fixed ? column.value : left * column.value / weights);
    return widths;
}

qreal PdfTable::rowHeight(const Row& row, const std::vector<qreal>& widths) const {
    // A fixed height wins even when a cell needs more; the cells are not measured at all.
    if (row.height) return *row.height;
    qreal tallest = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i]) tallest = std::max(tallest, row.cells[i]->heightFor(widths[i]));
    }
    return tallest;
}

// at() throws std::out_of_range for a row index outside the table.
qreal PdfTable::rowHeight(int row, qreal width) const { return rowHeight(rows_.at(row), columnWidths(width)); }

qreal PdfTable::heightFor(qreal width) const {
    const auto widths = columnWidths(width);
    qreal sum = 0;
    for (const Row& row : rows_) sum += rowHeight(row, widths);
    return sum;
}

void PdfTable::paintRow(QPainter& painter, const Row& row, const std::vector<qreal>& widths, QPointF origin,
                        qreal height) const {
    const qreal total = std::accumulate(widths.begin(), widths.end(), qreal(0));
    // The fill goes down before the cells, or it would cover them.
    if (row.fill) painter.fillRect(QRectF(origin, QSizeF(total, height)), *row.fill);
    qreal x = origin.x();
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        if (row.cells[i]) row.cells[i]->paint(painter, QRectF(x, origin.y(), widths[i], height));
        x += widths[i];
    }
    if (row.bottomLineWidth > 0) {
        const qreal y = origin.y() + height - row.bottomLineWidth / 2;
        painter.save();
        painter.setPen(QPen(row.bottomLineColor, row.bottomLineWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(origin.x(), y), QPointF(origin.x() + total, y));
        painter.restore();
    }
}

// Heights are kept while the rows are painted, because the border pass afterwards needs every row
// edge again. An empty range paints nothing and returns 0.
qreal PdfTable::paintRows(QPainter& painter, qreal left, qreal top, qreal width, int first, int last) const {
    const auto widths = columnWidths(width);
    std::vector<qreal> heights;
    qreal y = top;
    for (int i = first; i < last; ++i) {
        heights.push_back(rowHeight(rows_[i], widths));
        paintRow(painter, rows_[i], widths, QPointF(left, y), heights.back());
        y += heights.back();
    }
    if (borders_.width > 0 && last > first) {
        // Lines are drawn over the cells, so a row fill never hides them.
        painter.save();
        // Square caps extend each line by half its width, which closes the outer corners.
        painter.setPen(QPen(borders_.color, borders_.width, Qt::SolidLine, Qt::SquareCap));
        const qreal right = left + std::accumulate(widths.begin(), widths.end(), qreal(0));
        qreal rowTop = top;
        // The top edge is drawn apart from the loop, which adds one line below each row; the left
        // edge is handled likewise before the columns.
        painter.drawLine(QPointF(left, rowTop), QPointF(right, rowTop));
        for (qreal h : heights) {
            rowTop += h;
            painter.drawLine(QPointF(left, rowTop), QPointF(right, rowTop));
        }
        qreal x = left;
        painter.drawLine(QPointF(x, top), QPointF(x, y));
        for (qreal w : widths) {
            x += w;
            painter.drawLine(QPointF(x, top), QPointF(x, y));
        }
        painter.restore();
    }
    // Row heights only: border thickness is not added, as in heightFor().
    return y - top;
}

void PdfTable::paint(QPainter& painter, const QRectF& area) const {
    paintRows(painter, area.left(), area.top(), area.width(), 0, rowCount());
}

}  // namespace qv
