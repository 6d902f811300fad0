#pragma once

#include <string>

namespace qv {

// Why a row did not get across, in a person's words. The reasons come from the server (a refused
// push) or from this computer's database (a pulled row kept aside); neither's own text is shown:
// known forms are told in words, a reason that is already plain words (no ids, column names or
// engine text) stands, and anything else gets a general sentence.
class SyncReasonWords {
public:
    static std::string of(const std::string& reason, const std::string& rowId);
};

}  // namespace qv
