/*
 * Derives the voucher calls from the two virtual ones by filling in a type's own prefix and code,
 * and holds the process-wide pointer through which callers reach the client.
 */
#include "db/numbering/MiscApi.h"

#include <atomic>
#include <stdexcept>

namespace qv {

namespace {

// Atomic, so installing and fetching may happen on different threads; whoever installs the object
// has to keep it alive.
std::atomic<MiscApi*> installed{nullptr};

}  // namespace

std::string MiscApi::generateVoucherNumber(const std::string& companyId, std::int64_t dateMs,
                                           TransactionType type) {
    return generateDocument(companyId, dateMs, std::string(type.prefix()), std::string(type.code()), {});
}

VoucherRange MiscApi::reserveVoucherNumbersOf(const std::string& companyId, int count, std::int64_t dateMs,
                                              TransactionType type) {
    return reserveVoucherNumbers(companyId, count, dateMs, std::string(type.prefix()), std::string(type.code()));
}

MiscApi& MiscApi::instance() {
    MiscApi* api = installed.load();
    if (api == nullptr) throw std::logic_error("No numbering client has been installed");
    return *api;
}

void MiscApi::install(MiscApi* api) { installed.store(api); }

}  // namespace qv
