#pragma once

#include "services/clients/HttpClient.h"

#include <string>

namespace qv {

// What an IFSC lookup came to: the bank and branch of a known code, a code the service does not
// know, or no usable answer at all (no connection, no answer in time, a body that is not a JSON
// object).
struct IfscReply {
    enum class Kind { found, invalidCode, unreachable };

    Kind kind = Kind::unreachable;
    // Found: the reply's "BANK" and "BRANCH", each empty when the reply lacks it.
    std::string bank{};
    std::string branch{};

    // Status 200 with a JSON object is found; any other status is an unknown code.
    static IfscReply fromResponse(const HttpResponse& response);
    static IfscReply unreachableReply() { return {}; }

    bool operator==(const IfscReply&) const = default;
};

}  // namespace qv
