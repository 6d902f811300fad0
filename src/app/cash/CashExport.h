#pragma once

#include "base/Json.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// The "CashTransactions" sheet of a window's cash lines: a header row, then one row per line in
// the list's order, its amount a number and the rest text.
class CashExport {
public:
    static constexpr const char* kSheet = "CashTransactions";
    static constexpr std::size_t kAmountColumn = 3;

    static const std::vector<std::string>& header();
    // Date (in `datePattern`), "Cash In"/"Cash Out", description, the amount in rupees with two
    // decimals (negative for cash paid out), the voucher's type code.
    static std::vector<std::vector<std::string>> rows(const std::vector<Json>& lines, const QString& datePattern);
    // Writes the sheet of `lines` to `path` (replacing a file of that name); AppError on failure.
    static void write(const std::string& path, const std::vector<Json>& lines, const QString& datePattern);
    // "CashTransactions_<epoch ms>.xlsx".
    static QString fileName(std::int64_t nowMs);
};

}  // namespace qv
