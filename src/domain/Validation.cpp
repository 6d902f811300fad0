/*
 * Checks GSTINs, prices, phone numbers, emails, pincodes and HSN codes given as text. A method
 * that returns text gives an error message, and nothing when it has no complaint; stateOfGstin is
 * the exception, as its text is a state label. The other GSTIN methods build on isValidGSTFormat
 * and look at the check character or the state digits only once the shape holds.
 */
#include "domain/Validation.h"

#include <algorithm>

#include "base/Decimal.h"
#include "domain/GstinCheck.h"
#include "domain/StateCode.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

// Plain range comparisons do not depend on the locale and accept negative char values, which bytes
// of non-ASCII text can have and the <cctype> functions do not allow.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char c) { return isUpper(c) || (c >= 'a' && c <= 'z'); }
bool isDigitOrUpper(char c) { return isDigit(c) || isUpper(c); }

// True for empty text, as std::all_of is, so callers must test the length or emptiness themselves.
template <class Pred>
bool allOf(std::string_view text, Pred pred) {
    return std::all_of(text.begin(), text.end(), pred);
}

// An exact number greater than 0. Text that does not parse counts as 0, as do "NaN" and
// "Infinity", which no price or quantity can be.
bool isPositiveNumber(std::string_view text) {
    const std::optional<Decimal> value = Decimal::parse(text);
    return value && value->sign() > 0;
}

bool isEmailLocalChar(char c) {
    return isLetter(c) || isDigit(c) || c == '.' || c == '_' || c == '%' || c == '+' || c == '-';
}

bool isEmailDomainChar(char c) { return isLetter(c) || isDigit(c) || c == '.' || c == '-'; }

// local@host.tld: the top-level part is two or more letters after the last point of the host.
bool looksLikeEmail(std::string_view text) {
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || at == 0) return false;
    const std::string_view local = text.substr(0, at);
    const std::string_view domain = text.substr(at + 1);
    // The last point decides: a domain "a.b.co" splits into host "a.b" and top-level part "co". A
    // second @ falls into the domain, where neither the host nor the top-level check admits it.
    const std::size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view host = domain.substr(0, dot);
    const std::string_view topLevel = domain.substr(dot + 1);
    return allOf(local, isEmailLocalChar) && allOf(host, isEmailDomainChar) && topLevel.size() >= 2 &&
           allOf(topLevel, isLetter);
}

}  // namespace

bool Validation::isValidGSTFormat(std::string_view text) {
    if (TextUtil::isBlank(text)) return false;
    // g below only points into this copy, so the copy must outlive it. Lower-case input passes
    // because of the folding.
    const std::string upper = TextUtil::toUpper(text);
    const std::string_view g = TextUtil::trim(upper);
    // The length test comes first, so the fixed positions after it are in range. "27ABCDE1234F1Z5"
    // passes: 27, ABCDE, 1234, F, then 1 (a digit or letter but not 0), Z, and a final digit or
    // letter.
    return g.size() == 15 && allOf(g.substr(0, 2), isDigit) && allOf(g.substr(2, 5), isUpper) &&
           allOf(g.substr(7, 4), isDigit) && isUpper(g[11]) && isDigitOrUpper(g[12]) && g[12] != '0' &&
           g[13] == 'Z' && isDigitOrUpper(g[14]);
}

std::optional<std::string> Validation::gstinCheckError(std::string_view text) {
    // A malformed GSTIN gives nothing here, so nothing does not mean valid; isValidGSTFormat has
    // to be asked as well.
    if (!isValidGSTFormat(text)) return std::nullopt;
    const std::string upper = TextUtil::toUpper(text);
    if (GstinCheck::holds(TextUtil::trim(upper))) return std::nullopt;
    return std::string("GSTIN check character is wrong");
}

namespace {

// The state digits that open a well-formed GSTIN.
std::optional<int> validationGstinStateCode(std::string_view gstin) {
    if (!Validation::isValidGSTFormat(gstin)) return std::nullopt;
    const std::string_view g = TextUtil::trim(gstin);
    // The format check guarantees two digits here: '2' and '7' give 2 * 10 + 7 = 27.
    return (g[0] - '0') * 10 + (g[1] - '0');
}

}  // namespace

std::optional<std::string> Validation::mandatoryField(std::optional<std::string_view> text,
                                                      std::string_view message) {
    if (!text || TextUtil::isBlank(*text)) return std::string(message);
    return std::nullopt;
}

std::optional<std::string> Validation::rangeCheck(std::string_view text, std::string_view message) {
    // The text reaches the parser untrimmed, unlike in priceValidator.
    if (text.empty() || !isPositiveNumber(text)) return std::string(message);
    return std::nullopt;
}

std::optional<std::string> Validation::priceValidator(std::optional<std::string_view> text,
                                                      std::string_view fieldName) {
    if (!text || TextUtil::isBlank(*text)) return std::string(fieldName) + " is Mandatory";
    // Zero, negative and unparsable text share this message; blank text has already had its own.
    if (!isPositiveNumber(TextUtil::trim(*text))) return std::string(fieldName) + " must be greater than 0";
    return std::nullopt;
}

std::optional<std::string> Validation::isValidPhone(std::string_view text) {
    if (text.empty()) return "Mobile No. is Mandatory";
    // Nothing is trimmed, so ten digits with a space around them fail, and a lone space gets this
    // message rather than the mandatory one.
    if (text.size() != 10 || !allOf(text, isDigit)) return "Enter a valid mobile number";
    return std::nullopt;
}

std::optional<std::string> Validation::isValidEmail(std::string_view text) {
    if (TextUtil::isBlank(text)) return "Email is mandatory";
    if (!looksLikeEmail(TextUtil::trim(text))) return "Enter a valid email address";
    return std::nullopt;
}

bool Validation::isPincode(std::string_view text) {
    const std::string_view trimmed = TextUtil::trim(text);
    return trimmed.size() == 6 && allOf(trimmed, isDigit);
}

bool Validation::isHsnCode(std::string_view text) {
    const std::string_view trimmed = TextUtil::trim(text);
    const std::size_t n = trimmed.size();
    return (n == 4 || n == 6 || n == 8) && allOf(trimmed, isDigit);
}

std::optional<std::string> Validation::stateOfGstin(std::string_view gstin) {
    const std::optional<int> code = validationGstinStateCode(gstin);
    if (!code) return std::nullopt;
    for (const StateCode& state : StateCode::values()) {
        if (state.code() == *code) return std::string(state.label());
    }
    // The GSTIN is well formed, but its two digits are the code of no listed state.
    return std::nullopt;
}

std::optional<std::string> Validation::gstinStateMismatch(std::string_view gstin, std::string_view stateLabel) {
    const std::optional<int> code = validationGstinStateCode(gstin);
    const std::optional<int> chosen = StateCode::fromLabelToCode(TextUtil::trim(stateLabel));
    // A mismatch is reported only when both codes are known, so a malformed GSTIN or an unknown
    // state label gives nothing. Digits 27 against a chosen state with code 29 give the message.
    if (!code || !chosen || *code == *chosen) return std::nullopt;
    return std::string("GSTIN does not match the state");
}

}  // namespace qv
