/*
 * Keeps one process-wide time limit in an atomic, so a change made on one thread is seen by
 * requests that start later on others.
 */
#include "services/edocuments/EDocumentTimeLimit.h"

#include <atomic>

namespace qv {

namespace {

std::atomic<long long>& edocumentLimitMs() {
    // Set to the default on first use, whichever of current and set comes first.
    static std::atomic<long long> ms{EDocumentTimeLimit::kDefault.count()};
    return ms;
}

}  // namespace

std::chrono::milliseconds EDocumentTimeLimit::current() { return std::chrono::milliseconds(edocumentLimitMs().load()); }

void EDocumentTimeLimit::set(std::chrono::milliseconds limit) { edocumentLimitMs().store(limit.count()); }

}  // namespace qv
