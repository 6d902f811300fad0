/*
 * Moves a party between its stored record and the texts of the entry form, and judges those texts.
 * blank or fromParty fills an Input, validate returns one message per faulty field, and build
 * makes the Party to be written. A match found in the store becomes messages through duplicateOf,
 * which validate then merges with its own. build does not check anything itself, so it must follow
 * a validate that returned an empty map.
 */
#include "services/parties/PartyForm.h"

#include "base/DeviceContext.h"
#include "base/Json.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/TextUtil.h"
#include "domain/Validation.h"

#include <regex>

namespace qv {

namespace {

std::string partyFormTrim(const std::string& text) { return std::string(TextUtil::trim(text)); }

bool partyFormBlank(const std::string& text) { return TextUtil::isBlank(text); }

// Always holds a value: a field left empty is stored as an empty string, not as a missing one, so
// clearing a field on an edit really replaces the old text.
std::optional<std::string> partyFormText(const std::string& text) { return partyFormTrim(text); }

// The fallback stands in only for a missing amount; a stored zero is shown as zero.
std::string partyFormRupees(const std::optional<std::int64_t>& paise, const std::string& fallback) {
    return paise ? CommonUtil::paiseToRupees(*paise) : fallback;
}

// A text the money fields cannot hold (pasted letters, three decimals, too many digits).
void partyFormCheckAmount(PartyForm::Messages& messages, PartyForm::Field field, const std::string& text,
                          const char* label) {
    const std::string trimmed = partyFormTrim(text);
    // Amounts are optional, so an empty text passes without a message.
    if (trimmed.empty()) return;
    // The form of the text is checked first, so the limit check sees only digits with at most two
    // decimals.
    if (!PartyForm::isAmountText(trimmed)) {
        messages[field] = std::string(label) + " must be an amount like 1500.50";
    } else if (std::optional<std::string> tooLarge = AmountLimit::rupeesError(trimmed)) {
        messages[field] = *tooLarge;
    }
}

}  // namespace

PartyForm::Input PartyForm::blank(const std::string& defaultCreditLimit) {
    Input input;
    input.creditLimit = defaultCreditLimit;
    return input;
}

PartyForm::Input PartyForm::fromParty(const Party& party, const std::string& defaultCreditLimit) {
    Input input;
    // Anything but the exact word "Supplier" opens as a customer.
    input.supplier = party.partyType == "Supplier";
    input.name = party.partyName;
    input.mobile = party.mobile;
    input.email = party.email.value_or("");
    input.gstin = party.gstin.value_or("");
    input.pan = party.pan.value_or("");
    input.billingAddress = party.billingAdd.value_or("");
    input.shippingAddress = party.shippingAdd.value_or("");
    input.billingPincode = party.billingPincode.value_or("");
    input.shippingPincode = party.shippingPincode.value_or("");
    input.billingState = party.billingState;
    input.shippingState = party.shippingState;
    // A party without an opening balance shows "0". Saving it unchanged stores a zero balance, and
    // from then on the field is closed to editing.
    input.openingBalance = partyFormRupees(party.openingBalance, "0");
    input.creditLimit = partyFormRupees(party.creditLimit, defaultCreditLimit);
    input.notes = party.notes.value_or("");
    input.additionalFields = parseAdditionalFields(party.additionalFields);
    return input;
}

bool PartyForm::openingBalanceEditable(const std::optional<Party>& stored) {
    // Asks whether a balance is present, not whether it differs from zero, so a stored zero counts
    // as already given.
    return !stored || !stored->openingBalance.has_value();
}

// Names just one field, the first that agrees, in the order name, mobile, GSTIN. The GSTIN is not
// compared but taken as what remains, so match must have been found by one of these three. A match
// sharing both name and mobile is reported by name only.
PartyForm::Duplicates PartyForm::duplicateOf(const Input& input, const Party& match) {
    Duplicates found;
    if (partyFormTrim(input.name) == match.partyName) {
        found.name = "Party already exists";
    } else if (partyFormTrim(input.mobile) == match.mobile) {
        found.mobile = "Mobile already exists";
    } else {
        found.gstin = "GSTIN already exists";
    }
    return found;
}

std::string PartyForm::restoreQuestion(const Party& match) {
    return "This party with " + match.mobile + " AND " + match.gstin.value_or("") +
           " exists but is inactive.Do you want to restore it?";
}

PartyForm::Messages PartyForm::validate(const Input& input, const Duplicates& duplicates) {
    Messages messages;
    // Each field holds one message at most; the checks after a require first look whether it has
    // already spoken, so "Mandatory" is not overwritten.
    auto require = [&messages](Field field, bool missing, const char* message) {
        if (missing) messages[field] = message;
    };
    require(Field::Name, partyFormBlank(input.name), "Party is Mandatory");
    if (!messages.count(Field::Name) && !duplicates.name.empty()) messages[Field::Name] = duplicates.name;

    require(Field::Mobile, partyFormBlank(input.mobile), "Mobile Number is Mandatory");
    if (!messages.count(Field::Mobile)) {
        // Sets an upper bound only: "98765" passes, while eleven digits or a "+" do not.
        if (!isMobileText(partyFormTrim(input.mobile))) {
            messages[Field::Mobile] = "Mobile Number must be at most 10 digits";
        } else if (!duplicates.mobile.empty()) {
            messages[Field::Mobile] = duplicates.mobile;
        }
    }

    // The GSTIN is optional, and a blank one skips the whole chain. Otherwise the first fault
    // wins: format, check result, duplicate, and last the disagreement with the billing state. The
    // results computed up front are used only once the format has passed.
    if (!partyFormBlank(input.gstin)) {
        const std::optional<std::string> mismatch =
            Validation::gstinStateMismatch(input.gstin, input.billingState.value_or(""));
        const std::optional<std::string> checkError = Validation::gstinCheckError(input.gstin);
        if (!Validation::isValidGSTFormat(partyFormTrim(input.gstin))) {
            messages[Field::Gstin] = "Invalid GSTIN format";
        } else if (checkError) {
            messages[Field::Gstin] = *checkError;
        } else if (!duplicates.gstin.empty()) {
            messages[Field::Gstin] = duplicates.gstin;
        } else if (mismatch) {
            messages[Field::Gstin] = *mismatch;
        }
    }

    require(Field::BillingAddress, partyFormBlank(input.billingAddress), "Billing Address is Mandatory");
    require(Field::ShippingAddress, partyFormBlank(input.shippingAddress), "Shipping Address is Mandatory");
    require(Field::BillingPincode, partyFormBlank(input.billingPincode), "Billing Pincode is Mandatory");
    require(Field::ShippingPincode, partyFormBlank(input.shippingPincode), "Shipping Pincode is Mandatory");
    // Holds pointers to the input's own strings, which outlive the loop. The count test keeps the
    // "Mandatory" message of a blank pincode from being replaced by the invalid one.
    for (const auto& [field, pincode] : {std::pair{Field::BillingPincode, &input.billingPincode},
                                         std::pair{Field::ShippingPincode, &input.shippingPincode}}) {
        if (!messages.count(field) && !Validation::isPincode(*pincode)) messages[field] = kInvalidPincode;
    }
    require(Field::BillingState, !input.billingState || input.billingState->empty(), "Billing State is Mandatory");
    require(Field::ShippingState, !input.shippingState || input.shippingState->empty(),
            "Shipping State is Mandatory");
    partyFormCheckAmount(messages, Field::OpeningBalance, input.openingBalance, "Opening Balance");
    partyFormCheckAmount(messages, Field::CreditLimit, input.creditLimit, "Credit Limit");
    return messages;
}

PartyForm::Input PartyForm::withStateFromGstin(Input input) {
    // Only fills a gap: a billing state already chosen stays, even if the GSTIN points to another,
    // which validate then reports. The shipping state is left alone.
    if (!input.billingState || input.billingState->empty()) {
        if (std::optional<std::string> state = Validation::stateOfGstin(input.gstin)) input.billingState = std::move(state);
    }
    return input;
}

bool PartyForm::isAmountText(const std::string& text) {
    // "1500", "1500." and "1500.50" match; ".5", "-5", "1500.505" and an empty text do not. The
    // length is tested first, so an overlong paste never reaches the pattern.
    static const std::regex pattern(R"(^\d+(\.\d{0,2})?$)");
    return text.size() <= static_cast<std::size_t>(kAmountMaxLength) && std::regex_match(text, pattern);
}

bool PartyForm::isMobileText(const std::string& text) {
    // An empty text matches too; validate catches that case earlier with its mandatory check.
    static const std::regex pattern(R"(^\d{0,10}$)");
    return std::regex_match(text, pattern);
}

Party PartyForm::build(const Input& input, const std::string& companyId, const std::optional<Party>& stored) {
    // An edit starts from the stored party, so whatever the form does not show, such as its id and
    // ledger account, is carried over.
    Party party = stored.value_or(Party{});
    party.companyId = companyId;
    party.partyName = partyFormTrim(input.name);
    // The type is chosen once, for a new party; on an edit the form's supplier flag is ignored.
    party.partyType = stored ? stored->partyType : (input.supplier ? "Supplier" : "Customer");
    party.mobile = partyFormTrim(input.mobile);
    party.email = partyFormText(input.email);
    party.gstin = partyFormText(input.gstin);
    party.pan = partyFormText(input.pan);
    party.billingAdd = partyFormText(input.billingAddress);
    party.billingPincode = partyFormText(input.billingPincode);
    party.billingState = input.billingState;
    party.shippingAdd = partyFormText(input.shippingAddress);
    party.shippingPincode = partyFormText(input.shippingPincode);
    party.shippingState = input.shippingState;
    // A stored balance that the form does not offer for editing stays exactly as stored.
    if (openingBalanceEditable(stored)) party.openingBalance = CommonUtil::rupeesToPaise(partyFormTrim(input.openingBalance));
    // Unlike the opening balance, the credit limit is rewritten from the form on every save.
    party.creditLimit = CommonUtil::rupeesToPaise(partyFormTrim(input.creditLimit));
    party.notes = partyFormText(input.notes);
    party.additionalFields = additionalFieldsJson(input.additionalFields);
    party.deviceId = DeviceContext::deviceId();
    // Saving marks the party as not deleted, whatever the stored record held.
    party.isDeleted = 0;
    if (!stored) {
        party.partyId.clear();
        party.accountId.reset();
        return Party::create(party);
    }
    // The repository stamps the edit (update time, one version up) as it writes.
    return party;
}

std::string PartyForm::additionalFieldsJson(const std::vector<AdditionalField>& fields) {
    // A list of objects rather than one object keyed by name keeps the order of the fields and
    // lets two share a name. No fields gives "[]".
    Json list = Json::array();
    for (const auto& [name, value] : fields) list.push_back(Json{{"name", name}, {"value", value}});
    return list.dump();
}

std::vector<PartyForm::AdditionalField> PartyForm::parseAdditionalFields(const std::optional<std::string>& json) {
    std::vector<AdditionalField> fields;
    if (!json || TextUtil::isBlank(*json)) return fields;
    // Parsing with exceptions switched off turns malformed text into a value that is not an array,
    // so the next line returns no fields instead of throwing.
    const Json list = Json::parse(*json, nullptr, false);
    if (!list.is_array()) return fields;
    for (const Json& entry : list) {
        if (!entry.is_object()) continue;
        const auto text = [&entry](const char* key) {
            const auto it = entry.find(key);
            // A key that is missing or not a string reads as empty, so {"name": "Route", "value":
            // 5} gives "Route" with an empty value instead of failing the whole list.
            return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        fields.emplace_back(text("name"), text("value"));
    }
    return fields;
}

}  // namespace qv
