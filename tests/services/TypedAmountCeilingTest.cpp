// Every form that takes an amount says "Amount is too large" under the field one paisa above the
// ceiling, and takes the ceiling itself.
#include "services/cash/CashBookState.h"
#include "services/parties/PartyForm.h"
#include "services/payments/PaymentEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qv {
namespace {

PartyForm::Input partyWith(const std::string& openingBalance, const std::string& creditLimit) {
    PartyForm::Input in = PartyForm::blank("0");
    in.name = "Ravi Traders";
    in.mobile = "9811122233";
    in.billingAddress = in.shippingAddress = "12 MG Road";
    in.billingPincode = in.shippingPincode = "110001";
    in.billingState = in.shippingState = "Delhi";
    in.openingBalance = openingBalance;
    in.creditLimit = creditLimit;
    return in;
}

std::string partyMessage(const PartyForm::Input& in, PartyForm::Field field) {
    const PartyForm::Messages messages = PartyForm::validate(in);
    const auto found = messages.find(field);
    return found == messages.end() ? "" : found->second;
}

TEST(TypedAmountCeilingTest, TheCeilingIsTakenAndOnePaisaAboveIsRefusedUnderTheField) {
    const std::pair<const char*, std::function<std::string(const std::string&)>> fields[] = {
        {"cash adjustment", [](const std::string& t) { return CashBookState::amountError(QString::fromStdString(t)).toStdString(); }},
        {"payment", [](const std::string& t) {
             PaymentEntry entry(0);
             entry.amountText = t;
             entry.partyAccountId = "acc-ravi";
             return entry.check(PaymentTab::paymentIn).amountError;
         }},
        {"party opening balance",
         [](const std::string& t) { return partyMessage(partyWith(t, "0"), PartyForm::Field::OpeningBalance); }},
        {"party credit limit",
         [](const std::string& t) { return partyMessage(partyWith("0", t), PartyForm::Field::CreditLimit); }},
    };
    for (const auto& [name, messageFor] : fields) {
        EXPECT_EQ(messageFor("100000000000"), "") << name;
        EXPECT_EQ(messageFor("100000000000.00"), "") << name;
        EXPECT_EQ(messageFor("100000000000.01"), "Amount is too large") << name;
    }
    // The cash page's own case: far beyond the 64-bit range, once stored as the range's end.
    EXPECT_EQ(CashBookState::amountError(QStringLiteral("99999999999999999")), "Amount is too large");
}

}  // namespace
}  // namespace qv
