#pragma once

#include <exception>
#include <string>

namespace qv {

// What a person is told when a push or sync did not complete: the failure's kind in words (the
// connection, the server's answer by its status, this computer's database), never the text the
// server or the database engine gave, which goes to the log. This program's own refusals stand.
class SyncFailureWords {
public:
    static std::string of(const std::exception& error);
};

}  // namespace qv
