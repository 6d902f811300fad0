#pragma once

#include "services/clients/IfscReply.h"

#include <chrono>
#include <string>

namespace qv {

// Finds the bank and branch of an IFSC code. The service's address is a preference so that a
// deployment or a test can point it elsewhere; absent, the maker's server answers the lookup.
class IfscLookup {
public:
    static constexpr const char* kUrlKey = "ifsc_lookup_url";
    // A person is typing: an answer later than this is no help, the branch is typed by hand.
    static constexpr std::chrono::milliseconds kTimeout{3000};

    // The stored address, else ServerEndpoint::url("ifsc"); no trailing slash.
    static std::string baseUrl();
    // The base address and the code as one percent-encoded path segment, so no character of the
    // typed text can reach another path or add a query.
    static std::string urlFor(const std::string& ifsc);
    // One GET with the time limit; never throws.
    static IfscReply lookup(const std::string& ifsc);
};

}  // namespace qv
