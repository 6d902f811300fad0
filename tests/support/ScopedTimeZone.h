#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

namespace qv::test {

// Runs a block of a test in another time zone (a zone name such as "UTC" or "America/New_York")
// and puts the previous zone back when it ends.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const std::string& zone) {
        const char* old = std::getenv("TZ");
        if (old) previous_ = old;
        hadPrevious_ = old != nullptr;
        setenv("TZ", zone.c_str(), 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (hadPrevious_) {
            setenv("TZ", previous_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string previous_;
    bool hadPrevious_ = false;
};

}  // namespace qv::test
