/*
 * Turns a typed entry into priced lines and merges them into a document's list. The entry's
 * quantity is first brought to base units, then split into whole packs and a loose rest, each
 * priced through DocumentTax with its share of a flat discount. Taking an entry builds the new
 * lines, removes the edited one and merges what was built, in that order. The quantity queries use
 * the same base-unit conversion, so they can tell the item's total before the list is touched. The
 * caller's vector is the only state changed.
 */
#include "domain/documents/LineEntry.h"

#include "base/DeviceContext.h"
#include "base/Uuid.h"
#include "domain/CheckedMoney.h"
#include "domain/TextUtil.h"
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
    // An item without a base unit lets the entered unit stand in for it, so any unit passes here.
    // With a base unit set, an entry in some third unit stays one unsplit line.
    return unit == *pack || unit == entryBaseUnit(item, unit);
}

LineItem newEntryLine(const Item& item, const std::string& companyId) {
    LineItem fields;
    // The id is fresh even when an existing line is being edited, so callers should not expect the
    // edited line's id to survive.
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

// An item without a discount type discounts a flat amount, as the item master defaults.
std::string entryDiscountType(const Item& item) { return item.discountType.value_or("AMOUNT"); }

LineItem pricedEntryLine(const Item& item, const std::string& companyId, const std::string& unit,
                    const Decimal& quantity, std::int64_t price, std::int64_t discountValue,
                    bool interState, bool cessApplicable) {
    LineItem line = newEntryLine(item, companyId);
    line.unit = unit;
    const DocumentTax::LineInput input{price, quantity, entryDiscountType(item), discountValue, item.gstRate,
                                       item.cessRate};
    return DocumentTax::priceLine(line, input, interState, cessApplicable);
}

// A flat discount typed once for an entry split into a pack line and a loose line: each line's
// part of it, in proportion to the line's gross, the odd paisa on the larger line. A percentage
// applies to each line as it stands.
struct DiscountShares {
    std::int64_t pack = 0;
    std::int64_t loose = 0;
};

DiscountShares shareDiscount(const Item& item, std::int64_t discountValue, std::int64_t packGross,
                             std::int64_t looseGross) {
    // With no gross on one side the whole discount goes into both fields, so an entry that makes a
    // single line keeps all of it.
    if (entryDiscountType(item) == DocumentTax::kPercent || packGross <= 0 || looseGross <= 0) {
        return {discountValue, discountValue};
    }
    const bool packLarger = packGross >= looseGross;
    const Decimal whole = Decimal::fromInt(CheckedMoney::add(packGross, looseGross));
    // The smaller share is truncated and the larger takes the rest, so both add up to what was
    // typed: a discount of 100 over grosses of 2000 and 1000 gives 67 and 33.
    const Decimal smallerShare = (Decimal::fromInt(discountValue) * Decimal::fromInt(packLarger ? looseGross : packGross))
                                     .divide(whole, 0, RoundingMode::TowardZero);
    const std::int64_t smaller = smallerShare.toInt64();
    return packLarger ? DiscountShares{discountValue - smaller, smaller} : DiscountShares{smaller, discountValue - smaller};
}

}  // namespace

std::optional<Decimal> LineEntry::readQuantity(std::string_view text) {
    const std::string_view typed = TextUtil::trim(text);
    bool digit = false;
    bool point = false;
    for (const char c : typed) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // Turns away an empty text and a lone point, which both get through the loop.
    if (!digit) return std::nullopt;
    return Decimal::parse(typed);
}

std::optional<std::string> LineEntry::packUnitOf(const Item& item) {
    if (!item.packUnit || item.packUnit->empty()) return std::nullopt;
    // Were a pack unit equal to the base unit let through, toBase would multiply every base
    // quantity by the pack size.
    if (item.baseUnit && *item.baseUnit == *item.packUnit) return std::nullopt;
    return item.packUnit;
}

Decimal LineEntry::toBase(const Decimal& quantity, const std::string& unit, const Item& item) {
    const auto pack = packUnitOf(item);
    // 3 packs of 12 become 36; a quantity in any other unit is taken as base units already.
    if (pack && unit == *pack) return quantity * Decimal::fromInt(item.packSize);
    return quantity;
}

LineEntry::Split LineEntry::splitQty(const Decimal& baseQuantity, std::int64_t packSize) {
    if (packSize < 1) return {baseQuantity, Decimal()};
    const Decimal size = Decimal::fromInt(packSize);
    const Decimal packs = baseQuantity.divide(size, 0, RoundingMode::TowardZero);
    // Loose is found by subtraction, so fractions stay with it and nothing is lost: 30.5 with a
    // pack size of 12 gives 2 packs and 6.5 loose.
    return {baseQuantity - packs * size, packs};
}

Decimal LineEntry::quantityOf(const std::vector<LineItem>& lines, const Item& item,
                              const std::optional<std::string>& leaving) {
    Decimal total;
    for (const LineItem& line : lines) {
        if (line.itemId != item.itemId || (leaving && line.lineItemId == *leaving)) continue;
        total += toBase(line.quantity, line.unit, item);
    }
    return total;
}

Decimal LineEntry::quantityAfterEntry(const std::vector<LineItem>& lines, const Item& item,
                                      const Entry& entry) {
    // The edited line counts with the entry's quantity and unit; an added entry comes on top.
    return quantityOf(lines, item, entry.editingLineId) + toBase(entry.quantity, entry.unit, item);
}

std::vector<LineItem> LineEntry::makeLines(const Item& item, const Entry& entry,
                                           const std::string& companyId, bool interState,
                                           bool cessApplicable) {
    if (!entrySplitsIntoPacks(item, entry.unit)) {
        // No line is made for zero or less, so editing a line to zero through apply simply removes
        // it.
        if (entry.quantity.sign() <= 0) return {};
        return {pricedEntryLine(item, companyId, entry.unit, entry.quantity, entry.ratePaise, entry.discountValue,
                           interState, cessApplicable)};
    }
    // The pack unit has a value here because entrySplitsIntoPacks has just checked it; the pack
    // size is at least 1 for the same reason, which the division below needs.
    const std::string packUnit = *packUnitOf(item);
    const bool enteredInPacks = entry.unit == packUnit;
    // A rate typed against the pack unit is the pack's price (an edited pack line shows it so);
    // against the base unit it is the price of one base unit.
    const std::int64_t packPrice =
        enteredInPacks ? entry.ratePaise : DocumentTax::gross(entry.ratePaise, Decimal::fromInt(item.packSize));
    // A pack price of 1000 for 12 gives 83 for a loose unit. A rate of 50 typed per base unit
    // makes a pack price of 600 and comes back as 50.
    const Decimal loosePrice = Decimal::fromInt(packPrice).divide(Decimal::fromInt(item.packSize), 0,
                                                                  RoundingMode::HalfAwayFromZero);
    // Going through base units turns part of a pack into loose units: 1.5 packs of 12 are 18, so 1
    // pack and 6 loose.
    const Split split = splitQty(toBase(entry.quantity, entry.unit, item), item.packSize);
    const DiscountShares shares =
        shareDiscount(item, entry.discountValue, DocumentTax::gross(packPrice, split.packs),
                      DocumentTax::gross(loosePrice.toInt64(), split.loose));
    std::vector<LineItem> made;
    if (split.packs.sign() > 0) {
        made.push_back(pricedEntryLine(item, companyId, packUnit, split.packs, packPrice, shares.pack,
                                  interState, cessApplicable));
    }
    if (split.loose.sign() > 0) {
        made.push_back(pricedEntryLine(item, companyId, entryBaseUnit(item, entry.unit), split.loose,
                                  loosePrice.toInt64(), shares.loose, interState, cessApplicable));
    }
    return made;
}

void LineEntry::upsertLine(std::vector<LineItem>& lines, const LineItem& added, bool interState,
                           bool cessApplicable) {
    const auto same = std::find_if(lines.begin(), lines.end(), [&](const LineItem& line) {
        // Price is not compared: adding 2 at 500 to a line of 3 at 450 leaves 5 at 450.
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
        // The edited line must go before the merge, or its old quantity would be counted again:
        // changing 2 to 3 would end as 5.
        std::erase_if(lines, [&](const LineItem& line) { return line.lineItemId == *entry.editingLineId; });
    }
    for (const LineItem& line : made) upsertLine(lines, line, interState, cessApplicable);
}

}  // namespace qv
