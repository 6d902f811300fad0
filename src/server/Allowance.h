#pragma once

#include <atomic>
#include <cstddef>

namespace qv {

// An amount that many holders draw on at once up to a bound: the bytes of request bodies held, or
// the password hashes running. Each holder draws what it needs before it holds it and gives it
// back when its share ends, so what is held together never passes the bound. Thread-safe; it
// must outlive every share drawn on it.
class Allowance {
public:
    // What one holder drew, given back when the share ends; empty when nothing was drawn.
    class Share {
    public:
        Share() = default;
        Share(Share&& other) noexcept;
        Share& operator=(Share&& other) noexcept;
        Share(const Share&) = delete;
        Share& operator=(const Share&) = delete;
        ~Share() { giveBack(); }

        explicit operator bool() const { return allowance_ != nullptr; }

    private:
        friend class Allowance;
        Share(Allowance& allowance, std::size_t amount) : allowance_(&allowance), amount_(amount) {}
        void giveBack();

        Allowance* allowance_ = nullptr;
        std::size_t amount_ = 0;
    };

    explicit Allowance(std::size_t bound) : bound_(bound) {}
    Allowance(const Allowance&) = delete;
    Allowance& operator=(const Allowance&) = delete;

    // A share of `amount`; an empty one when less than that is left, or less than `keptFree`
    // would be left after it.
    Share draw(std::size_t amount, std::size_t keptFree = 0);
    // What the shares drawn hold together.
    std::size_t held() const { return held_.load(); }

private:
    const std::size_t bound_;
    std::atomic<std::size_t> held_{0};
};

}  // namespace qv
