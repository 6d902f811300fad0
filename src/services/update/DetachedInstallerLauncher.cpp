/*
 * Starts the installer through Qt as a separate process; success needs both Qt's yes and a nonzero
 * process id.
 */
#include "services/update/DetachedInstallerLauncher.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qv {

bool DetachedInstallerLauncher::startDetached(const std::filesystem::path& installer) {
    qint64 pid = 0;
    const bool started = QProcess::startDetached(QString::fromStdString(installer.string()), QStringList(), QString(), &pid);
    return started && pid != 0;
}

}  // namespace qv
