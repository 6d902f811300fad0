#include "services/documents/ItemRow.h"

#include "base/Decimal.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/Validation.h"
#include "domain/documents/LineEntry.h"
#include "domain/documents/DocumentTax.h"

#include <algorithm>

namespace qv {

bool ItemRow::validateFields() {
    // A quantity is a plain figure above 0; any other text is refused here, where it shows.
    const std::optional<Decimal> quantity = LineEntry::readQuantity(qty);
    qtyError = quantity && quantity->sign() > 0 ? AmountLimit::quantityError(qty) : std::optional<std::string>(kQtyMessage);
    unitError = Validation::mandatoryField(unit, kUnitMessage);
    rateError = Validation::rangeCheck(rate, kRateMessage);
    if (!rateError) rateError = AmountLimit::rupeesError(rate);
    // A discount is optional, but one that is no amount would otherwise stop the entry with a
    // parse failure, or a negative one raise the price.
    const std::string_view typed = TextUtil::trim(discount);
    const std::optional<Decimal> value = typed.empty() ? std::optional<Decimal>(Decimal()) : Decimal::parse(typed);
    discountError =
        value && value->sign() >= 0 ? AmountLimit::rupeesError(typed) : std::optional<std::string>(kDiscountMessage);
    return !qtyError && !unitError && !rateError && !discountError;
}

bool ItemRow::checkLineWithin(std::int64_t grossPaise) {
    const bool within = AmountLimit::allowsPaise(grossPaise);
    if (!within) rateError = AmountLimit::kAmountTooLarge;
    return within;
}

bool ItemRow::checkLinesWithin(const std::vector<LineItem>& lines, std::int64_t documentTotalPaise) {
    const auto lineWithin = [](const LineItem& line) {
        return AmountLimit::allowsPaise(line.subtotalPaise) && AmountLimit::allowsPaise(line.lineTotalPaise);
    };
    const bool within =
        AmountLimit::allowsPaise(documentTotalPaise) && std::all_of(lines.begin(), lines.end(), lineWithin);
    if (!within) rateError = AmountLimit::kAmountTooLarge;
    return within;
}

bool ItemRow::checkDiscountWithin(const Item& item, std::int64_t grossPaise, std::int64_t discountValue) {
    // An item without a discount type discounts a flat amount, as the item master defaults.
    const std::int64_t discount = DocumentTax::discount(grossPaise, item.discountType.value_or("AMOUNT"), discountValue);
    discountError = discount > grossPaise ? std::optional<std::string>(kDiscountAboveAmount) : std::nullopt;
    return !discountError;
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
