#pragma once

#include <cstdint>
#include <string>

namespace qv {

class ConfigService;

// The dates a new document starts with.
class DocumentDates {
public:
    // `docDate` plus the company's credit period (`party_credit_period`, whole days; a value that
    // is not a whole number counts as 0).
    static std::int64_t dueDate(std::int64_t docDate, const ConfigService& config);
    // `date` plus the whole days the setting `key` holds (a value that is not a whole number
    // counts as 0), at the same time of day.
    static std::int64_t afterDays(std::int64_t date, const ConfigService& config, const std::string& key);
};

}  // namespace qv
