#pragma once

#include "domain/Item.h"
#include "domain/LineItem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

// The item entry row of a document editor: the picked item, the line being changed, the texts as
// typed and the messages shown under them.
struct ItemRow {
    static constexpr const char* kQtyMessage = "Qty should be > 0";
    static constexpr const char* kUnitMessage = "Select unit";
    static constexpr const char* kRateMessage = "Rate must be > 0";
    // The item master's word for a discount that is no number.
    static constexpr const char* kDiscountMessage = "Please enter a valid number";
    static constexpr const char* kDiscountAboveAmount = "Discount cannot be more than the amount";

    std::optional<std::string> selectedItemId{};
    std::optional<std::string> editingLineId{};  // invoice editor: the line being changed
    std::optional<std::size_t> editingIndex{};   // note editor: the position being changed
    std::string itemName{};
    std::string qty{};
    std::string unit{};
    std::string discount{};
    std::string rate{};
    std::optional<std::string> qtyError{};
    std::optional<std::string> unitError{};
    std::optional<std::string> rateError{};
    std::optional<std::string> discountError{};

    // A picked item: quantity 1 in its base unit at its sale price (the discount is the caller's).
    void takeItem(const Item& item);
    // A line brought back for changing: its item, quantity, unit and price (the discount and which
    // line is changed are the caller's).
    void takeLine(const LineItem& line);
    // Sets the field messages (quantity, unit, rate, and a discount that is typed but is no amount
    // of zero or more; a quantity or amount above the ceiling); true when none is set.
    bool validateFields();
    // Sets the discount message when the entry's discount (`discountValue` read by the item's
    // discount type: paise, or hundredths of a percent) is more than its gross `grossPaise`; a
    // line worth less than nothing would carry negative tax. True when it is not.
    bool checkDiscountWithin(const Item& item, std::int64_t grossPaise, std::int64_t discountValue);
    // Sets "Amount is too large" under the rate when the entry's gross `grossPaise` (clamped, never
    // wrapped) is beyond the ceiling of an amount; true when it is not.
    bool checkLineWithin(std::int64_t grossPaise);
    // The same when a line the entry leaves on the document, or the document's total, is beyond
    // the ceiling; true when none is.
    bool checkLinesWithin(const std::vector<LineItem>& lines, std::int64_t documentTotalPaise);
    // Back to adding: no item, no edited line, empty texts (the note editor keeps its index).
    void clearItem();
    bool isEditing() const { return editingLineId.has_value() || editingIndex.has_value(); }
};

}  // namespace qv
