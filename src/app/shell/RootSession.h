#pragma once

#include <optional>
#include <string>

namespace qv {

// The stored session as the program reads it at start, and what closing the window does to it.
struct RootSession {
    bool loggedIn = false;
    std::string tenantId;
    std::string companyId;

    // A session that cannot be read counts as none: the login page opens (and it is logged).
    static RootSession read();
    // The company a resume sync works on: the stored current company while a session is stored;
    // nothing after a logout.
    static std::optional<std::string> companyToSync();
    // On close: the session stays only when the user ticked "Remember Me". Never raises.
    static void closeSession();
};

}  // namespace qv
