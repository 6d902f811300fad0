#pragma once

#include <QString>

#include <functional>

namespace qv {

// Where the program puts the files it downloads or offers for saving: the platform's Downloads
// folder, else $HOME/Downloads; and how it opens one with the desktop's default program.
class DownloadsFolder {
public:
    // The folder (created when missing).
    static QString path();
    // The folder joined with `fileName`.
    static QString filePath(const QString& fileName);
    // Opens the file with the desktop's default program; false when the desktop refuses.
    static bool open(const QString& filePath);

    // Tests put downloads in a folder of their own and watch what would be opened.
    static void setFolderForTests(const QString& folder);
    static void setOpenerForTests(std::function<bool(const QString&)> opener);
};

}  // namespace qv
