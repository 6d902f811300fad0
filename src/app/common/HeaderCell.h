#pragma once

#include <QLabel>

namespace qv {

// A column head of a document's line table: the header text in bold.
class HeaderCell : public QLabel {
    Q_OBJECT
public:
    explicit HeaderCell(const QString& text, QWidget* parent = nullptr);
};

}  // namespace qv
