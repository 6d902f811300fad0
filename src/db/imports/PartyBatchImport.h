#pragma once

#include "base/Json.h"

#include <string>
#include <vector>

namespace qv {

struct Company;

// Stores one piece of a party workbook: checks every row against the company's live parties and
// the rest of the piece, creates each party with its own ledger account, and books opening
// balances under "OB" voucher numbers reserved in one server request. All or nothing per piece.
class PartyBatchImport {
public:
    // Each row is a list of cells (text or number, an empty cell "") in the columns of the party
    // export. Fails with the message of the first row that does not pass (a BatchRowError) and
    // stores nothing. Messages number the rows from `firstRecordNumber`, the place of the piece's
    // first record in the whole workbook, so a row named in a later piece can still be found.
    static void run(const std::vector<std::vector<Json>>& rows, const Company& company,
                    const std::string& deviceId, const std::string& fyId, std::size_t firstRecordNumber = 1);
};

}  // namespace qv
