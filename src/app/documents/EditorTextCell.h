#pragma once

#include <QLineEdit>

namespace qv {

// A text cell of the document editors. A cell that shows a zero amount ("0.00") is a value
// waiting to be replaced: when the cell gets the focus (a click included) its whole text is
// selected, so what is typed replaces it instead of being appended to it. A cell whose every
// figure is one to retype (the item row's quantity, discount and rate) does so whatever it shows.
// The first click after the cell took the focus selects the whole text too, however the focus
// came (the row puts it on the quantity once an item is picked, and a click into it then would
// otherwise drop the selection and append to the figure); a click after a key places the cursor.
class EditorTextCell : public QLineEdit {
    Q_OBJECT
public:
    explicit EditorTextCell(QWidget* parent = nullptr);

    bool showsZeroAmount() const;
    void setSelectsWholeOnFocus(bool always) { selectsWhole_ = always; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // A click places the cursor after focusInEvent; the selection follows the first one.
    bool selectOnPress_ = false;
    bool selectsWhole_ = false;
};

}  // namespace qv
