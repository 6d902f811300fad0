/*
 * Holds one data folder for the whole process behind a mutex. The first read that finds it empty
 * fills it from Qt's platform location, and that value stays until the setter replaces it.
 */
#include "app/common/AppPaths.h"

#include <QStandardPaths>

#include <mutex>

namespace qv {

namespace {
// A function-local static is built on first use, so callers running during static initialisation
// also find it ready.
std::mutex& appPathsMutex() {
    static std::mutex mutex;
    return mutex;
}
std::filesystem::path& appPathsDir() {
    static std::filesystem::path dir;
    return dir;
}
}  // namespace

std::filesystem::path AppPaths::dataDir() {
    std::lock_guard lock(appPathsMutex());
    if (appPathsDir().empty()) {
        appPathsDir() = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    }
    return appPathsDir();
}

// Setting an empty path makes the next read fall back to the platform folder.
void AppPaths::setDataDir(std::filesystem::path dir) {
    std::lock_guard lock(appPathsMutex());
    appPathsDir() = std::move(dir);
}

}  // namespace qv
