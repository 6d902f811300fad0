#pragma once

#include "domain/Order.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace qv::test {

// Each party's advance held and the balance of its own ledger account as a replay of the orders
// saved, converted and cancelled says they must be. An advance is held until a conversion applies
// it (up to the invoice's payable) or a cancellation returns what is left of it; the party's own
// account carries only the invoices, less what the advance paid of them.
class AdvanceReplay {
public:
    void saved(const std::string& account, const Order& order) { advance_[account] += order.advancePaise; }

    void converted(const std::string& account, const Order& order) {
        const std::int64_t applied = std::min(advance_[account], order.payableAmountPaise);
        advance_[account] -= applied;
        // A sale leaves the payable owed to us less what the advance paid; a purchase the reverse.
        const std::int64_t owed = order.payableAmountPaise - applied;
        balance_[account] += order.orderType == "SALE_ORDER" ? owed : -owed;
    }

    void cancelled(const std::string& account, const Order& order, bool giveBack) {
        if (giveBack) advance_[account] -= std::min(order.advancePaise, std::max<std::int64_t>(advance_[account], 0));
    }

    std::int64_t advance(const std::string& account) const { return valueIn(advance_, account); }
    // Debits less credits.
    std::int64_t balance(const std::string& account) const { return valueIn(balance_, account); }

private:
    static std::int64_t valueIn(const std::map<std::string, std::int64_t>& values, const std::string& account) {
        const auto it = values.find(account);
        return it == values.end() ? 0 : it->second;
    }

    std::map<std::string, std::int64_t> advance_;  // party account -> advance held
    std::map<std::string, std::int64_t> balance_;  // party account -> debits less credits
};

}  // namespace qv::test
