#include "app/common/ManualRunState.h"

#include "base/Clock.h"

#include <QDateTime>
#include <QLocale>

namespace qv {

bool ManualRunState::tryStart() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

void ManualRunState::succeeded(std::optional<std::int64_t> last) {
    end();
    failure_.reset();
    last_ = last;
}

void ManualRunState::failed(std::string reason) {
    end();
    failure_ = std::move(reason);
}

void ManualRunState::end() {
    busy_ = false;
    ended_ = Clock::now();
}

std::string ManualRunState::status() const {
    if (busy_) return texts_.busyStatus;
    if (failure_) return failureMessage(*failure_);
    if (rowsNotSynced_ == 1) return "1 row not synced";
    if (rowsNotSynced_ > 1) return std::to_string(rowsNotSynced_) + " rows not synced";
    return texts_.idleStatus;
}

std::string ManualRunState::endedLine() const {
    return ended_ ? texts_.endedPrefix + formatStamp(ended_) : std::string();
}

std::string ManualRunState::failureMessage(const std::string& reason) const {
    if (reason.empty()) return texts_.failure;
    // A reason that already opens with the heading ("Sync failed: …") is not headed twice.
    if (reason.rfind(texts_.failure, 0) == 0) return reason;
    return std::string(texts_.failure) + ": " + reason;
}

std::string ManualRunState::formatStamp(std::optional<std::int64_t> ms) {
    if (!ms || *ms == 0) return "Never";
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(*ms), QStringLiteral("dd MMM yyyy, hh:mm AP")).toStdString();
}

}  // namespace qv
