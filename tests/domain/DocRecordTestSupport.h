#pragma once

#include "base/Clock.h"
#include "support/FixedClock.h"
#include "base/Json.h"
#include "domain/DocumentParties.h"

#include <gtest/gtest.h>

#include <atomic>

#include <string>
#include <vector>

namespace qv::test {

// Pins the process clock for the records whose toJson stamps times.
class FixedClockTest : public ::testing::Test {
protected:
    static constexpr std::int64_t kNow = 1'717'000'000'000;  // 2024-05-29
    void SetUp() override { Clock::install(&clock_); }
    void TearDown() override { Clock::install(nullptr); }
    FixedClock clock_{kNow};
};

// A clock that moves one millisecond every time it is read, so two reads never agree.
class SteppingClock : public Clock {
public:
    explicit SteppingClock(std::int64_t ms) : ms_(ms) {}
    std::int64_t nowMs() const override { return ms_.fetch_add(1); }

private:
    mutable std::atomic<std::int64_t> ms_;
};

// toJson of a record that was never written: both stamps must be the one instant of the write.
template <class Record>
void expectFirstWriteStampsOneInstant(const Record& unwritten) {
    SteppingClock stepping(1'717'000'000'000);
    Clock::install(&stepping);
    const Json j = unwritten.toJson();
    Clock::install(nullptr);
    EXPECT_EQ(j["created_at"], j["updated_at"]);
}

inline std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    return keys;
}

inline const std::vector<std::string>& partyKeysInColumnOrder() {
    static const std::vector<std::string> keys = {
        "party_id", "party_name", "party_address", "party_gstin", "party_pincode", "party_state",
        "party_mobile", "ship_party_id", "ship_party_name", "ship_party_address", "ship_party_gstin",
        "ship_party_pincode", "ship_party_state", "ship_party_mobile"};
    return keys;
}

// A bill-to and ship-to copy with every member set, for the records that carry both.
inline void fillParties(DocumentParties& d) {
    d.partyId = "p-1";
    d.partyName = "Sharma Traders";
    d.partyAddress = "12 MG Road";
    d.partyPincode = "110001";
    d.partyGstin = "07ABCDE1234F1Z2";
    d.partyMobile = "9812345678";
    d.partyState = "Delhi";
    d.shipPartyId = "p-2";
    d.shipPartyName = "Sharma Depot";
    d.shipPartyAddress = "Plot 4, Okhla";
    d.shipPartyPincode = "110020";
    d.shipPartyState = "Delhi";
    d.shipPartyGstin = "07ABCDE1234F2Z1";
    d.shipPartyMobile = "9812345679";
}

}  // namespace qv::test
