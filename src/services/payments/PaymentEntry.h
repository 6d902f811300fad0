#pragma once

#include "domain/PaymentMode.h"
#include "domain/TransactionType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct Party;

// The tabs of the add popup, in their order.
enum class PaymentTab { paymentIn, paymentOut, expenses };

// What the posting engine is given for one saved entry.
struct PaymentRequest {
    std::int64_t amountPaise = 0;
    std::string companyId;
    std::string description;  // trimmed
    std::optional<std::string> partyAccountId;  // none for an expense
    PaymentMode mode = PaymentMode::cash;
    std::string categoryName;
    std::int64_t date = 0;
    TransactionType type = TransactionType::paymentReceived;
};

// The entry of the payments screen's add popup, apart from its widgets. It lives as long as the
// screen and is shared by the three tabs, so a value typed on one tab shows on the others; each
// opening of the popup starts from reset().
class PaymentEntry {
public:
    static constexpr const char* kStartCategory = "Rent";

    // The messages a save refuses with, each meant for its own field; all empty when it may go on.
    struct Check {
        std::string amountError;
        std::string partyError;
        std::string categoryError;
        std::int64_t amountPaise = 0;
        bool ok() const { return amountError.empty() && partyError.empty() && categoryError.empty(); }
    };

    explicit PaymentEntry(std::int64_t nowMs);

    static std::string tabLabel(PaymentTab tab);  // "Payment In" ...
    static std::string tabCode(PaymentTab tab);   // "PAYMENT_RECEIVED" ...
    static TransactionType typeOf(PaymentTab tab);
    static bool isPayment(PaymentTab tab) { return tab != PaymentTab::expenses; }

    // Everything a save on `tab` would refuse, in the words the fields show.
    Check check(PaymentTab tab) const;
    // The posting of a checked entry on `tab`.
    PaymentRequest request(PaymentTab tab, const std::string& companyId, std::int64_t amountPaise) const;

    // A chosen suggestion: its name fills the field and its ledger account is the one posted to,
    // even if the name is edited by hand afterwards.
    void chooseParty(const Party& party);
    // The company's expense categories, ascending. A category the list does not hold gives way to
    // the first one, so the drop-down never shows a name that cannot be posted.
    void setCategories(std::vector<std::string> names);
    // Back to the start values, as a popup opens; the category is the start one when listed, else
    // the first of the list.
    void reset(std::int64_t nowMs);
    // A day picked in the date picker: its local midnight.
    void pickDay(int year, int month, int day);

    std::string partyText;
    std::optional<std::string> partyAccountId;
    std::string amountText;
    PaymentMode mode = PaymentMode::cash;
    std::string category = kStartCategory;
    std::vector<std::string> categories;
    std::int64_t dateMs = 0;
    std::string description;
    bool saving = false;
};

}  // namespace qv
