/*
 * Holds what is typed in the payment popup, checks it for one tab and turns it into a posting
 * request. A save runs check() first and hands the paise it returns to request(), which does no
 * checking of its own. Since the tabs share one set of fields, both methods take the tab and use
 * it to decide whether the party or the category matters. setCategories() and reset() keep the
 * chosen category within the loaded list.
 */
#include "services/payments/PaymentEntry.h"

#include "base/LocalTime.h"
#include "domain/AmountLimit.h"
#include "domain/CommonUtil.h"
#include "domain/Party.h"
#include "domain/TextUtil.h"

#include <algorithm>
#include <exception>

namespace qv {

PaymentEntry::PaymentEntry(std::int64_t nowMs) : dateMs(nowMs) {}

std::string PaymentEntry::tabLabel(PaymentTab tab) {
    switch (tab) {
        case PaymentTab::paymentIn: return "Payment In";
        case PaymentTab::paymentOut: return "Payment Out";
        case PaymentTab::expenses: break;
    }
    return "Expenses";
}

std::string PaymentEntry::tabCode(PaymentTab tab) { return std::string(typeOf(tab).code()); }

TransactionType PaymentEntry::typeOf(PaymentTab tab) {
    switch (tab) {
        case PaymentTab::paymentIn: return TransactionType::paymentReceived;
        case PaymentTab::paymentOut: return TransactionType::paymentOut;
        case PaymentTab::expenses: break;
    }
    return TransactionType::expenses;
}

PaymentEntry::Check PaymentEntry::check(PaymentTab tab) const {
    Check out;
    const std::string amount(TextUtil::trim(amountText));
    if (amount.empty()) {
        out.amountError = "Enter amount";
    } else {
        try {
            // A failed conversion throws and ends in the handler below, so unreadable text and an
            // amount of 0 or less get different messages.
            out.amountPaise = CommonUtil::rupeesToPaise(amount);
            if (out.amountPaise <= 0) {
                out.amountError = "Amount must be greater than 0";
            } else if (!AmountLimit::allowsPaise(out.amountPaise)) {
                out.amountError = AmountLimit::kAmountTooLarge;
            }
        } catch (const std::exception&) {
            out.amountError = "Enter a valid amount";
        }
    }
    if (isPayment(tab) && (!partyAccountId || partyAccountId->empty())) {
        out.partyError = "Select customer/supplier";
    }
    // Only a listed category has the ledger account an expense is booked to.
    if (!isPayment(tab) &&
        (TextUtil::isBlank(category) || std::find(categories.begin(), categories.end(), category) == categories.end())) {
        out.categoryError = "Expense category is required";
    }
    // The paise are handed out only when every field passed: a good amount with no party chosen on
    // a payment tab still returns 0.
    if (!out.ok()) out.amountPaise = 0;
    return out;
}

PaymentRequest PaymentEntry::request(PaymentTab tab, const std::string& companyId, std::int64_t amountPaise) const {
    PaymentRequest out;
    out.amountPaise = amountPaise;
    out.companyId = companyId;
    out.description = std::string(TextUtil::trim(description));
    // A party chosen on a payment tab stays in the shared entry, so it is left out here when the
    // expenses tab is saved.
    if (isPayment(tab)) out.partyAccountId = partyAccountId;
    out.mode = mode;
    out.categoryName = category;
    out.date = dateMs;
    out.type = typeOf(tab);
    return out;
}

void PaymentEntry::chooseParty(const Party& party) {
    partyText = party.partyName;
    partyAccountId = party.accountId;
}

void PaymentEntry::setCategories(std::vector<std::string> names) {
    categories = std::move(names);
    // With no list loaded the category stays as it is, and check() refuses an expense because the
    // name is not listed.
    if (categories.empty()) return;
    if (std::find(categories.begin(), categories.end(), category) == categories.end()) category = categories.front();
}

void PaymentEntry::reset(std::int64_t nowMs) {
    mode = PaymentMode::cash;
    category = kStartCategory;
    // Must follow the line that sets the start category: passing the list through setCategories()
    // again swaps that name for the first listed one when the company does not have it.
    setCategories(std::move(categories));
    partyText.clear();
    amountText.clear();
    description.clear();
    partyAccountId.reset();
    dateMs = nowMs;
    saving = false;
}

void PaymentEntry::pickDay(int year, int month, int day) { dateMs = LocalTime::at(year, month, day); }

}  // namespace qv
