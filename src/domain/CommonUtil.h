#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct Company;
struct Party;

// Money text, amounts in words, random codes and GST state-code helpers shared by every screen
// and posting. Pure functions: no database, preferences or network.
class CommonUtil {
public:
    // "123.45", "-0.50": exactly two decimals; nothing gives "0".
    static std::string paiseToRupees(std::int64_t paise);
    static std::string paiseToRupees(std::optional<std::int64_t> paise);

    // Rupee text to paise, rounded half away from zero; "" gives 0, out-of-range values clamp to
    // the int64 limits. Throws AppError "<text> is not a valid format" for text that is not a
    // plain number (blanks, digit grouping, currency signs).
    static std::int64_t rupeesToPaise(std::string_view text);

    // "One Rupees and Fifty Paise Only"; 0 gives "Zero Only".
    static std::string convertRupeesToWords(std::int64_t paise);
    // Indian grouping (Crore, Lakh, Thousand, Hundred); 0 gives "Zero".
    static std::string convertNumberToWords(std::int64_t number);

    // Random text of easily read characters (digits 2-9, letters without I and O), about 70 %
    // digits; not for secrets.
    static std::string generateCode(int length);

    // "travel  expenses " -> "TRAVEL_EXPENSES": the account code of an expense category.
    static std::string normalizeCode(std::string_view text);

    // The two-digit place-of-supply code ("07", "27"): from the party GSTIN, else the party's
    // state label, else the company's GSTIN or state label; nothing when none names a state.
    static std::optional<std::string> computeStateCode(const std::optional<std::string>& gstin,
                                                       const std::optional<std::string>& stateLabel,
                                                       const std::optional<std::string>& companyGstin,
                                                       const std::optional<std::string>& companyState);
    // The same with the selected company (or none).
    static std::optional<std::string> computeStateCode(const std::optional<std::string>& gstin,
                                                       const std::optional<std::string>& stateLabel,
                                                       const Company* company);

    // True when the supply crosses a state border (IGST instead of CGST + SGST). Codes compare
    // as numbers, so "7" and "07" are the same state. A company without GSTIN never trades
    // inter-state.
    static bool isInterState(const std::optional<std::string>& partyGstin,
                             const std::optional<std::string>& placeOfSupply,
                             const std::optional<std::string>& companyGstin);
    static bool isInterState(const std::optional<std::string>& partyGstin,
                             const std::optional<std::string>& placeOfSupply, const Company* company);

    // The built-in cash party that every company receives with its seed rows.
    static bool isCashCustomer(const std::optional<std::string>& partyName,
                               const std::optional<std::string>& partyMobile);
    static bool isCashCustomer(const Party& party);
};

}  // namespace qv
