#include "domain/documents/LineEntry.h"

#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "domain/documents/DocumentTax.h"

#include <algorithm>

namespace qv {

namespace {

std::string entryBaseUnit(const Item& item, const std::string& enteredUnit) {
    return item.baseUnit.value_or(enteredUnit);
}

bool entrySplitsIntoPacks(const Item& item, const std::string& unit) {
    const auto pack = LineEntry::packUnitOf(item);
    if (!pack || item.packSize < 1) return false;
    return unit == *pack || unit == entryBaseUnit(item, unit);
}

LineItem newEntryLine(const Item& item, const std::string& companyId) {
    LineItem fields;
    fields.lineItemId = Uuid::v4();
    fields.companyId = companyId;
    fields.deviceId = DeviceContext::deviceId();
    fields.itemId = item.itemId;
    fields.itemName = item.itemName;
    fields.itemCode = item.itemCode;
    fields.itemHsn = item.itemHSN;
    fields.originalUnit = item.baseUnit;
    fields.gstCategory = item.gstCategory.value_or("NON_GST");
    return LineItem::create(fields);
}

LineItem pricedEntryLine(const Item& item, const std::string& companyId, const std::string& unit,
                    const Decimal& quantity, std::int64_t price, const LineEntry::Entry& entry,
                    bool interState, bool cessApplicable) {
    LineItem line = newEntryLine(item, companyId);
    line.unit = unit;
    // An item without a discount type discounts a flat amount, as the item master defaults.
    const DocumentTax::LineInput input{price, quantity, item.discountType.value_or("AMOUNT"),
                                       entry.discountValue, item.gstRate, item.cessRate};
    return DocumentTax::priceLine(line, input, interState, cessApplicable);
}

}  // namespace

std::optional<std::string> LineEntry::packUnitOf(const Item& item) {
    if (!item.packUnit || item.packUnit->empty()) return std::nullopt;
    if (item.baseUnit && *item.baseUnit == *item.packUnit) return std::nullopt;
    return item.packUnit;
}

Decimal LineEntry::toBase(const Decimal& quantity, const std::string& unit, const Item& item) {
    const auto pack = packUnitOf(item);
    if (pack && unit == *pack) return quantity * Decimal::fromInt(item.packSize);
    return quantity;
}

LineEntry::Split LineEntry::splitQty(const Decimal& baseQuantity, std::int64_t packSize) {
    if (packSize < 1) return {baseQuantity, Decimal()};
    const Decimal size = Decimal::fromInt(packSize);
    const Decimal packs = baseQuantity.divide(size, 0, RoundingMode::TowardZero);
    return {baseQuantity - packs * size, packs};
}

Decimal LineEntry::quantityAfterEntry(const std::vector<LineItem>& lines, const Item& item,
                                      const Entry& entry) {
    Decimal total;
    bool editedCounted = false;
    for (const LineItem& line : lines) {
        if (line.itemId != item.itemId) continue;
        if (entry.editingLineId && line.lineItemId == *entry.editingLineId) {
            total += toBase(entry.quantity, entry.unit, item);
            editedCounted = true;
        } else {
            total += toBase(line.quantity, line.unit, item);
        }
    }
    // Adding, or editing a line that is gone: the entry comes on top.
    if (!editedCounted) total += toBase(entry.quantity, entry.unit, item);
    return total;
}

std::vector<LineItem> LineEntry::makeLines(const Item& item, const Entry& entry,
                                           const std::string& companyId, bool interState,
                                           bool cessApplicable) {
    if (!entrySplitsIntoPacks(item, entry.unit)) {
        if (entry.quantity.sign() <= 0) return {};
        return {pricedEntryLine(item, companyId, entry.unit, entry.quantity, entry.ratePaise, entry,
                           interState, cessApplicable)};
    }
    const std::string packUnit = *packUnitOf(item);
    const bool enteredInPacks = entry.unit == packUnit;
    // A rate typed against the pack unit is the pack's price (an edited pack line shows it so);
    // against the base unit it is the price of one base unit.
    const std::int64_t packPrice =
        enteredInPacks ? entry.ratePaise : DocumentTax::gross(entry.ratePaise, Decimal::fromInt(item.packSize));
    const Decimal loosePrice = Decimal::fromInt(packPrice).divide(Decimal::fromInt(item.packSize), 0,
                                                                  RoundingMode::HalfAwayFromZero);
    const Split split = splitQty(toBase(entry.quantity, entry.unit, item), item.packSize);
    std::vector<LineItem> made;
    if (split.packs.sign() > 0) {
        made.push_back(pricedEntryLine(item, companyId, packUnit, split.packs, packPrice, entry,
                                  interState, cessApplicable));
    }
    if (split.loose.sign() > 0) {
        made.push_back(pricedEntryLine(item, companyId, entryBaseUnit(item, entry.unit), split.loose,
                                  loosePrice.toInt64(), entry, interState, cessApplicable));
    }
    return made;
}

void LineEntry::upsertLine(std::vector<LineItem>& lines, const LineItem& added, bool interState,
                           bool cessApplicable) {
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const LineItem& line) {
        return line.itemId == added.itemId && line.unit == added.unit;
    });
    if (same == lines.end()) {
        lines.push_back(added);
        return;
    }
    LineItem merged = *same;
    merged.quantity = same->quantity + added.quantity;
    *same = DocumentTax::repriceLine(merged, interState, cessApplicable);
}

void LineEntry::apply(std::vector<LineItem>& lines, const Item& item, const Entry& entry,
                      const std::string& companyId, bool interState, bool cessApplicable) {
    std::vector<LineItem> made = makeLines(item, entry, companyId, interState, cessApplicable);
    if (entry.editingLineId) {
        std::erase_if(lines, [&](const LineItem& line) { return line.lineItemId == *entry.editingLineId; });
    }
    for (const LineItem& line : made) upsertLine(lines, line, interState, cessApplicable);
}

}  // namespace qv
