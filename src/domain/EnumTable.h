#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Shared machinery of the fixed reference tables. Each table is a constexpr array of rows, one
// per value in declaration order, whose first member `value` is the value itself; the order is
// also the order in which lookups search and drop-downs list.
class EnumTable {
public:
    template <class Row, std::size_t N>
    static constexpr bool inDeclarationOrder(const std::array<Row, N>& rows) {
        for (std::size_t i = 0; i < N; ++i)
            if (static_cast<std::size_t>(rows[i].value) != i) return false;
        return true;
    }

    // The value of the first row (in table order) that `pred` accepts.
    template <class Enum, class Row, std::size_t N, class Pred>
    static std::optional<Enum> firstMatch(const std::array<Row, N>& rows, Pred pred) {
        for (const Row& row : rows)
            if (pred(row)) return Enum(row.value);
        return std::nullopt;
    }

    template <class Enum, class Row, std::size_t N>
    static std::vector<Enum> allValues(const std::array<Row, N>& rows) {
        std::vector<Enum> out;
        out.reserve(N);
        for (const Row& row : rows) out.emplace_back(row.value);
        return out;
    }

    // "<Table>.<value name>", the text form of values that have no label of their own.
    static std::string qualifiedName(std::string_view table, std::string_view name) {
        std::string out(table);
        out += '.';
        out += name;
        return out;
    }
};

}  // namespace qv
