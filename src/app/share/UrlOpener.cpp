#include "app/share/UrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace qv {

namespace {

// Whether the desktop names an application for the scheme (a freedesktop session answers through
// xdg-mime; elsewhere the system decides when asked to open).
bool schemeHasHandler(const QString& scheme) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty()) return true;
    QProcess process;
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    if (!process.waitForFinished(2000)) {
        process.kill();
        process.waitForFinished(500);
        return false;
    }
    return process.exitCode() == 0 && !process.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace

UrlOpener UrlOpener::system() {
    UrlOpener opener;
    opener.canOpen = [](const QUrl& url) {
        const QString scheme = url.scheme();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
        return schemeHasHandler(scheme);
    };
    opener.open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return opener;
}

}  // namespace qv
