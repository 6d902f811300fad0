#include "base/Uuid.h"

#include "base/Clock.h"

#include <openssl/rand.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

namespace qv {

namespace {
std::mutex sourceMutex;
Uuid::Source installedSource;
}  // namespace

std::string Uuid::randomV4() {
    std::array<unsigned char, 16> b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
        throw std::runtime_error("No random bytes for a UUID");
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    return out;
}

std::string Uuid::v7(std::int64_t ms, std::uint64_t randomA, std::uint64_t randomB) {
    const auto stamp = static_cast<std::uint64_t>(ms) & 0xFFFFFFFFFFFFull;
    const std::uint64_t high = (stamp << 16) | 0x7000u | (randomA & 0x0FFFu);
    const std::uint64_t low = (randomB & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    char out[37];
    std::snprintf(out, sizeof out, "%08llx-%04llx-%04llx-%04llx-%012llx",
                  static_cast<unsigned long long>(high >> 32), static_cast<unsigned long long>((high >> 16) & 0xFFFF),
                  static_cast<unsigned long long>(high & 0xFFFF), static_cast<unsigned long long>(low >> 48),
                  static_cast<unsigned long long>(low & 0xFFFFFFFFFFFFull));
    return out;
}

std::string Uuid::newId() {
    {
        std::lock_guard lock(sourceMutex);
        if (installedSource) return installedSource();
    }
    std::array<std::uint64_t, 2> random{};
    if (RAND_bytes(reinterpret_cast<unsigned char*>(random.data()), static_cast<int>(sizeof random)) != 1)
        throw std::runtime_error("No random bytes for a UUID");
    return v7(Clock::now(), random[0], random[1]);
}

void Uuid::install(Source source) {
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

}  // namespace qv
