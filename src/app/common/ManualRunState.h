#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A "do it now" screen (backup, sync): one run at a time, the time of the last completed run and
// the texts that follow from them.
class ManualRunState {
public:
    struct Texts {
        const char* idleStatus;
        const char* busyStatus;
        const char* idleButton;
        const char* busyButton;
        const char* lastPrefix;
        const char* failure;
    };

    explicit ManualRunState(const Texts& texts) : texts_(texts) {}

    // False while a run is going: a second press starts nothing.
    bool tryStart();
    void finish() { busy_ = false; }
    bool busy() const { return busy_; }

    void setLast(std::optional<std::int64_t> ms) { last_ = ms; }
    std::optional<std::int64_t> last() const { return last_; }

    std::string status() const { return busy_ ? texts_.busyStatus : texts_.idleStatus; }
    std::string button() const { return busy_ ? texts_.busyButton : texts_.idleButton; }
    // The prefix and the last time, "Never" before the first run.
    std::string lastLine() const { return texts_.lastPrefix + formatStamp(last_); }
    // The failure text with the reason after it.
    std::string failureMessage(const std::string& reason) const;

    // "dd MMM yyyy, hh:mm a" in local time; "Never" for nothing or 0.
    static std::string formatStamp(std::optional<std::int64_t> ms);

private:
    Texts texts_;
    bool busy_ = false;
    std::optional<std::int64_t> last_;
};

}  // namespace qv
