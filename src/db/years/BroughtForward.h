#pragma once

#include <cstdint>
#include <string>

namespace qv {

// What a party's account carries into a year from the years before it: the net (debit less
// credit) of its live legs of every earlier year of the company, read from the yearly running
// totals, and the first instant of the year, where a ledger shows it as its opening line.
struct BroughtForward {
    static constexpr const char* kDescription = "Balance brought forward";

    std::int64_t date = 0;
    std::int64_t net = 0;

    static BroughtForward ofParty(const std::string& partyAccountId, const std::string& companyId,
                                  const std::string& fyId);
};

}  // namespace qv
