/*
 * Declares the launcher that starts an installer as a detached Qt process.
 */
#pragma once

#include "services/update/InstallerLauncher.h"

namespace qv {

class DetachedInstallerLauncher : public InstallerLauncher {
public:
    bool startDetached(const std::filesystem::path& installer) override;
};

}  // namespace qv
