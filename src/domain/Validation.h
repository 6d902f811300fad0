#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Validators shared by the forms, the document editors and the workbook imports. The
// field validators answer the message to show under the field, or nothing when the value is fine;
// none of them throws.
class Validation {
public:
    // Fifteen characters: state digits, PAN, entity number, "Z", check character. Case and
    // surrounding blanks are ignored; the check character is not verified here, so a company
    // stored with a mistyped one still counts as registered.
    static bool isValidGSTFormat(std::string_view text);
    // "GSTIN check character is wrong" when a well-formed GSTIN (case and surrounding blanks
    // ignored) does not end in the check character of its first fourteen; nothing otherwise, since
    // a blank or malformed text is the format test's to refuse.
    static std::optional<std::string> gstinCheckError(std::string_view text);

    static std::optional<std::string> mandatoryField(std::optional<std::string_view> text,
                                                     std::string_view message);
    // `message` unless the text is a number greater than 0 (untrimmed; unparsable counts as 0).
    static std::optional<std::string> rangeCheck(std::string_view text, std::string_view message);
    // "<fieldName> is Mandatory" / "<fieldName> must be greater than 0".
    static std::optional<std::string> priceValidator(std::optional<std::string_view> text,
                                                     std::string_view fieldName);
    // Six digits, as every Indian PIN code is (surrounding blanks ignored).
    static bool isPincode(std::string_view text);
    // An HSN or SAC code: 4, 6 or 8 digits (surrounding blanks ignored).
    static bool isHsnCode(std::string_view text);
    // The state label a well-formed GSTIN's first two digits name; nothing for a code no state has.
    static std::optional<std::string> stateOfGstin(std::string_view gstin);
    // "GSTIN does not match the state" when a well-formed GSTIN and a chosen state name different
    // states; nothing when they agree or either is missing.
    static std::optional<std::string> gstinStateMismatch(std::string_view gstin, std::string_view stateLabel);
    static std::optional<std::string> isValidPhone(std::string_view text);
    static std::optional<std::string> isValidEmail(std::string_view text);
};

}  // namespace qv
