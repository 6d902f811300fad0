#pragma once

#include "base/AppError.h"

#include <string>

namespace qv {

// A failure reported by SQLite (a refused constraint, a busy file, bad SQL). The message is the
// engine's own text, e.g. "UNIQUE constraint failed: party.company_id, party.party_mobile".
class DbError : public AppError {
public:
    DbError(const std::string& message, int extendedCode) : AppError(message), code_(extendedCode) {}

    int extendedCode() const { return code_; }
    int primaryCode() const { return code_ & 0xff; }
    bool isConstraint() const;
    // A value a table's CHECK rule refuses (a negative amount, an unknown kind).
    bool isCheckRefusal() const;
    // Another connection (or program) held the file longer than the wait allows.
    bool isBusy() const;

private:
    int code_;
};

}  // namespace qv
