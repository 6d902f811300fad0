#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace qv {

// A "do it now" screen (backup, sync): one run at a time, the time of the last completed run, how
// the last run on this screen ended, and the texts that follow from them. A failed run is told
// until a run succeeds; rows that did not get across are told while they are listed, and local
// changes while they wait to be sent: "up to date" is never said while either is there.
class ManualRunState {
public:
    struct Texts {
        const char* idleStatus;
        const char* busyStatus;
        const char* idleButton;
        const char* busyButton;
        const char* lastPrefix;
        const char* failure;
        const char* endedPrefix;  // before the time the last run on this screen ended
    };

    explicit ManualRunState(const Texts& texts) : texts_(texts) {}

    // False while a run is going: a second press starts nothing.
    bool tryStart();
    // A run this screen did not start here and now (one started elsewhere, or from this page on an
    // earlier visit) is going: busy until `followedEnded`. Nothing when busy already.
    void follow();
    bool following() const { return following_; }
    // The run followed ended, having failed for `failure` when it did not complete.
    void followedEnded(std::optional<std::string> failure);
    // The run went through; `last` is the last completed run's time as now stored.
    void succeeded(std::optional<std::int64_t> last);
    // The run did not complete, for `reason` (may be empty).
    void failed(std::string reason);
    bool busy() const { return busy_; }
    // True from a failed run until a run succeeds.
    bool hasFailed() const { return failure_.has_value(); }

    void setLast(std::optional<std::int64_t> ms) { last_ = ms; }
    std::optional<std::int64_t> last() const { return last_; }
    // The rows listed as not got across.
    void setRowsNotSynced(std::size_t rows) { rowsNotSynced_ = rows; }
    // The local changes still waiting to be sent.
    void setChangesWaiting(std::size_t changes) { changesWaiting_ = changes; }

    // Running, else the failure with its reason, else the rows not synced and the changes waiting,
    // else the idle text.
    std::string status() const;
    // Something the user should act on: a failed run or rows not synced. Changes waiting go with
    // the next run by themselves.
    bool statusIsWarning() const { return !busy_ && (failure_ || rowsNotSynced_ > 0); }
    std::string button() const { return busy_ ? texts_.busyButton : texts_.idleButton; }
    // The prefix and the last time, "Never" before the first run.
    std::string lastLine() const { return texts_.lastPrefix + formatStamp(last_); }
    // When the last run started here ended; empty before one has.
    std::string endedLine() const;
    // The failure text with the reason after it.
    std::string failureMessage(const std::string& reason) const;

    // "dd MMM yyyy, hh:mm a" in local time; "Never" for nothing or 0.
    static std::string formatStamp(std::optional<std::int64_t> ms);

private:
    Texts texts_;
    bool busy_ = false;
    bool following_ = false;
    std::optional<std::int64_t> last_;
    std::optional<std::int64_t> ended_;
    std::optional<std::string> failure_;
    std::size_t rowsNotSynced_ = 0;
    std::size_t changesWaiting_ = 0;

    void end();
};

}  // namespace qv
