/*
 * Supplies the fixed choices for units, cess rates, interface colours and note reasons. Each
 * method holds its list in a function-local static, which C++ initialises once even when threads
 * race to the first call, and returns a const reference to it. Callers therefore share one
 * unchangeable list and need not copy it.
 */
#include "domain/Constant.h"

namespace qv {

using U = UnitUQC;

// These fifteen units appear again, in the same order, at the end of unitList.
const std::vector<UnitUQC>& Constant::packUnits() {
    static const std::vector<UnitUQC> units{U::pack, U::box,    U::carton, U::bottle, U::tin,
                                            U::jar,  U::bag,    U::can,    U::bucket, U::bundle,
                                            U::tube, U::roll,   U::strip,  U::ream,   U::bar};
    return units;
}

// Time units from shortest to longest; unitList repeats them just before the pack units.
const std::vector<UnitUQC>& Constant::baseServiceUnits() {
    static const std::vector<UnitUQC> units{U::second, U::minute, U::hour, U::day,
                                            U::week,   U::month,  U::year};
    return units;
}

// Written out by hand rather than joined from the other two lists: fifteen count, volume, weight,
// length and area units come first, then the service units, then the pack units. A unit added to
// packUnits or baseServiceUnits does not show up here unless it is added here as well.
const std::vector<UnitUQC>& Constant::unitList() {
    static const std::vector<UnitUQC> units{
        U::piece,  U::dozen,     U::set,        U::pair,       U::milliliter,  U::liter,
        U::milligram, U::gram,   U::kilogram,   U::quintal,    U::ton,         U::millimeter,
        U::centimeter, U::meter, U::squareMeter, U::second,    U::minute,      U::hour,
        U::day,    U::week,      U::month,      U::year,       U::pack,        U::box,
        U::carton, U::bottle,    U::tin,        U::jar,        U::bag,         U::can,
        U::bucket, U::bundle,    U::tube,       U::roll,       U::strip,       U::ream,
        U::bar};
    return units;
}

// The number is the label's percentage times 100, so 12% is 1200 and a charge is amount * rate /
// 10000: 5000 paise at 1200 gives 600. Rates may exceed 10000, as 290% is 29000. Label and number
// are separate literals and must be changed together.
const std::vector<std::pair<std::string, int>>& Constant::cessRates() {
    static const std::vector<std::pair<std::string, int>> rates{
        {"CESS-Exempt", 0},   {"CESS-1%", 100},     {"CESS-12%", 1200},   {"CESS-15%", 1500},
        {"CESS-22%", 2200},   {"CESS-25%", 2500},   {"CESS-36%", 3600},   {"CESS-65%", 6500},
        {"CESS-135%", 13500}, {"CESS-290%", 29000}};
    return rates;
}

// Teal, 0xFF009688, splits into alpha FF, red 00, green 96 and blue 88; the leading FF keeps a
// colour opaque. A vector of pairs keeps this order, but finding a name means searching through
// it.
const std::vector<std::pair<std::string, std::uint32_t>>& Constant::colorMap() {
    // The primary (500) shades of the Material Design palette; black is pure black.
    static const std::vector<std::pair<std::string, std::uint32_t>> colors{
        {"Teal", 0xFF009688u},   {"Blue", 0xFF2196F3u},   {"Green", 0xFF4CAF50u},
        {"Purple", 0xFF9C27B0u}, {"Black", 0xFF000000u},  {"Red", 0xFFF44336u},
        {"Orange", 0xFFFF9800u}, {"Pink", 0xFFE91E63u},   {"Cyan", 0xFF00BCD4u},
        {"Grey", 0xFF9E9E9Eu},   {"Yellow", 0xFFFFEB3Bu}, {"Brown", 0xFF795548u}};
    return colors;
}

// Worded from the seller's side. A note holds its reason as plain text, and CreditDebitNote does
// not check it against this list, so rewording an entry leaves existing notes with the old text.
const std::vector<std::string>& Constant::creditNoteReasons() {
    static const std::vector<std::string> reasons{
        "Damaged Goods",
        "Defective Product",
        "Wrong Product Supplied",
        "Poor Quality",
        "Expired Product",
        "Short Supply",
        "Excess Supply Returned",
        "Delayed Delivery",
        "Rate Difference",
        "Discount Adjustment",
        "Overcharged Invoice",
        "Invoice Cancelled",
        "Billing Error",
        "Tax Correction",
        "Customer Cancelled Order",
        "Customer Rejected Goods",
        "Exchange / Replacement",
        "Consignment Return",
        "Promotional Offer Adjustment",
        "Duplicate Invoice Entry",
        "Return of Unsold Goods",
        "Credit Settlement / Adjustment",
        "Other (Reason not listed)"};
    return reasons;
}

// Worded from the buyer's side. Five texts, among them the closing catch-all, match the credit
// list exactly; the others differ even where the meaning is close.
const std::vector<std::string>& Constant::debitNoteReasons() {
    static const std::vector<std::string> reasons{
        "Damaged Goods",
        "Defective Product Received",
        "Wrong Item Supplied",
        "Short Supply",
        "Excess Billed by Supplier",
        "Rate Difference",
        "Discount Not Applied",
        "Late Delivery",
        "Poor Quality / Rejected Material",
        "Tax Error (Overcharged)",
        "Duplicate Invoice from Supplier",
        "Consignment Return",
        "Service Not Rendered / Cancelled Order",
        "Goods Not as per Specification",
        "Packaging Issue",
        "Invoice Value Correction",
        "Billing Error by Supplier",
        "Return of Unsold Consignment",
        "Other (Reason not listed)"};
    return reasons;
}

}  // namespace qv
