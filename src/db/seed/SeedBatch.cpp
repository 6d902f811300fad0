/*
 * Turns seed rows into positional argument lists and runs one INSERT for each. The work has two
 * phases: `buildArguments` checks and converts the whole list, then `run` writes it. A malformed
 * row therefore stops the batch before its first write, while a refusal by the database may leave
 * earlier rows pending on the transaction.
 */
#include "db/seed/SeedBatch.h"

#include "base/AppError.h"
#include "db/Txn.h"

#include <exception>

namespace qv {

namespace {

// The statement arguments of every row, read before anything is written.
std::vector<Json> buildArguments(const std::vector<std::string>& columns, const std::vector<Json>& rows) {
    std::vector<Json> batch;
    batch.reserve(rows.size());
    for (const auto& row : rows) {
        if (!row.is_object()) {
            throw AppError("seed row is not a map: " + row.dump());
        }
        Json args = Json::array();
        for (const auto& column : columns) {
            auto found = row.find(column);
            if (found == row.end()) {
                // A key that is present with an explicit null takes the last branch and binds null
                // as well.
                args.push_back(nullptr);
            } else if (found->is_structured()) {
                // A list or map has no single column value to bind, so it is refused, not stored
                // as its text.
                throw AppError("value of " + column + " cannot be stored: " + found->dump());
            } else {
                args.push_back(*found);
            }
        }
        batch.push_back(std::move(args));
    }
    return batch;
}

AppError seedingFailure(const std::string& dataName, const std::string& companyId, const std::exception& error) {
    return AppError("Exception while seeding " + dataName + " for Company " + companyId + " Created " +
                    error.what());
}

}  // namespace

void SeedBatch::run(Txn& txn, const std::string& sql, const std::vector<std::string>& columns,
                    const std::vector<Json>& rows, const std::string& dataName, const std::string& companyId,
                    Wrap wrap) {
    std::vector<Json> batch;
    try {
        batch = buildArguments(columns, rows);
    } catch (const std::exception& error) {
        throw seedingFailure(dataName, companyId, error);
    }
    try {
        for (const auto& args : batch) {
            txn.execute(sql, args);
        }
    } catch (const std::exception& error) {
        if (wrap == Wrap::BuildFailures) {
            // A bare rethrow keeps the original exception type, so the caller can still tell
            // database errors apart.
            throw;
        }
        throw seedingFailure(dataName, companyId, error);
    }
}

}  // namespace qv
