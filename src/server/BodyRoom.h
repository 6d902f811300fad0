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
// the rest of the room to others; and an address no more than one caller may, whatever accounts
// it calls with, since anyone may make accounts. Part of the room is kept for ordinary bodies of
// signed-in callers, each caller and each address taking no more of it than one ordinary page, so
// that several such pages are taken at once however many callers hold large ones. Callers without
// a session send small forms: they hold no more than a small part of the room together and never
// the reserve. Thread-safe; it must outlive every hold drawn on it.
class BodyRoom {
public:
    // Who draws: an account, or an address without a session; no one ("") for bytes of a request
    // already being served, which count against the room alone and end with it.
    struct Caller {
        std::string name;
        bool signedIn = false;
        // Where the caller calls from; none for no one.
        std::string address;
    };

    struct Bounds {
        // What all holders hold together.
        std::size_t room = 0;
        // What one caller, and one address, may hold of it.
        std::size_t callerShare = 0;
        // What of it only the first body of a signed-in caller holding nothing, from an address
        // holding nothing, may take, and how much of it such a body may cost.
        std::size_t reserve = 0;
        std::size_t reservePerCaller = 0;
        // What callers without a session may hold of it together, outside the reserve.
        std::size_t withoutSession = 0;
    };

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
        // left beside the reserve or past the share of the caller or of its address.
        bool widen(std::size_t amount);
        // Gives back `amount` of what it holds (at most all of it).
        void narrow(std::size_t amount);
        std::size_t amount() const { return amount_; }

    private:
        friend class BodyRoom;
        Hold(BodyRoom& room, Caller caller, std::size_t amount)
            : room_(&room), caller_(std::move(caller)), amount_(amount) {}
        void giveBack();

        BodyRoom* room_ = nullptr;
        Caller caller_;
        std::size_t amount_ = 0;
    };

    explicit BodyRoom(const Bounds& bounds) : bounds_(bounds) {}
    BodyRoom(const BodyRoom&) = delete;
    BodyRoom& operator=(const BodyRoom&) = delete;

    // A hold of `amount` for `caller`, empty past the room, the share of the caller or of its
    // address, or for a caller without a session past what such callers may hold. The first body
    // of a signed-in caller holding nothing, from an address holding nothing, may take from the
    // reserve if it costs no more than one ordinary page; any other draw leaves the reserve free.
    Hold draw(Caller caller, std::size_t amount);
    // What the holds hold together.
    std::size_t held() const;

private:
    bool take(const Caller& caller, std::size_t amount, bool fromReserve);
    void put(const Caller& caller, std::size_t amount);
    // What `key` holds in `holders`; 0 for none.
    static std::size_t heldBy(const std::map<std::string, std::size_t>& holders, const std::string& key);
    // Gives back `amount` of what `key` holds, forgetting it once it holds nothing.
    static void putBack(std::map<std::string, std::size_t>& holders, const std::string& key, std::size_t amount);

    const Bounds bounds_;
    mutable std::mutex mutex_;
    std::size_t held_ = 0;
    std::size_t heldWithoutSession_ = 0;
    // Only callers and addresses holding something: one whose holds have all ended is forgotten.
    std::map<std::string, std::size_t> byCaller_;
    std::map<std::string, std::size_t> byAddress_;
};

}  // namespace qv
