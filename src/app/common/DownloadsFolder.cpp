/*
 * Works out the downloads folder anew on each call and hands files to the desktop, or to a
 * replacement opener when one is set. The folder and opener overrides are function-local statics
 * shared by the whole process, so a value set once stays in force until it is set again.
 */
#include "app/common/DownloadsFolder.h"

#include <QDesktopServices>
#include <QDir>
#include <QStandardPaths>
#include <QUrl>

namespace qv {

namespace {

QString& downloadsOverride() {
    static QString folder;
    return folder;
}

std::function<bool(const QString&)>& downloadsOpener() {
    static std::function<bool(const QString&)> opener;
    return opener;
}

}  // namespace

QString DownloadsFolder::path() {
    QString folder = downloadsOverride();
    if (folder.isEmpty()) folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Reached only when there is no override and the platform names no location.
    if (folder.isEmpty()) folder = QDir::home().filePath(QStringLiteral("Downloads"));
    QDir().mkpath(folder);
    return folder;
}

QString DownloadsFolder::filePath(const QString& fileName) { return QDir(path()).filePath(fileName); }

bool DownloadsFolder::open(const QString& filePath) {
    // An empty std::function tests false, so the desktop is asked until an opener is set.
    if (downloadsOpener()) return downloadsOpener()(filePath);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(filePath));
}

void DownloadsFolder::setFolderForTests(const QString& folder) { downloadsOverride() = folder; }

void DownloadsFolder::setOpenerForTests(std::function<bool(const QString&)> opener) {
    downloadsOpener() = std::move(opener);
}

}  // namespace qv
