#include "services/documents/ItemRow.h"

#include "domain/Validation.h"

namespace qv {

bool ItemRow::validateFields() {
    qtyError = Validation::rangeCheck(qty, kQtyMessage);
    unitError = Validation::mandatoryField(unit, kUnitMessage);
    rateError = Validation::rangeCheck(rate, kRateMessage);
    return !qtyError && !unitError && !rateError;
}

void ItemRow::clearItem() {
    selectedItemId.reset();
    editingLineId.reset();
    itemName.clear();
    qty.clear();
    unit.clear();
    discount.clear();
    rate.clear();
}

}  // namespace qv
