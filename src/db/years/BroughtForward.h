#pragma once

#include <cstdint>
#include <string>

namespace qv {

// What an account carries into a stretch of its book from before it: the net (debit less credit)
// of its live legs before the stretch, across years, read from the yearly running totals, and the
// instant the stretch starts, where a ledger shows it as its opening line.
struct BroughtForward {
    static constexpr const char* kDescription = "Balance brought forward";

    std::int64_t date = 0;
    std::int64_t net = 0;

    // A party's account at the start of the year `fyId`: its legs of every earlier year.
    static BroughtForward ofParty(const std::string& partyAccountId, const std::string& companyId,
                                  const std::string& fyId);
    // The company's cash at the instant `from` (any day, a window may span years): every live cash
    // leg dated before it.
    static BroughtForward ofCash(const std::string& companyId, std::int64_t from);
};

}  // namespace qv
