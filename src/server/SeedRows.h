#pragma once

#include "base/Json.h"

#include <cstdint>
#include <string>

namespace qv {

// Everything a new company starts with, as rows of the clients' tables.
struct CompanySeed {
    Json company;
    Json accounts = Json::array();
    Json configs = Json::array();
    Json categories = Json::array();
    Json financialYears = Json::array();
    Json cashParty;
};

// Builds the starting rows of a company: the system accounts the posting engine looks up by
// code, every configuration key with its default, the default categories (each expense category
// with its account), the open financial year holding `now` and the built-in cash party.
class SeedRows {
public:
    static constexpr const char* kServerDevice = "SERVER";

    // `details` holds the company's own columns (company_name, gstin, ...); unknown keys are
    // dropped. Every row carries `stamp` as created_at/updated_at, sync_version 1, is_deleted 0.
    static CompanySeed buildCompany(const std::string& tenantId, const Json& details, std::int64_t stamp,
                                    std::int64_t now);
    static Json tenantRow(const std::string& tenantId, const std::string& name, std::int64_t stamp);
    static Json financialYearRow(const std::string& companyId, std::int64_t startMs, std::int64_t endMs,
                                 std::int64_t stamp);
    // Sets the sync columns every synchronised row carries.
    static void stamp(Json& row, std::int64_t stamp);
    // "Travel  expenses " -> "TRAVEL_EXPENSES": how clients derive an expense account's code.
    static std::string normalizeCode(const std::string& name);
};

}  // namespace qv
