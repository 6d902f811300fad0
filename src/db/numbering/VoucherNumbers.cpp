/*
 * Keeps one queue of numbers per type code, filled at the back before a transaction and emptied
 * from the front inside it.
 */
#include "db/numbering/VoucherNumbers.h"

#include "db/numbering/MiscApi.h"

#include <stdexcept>

namespace qv {

void VoucherNumbers::reserve(TransactionType type, std::int64_t dateMs, int count) {
    std::deque<std::string>& reserved = numbers_[std::string(type.code())];
    for (int i = 0; i < count; ++i) {
        // Pushed as each answer arrives: if the third of five requests throws, the first two stay
        // queued.
        reserved.push_back(MiscApi::instance().generateVoucherNumber(companyId_, dateMs, type));
    }
}

std::string VoucherNumbers::take(TransactionType type) {
    const auto found = numbers_.find(type.code());
    // A type never reserved and a queue already used up fail alike.
    if (found == numbers_.end() || found->second.empty()) {
        throw std::logic_error("No voucher number was reserved for a " + std::string(type.code()) + " voucher");
    }
    std::string number = std::move(found->second.front());
    found->second.pop_front();
    return number;
}

int VoucherNumbers::left(TransactionType type) const {
    const auto found = numbers_.find(type.code());
    return found == numbers_.end() ? 0 : static_cast<int>(found->second.size());
}

}  // namespace qv
