#include "app/MainWindow.h"

namespace qv {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Quorvane"));
    resize(1280, 800);
}

}  // namespace qv
