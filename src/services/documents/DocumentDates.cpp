#include "services/documents/DocumentDates.h"

#include "services/settings/ConfigService.h"

#include <charconv>
#include <string>

namespace qv {

std::int64_t DocumentDates::dueDate(std::int64_t docDate, const ConfigService& config) {
    constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    const std::string text = config.getValue("party_credit_period", "0");
    std::int64_t days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    if (error != std::errc() || end != text.data() + text.size()) days = 0;
    return docDate + days * kDayMs;
}

}  // namespace qv
