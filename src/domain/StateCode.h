#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// A GST state or union territory with its state code (the first two digits of a GSTIN). Records
// keep a state by its label.
class StateCode {
public:
    enum Value : std::uint8_t {
        jammuKashmir, himachalPradesh, punjab, chandigarh, uttarakhand, haryana, delhi, rajasthan,
        uttarPradesh, bihar, sikkim, arunachalPradesh, nagaland, manipur, mizoram, tripura,
        meghalaya, assam, westBengal, jharkhand, odisha, chhattisgarh, madhyaPradesh, gujarat,
        dadraNagarHaveliDamanDiu, maharashtra, andhraPradeshOld, karnataka, goa, lakshadweep,
        kerala, tamilNadu, andamanNicobar, puducherry, telangana, andhraPradesh, ladakh,
        // A party outside India; its documents' place of supply is this code, never a state's.
        otherCountries
    };

    constexpr StateCode(Value value) : value_(value) {}
    constexpr operator Value() const { return value_; }

    int index() const { return value_; }
    std::string_view name() const;
    int code() const;
    std::string_view label() const;
    // "Delhi (7)"
    std::string toString() const;
    // The code as a place of supply is written: two digits ("07").
    std::string codeText() const;

    // The states and territories of India in table order, the order of the state drop-downs.
    static const std::vector<StateCode>& values();
    // What a party can be in: the states, then "Other Countries".
    static const std::vector<StateCode>& partyValues();
    // Case-insensitive, untrimmed: " Delhi" finds nothing.
    static std::optional<StateCode> fromLabel(std::string_view text);
    static std::optional<int> fromLabelToCode(std::string_view text);
    // The state of a code written with one or two digits ("7", "07", "96"); nothing for any other
    // text or a code no state has.
    static std::optional<StateCode> fromCode(std::string_view text);

private:
    Value value_;
};

std::ostream& operator<<(std::ostream& out, StateCode value);

}  // namespace qv
