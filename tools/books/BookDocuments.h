#pragma once

#include "domain/Item.h"
#include "domain/LineItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// Header amounts of a document, summed from its lines and rounded to whole rupees.
struct DocTotals {
    std::int64_t subtotal = 0;
    std::int64_t discount = 0;
    std::int64_t taxable = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
    std::int64_t cess = 0;
    std::int64_t grandTotal = 0;
    std::int64_t roundOff = 0;
    std::int64_t payable = 0;
};

// Lines and totals as the document editors compute them: GST on the taxable amount, split into
// CGST and SGST within the state and IGST across it, cess beside it, the total rounded to rupees.
class BookDocuments {
public:
    // `quantity` counted in `unit` at `unitPricePaise` each; `discountHundredths` is a percent
    // discount in hundredths (0 for none).
    static LineItem line(const Item& item, std::int64_t quantity, const std::string& unit,
                         std::int64_t unitPricePaise, std::int64_t discountHundredths, bool interState);
    // The same line for another quantity, its amounts recomputed.
    static LineItem withQuantity(const LineItem& line, std::int64_t quantity, bool interState);
    static DocTotals totals(const std::vector<LineItem>& lines);
    // A value-only adjustment: `taxable` with GST at `gstRate` (hundredths of a percent).
    static DocTotals adjustment(std::int64_t taxable, std::int64_t gstRate, bool interState);

private:
    static void computeAmounts(LineItem& line, bool interState);
    static std::int64_t percentOf(std::int64_t amount, std::int64_t hundredths);
    static void roundToRupees(DocTotals& totals);
};

}  // namespace qv
