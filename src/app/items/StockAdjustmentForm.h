#pragma once

#include "base/Json.h"
#include "domain/Item.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qv {

// The stock adjustment dialog apart from its widgets: its values, the checks of the quantity and
// the reason, and the request it hands to StockBooking::adjustStock.
class StockAdjustmentForm {
public:
    enum class Type { increase, decrease };

    StockAdjustmentForm() = default;
    // The form of `item`'s adjustment, valued at its purchase price.
    explicit StockAdjustmentForm(const Item& item) : ratePaise(item.purchasePrice) {}

    static QStringList reasons();

    Type type = Type::increase;
    QString quantity;
    std::optional<int> reason;  // index into reasons()
    QDateTime date = QDateTime::currentDateTime();
    QString notes;
    // The item's purchase price in paise: what one unit of the adjustment is worth.
    std::int64_t ratePaise = 0;

    // Only the date changes; the time of day stays.
    void pickDate(const QDate& day) { date.setDate(day); }

    // The message under the quantity field, empty when it is a whole number of at least 1 within
    // the ceilings of a quantity and of the adjustment's value.
    QString quantityError() const;
    // The message under the reason, empty once one is chosen.
    QString reasonError() const;
    bool isValid() const { return quantityError().isEmpty() && reasonError().isEmpty(); }

    // quantity (signed decimal text), reason, doc_date (ms) and notes (trimmed); valid forms only.
    Json request() const;
};

}  // namespace qv
