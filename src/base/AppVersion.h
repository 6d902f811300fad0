#pragma once

#include <string>

namespace qv {

// The version of this build, set once by the build from the project's version: the login page
// shows it, the server is told it and the update check compares offers against it.
class AppVersion {
public:
    static std::string current();
};

}  // namespace qv
