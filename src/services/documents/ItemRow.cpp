#include "services/documents/ItemRow.h"

#include "domain/CommonUtil.h"
#include "domain/Validation.h"

namespace qv {

bool ItemRow::validateFields() {
    qtyError = Validation::rangeCheck(qty, kQtyMessage);
    unitError = Validation::mandatoryField(unit, kUnitMessage);
    rateError = Validation::rangeCheck(rate, kRateMessage);
    return !qtyError && !unitError && !rateError;
}

void ItemRow::takeItem(const Item& item) {
    selectedItemId = item.itemId;
    itemName = item.itemName;
    qty = "1";
    unit = item.baseUnit.value_or("");
    rate = CommonUtil::paiseToRupees(item.salePrice);
}

void ItemRow::takeLine(const LineItem& line) {
    selectedItemId = line.itemId;
    itemName = line.itemName;
    qty = line.quantity.toString();
    unit = line.unit;
    rate = CommonUtil::paiseToRupees(line.unitPricePaise);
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
