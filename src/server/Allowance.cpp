/*
 * Counts what is drawn on a bound in one atomic number, without a lock: draw() adds to it and the
 * returned Share subtracts the same amount when it ends or is overwritten.
 */
#include "server/Allowance.h"

#include <utility>

namespace qv {

// The source is emptied, so the amount is given back once, by the new owner.
Allowance::Share::Share(Share&& other) noexcept
    : allowance_(std::exchange(other.allowance_, nullptr)), amount_(std::exchange(other.amount_, 0)) {}

Allowance::Share& Allowance::Share::operator=(Share&& other) noexcept {
    if (this != &other) {
        // What this share already held goes back first, or it would stay counted for good.
        giveBack();
        allowance_ = std::exchange(other.allowance_, nullptr);
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

void Allowance::Share::giveBack() {
    if (allowance_) allowance_->held_ -= amount_;
    allowance_ = nullptr;
    amount_ = 0;
}

Allowance::Share Allowance::draw(std::size_t amount, std::size_t keptFree) {
    const std::size_t needed = amount + keptFree;
    std::size_t held = held_.load();
    do {
        // `keptFree` is tested but not drawn. With a bound of 100 and 70 held, drawing 20 with 10
        // kept free passes (70 > 100 - 30 is false) and holds 90; with 15 kept free it is refused.
        // The first two tests stop the sum and the subtraction from wrapping. When another thread
        // changes the count first, the exchange reloads `held` and the tests run again.
        if (needed < amount || needed > bound_ || held > bound_ - needed) return {};
    } while (!held_.compare_exchange_weak(held, held + amount));
    return Share(*this, amount);
}

}  // namespace qv
