#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// One line of a return's document, with its amounts as stored (never signed).
struct ReturnDocumentLine {
    std::optional<std::string> hsn;
    std::string quantity;  // decimal text as stored
    std::string unit;      // the unit label as stored ("Piece")
    std::int64_t taxable = 0;
    std::int64_t cgst = 0;
    std::int64_t sgst = 0;
    std::int64_t igst = 0;
    std::int64_t cess = 0;
    std::int64_t gstRate = 0;  // hundredths of a percent
    std::optional<std::string> gstCategory;
};

}  // namespace qv
