#pragma once

#include "base/AppError.h"
#include "domain/CommonUtil.h"

#include <cstdint>
#include <string>

namespace qv {

// A party is not deleted while it owes or is owed anything: deleting never changes a figure of
// the books. Carries the balance (debit positive) so a screen can show it in the company's currency.
class PartyBalanceOpen : public AppError {
public:
    explicit PartyBalanceOpen(std::int64_t balancePaise)
        : AppError(messageFor(CommonUtil::paiseToRupees(magnitude(balancePaise)))), balancePaise_(balancePaise) {}

    std::int64_t balancePaise() const { return balancePaise_; }
    // What is settled, whichever side it is on.
    static std::int64_t magnitude(std::int64_t paise) { return paise < 0 ? -paise : paise; }
    static std::string messageFor(const std::string& amount) {
        return "Settle the balance of " + amount + " before deleting this party";
    }

private:
    std::int64_t balancePaise_;
};

}  // namespace qv
