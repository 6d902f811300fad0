#include "services/returns/LargeSupplyThreshold.h"

#include "base/LocalTime.h"

namespace qv {

namespace {

constexpr std::int64_t kUntilJuly2024 = 25'000'000;  // Rs 2,50,000
constexpr std::int64_t kFromAugust2024 = 10'000'000;  // Rs 1,00,000

}  // namespace

std::int64_t LargeSupplyThreshold::on(std::int64_t docDateMs) {
    // Read for every document of a year, so the date of the change is worked out once.
    static const std::int64_t lowered = LocalTime::at(2024, 8, 1);
    return docDateMs >= lowered ? kFromAugust2024 : kUntilJuly2024;
}

}  // namespace qv
