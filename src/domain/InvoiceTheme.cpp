/*
 * Gives the themes their names from a constant table indexed by the enumerator's number, with a
 * compile-time check that the rows stand in enumerator order.
 */
#include "domain/InvoiceTheme.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"

namespace qv {

namespace {

struct InvoiceThemeRow {
    InvoiceTheme::Value value;
    std::string_view name;
};

constexpr std::array<InvoiceThemeRow, 1> kInvoiceThemeRows{{{InvoiceTheme::classic1, "classic1"}}};
static_assert(EnumTable::inDeclarationOrder(kInvoiceThemeRows));

}  // namespace

std::string_view InvoiceTheme::name() const { return kInvoiceThemeRows[index()].name; }
std::string InvoiceTheme::toString() const { return EnumTable::qualifiedName("InvoiceTheme", name()); }

const std::vector<InvoiceTheme>& InvoiceTheme::values() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<InvoiceTheme> all = EnumTable::allValues<InvoiceTheme>(kInvoiceThemeRows);
    return all;
}

std::ostream& operator<<(std::ostream& out, InvoiceTheme value) { return out << value.toString(); }

}  // namespace qv
