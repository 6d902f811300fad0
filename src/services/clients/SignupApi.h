#pragma once

#include "db/seed/SignupResponse.h"

#include <string>

namespace qv {

// The sign-up client of the maker's server. Stateless; waits at most 30 s.
class SignupApi {
public:
    static SignupApi& instance();

    // Creates the account (status 201), stores the new organisation locally and sets the first
    // company's pull and push cursors to the reply's `server_time`. Fails, and sets no cursor,
    // when the organisation cannot be stored. Empty name, mobile or password fail with
    // "Missing required fields" without a request; another status fails with
    // "Signup failed (<status>): <body>".
    SignupResponse signUpAccount(const std::string& email, const std::string& mobile, const std::string& name,
                                 const std::string& password);
};

}  // namespace qv
