#pragma once

#include <QWidget>

#include "domain/LineItem.h"

#include <vector>

class QVBoxLayout;

namespace qv {

// The lines of a document editor, one card each: name, quantity, unit, rate, the discount when the
// document has any, the GST rate for a registered company, and the edit and delete icons unless
// the document is only viewed.
class LineCards : public QWidget {
    Q_OBJECT
public:
    struct Look {
        bool showDiscount = false;
        bool registered = false;
        bool readOnly = false;
    };

    explicit LineCards(QWidget* parent = nullptr);

    void show(const std::vector<LineItem>& lines, const Look& look);
    int count() const { return int(cards_.size()); }
    QWidget* card(int index) const { return cards_[std::size_t(index)]; }

signals:
    void editLine(int index);
    void removeLine(int index);

private:
    QWidget* makeCard(const LineItem& line, int index, const Look& look);

    QVBoxLayout* column_ = nullptr;
    std::vector<QWidget*> cards_;
};

}  // namespace qv
