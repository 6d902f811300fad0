/*
 * Makes a label bold, keeping its font's family and size.
 */
#include "app/common/HeaderCell.h"

namespace qv {

HeaderCell::HeaderCell(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
}

}  // namespace qv
