#pragma once

#include <cstdint>

namespace qv {

class ConfigService;

// The dates a new document starts with.
class DocumentDates {
public:
    // `docDate` plus the company's credit period (`party_credit_period`, whole days; a value that
    // is not a whole number counts as 0).
    static std::int64_t dueDate(std::int64_t docDate, const ConfigService& config);
};

}  // namespace qv
