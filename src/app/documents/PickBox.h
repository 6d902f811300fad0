#pragma once

#include <QPushButton>
#include <QString>

namespace qv {

// The party or item cell of an editor: it shows the picked name and opens the search sheet. At the
// counter the cashier types without reaching for the mouse, so Enter opens the sheet, and a letter
// typed on the box opens it too, already searching for that letter.
class PickBox : public QPushButton {
    Q_OBJECT
public:
    explicit PickBox(const QString& placeholder, QWidget* parent = nullptr);

    // What was typed on the box to open the sheet, once; empty when it was opened otherwise.
    QString takeTyped();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString typed_;
};

}  // namespace qv
