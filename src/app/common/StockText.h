#pragma once

#include "base/Decimal.h"

#include <QString>
#include <QStringList>

namespace qv {

// An item's stock as the item list shows it: the quantity in the base unit, then, for an item
// sold in packs, the whole packs and the open remainder.
class StockText {
public:
    // Plain lines: "25 PCS", then "2 BOX" (when there are whole packs) and "1 PCS (Open)" (when
    // something is left over).
    static QStringList lines(const Decimal& quantity, const QString& baseUnit, int packSize, const QString& packUnit);
    // The same as rich text: the first line in blue and semi-bold, the pack lines in grey.
    static QString html(const Decimal& quantity, const QString& baseUnit, int packSize, const QString& packUnit);
};

}  // namespace qv
