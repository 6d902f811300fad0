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

BodyRoom::Hold BodyRoom::draw(Caller caller, std::size_t amount) {
    if (!take(caller, amount, true)) return {};
    return Hold(*this, std::move(caller), amount);
}

std::size_t BodyRoom::held() const {
    std::lock_guard lock(mutex_);
    return held_;
}

bool BodyRoom::take(const Caller& caller, std::size_t amount, bool fromReserve) {
    std::lock_guard lock(mutex_);
    if (amount > bounds_.room - held_) return false;
    if (amount == 0) return true;
    const std::size_t callerHeld = heldBy(byCaller_, caller.name);
    const std::size_t addressHeld = heldBy(byAddress_, caller.address);
    const auto pastShare = [&](std::size_t already) {
        return amount > bounds_.callerShare || already > bounds_.callerShare - amount;
    };
    if (!caller.name.empty() && pastShare(callerHeld)) return false;
    if (!caller.address.empty() && pastShare(addressHeld)) return false;
    const bool withoutSession = !caller.name.empty() && !caller.signedIn;
    if (withoutSession && amount > bounds_.withoutSession - heldWithoutSession_) return false;
    // A body that grows as it is read, a caller's second, a caller's without a session, or one
    // costlier than an ordinary page is no ordinary one: it leaves the reserve free, so that
    // however many callers hold such bodies, or ordinary pages, the reserve takes several more.
    // Nor is a body from an address that holds something already: one address signing in with
    // account after account would otherwise take the reserve a page at a time.
    const bool ordinary = fromReserve && caller.signedIn && !caller.name.empty() && callerHeld == 0 &&
                          addressHeld == 0 && amount <= bounds_.reservePerCaller;
    if (!ordinary && bounds_.reserve > bounds_.room - held_ - amount) return false;
    if (!caller.name.empty()) byCaller_[caller.name] = callerHeld + amount;
    if (!caller.address.empty()) byAddress_[caller.address] = addressHeld + amount;
    if (withoutSession) heldWithoutSession_ += amount;
    held_ += amount;
    return true;
}

void BodyRoom::put(const Caller& caller, std::size_t amount) {
    std::lock_guard lock(mutex_);
    held_ -= amount;
    putBack(byAddress_, caller.address, amount);
    if (caller.name.empty()) return;
    if (!caller.signedIn) heldWithoutSession_ -= amount;
    putBack(byCaller_, caller.name, amount);
}

std::size_t BodyRoom::heldBy(const std::map<std::string, std::size_t>& holders, const std::string& key) {
    if (key.empty()) return 0;
    const auto it = holders.find(key);
    return it == holders.end() ? 0 : it->second;
}

void BodyRoom::putBack(std::map<std::string, std::size_t>& holders, const std::string& key, std::size_t amount) {
    const auto it = holders.find(key);
    if (it == holders.end()) return;
    it->second -= amount;
    if (it->second == 0) holders.erase(it);
}

}  // namespace qv
