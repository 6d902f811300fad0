#pragma once

#include <string>

namespace qv {

// The password-reset client of the maker's server. Stateless; no session needed; waits at most 30 s.
class AuthApi {
public:
    static AuthApi& instance();

    // Asks the server to mail a one-time code; returns the reply body. An empty address fails with
    // "Missing required fields" without a request; a status other than 200 fails with
    // "Failed to send Email (<status>): <body>".
    std::string forgotPassword(const std::string& email);
    // Sets the new password; a status other than 200 fails with "Reset failed: <body>".
    void resetPassword(const std::string& email, const std::string& otp, const std::string& newPassword);
};

}  // namespace qv
