#pragma once

#include <string>
#include <utility>
#include <vector>

namespace qv {

// The statements behind one group of local summary tables: how to create them, the triggers that
// keep them exact, how to empty them and how to fill them from the books. `LedgerSummaries`
// installs every group under one layout number.
struct SummarySchema {
    std::vector<std::string> tables;    // CREATE TABLE / CREATE INDEX
    std::vector<std::string> triggers;  // CREATE TRIGGER
    std::vector<std::string> clear;     // run before any group is filled
    std::vector<std::string> fill;      // run after the ledger totals are filled
    std::vector<std::pair<std::string, std::string>> objects;  // (kind, name), dropped on a layout change

    // "CREATE TRIGGER <name> AFTER <event> BEGIN <body> END".
    static std::string afterTrigger(const std::string& name, const std::string& event, const std::string& body) {
        return "CREATE TRIGGER " + name + " AFTER " + event + " BEGIN " + body + " END";
    }

    // The local day ("YYYY-MM-DD") of a date column in milliseconds, as the summaries key their
    // days; an out-of-range date still gets a key rather than failing the write.
    static std::string dayKeyOf(const std::string& dateColumn) {
        return "IFNULL(date(" + dateColumn + " / 1000.0, 'unixepoch', 'localtime'), '')";
    }
};

}  // namespace qv
