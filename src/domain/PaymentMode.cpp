/*
 * Backs each payment mode with one row of a constant table holding its texts. The accessors reach
 * their row through rowOf, which uses the enum value as the array index, so the table must follow
 * the enum's order. The list of all modes is built from the same table.
 */
#include "domain/PaymentMode.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"

namespace qv {

namespace {

struct PaymentModeRow {
    PaymentMode::Value value;
    std::string_view name;
    std::string_view label;
    std::string_view description;
};

// A new mode needs an enum value, a row at the same position and a larger array size.
constexpr std::array<PaymentModeRow, 8> kPaymentModeRows{{
    {PaymentMode::cash, "cash", "Cash", "Payment In Cash"},
    {PaymentMode::bank, "bank", "Bank", "Payment Via Bank"},
    {PaymentMode::upi, "upi", "UPI", "Payment Through UPI"},
    {PaymentMode::cc, "cc", "Credit Card", "Credit Card"},
    {PaymentMode::dc, "dc", "Debit Card", "Debit Card"},
    {PaymentMode::cheque, "cheque", "Cheque", "Payment Via Cheque"},
    {PaymentMode::other, "other", "Other", "Other Modes"},
    {PaymentMode::none, "none", "None", "No Payment Mode"},
}};
// Stops the build when rows and enum disagree, which would otherwise give a mode another mode's
// texts.
static_assert(EnumTable::inDeclarationOrder(kPaymentModeRows));

// No search: cheque has value 5 and its row stands at index 5.
const PaymentModeRow& rowOf(PaymentMode value) { return kPaymentModeRows[value.index()]; }

}  // namespace

std::string_view PaymentMode::name() const { return rowOf(*this).name; }
std::string_view PaymentMode::label() const { return rowOf(*this).label; }
std::string_view PaymentMode::description() const { return rowOf(*this).description; }
std::string PaymentMode::toString() const { return EnumTable::qualifiedName("PaymentMode", name()); }

const std::vector<PaymentMode>& PaymentMode::values() {
    // Built on the first call and shared by later ones, so the returned reference stays valid.
    static const std::vector<PaymentMode> all = EnumTable::allValues<PaymentMode>(kPaymentModeRows);
    return all;
}

std::ostream& operator<<(std::ostream& out, PaymentMode value) { return out << value.toString(); }

}  // namespace qv
