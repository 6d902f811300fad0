#pragma once

#include <filesystem>

namespace qv {

// Starts a downloaded installer as a process of its own, with no arguments, that outlives us.
class InstallerLauncher {
public:
    virtual ~InstallerLauncher() = default;
    // False when the process could not be started.
    virtual bool startDetached(const std::filesystem::path& installer) = 0;
};

}  // namespace qv
