#pragma once

#include <QDialog>

namespace qv {

// A modal sheet across the foot of its parent's window, as the document editors show their pick
// lists. Esc dismisses it; the content's own actions close it with accept().
class BottomSheet : public QDialog {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent);

    // Puts `content` (its height decides the sheet's) into the sheet and gives it the focus.
    void setContent(QWidget* content);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void placeAtFootOfWindow();
};

}  // namespace qv
