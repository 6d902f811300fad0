/*
 * Names the unit categories from a constant table indexed by enum value, builds the qualified text
 * from that name, and hands out one shared list of the categories.
 */
#include "domain/UnitCategory.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"

namespace qv {

namespace {

struct UnitCategoryRow {
    UnitCategory::Value value;
    std::string_view name;
};

constexpr std::array<UnitCategoryRow, 6> kUnitCategoryRows{{
    {UnitCategory::quantity, "quantity"},
    {UnitCategory::weight, "weight"},
    {UnitCategory::volume, "volume"},
    {UnitCategory::size, "size"},
    {UnitCategory::time, "time"},
    {UnitCategory::other, "other"},
}};
// name() picks the row by enum value, so the rows must keep the enum's order; with two rows
// swapped, weight would call itself volume.
static_assert(EnumTable::inDeclarationOrder(kUnitCategoryRows));

}  // namespace

std::string_view UnitCategory::name() const { return kUnitCategoryRows[index()].name; }
std::string UnitCategory::toString() const { return EnumTable::qualifiedName("UnitCategory", name()); }

const std::vector<UnitCategory>& UnitCategory::values() {
    static const std::vector<UnitCategory> all = EnumTable::allValues<UnitCategory>(kUnitCategoryRows);
    return all;
}

std::ostream& operator<<(std::ostream& out, UnitCategory value) { return out << value.toString(); }

}  // namespace qv
