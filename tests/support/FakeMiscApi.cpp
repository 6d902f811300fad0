/*
 * Hands out voucher numbers from in-memory counters behind a gate that a test can close, open, or
 * open for one request at a time. Both request methods lock the mutex, pass the gate and only then
 * touch a counter, so a failed request uses up no number. Waiting gives the mutex up, so another
 * thread can work the gate meanwhile.
 */
#include "support/FakeMiscApi.h"

#include "base/AppError.h"
#include "base/LocalTime.h"
#include "db/AppDatabase.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace qv {

namespace {

bool transactionOpenOnThisThread() {
    AppDatabase& files = AppDatabase::instance();
    return files.isOpen() && files.database().inTransactionOnThisThread();
}

}  // namespace

// Counts the call before anything can throw, so failed requests count too. The failure is read
// after the wait, so one set while a request is held still reaches it.
void FakeMiscApi::countCallOrFail(std::unique_lock<std::mutex>& lock) {
    ++calls_;
    waitWhileHeld(lock);
    // Checked after the wait, so that a test holding the answer sees what the wait held up.
    if (transactionOpenOnThisThread()) {
        throw std::logic_error("A number was asked of the server while a database transaction was open");
    }
    if (failure_) throw AppError(*failure_);
}

void FakeMiscApi::waitWhileHeld(std::unique_lock<std::mutex>& lock) {
    if (!held_) return;
    ++waiting_;
    changed_.notify_all();
    const bool answered = changed_.wait_for(lock, kHeldAnswerLimit, [this] { return !held_ || answers_ > 0; });
    --waiting_;
    // Uses up one answer, so of two waiting requests a single answer lets just one go on.
    if (held_ && answers_ > 0) --answers_;
    if (!answered) throw AppError("The numbering server did not answer in time");
}

void FakeMiscApi::hold() {
    std::lock_guard<std::mutex> guard(mutex_);
    held_ = true;
}

void FakeMiscApi::answerOne() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        // Answers never outnumber waiting requests: one given while nobody waits is dropped, not
        // saved for a later request.
        if (waiting_ > answers_) ++answers_;
    }
    changed_.notify_all();
}

void FakeMiscApi::release() {
    {
        std::lock_guard<std::mutex> guard(mutex_);
        held_ = false;
        answers_ = 0;
    }
    changed_.notify_all();
}

bool FakeMiscApi::waitForHeldRequest(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An answered request stays in waiting_ until it wakes: with 1 waiting and 1 answer this is
    // false, so the same request is not reported again.
    return changed_.wait_for(lock, limit, [this] { return held_ && waiting_ > answers_; });
}

std::string FakeMiscApi::generateDocument(const std::string& companyId, std::int64_t, const std::string& prefix,
                                          const std::string&, const std::string& docId) {
    std::unique_lock<std::mutex> lock(mutex_);
    documentsNamed_.push_back(docId);
    countCallOrFail(lock);
    return VoucherRange::formatNumber(prefix, ++counters_[{companyId, prefix}]);
}

VoucherRange FakeMiscApi::reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                                const std::string& prefix, const std::string&) {
    std::unique_lock<std::mutex> lock(mutex_);
    countCallOrFail(lock);
    if (count < 0) throw AppError("Voucher reservation failed (400): count must not be negative");
    std::int64_t& last = counters_[{companyId, prefix}];
    // With last at 5, a count of 3 gives 6 to 8 and leaves last at 8; a count of 0 gives the empty
    // range 6 to 5.
    VoucherRange range{last + 1, last + count, prefix, financialYearOf(dateMs)};
    last += count;
    return range;
}

void FakeMiscApi::failWith(const std::string& message) {
    std::lock_guard<std::mutex> guard(mutex_);
    failure_ = message;
}

void FakeMiscApi::succeed() {
    std::lock_guard<std::mutex> guard(mutex_);
    failure_.reset();
}

int FakeMiscApi::callCount() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return calls_;
}

std::vector<std::string> FakeMiscApi::documentsNamed() const {
    std::lock_guard<std::mutex> guard(mutex_);
    return documentsNamed_;
}

std::int64_t FakeMiscApi::lastNumber(const std::string& companyId, const std::string& prefix) const {
    std::lock_guard<std::mutex> guard(mutex_);
    auto found = counters_.find({companyId, prefix});
    return found == counters_.end() ? 0 : found->second;
}

std::string FakeMiscApi::financialYearOf(std::int64_t dateMs) {
    const std::tm local = LocalTime::fields(dateMs);
    // tm_mon starts at 0, so January to March fall in the year before: February 2025 gives
    // 2024-25.
    int startYear = local.tm_year + 1900 - (local.tm_mon < 3 ? 1 : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%d-%02d", startYear, (startYear + 1) % 100);
    return text;
}

}  // namespace qv
