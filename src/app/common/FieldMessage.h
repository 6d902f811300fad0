#pragma once

#include <QColor>
#include <QLabel>

namespace qv {

// The red message under a field. It holds one line of space whether or not it shows anything, so
// a message that comes or goes never moves the fields below it while the user is clicking them.
class FieldMessage : public QLabel {
    Q_OBJECT
public:
    explicit FieldMessage(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // A message that wraps within its column keeps the line too.
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;

private:
    QSize oneLineAtLeast(QSize size) const;
    int oneLineHeight() const;
    void takeWarningColour();

    QColor colour_;
};

}  // namespace qv
