#pragma once

#include <QLabel>

namespace qv {

// The card of the logo or signature block: it shows the chosen image, and a click on it picks
// another, as the button beneath it does.
class ImageCard : public QLabel {
    Q_OBJECT
public:
    explicit ImageCard(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

}  // namespace qv
