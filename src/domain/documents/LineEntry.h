#pragma once

#include "base/Decimal.h"
#include "domain/Item.h"
#include "domain/LineItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Turns one entry of a document's item row into lines: whole packs and a loose remainder, each
// priced by the document tax rules, merged into a line of the same item and unit already on the
// document. Pure: the stock and the settings are handed in.
class LineEntry {
public:
    // What the row holds once its texts were read.
    struct Entry {
        Decimal quantity{};
        std::string unit{};
        std::int64_t discountValue = 0;  // paise, or hundredths of a percent for a "PERCENT" item
        std::int64_t ratePaise = 0;
        // The line being changed (its rate field shows the pack price for a pack line).
        std::optional<std::string> editingLineId{};
    };

    struct Split {
        Decimal loose{};
        Decimal packs{};
    };

    // A quantity as a person types it: digits with at most one decimal point, spaces around
    // ignored; none for any other text (letters, a sign, an exponent, a second point), which is
    // no quantity to book.
    static std::optional<Decimal> readQuantity(std::string_view text);
    // The item's own pack unit: set, and not its base unit. Only a quantity entered in it is
    // counted in packs.
    static std::optional<std::string> packUnitOf(const Item& item);
    // The quantity in the item's base units: times the pack size when entered in its pack unit.
    static Decimal toBase(const Decimal& quantity, const std::string& unit, const Item& item);
    // Whole packs and the loose rest of a base quantity; no packs for a pack size below 1.
    static Split splitQty(const Decimal& baseQuantity, std::int64_t packSize);
    // The item's quantity on the document, in base units: every line of the item but `leaving`.
    static Decimal quantityOf(const std::vector<LineItem>& lines, const Item& item,
                              const std::optional<std::string>& leaving = std::nullopt);
    // The item's quantity on the document, in base units, once the entry is taken: every line of
    // the item, the edited one counting with the entry's quantity and unit, plus the entry when
    // it adds.
    static Decimal quantityAfterEntry(const std::vector<LineItem>& lines, const Item& item,
                                      const Entry& entry);

    // The lines the entry makes, in the order they are to be merged: the pack line first, then
    // the loose line in the base unit priced pack price / pack size (half away from zero). An
    // item without a pack unit or pack size makes one line of the quantity as entered.
    static std::vector<LineItem> makeLines(const Item& item, const Entry& entry,
                                           const std::string& companyId, bool interState,
                                           bool cessApplicable);
    // Adds `added` to `lines`: merged into the first line of the same item and unit (quantities
    // summed, amounts worked out again from that line's price, discount and rates), else appended.
    static void upsertLine(std::vector<LineItem>& lines, const LineItem& added, bool interState,
                           bool cessApplicable);
    // Takes the entry into `lines`: the edited line leaves, then every made line is merged.
    static void apply(std::vector<LineItem>& lines, const Item& item, const Entry& entry,
                      const std::string& companyId, bool interState, bool cessApplicable);
};

}  // namespace qv
