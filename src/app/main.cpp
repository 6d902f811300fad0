#include "app/MainWindow.h"
#include "base/AppLogger.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvane"));
    QApplication::setOrganizationName(QStringLiteral("Quorvane"));

    // Nothing may be logged before the log knows its folder.
    qv::AppLogger::init(
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString());
    qv::AppLogger::i("Quorvane application started", "main");

    qv::MainWindow window;
    window.show();
    return QApplication::exec();
}
