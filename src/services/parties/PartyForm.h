#pragma once

#include "domain/Party.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// What the party form decides apart from its widgets: its starting values, the messages of a
// save attempt, the duplicate and restore texts, and the party a save stores.
class PartyForm {
public:
    enum class Field {
        Name,
        Mobile,
        Email,
        Gstin,
        Pan,
        BillingAddress,
        ShippingAddress,
        BillingPincode,
        ShippingPincode,
        BillingState,
        ShippingState,
        OpeningBalance,
        CreditLimit,
        Notes,
    };
    using Messages = std::map<Field, std::string>;
    using AdditionalField = std::pair<std::string, std::string>;  // name, value

    static constexpr int kNameMaxLength = 50;
    static constexpr int kMobileMaxLength = 10;
    static constexpr int kGstinMaxLength = 15;
    static constexpr int kPanMaxLength = 15;
    static constexpr int kTextMaxLength = 250;
    static constexpr const char* kInvalidPincode = "Pincode must be 6 digits";
    // Digits, point and two decimals of the largest amount whose paise still fit the books.
    static constexpr int kAmountMaxLength = 16;

    struct Input {
        bool supplier = false;
        std::string name, mobile, email, gstin, pan;
        std::string billingAddress, shippingAddress, billingPincode, shippingPincode;
        std::optional<std::string> billingState, shippingState;
        std::string openingBalance = "0";
        std::string creditLimit = "0";
        std::string notes;
        std::vector<AdditionalField> additionalFields;
    };

    // The duplicate messages of the last save attempt; empty when there is none.
    struct Duplicates {
        std::string name, mobile, gstin;
    };

    // A new party: a customer with the configured default credit limit.
    static Input blank(const std::string& defaultCreditLimit);
    // The stored party as the form shows it for editing.
    static Input fromParty(const Party& party, const std::string& defaultCreditLimit);
    // The opening balance may be typed for a new party, and for a stored one only while it has
    // none (null): an entered balance is not changed afterwards.
    static bool openingBalanceEditable(const std::optional<Party>& stored);

    // The one duplicate message a live party found by the duplicate lookup gives: same name, else
    // same mobile, else (it was found by its GSTIN) same GSTIN.
    static Duplicates duplicateOf(const Input& input, const Party& match);
    // The question before a deleted match is brought back.
    static std::string restoreQuestion(const Party& match);

    // Every field's message for a save attempt; empty when the party may be saved.
    static Messages validate(const Input& input, const Duplicates& duplicates = {});
    // The input with an empty billing state taken from a well-formed GSTIN's state digits.
    static Input withStateFromGstin(Input input);
    // Whether `text` is an amount the money fields accept as the user types (digits, an optional
    // point and at most two decimals; empty while typing).
    static bool isAmountText(const std::string& text);
    // Whether `text` may stand in the mobile field (digits only, at most 10).
    static bool isMobileText(const std::string& text);

    // The party a save stores: a new one of `companyId` (stored is empty) or the edited `stored`.
    static Party build(const Input& input, const std::string& companyId, const std::optional<Party>& stored);

    static std::string additionalFieldsJson(const std::vector<AdditionalField>& fields);
    // The pairs of stored JSON text; nothing for empty or unreadable text.
    static std::vector<AdditionalField> parseAdditionalFields(const std::optional<std::string>& json);
};

}  // namespace qv
