#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace qv {

// One cell handed to XlsxWriter: nothing (the cell stays empty), a text cell or a numeric cell.
// Amounts and quantities are numeric cells, so a spreadsheet adds them up; an amount shows its
// two decimals.
struct XlsxCell {
    std::variant<std::monostate, std::string, double> value;
    bool twoDecimals = false;

    static XlsxCell empty() { return {}; }
    static XlsxCell text(std::string text) { return {std::move(text)}; }
    static XlsxCell number(double number) { return {number}; }
    // Rupees of `paise`; exact, since an amount is far below the 2^53 paise a double holds whole.
    static XlsxCell rupees(std::int64_t paise) { return {static_cast<double>(paise) / 100.0, true}; }
};

}  // namespace qv
