// The cash and payment forms say "Amount is too large" under the amount one paisa above the
// ceiling, and take the ceiling itself (the party form's own test covers its balances).
#include "services/cash/CashBookState.h"
#include "services/payments/PaymentEntry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace qv {
namespace {

TEST(TypedAmountCeilingTest, TheCeilingIsTakenAndOnePaisaAboveIsRefusedUnderTheField) {
    const std::pair<const char*, std::function<std::string(const std::string&)>> fields[] = {
        {"cash adjustment",
         [](const std::string& t) { return CashBookState::amountError(QString::fromStdString(t)).toStdString(); }},
        {"payment",
         [](const std::string& t) {
             PaymentEntry entry(0);
             entry.amountText = t;
             entry.partyAccountId = "acc-ravi";
             return entry.check(PaymentTab::paymentIn).amountError;
         }},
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
