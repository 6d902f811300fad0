/*
 * Makes a label clickable: a left-button release inside its bounds emits clicked, while one
 * dragged off it does not.
 */
#include "app/company/ImageCard.h"

#include <QMouseEvent>

namespace qv {

ImageCard::ImageCard(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void ImageCard::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

}  // namespace qv
