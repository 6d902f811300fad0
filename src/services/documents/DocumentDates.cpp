/*
 * Works out a new document's dates by adding a number of days from the company settings to a date
 * in milliseconds.
 */
#include "services/documents/DocumentDates.h"

#include "services/settings/ConfigService.h"

#include <charconv>
#include <string>

namespace qv {

std::int64_t DocumentDates::dueDate(std::int64_t docDate, const ConfigService& config) {
    return afterDays(docDate, config, "party_credit_period");
}

std::int64_t DocumentDates::afterDays(std::int64_t date, const ConfigService& config, const std::string& key) {
    constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
    const std::string text = config.getValue(key, "0");
    std::int64_t days = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), days);
    // The whole text must be a number: "30" adds 2592000000 ms, while "30 days", "1.5", "+5" and
    // an empty text add nothing. A minus sign is accepted and moves the date back.
    if (error != std::errc() || end != text.data() + text.size()) days = 0;
    return date + days * kDayMs;
}

}  // namespace qv
