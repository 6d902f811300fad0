#pragma once

#include <filesystem>

namespace qv {

// The application's data folder (database, logs, stored images).
class AppPaths {
public:
    // The platform's application data folder unless set.
    static std::filesystem::path dataDir();
    static void setDataDir(std::filesystem::path dir);
};

}  // namespace qv
