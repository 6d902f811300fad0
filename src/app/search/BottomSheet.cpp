#include "app/search/BottomSheet.h"

#include <QScreen>
#include <QVBoxLayout>

namespace qv {

BottomSheet::BottomSheet(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("BottomSheet"));
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog#BottomSheet { border-top: 1px solid #9e9e9e; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void BottomSheet::setContent(QWidget* content) {
    content->setParent(this);
    layout()->addWidget(content);
    content->setFocus();
}

void BottomSheet::showEvent(QShowEvent* event) {
    placeAtFootOfWindow();
    QDialog::showEvent(event);
}

void BottomSheet::placeAtFootOfWindow() {
    adjustSize();
    const QWidget* window = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QRect area = window != nullptr ? window->geometry()
                                         : (screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 900, 700));
    const int height = std::min(sizeHint().height(), area.height());
    setGeometry(area.x(), area.y() + area.height() - height, area.width(), height);
}

}  // namespace qv
