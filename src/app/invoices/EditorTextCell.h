#pragma once

#include <QLineEdit>

namespace qv {

// A text cell of the document editors. A cell that shows a zero amount ("0.00") is a value
// waiting to be replaced: when the cell gets the focus (a click included) its whole text is
// selected, so what is typed replaces it instead of being appended to it.
class EditorTextCell : public QLineEdit {
    Q_OBJECT
public:
    explicit EditorTextCell(QWidget* parent = nullptr);

    bool showsZeroAmount() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The click that gave the focus places the cursor after focusInEvent; the selection follows it.
    bool selectOnPress_ = false;
};

}  // namespace qv
