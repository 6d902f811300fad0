/*
 * Keeps the marks, times and counts of a run page and words them as its texts. A run begins with
 * tryStart() or follow() and finishes with succeeded(), failed() or followedEnded(), each of which
 * goes through end().
 */
#include "app/common/ManualRunState.h"

#include "base/Clock.h"

#include <QDateTime>
#include <QLocale>

namespace qv {

namespace {

std::string countOf(std::size_t n, const char* one, const char* many) { return std::to_string(n) + (n == 1 ? one : many); }

}  // namespace

bool ManualRunState::tryStart() {
    if (busy_) return false;
    busy_ = true;
    return true;
}

void ManualRunState::follow() {
    // A run started by tryStart() keeps following_ false, so followedEnded() cannot end it.
    if (busy_) return;
    busy_ = true;
    following_ = true;
}

void ManualRunState::followedEnded(std::optional<std::string> failure) {
    if (!following_) return;
    following_ = false;
    end();
    // An empty value also clears the failure of an earlier run.
    failure_ = std::move(failure);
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
    // Stamped for failed runs too, unlike last_.
    ended_ = Clock::now();
}

std::string ManualRunState::status() const {
    if (busy_) return texts_.busyStatus;
    if (failure_) return failureMessage(*failure_);
    std::string told;
    if (rowsNotSynced_ > 0) told = countOf(rowsNotSynced_, " row not synced", " rows not synced");
    if (changesWaiting_ > 0) {
        // Three rows and one change read "3 rows not synced; 1 change not yet backed up".
        told += (told.empty() ? "" : "; ") +
                countOf(changesWaiting_, " change not yet backed up", " changes not yet backed up");
    }
    return told.empty() ? texts_.idleStatus : told;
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
    // The C locale keeps the month names English whatever the desktop's language.
    return QLocale::c().toString(QDateTime::fromMSecsSinceEpoch(*ms), QStringLiteral("dd MMM yyyy, hh:mm AP")).toStdString();
}

}  // namespace qv
