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
    // The name (or the hint) the box shows: cut short with an ellipsis only when the box, at the
    // width the layout gives it now, cannot hold it whole.
    void setWholeText(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString typed_;
    QString whole_;

    void fitText();
};

}  // namespace qv
