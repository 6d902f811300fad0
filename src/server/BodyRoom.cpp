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
    if (!room_ || !room_->take(caller_, amount)) return false;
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
    if (!take(caller, amount)) return {};
    return Hold(*this, std::move(caller), amount);
}

std::size_t BodyRoom::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool BodyRoom::take(const std::string& caller, std::size_t amount) {
    std::lock_guard lock(mutex_);
    if (amount > bound_ - held_) return false;
    if (!caller.empty()) {
        const auto it = byCaller_.find(caller);
        const std::size_t callerHeld = it == byCaller_.end() ? 0 : it->second;
        if (amount > callerShare_ || callerHeld > callerShare_ - amount) return false;
        if (amount == 0) return true;
        byCaller_[caller] = callerHeld + amount;
    }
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
