/*
 * Answers for each state's GST code and label from a constant table, and finds a state back from
 * either. Going from state to row is a direct index by enum value; going from label or code to
 * state searches the rows. The drop-down lists are derived from the same table: the party list
 * holds every row, and the state list is that list without its last entry, so "Other Countries"
 * must remain last.
 */
#include "domain/StateCode.h"

#include <array>
#include <ostream>

#include "domain/EnumTable.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

struct StateCodeRow {
    StateCode::Value value;
    std::string_view name;
    int code;
    std::string_view label;
};

// Andaman and Nicobar Islands stands before Puducherry in the drop-downs, although its code is
// higher; there is no code 25.
constexpr std::array<StateCodeRow, 38> kStateCodeRows{{
    {StateCode::jammuKashmir, "jammuKashmir", 1, "Jammu and Kashmir"},
    {StateCode::himachalPradesh, "himachalPradesh", 2, "Himachal Pradesh"},
    {StateCode::punjab, "punjab", 3, "Punjab"},
    {StateCode::chandigarh, "chandigarh", 4, "Chandigarh"},
    {StateCode::uttarakhand, "uttarakhand", 5, "Uttarakhand"},
    {StateCode::haryana, "haryana", 6, "Haryana"},
    {StateCode::delhi, "delhi", 7, "Delhi"},
    {StateCode::rajasthan, "rajasthan", 8, "Rajasthan"},
    {StateCode::uttarPradesh, "uttarPradesh", 9, "Uttar Pradesh"},
    {StateCode::bihar, "bihar", 10, "Bihar"},
    {StateCode::sikkim, "sikkim", 11, "Sikkim"},
    {StateCode::arunachalPradesh, "arunachalPradesh", 12, "Arunachal Pradesh"},
    {StateCode::nagaland, "nagaland", 13, "Nagaland"},
    {StateCode::manipur, "manipur", 14, "Manipur"},
    {StateCode::mizoram, "mizoram", 15, "Mizoram"},
    {StateCode::tripura, "tripura", 16, "Tripura"},
    {StateCode::meghalaya, "meghalaya", 17, "Meghalaya"},
    {StateCode::assam, "assam", 18, "Assam"},
    {StateCode::westBengal, "westBengal", 19, "West Bengal"},
    {StateCode::jharkhand, "jharkhand", 20, "Jharkhand"},
    {StateCode::odisha, "odisha", 21, "Odisha"},
    {StateCode::chhattisgarh, "chhattisgarh", 22, "Chhattisgarh"},
    {StateCode::madhyaPradesh, "madhyaPradesh", 23, "Madhya Pradesh"},
    {StateCode::gujarat, "gujarat", 24, "Gujarat"},
    {StateCode::dadraNagarHaveliDamanDiu, "dadraNagarHaveliDamanDiu", 26,
     "Dadra and Nagar Haveli and Daman and Diu"},
    {StateCode::maharashtra, "maharashtra", 27, "Maharashtra"},
    {StateCode::andhraPradeshOld, "andhraPradeshOld", 28, "Andhra Pradesh (Old)"},
    {StateCode::karnataka, "karnataka", 29, "Karnataka"},
    {StateCode::goa, "goa", 30, "Goa"},
    {StateCode::lakshadweep, "lakshadweep", 31, "Lakshadweep"},
    {StateCode::kerala, "kerala", 32, "Kerala"},
    {StateCode::tamilNadu, "tamilNadu", 33, "Tamil Nadu"},
    {StateCode::andamanNicobar, "andamanNicobar", 35, "Andaman and Nicobar Islands"},
    {StateCode::puducherry, "puducherry", 34, "Puducherry"},
    {StateCode::telangana, "telangana", 36, "Telangana"},
    {StateCode::andhraPradesh, "andhraPradesh", 37, "Andhra Pradesh"},
    {StateCode::ladakh, "ladakh", 38, "Ladakh"},
    {StateCode::otherCountries, "otherCountries", 96, "Other Countries"},
}};
// Compares positions, not codes: the codes skip and swap, while the enum order is what rowOf
// relies on.
static_assert(EnumTable::inDeclarationOrder(kStateCodeRows));

// The index is not the GST code: Delhi has index 6 and code 7, Maharashtra index 25 and code 27.
const StateCodeRow& rowOf(StateCode value) { return kStateCodeRows[value.index()]; }

}  // namespace

std::string_view StateCode::name() const { return rowOf(*this).name; }
int StateCode::code() const { return rowOf(*this).code; }
std::string_view StateCode::label() const { return rowOf(*this).label; }

// Unlike codeText, the number is not padded here.
std::string StateCode::toString() const {
    return std::string(label()) + " (" + std::to_string(code()) + ")";
}

std::string StateCode::codeText() const {
    const int n = code();
    // Tens digit, then units digit: 7 gives "07" and 96 gives "96". This holds for codes from 0 to
    // 99; a three-digit code would need another form.
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

const std::vector<StateCode>& StateCode::values() {
    // Drops the last of the 38 entries, leaving 37. Both calls return the same static vector, so
    // the two iterators form a valid range; the copy is made once.
    static const std::vector<StateCode> states(partyValues().begin(), partyValues().end() - 1);
    return states;
}

const std::vector<StateCode>& StateCode::partyValues() {
    static const std::vector<StateCode> all = EnumTable::allValues<StateCode>(kStateCodeRows);
    return all;
}

// Compares with the label, not the enum name, and folds ASCII letters only: "tamil nadu" finds
// Tamil Nadu, "tamilNadu" finds nothing.
std::optional<StateCode> StateCode::fromLabel(std::string_view text) {
    return EnumTable::firstMatch<StateCode>(
        kStateCodeRows, [&](const StateCodeRow& row) { return TextUtil::equalsIgnoreCase(row.label, text); });
}

std::optional<int> StateCode::fromLabelToCode(std::string_view text) {
    const std::optional<StateCode> state = fromLabel(text);
    // An unknown label stays an empty result rather than becoming a number that could be taken for
    // a code.
    if (!state) return std::nullopt;
    return state->code();
}

std::optional<StateCode> StateCode::fromCode(std::string_view text) {
    // The length limit also keeps n at 99 or below, so the sum cannot overflow.
    if (text.empty() || text.size() > 2) return std::nullopt;
    int n = 0;
    for (const char c : text) {
        // Refuses signs, blanks and letters, so "+7" and "7 " find nothing.
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // Comparing numbers makes "7" and "07" equal. Two digits are not enough for a match: "25" and
    // "00" parse, but no row has those codes, so the result is empty.
    return EnumTable::firstMatch<StateCode>(kStateCodeRows, [n](const StateCodeRow& row) { return row.code == n; });
}

std::ostream& operator<<(std::ostream& out, StateCode value) { return out << value.toString(); }

}  // namespace qv
