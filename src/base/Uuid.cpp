#include "base/Uuid.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <random>
#include <stdexcept>

namespace qv {

namespace {
std::mutex sourceMutex;
Uuid::Source installedSource;

std::string laidOut(std::array<unsigned char, 16> b, unsigned char version) {
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | version);
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    char out[37];
    std::snprintf(out, sizeof out,
                  "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                  b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14],
                  b[15]);
    return out;
}

// A drawn id that happens to read as one written by name (once in 2^28) would be taken by the
// settling for one of its own rows. Its third group's last digit is set instead: still a version-4
// id, as random in every other digit, and never the mark. Named ids keep the mark they always had,
// so those stored by earlier versions read as before.
std::string apartFromNamed(std::string id) {
    if (Uuid::isNamed(id)) id[17] = '1';
    return id;
}
}  // namespace

std::string Uuid::randomV4() {
    std::array<unsigned char, 16> b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1)
        throw std::runtime_error("No random bytes for a UUID");
    return fromDrawnBytes(b);
}

std::string Uuid::fromDrawnBytes(const std::array<unsigned char, 16>& bytes) {
    return apartFromNamed(laidOut(bytes, 0x40));
}

std::string Uuid::named(const std::string& name) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(name.data()), name.size(), digest);
    std::array<unsigned char, 16> b{};
    std::copy(digest, digest + b.size(), b.begin());
    // Every row id is laid out as version 4, which the server and other machines check; the
    // second and third groups are fixed so that a row written by name is known by its id alone.
    b[4] = b[5] = b[6] = b[7] = 0;
    return laidOut(b, 0x40);
}

bool Uuid::isNamed(const std::string& id) {
    return id.size() == 36 && id.compare(8, 11, "-0000-4000-") == 0;
}

bool Uuid::isWellFormed(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        const bool hyphenAt = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenAt != (id[i] == '-')) return false;
        if (!hyphenAt && std::isxdigit(static_cast<unsigned char>(id[i])) == 0) return false;
    }
    return true;
}

std::string Uuid::v4() {
    {
        std::lock_guard lock(sourceMutex);
        if (installedSource) return apartFromNamed(installedSource());
    }
    return randomV4();
}

void Uuid::install(Source source) {
    std::lock_guard lock(sourceMutex);
    installedSource = std::move(source);
}

}  // namespace qv
