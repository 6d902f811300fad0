#pragma once

#include <QLabel>
#include <QString>

namespace qv {

// A label that keeps to one line and, given less width than its text needs, cuts it with an
// ellipsis instead of asking for more: its wish is the whole text, its least a few letters, so
// a long text never widens the window it is in. The whole text is its tool tip.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QString text, QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();
    int frameWidth() const;

    QString full_;
};

}  // namespace qv
