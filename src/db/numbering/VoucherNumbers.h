#pragma once

#include "domain/TransactionType.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>

namespace qv {

// Voucher numbers asked of the numbering service before a posting opens its transaction, then
// handed out inside it. The server may take long to answer, and a transaction holds the one
// connection: asked inside it, every read of the program would wait on the network too.
class VoucherNumbers {
public:
    explicit VoucherNumbers(std::string companyId) : companyId_(std::move(companyId)) {}

    // Asks the service now for `count` numbers of `type` for the financial year of `dateMs`, one
    // request each, as a posting that numbered its vouchers one by one would. A refused request
    // throws as the service does; the numbers already given stay reserved.
    void reserve(TransactionType type, std::int64_t dateMs, int count = 1);

    // The next reserved number of `type`, in the order the service gave them. std::logic_error
    // when none is left: the posting writes a voucher it did not reserve a number for.
    std::string take(TransactionType type);
    // How many numbers of `type` are still to be handed out.
    int left(TransactionType type) const;

    const std::string& companyId() const { return companyId_; }

private:
    std::string companyId_;
    std::map<std::string, std::deque<std::string>, std::less<>> numbers_;
};

}  // namespace qv
