#pragma once

#include <QDialog>
#include <QPointer>

class QKeyEvent;

namespace qv {

// A sheet across the foot of its parent's window, as the document editors show their pick lists,
// modal to that window. Esc dismisses it; the content's own actions close it with accept().
//
// The window under the sheet is held still by the sheet itself, not by Qt's window modality: a
// window blocked by a modal one loses every key the desktop still sends it, and until the desktop
// has moved the focus to the new sheet it sends it the keys typed after the one that opened the
// sheet (a quick typist's next letters, the rest of a scanned code). So, while the sheet is shown,
// keys that reach the window under it are passed on to the sheet's focus, in order, and that
// window's clicks, wheel, shortcuts and closing are refused.
class BottomSheet : public QDialog {
    Q_OBJECT
public:
    explicit BottomSheet(QWidget* parent);

    // Puts `content` (its height decides the sheet's) into the sheet and gives it the focus.
    void setContent(QWidget* content);
    // Shows the sheet and returns once it is closed, with its result (accept() or reject()).
    int run();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAtFootOfWindow();
    bool isUnderSheet(QObject* watched) const;
    void passOn(const QKeyEvent& key);

    QPointer<QWidget> held_;
    // Set while a key is passed on: its shortcut check must not run the held window's shortcuts.
    bool passingOn_ = false;
};

}  // namespace qv
