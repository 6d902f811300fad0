/*
 * Looks up the texts of a screen mode in a constant table with one row per mode, indexed by the
 * enum value. The list of all modes comes from that same table, so both share one order.
 */
#include "domain/ScreenMode.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"

namespace qv {

namespace {

struct ScreenModeRow {
    ScreenMode::Value value;
    std::string_view name;
    std::string_view code;
    std::string_view label;
};

constexpr std::array<ScreenModeRow, 3> kScreenModeRows{{
    {ScreenMode::view, "view", "VIEW", "View"},
    {ScreenMode::create, "create", "CREATE", "Create"},
    {ScreenMode::edit, "edit", "EDIT", "Edit"},
}};
// rowOf depends on this order: edit has value 2 and must be the third row, or it would show
// another mode's code and label.
static_assert(EnumTable::inDeclarationOrder(kScreenModeRows));

const ScreenModeRow& rowOf(ScreenMode value) { return kScreenModeRows[value.index()]; }

}  // namespace

std::string_view ScreenMode::name() const { return rowOf(*this).name; }
std::string_view ScreenMode::code() const { return rowOf(*this).code; }
std::string_view ScreenMode::label() const { return rowOf(*this).label; }
std::string ScreenMode::toString() const { return EnumTable::qualifiedName("ScreenMode", name()); }

const std::vector<ScreenMode>& ScreenMode::values() {
    // Initialised once, on first use; callers share the one vector.
    static const std::vector<ScreenMode> all = EnumTable::allValues<ScreenMode>(kScreenModeRows);
    return all;
}

std::ostream& operator<<(std::ostream& out, ScreenMode value) { return out << value.toString(); }

}  // namespace qv
