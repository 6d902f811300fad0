#include "server/BodyRoom.h"

#include <algorithm>
#include <utility>

namespace qv {

BodyRoom::Hold::Hold(Hold&& other) noexcept
    : room_(std::exchange(other.room_, nullptr)),
      caller_(std::move(other.caller_)),
      amount_(std::exchange(other.amount_, 0)) {}

BodyRoom::Hold& BodyRoom::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        giveBack();
        room_ = std::exchange(other.room_, nullptr);
        caller_ = std::move(other.caller_);
        amount_ = std::exchange(other.amount_, 0);
    }
    return *this;
}

bool BodyRoom::Hold::widen(std::size_t amount) {
    if (!room_ || !room_->take(caller_, amount, false)) return false;
    amount_ += amount;
    return true;
}

void BodyRoom::Hold::narrow(std::size_t amount) {
    amount = std::min(amount, amount_);
    if (room_) room_->put(caller_, amount);
    amount_ -= amount;
}

void BodyRoom::Hold::giveBack() {
    if (room_) room_->put(caller_, amount_);
    room_ = nullptr;
    amount_ = 0;
}

BodyRoom::Hold BodyRoom::draw(std::string caller, std::size_t amount) {
    if (!take(caller, amount, true)) return {};
    return Hold(*this, std::move(caller), amount);
}

std::size_t BodyRoom::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool BodyRoom::take(const std::string& caller, std::size_t amount, bool fromReserve) {
    std::lock_guard lock(mutex_);
    if (amount > bound_ - held_) return false;
    if (amount == 0) return true;
    std::size_t callerHeld = 0;
    if (!caller.empty()) {
        const auto it = byCaller_.find(caller);
        callerHeld = it == byCaller_.end() ? 0 : it->second;
        if (amount > callerShare_ || callerHeld > callerShare_ - amount) return false;
    }
    // A body that grows as it is read, or a caller's second, is no ordinary one: only the first
    // body of a caller holding nothing, no larger than the reserve, may take it.
    const bool ordinary = fromReserve && !caller.empty() && callerHeld == 0 && amount <= reserve_;
    if (!ordinary && reserve_ > bound_ - held_ - amount) return false;
    if (!caller.empty()) byCaller_[caller] = callerHeld + amount;
    held_ += amount;
    return true;
}

void BodyRoom::put(const std::string& caller, std::size_t amount) {
    std::lock_guard lock(mutex_);
    held_ -= amount;
    if (caller.empty()) return;
    const auto it = byCaller_.find(caller);
    if (it == byCaller_.end()) return;
    it->second -= amount;
    if (it->second == 0) byCaller_.erase(it);
}

}  // namespace qv
