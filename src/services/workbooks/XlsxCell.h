#pragma once

#include <string>
#include <variant>

namespace qv {

// One cell handed to XlsxWriter: nothing (the cell stays empty), a text cell or a numeric cell.
struct XlsxCell {
    std::variant<std::monostate, std::string, double> value;

    static XlsxCell empty() { return {}; }
    static XlsxCell text(std::string text) { return {std::move(text)}; }
    static XlsxCell number(double number) { return {number}; }
};

}  // namespace qv
