#pragma once

#include "services/settings/LoginResponse.h"

#include <string>

namespace qv {

// The login client of the maker's server. Stateless; waits at most 30 s.
class LoginApi {
public:
    static LoginApi& instance();

    // Checks the credentials with the server (status 200) and returns the parsed reply. Empty
    // arguments fail with "Missing required fields" without a request; another status fails with
    // "Login failed (<status>): <body>". The password is sent exactly as given.
    LoginResponse loginOnline(const std::string& deviceId, const std::string& password,
                              const std::string& username);

    // This machine's host name and the application's version, as the login request sends them.
    static std::string deviceName();
    static std::string appVersion();
};

}  // namespace qv
