#pragma once

#include "domain/BankAccount.h"
#include "services/clients/IfscReply.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace qv {

// The bank-account form's rules apart from its widgets: the field checks, the entry filters, when
// an IFSC lookup goes out and what its reply changes, and the account a save stores.
class BankAccountForm {
public:
    static constexpr const char* kRequired = "Required";
    static constexpr const char* kInvalidUpi = "Invalid UPI ID";
    static constexpr const char* kInvalidIfsc = "Invalid IFSC code";
    static constexpr const char* kNoInternet = "No internet. Enter Branch manually.";
    // Digits, then at most one point with at most two decimals; no sign.
    static constexpr const char* kOpeningBalancePattern = R"(^[0-9]+(\.[0-9]{0,2})?$)";
    static constexpr const char* kAccountNumberPattern = R"(^[0-9]*$)";

    struct Fields {
        QString displayName;
        QString bankName;
        QString ifsc;
        QString branch;
        QString accountNumber;
        QString openingBalance;
        QString upiId;
    };

    // "Required" for an empty or blank value, else nothing.
    static QString requiredCheck(const QString& value);
    // "Invalid UPI ID" for a value that is not empty and holds no "@".
    static QString upiCheck(const QString& value);
    // "Amount is too large" beyond the ceiling of an amount, else nothing.
    static QString openingBalanceCheck(const QString& value);
    // Whether the entry filter lets `text` into the Opening Balance field (empty text too).
    static bool acceptsOpeningBalance(const QString& text);

    // IFSC codes have 11 characters: shorter text is not looked up.
    static bool wantsIfscLookup(const QString& ifsc);

    // What one lookup reply changes on the form.
    struct IfscOutcome {
        bool fillFields = false;  // set Bank Name and Branch to bank and branch
        QString bank{};
        QString branch{};
        QString message{};  // a snack bar, empty for none
    };
    // A reply counts only while the IFSC field still holds the text it was asked for; a reply to
    // an older text changes nothing and says nothing.
    static IfscOutcome outcomeOf(const QString& askedFor, const QString& fieldNow, const IfscReply& reply);

    // The sum of the accounts' opening balances, in paise.
    static std::int64_t totalBalance(const std::vector<BankAccount>& accounts);

    // The new account of the company: names, number and IFSC as typed, the trimmed UPI id (none
    // when empty) with its payment string, the opening balance in paise (0 when empty), primary
    // when it is the company's first.
    static BankAccount build(const Fields& fields, const std::string& companyId, bool first);
};

}  // namespace qv
