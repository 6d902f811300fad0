#pragma once

#include "pdf/layout/PdfBlock.h"

#include <QColor>

#include <vector>

namespace qv {

// A table of cells in columns of fixed or flexible width: flexible columns share what the fixed
// ones leave in proportion to their weights. A table of fixed columns only is as wide as their
// sum; any other spans the width it is given. With borders it draws every outer edge and every
// line between cells. A table placed directly on the page may be split between rows onto further
// pages; its first `headerRows` rows are then drawn again at the top of each continuation.
// A flexible column too narrow for the longest word of one of its cells is widened to it, at the
// expense of flexible columns with room to spare, so a code or an amount is never broken.
class PdfTable : public PdfBlock {
public:
    struct Width {
        bool fixed = false;
        qreal value = 1;
        static Width flex(qreal weight) { return {false, weight}; }
        static Width points(qreal points) { return {true, points}; }
    };

    struct Row {
        std::vector<PdfBlockPtr> cells;
        std::optional<QColor> fill{};
        std::optional<qreal> height{};  // a fixed height instead of the tallest cell
        // A line along the bottom edge of the row (on tables without borders too).
        qreal bottomLineWidth = 0;
        QColor bottomLineColor = Qt::black;
    };

    struct Borders {
        qreal width = 0;  // 0: no borders
        QColor color = Qt::black;
    };

    explicit PdfTable(std::vector<Width> columns);
    PdfTable(std::vector<Width> columns, Borders borders, int headerRows = 0);

    PdfTable& addRow(Row row);
    std::shared_ptr<const PdfTable> done() { return std::make_shared<const PdfTable>(*this); }

    qreal heightFor(qreal width) const override;
    std::optional<qreal> preferredWidth() const override;
    qreal minWidth() const override;
    void paint(QPainter& painter, const QRectF& area) const override;

    // What the page writer needs to split the table between rows.
    int rowCount() const { return int(rows_.size()); }
    int headerRows() const { return headerRows_; }
    qreal rowHeight(int row, qreal width) const;
    // Paints rows [first, last) with their top at `top`; returns the height painted.
    qreal paintRows(QPainter& painter, qreal left, qreal top, qreal width, int first, int last) const;

private:
    std::vector<Width> columns_;
    Borders borders_;
    int headerRows_;
    std::vector<Row> rows_;
    // The widths last worked out and the table width they were for: a table is measured row by
    // row at one width, and every row needs the same widths.
    mutable std::optional<std::pair<qreal, std::vector<qreal>>> widthsCache_;

    std::vector<qreal> columnWidths(qreal width) const;
    std::vector<qreal> weightedWidths(qreal width) const;
    std::vector<qreal> columnMinWidths() const;
    qreal tableWidth(qreal width) const;
    qreal rowHeight(const Row& row, const std::vector<qreal>& widths) const;
    void paintRow(QPainter& painter, const Row& row, const std::vector<qreal>& widths, QPointF origin,
                  qreal height) const;
};

}  // namespace qv
