#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace qv {

// The memory request bodies may hold together: the bodies waited for once admitted, and what a
// body grows to as it is read (inflated or not). Each holder draws before it holds and gives back
// when its request ends. A caller (an account, or an address without a session) may hold no more
// than its own share of the room, so that one who declares large bodies and sends nothing leaves
// the rest of the room to others; and part of the room is kept for callers holding nothing, so
// that an ordinary body is taken however many callers hold large ones. Thread-safe; it must
// outlive every hold drawn on it.
class BodyRoom {
public:
    // What one holder drew, given back when it ends; empty when nothing could be drawn.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold() { giveBack(); }

        explicit operator bool() const { return room_ != nullptr; }
        // Draws `amount` more for the same caller; false, and nothing more drawn, past the room
        // left beside the reserve or past the caller's share.
        bool widen(std::size_t amount);
        // Gives back `amount` of what it holds (at most all of it).
        void narrow(std::size_t amount);
        std::size_t amount() const { return amount_; }

    private:
        friend class BodyRoom;
        Hold(BodyRoom& room, std::string caller, std::size_t amount)
            : room_(&room), caller_(std::move(caller)), amount_(amount) {}
        void giveBack();

        BodyRoom* room_ = nullptr;
        std::string caller_;
        std::size_t amount_ = 0;
    };

    // `bound`: what all holders hold together; `callerShare`: what one caller may hold of it;
    // `reserve`: what of it only a draw of no more than that, by a caller holding nothing, may take.
    BodyRoom(std::size_t bound, std::size_t callerShare, std::size_t reserve = 0)
        : bound_(bound), callerShare_(callerShare), reserve_(reserve) {}
    BodyRoom(const BodyRoom&) = delete;
    BodyRoom& operator=(const BodyRoom&) = delete;

    // A hold of `amount` for `caller`, empty past the room or the caller's share. A caller holding
    // nothing may draw as much as the reserve from it; any other draw leaves the reserve free. A
    // hold for no caller ("") counts against the room alone: bytes of a request already being
    // served, which end with it.
    Hold draw(std::string caller, std::size_t amount);
    // What the holds hold together.
    std::size_t held() const;

private:
    bool take(const std::string& caller, std::size_t amount, bool fromReserve);
    void put(const std::string& caller, std::size_t amount);

    const std::size_t bound_;
    const std::size_t callerShare_;
    const std::size_t reserve_;
    mutable std::mutex mutex_;
    std::size_t held_ = 0;
    // Only callers holding something: one whose holds have all ended is forgotten.
    std::map<std::string, std::size_t> byCaller_;
};

}  // namespace qv
