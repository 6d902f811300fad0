#pragma once

#include "base/Decimal.h"
#include "base/Json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The largest amount and quantity the books take, and the tax rates they know. An amount beyond
// them is a typing slip (a key held down) or a damaged row, never a real sale; letting it in would
// make totals wrap round into another number. Every place a figure enters the books (typed,
// imported, pulled) asks here.
class AmountLimit {
public:
    // 1,00,00,00,00,000.00 rupees: a price, a line, a document, a payment, an opening balance.
    static constexpr std::int64_t kMaxPaise = 10'000'000'000'000;
    static constexpr std::int64_t kMaxQuantity = 1'000'000'000;
    static constexpr const char* kAmountTooLarge = "Amount is too large";
    static constexpr const char* kQuantityTooLarge = "Quantity is too large";
    static constexpr const char* kRateOutOfRange = "Tax rate is out of range";

    // Negative figures (a round-off, a stock issue) are bounded by their size alike.
    static bool allowsPaise(std::int64_t paise);
    static bool allowsPaise(const Decimal& paise);
    static bool allowsQuantity(const Decimal& quantity);
    // A GST rate (`gst_rate`) or a cess rate (`cess_rate`), in hundredths of a percent, from 0 to
    // the highest of its kind the books offer: an item's rates are picked from those lists.
    static bool allowsGstRate(std::int64_t rate);
    static bool allowsCessRate(std::int64_t rate);
    // The columns of the synchronised tables that hold a quantity, as decimal text.
    static bool isQuantityColumn(std::string_view column);

    // "Amount is too large" for rupee text beyond the ceiling; nothing for any other text, which
    // the field's own checks judge.
    static std::optional<std::string> rupeesError(std::string_view rupeesText);
    // "Quantity is too large" for a quantity text beyond its ceiling; nothing otherwise.
    static std::optional<std::string> quantityError(std::string_view quantityText);

    // Why a synchronised row may not be kept: an amount (a column in paise, or a discount) or a
    // quantity beyond its ceiling, given as a number or its text, or a tax rate outside its
    // range. Nothing when every figure is within it. The server refuses such a row with the reason
    // every machine would hold it aside by.
    static std::optional<std::string> rowError(const Json& row);

    // The amount itself, or AppError "Amount is too large".
    static std::int64_t requirePaise(std::int64_t paise);
    static const Decimal& requireQuantity(const Decimal& quantity);
};

}  // namespace qv
