/*
 * Converts rupee text to paise and back, spells amounts in words, makes random and normalised
 * codes, and settles state codes and state borders. Rupee text is split by splitNumber into sign,
 * digit runs and exponent, and hundredthsRounded turns those digits into paise without floating
 * point. Words come from wordsOf and scaled calling each other until each part is below a hundred.
 * The state helpers try their sources in a fixed order and stop at the first that is filled in.
 */
#include "domain/CommonUtil.h"

#include <array>
#include <charconv>
#include <limits>
#include <random>

#include "base/AppError.h"
#include "base/Decimal.h"
#include "domain/Company.h"
#include "domain/Party.h"
#include "domain/StateCode.h"
#include "domain/TextUtil.h"

namespace qv {

namespace {

// A number written as [sign] digits [. digits] [e [sign] digits]; any part may be empty except
// the exponent's digits.
struct NumberText {
    bool negative = false;
    // Both digit runs are views into the text given to splitNumber, so that text must outlive this
    // struct.
    std::string_view wholeDigits;
    std::string_view fractionDigits;
    long long exponent = 0;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Leaves pos on the first character that is not a digit; the result is empty when there is no
// digit at pos.
std::string_view takeDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) ++pos;
    return text.substr(start, pos - start);
}

// Checks the shape only. "1.", ".5" and "+2e3" pass, and so do texts without a digit such as "-"
// or ".", which the caller has to sort out.
std::optional<NumberText> splitNumber(std::string_view text) {
    NumberText n;
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) n.negative = text[pos++] == '-';
    n.wholeDigits = takeDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') n.fractionDigits = takeDigits(text, ++pos);
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        bool negativeExponent = false;
        if (++pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            negativeExponent = text[pos++] == '-';
        const std::string_view digits = takeDigits(text, pos);
        if (digits.empty()) return std::nullopt;
        // Any exponent beyond a billion already pushes every digit out of range or below a paisa.
        for (char c : digits) n.exponent = std::min(n.exponent * 10 + (c - '0'), 1'000'000'000LL);
        if (negativeExponent) n.exponent = -n.exponent;
    }
    // Anything left over, such as a blank, a comma or a second point, makes the whole text
    // invalid.
    if (pos != text.size()) return std::nullopt;
    return n;
}

std::int64_t clampToInt64(bool negative) {
    return negative ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// value × 100 rounded half away from zero. Worked on the digits themselves, so numbers of any
// length or exponent round exactly and clamp instead of failing.
std::int64_t hundredthsRounded(const NumberText& n) {
    std::string digits(n.wholeDigits);
    digits += n.fractionDigits;
    const long long size = static_cast<long long>(digits.size());
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    // Zero leaves before the size check, so "0e999" gives 0 instead of clamping.
    if (firstNonZero == std::string::npos) return 0;
    const long long first = static_cast<long long>(firstNonZero);
    // Position in `digits` of the units place of value × 100.
    const long long point = static_cast<long long>(n.wholeDigits.size()) + n.exponent + 2;
    // The first dropped digit alone decides the rounding. For "12.345" the digits are 12345 and
    // point is 4, so the 5 at index 4 lifts 1234 to 1235 paise. A negative point, as in "1e-5",
    // means the value is too small to round up.
    const bool roundUp = point >= 0 && point < size && digits[point] >= '5';
    // More than 19 significant digits cannot fit in 64 bits. Leaving here also keeps the loop
    // below short when the exponent is huge; a 19-digit value may still fit and is judged against
    // the exact limit.
    if (point - first > std::numeric_limits<std::int64_t>::digits10 + 1) return clampToInt64(n.negative);

    unsigned __int128 whole = 0;
    // Places past the written digits count as zeros: "1e3" has one digit and point 6, which gives
    // 100000 paise.
    for (long long i = first; i < point; ++i) whole = whole * 10 + (i < size ? digits[i] - '0' : 0);
    if (roundUp) ++whole;
    // The negative range reaches one further than the positive one.
    const unsigned __int128 limit =
        static_cast<unsigned __int128>(std::numeric_limits<std::int64_t>::max()) + (n.negative ? 1 : 0);
    if (whole > limit) return clampToInt64(n.negative);
    // Negated as unsigned, because the lowest int64 value has no positive counterpart to negate.
    if (n.negative) return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(whole));
    return static_cast<std::int64_t>(whole);
}

constexpr std::array<std::string_view, 20> kUnits{
    "",        "One",     "Two",       "Three",    "Four",     "Five",    "Six",
    "Seven",   "Eight",   "Nine",      "Ten",      "Eleven",   "Twelve",  "Thirteen",
    "Fourteen", "Fifteen", "Sixteen",  "Seventeen", "Eighteen", "Nineteen"};
constexpr std::array<std::string_view, 10> kTens{
    "", "", "Twenty", "Thirty", "Forty", "Fifty", "Sixty", "Seventy", "Eighty", "Ninety"};

std::string twoDigitWords(std::uint64_t n) {
    // Zero gives empty text, which lets scaled drop a zero remainder; callers that need the word
    // "Zero" add it themselves.
    if (n < 20) return std::string(kUnits[n]);
    std::string out(kTens[n / 10]);
    if (n % 10 != 0) {
        out += ' ';
        out += kUnits[n % 10];
    }
    return out;
}

std::string wordsOf(std::uint64_t n);

// "<words of high> <scale> <words of rest>", without the blank a zero part would leave.
std::string scaled(std::uint64_t n, std::uint64_t unit, std::string_view scale) {
    std::string out = wordsOf(n / unit);
    out += ' ';
    out += scale;
    out += ' ';
    out += wordsOf(n % unit);
    return std::string(TextUtil::trim(out));
}

// Each step takes off the largest scale that fits: 1234567 becomes "Twelve Lakh Thirty Four
// Thousand Five Hundred Sixty Seven". A count of crores is spelled by the same rules, so it can
// itself contain "Lakh" or "Crore".
std::string wordsOf(std::uint64_t n) {
    if (n >= 10'000'000) return scaled(n, 10'000'000, "Crore");
    if (n >= 100'000) return scaled(n, 100'000, "Lakh");
    if (n < 100) return twoDigitWords(n);
    if (n < 1'000) return scaled(n, 100, "Hundred");
    return scaled(n, 1'000, "Thousand");
}

// Negating in unsigned arithmetic keeps the lowest int64 value from overflowing.
std::uint64_t magnitude(std::int64_t n) {
    return n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
}

std::optional<std::string> codeOfLabel(std::string_view label) {
    const std::optional<StateCode> state = StateCode::fromLabel(label);
    if (!state) return std::nullopt;
    return state->codeText();
}

// The whole text must be a number that fits an int: "07" gives 7, while "7A" and empty text give
// nothing.
std::optional<int> asNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// "07" and "7" name the same state; codes that are not numbers compare as text.
bool sameState(std::string_view a, std::string_view b) {
    const std::optional<int> x = asNumber(a);
    const std::optional<int> y = asNumber(b);
    if (x && y) return *x == *y;
    return a == b;
}

}  // namespace

std::string CommonUtil::paiseToRupees(std::int64_t paise) {
    const std::uint64_t abs = magnitude(paise);
    const std::uint64_t fraction = abs % 100;
    // The sign comes from the amount itself, since the rupee part of -5 paise is 0 and would lose
    // it; the result is "-0.05".
    std::string out = paise < 0 ? "-" : "";
    out += std::to_string(abs / 100);
    out += '.';
    out += static_cast<char>('0' + fraction / 10);
    out += static_cast<char>('0' + fraction % 10);
    return out;
}

std::string CommonUtil::paiseToRupees(std::optional<std::int64_t> paise) {
    return paise ? paiseToRupees(*paise) : "0";
}

std::int64_t CommonUtil::rupeesToPaise(std::string_view text) {
    if (text.empty()) return 0;
    const std::optional<NumberText> number = splitNumber(text);
    if (!number) throw AppError(std::string(text) + " is not a valid format");
    // splitNumber lets these texts through, and hundredthsRounded would quietly turn them into 0.
    if (number->wholeDigits.empty() && number->fractionDigits.empty()) {
        Decimal::parseOrThrow(text);  // throws: a sign or point alone is not a number
    }
    return hundredthsRounded(*number);
}

std::string CommonUtil::convertRupeesToWords(std::int64_t paise) {
    const std::uint64_t abs = magnitude(paise);
    const std::uint64_t rupees = abs / 100;
    const std::uint64_t rest = abs % 100;
    std::string out = paise < 0 ? "Minus " : "";
    if (rupees >= 1) out += wordsOf(rupees) + " Rupees";
    // The joining word needs both parts, so 50 paise reads "Fifty Paise Only" and 200 paise "Two
    // Rupees Only".
    if (rupees >= 1 && rest >= 1) out += " and ";
    if (rest >= 1) out += wordsOf(rest) + " Paise";
    if (rupees == 0 && rest == 0) out += "Zero";
    return out + " Only";
}

std::string CommonUtil::convertNumberToWords(std::int64_t number) {
    if (number == 0) return "Zero";
    return (number < 0 ? "Minus " : "") + wordsOf(magnitude(number));
}

std::string CommonUtil::generateCode(int length) {
    static constexpr std::string_view kDigits = "23456789";
    static constexpr std::string_view kLetters = "ABCDEFGHJKLMNPQRSTUVWXYZ";
    if (length <= 0) return "";
    // Each call seeds its own generator, so calls share no state. Codes can repeat, and a caller
    // that needs a unique one has to check for that.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<std::size_t> digit(0, kDigits.size() - 1);
    std::uniform_int_distribution<std::size_t> letter(0, kLetters.size() - 1);
    std::string out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i)
        out += percent(random) < 70 ? kDigits[digit(random)] : kLetters[letter(random)];
    return out;
}

std::string CommonUtil::normalizeCode(std::string_view text) {
    std::string_view rest = TextUtil::trim(text);
    std::string out;
    while (!rest.empty()) {
        if (std::size_t blank = TextUtil::leadingSpaceLength(rest)) {
            // Swallows the whole run of blanks so that it yields a single underscore. The ends
            // were trimmed beforehand, so blanks there leave none.
            while (blank != 0) {
                rest.remove_prefix(blank);
                blank = TextUtil::leadingSpaceLength(rest);
            }
            out += '_';
        } else {
            out += rest.front();
            rest.remove_prefix(1);
        }
    }
    return TextUtil::toUpper(out);
}

std::optional<std::string> CommonUtil::computeStateCode(const std::optional<std::string>& gstin,
                                                        const std::optional<std::string>& stateLabel,
                                                        const std::optional<std::string>& companyGstin,
                                                        const std::optional<std::string>& companyState) {
    // The first two characters are taken as they stand, without checking that they are digits or
    // name a known state.
    if (gstin && gstin->size() > 3) return gstin->substr(0, 2);
    // A filled-in party label settles the answer even when it is not recognised: the result is
    // then nothing, and the company is not consulted.
    if (stateLabel && !stateLabel->empty()) return codeOfLabel(*stateLabel);
    const std::string_view ownGstin = companyGstin ? TextUtil::trim(*companyGstin) : std::string_view();
    if (ownGstin.size() > 3) return std::string(ownGstin.substr(0, 2));
    const std::string_view ownState = companyState ? TextUtil::trim(*companyState) : std::string_view();
    if (!ownState.empty()) return codeOfLabel(ownState);
    return std::nullopt;
}

std::optional<std::string> CommonUtil::computeStateCode(const std::optional<std::string>& gstin,
                                                        const std::optional<std::string>& stateLabel,
                                                        const Company* company) {
    if (!company) return computeStateCode(gstin, stateLabel, std::nullopt, std::nullopt);
    return computeStateCode(gstin, stateLabel, company->gstin, company->companyState);
}

bool CommonUtil::isInterState(const std::optional<std::string>& partyGstin,
                              const std::optional<std::string>& placeOfSupply, const Company* company) {
    // With no company selected the GSTIN is absent, which the overload below treats as a supply
    // within the state.
    return isInterState(partyGstin, placeOfSupply, company ? company->gstin : std::nullopt);
}

bool CommonUtil::isInterState(const std::optional<std::string>& partyGstin,
                              const std::optional<std::string>& placeOfSupply,
                              const std::optional<std::string>& companyGstin) {
    if (!companyGstin || companyGstin->size() < 2) return false;
    const std::string_view companyPrefix = std::string_view(*companyGstin).substr(0, 2);
    const std::string_view place = placeOfSupply ? TextUtil::trim(*placeOfSupply) : std::string_view();
    // The place of supply outranks the party's GSTIN. For a company GSTIN starting "27", place
    // "07" is inter-state even if the party's GSTIN also starts "27".
    if (!place.empty()) {
        const std::string padded = place.size() == 1 ? "0" + std::string(place) : std::string(place);
        return !sameState(padded, companyPrefix);
    }
    if (partyGstin && partyGstin->size() >= 2)
        return !sameState(std::string_view(*partyGstin).substr(0, 2), companyPrefix);
    // With neither a place nor a usable party GSTIN, the supply counts as within the state.
    return false;
}

bool CommonUtil::isCashCustomer(const std::optional<std::string>& partyName,
                                const std::optional<std::string>& partyMobile) {
    // Both values must match exactly; an absent name or mobile compares unequal, so the answer is
    // false.
    return partyName == "Cash Customer" && partyMobile == "9999999999";
}

bool CommonUtil::isCashCustomer(const Party& party) { return isCashCustomer(party.partyName, party.mobile); }

}  // namespace qv
