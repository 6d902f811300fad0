#pragma once

#include "db/numbering/MiscApi.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv {

// A numbering service without a server: one counter per company and prefix, shared by single
// numbers and reserved ranges, so numbers never repeat within a run. Can be told to fail, or to be
// slow: held, a request waits until it is released (at most `kHeldAnswerLimit`, then fails as a
// timed-out request does). A request made while the process's database has a transaction open
// on the asking thread fails with std::logic_error: a real server's wait would hold the
// connection, and every read of the program behind it.
class FakeMiscApi : public MiscApi {
public:
    std::string generateDocument(const std::string& companyId, std::int64_t dateMs, const std::string& prefix,
                                 const std::string& typeCode, const std::string& docId) override;
    VoucherRange reserveVoucherNumbers(const std::string& companyId, int count, std::int64_t dateMs,
                                       const std::string& prefix, const std::string& docType) override;

    // Every later call fails with an AppError carrying `message`, until `succeed()`.
    void failWith(const std::string& message);
    void succeed();

    static constexpr std::chrono::seconds kHeldAnswerLimit{10};
    // Requests from now on wait: each for its own `answerOne()`, or all for `release()`.
    void hold();
    void answerOne();
    void release();
    // True once a request waits unanswered; false when none did within `limit`.
    bool waitForHeldRequest(std::chrono::milliseconds limit);

    int callCount() const;
    // The document each number request named, in the order asked ("" for one that named none).
    std::vector<std::string> documentsNamed() const;
    // The last number handed out for this company and prefix (0 when none).
    std::int64_t lastNumber(const std::string& companyId, const std::string& prefix) const;

    // "2024-25" for a local date from 1 April 2024 to 31 March 2025.
    static std::string financialYearOf(std::int64_t dateMs);

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::int64_t> counters_;
    std::optional<std::string> failure_;
    int calls_ = 0;
    std::vector<std::string> documentsNamed_;
    std::condition_variable changed_;
    bool held_ = false;
    int waiting_ = 0;
    int answers_ = 0;  // waiting requests let through by `answerOne()`, not yet woken

    // With `mutex_` held.
    void countCallOrFail(std::unique_lock<std::mutex>& lock);
    void waitWhileHeld(std::unique_lock<std::mutex>& lock);
};

}  // namespace qv
