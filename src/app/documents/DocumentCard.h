#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace qv {

// One document in a list: its party and number, date, status chips and total, the PDF buttons of
// a posted document and the "More Options" menu. Enter on a focused card opens it ("View");
// the menu key (or Space) opens the menu.
class DocumentCard : public QFrame {
    Q_OBJECT
public:
    struct Chip {
        QString text;
        QString tooltip;
        QColor fill;
    };
    struct Content {
        QString title;
        QString date;
        Chip status;
        std::optional<Chip> payment;
        QString total;
        bool pdfButtons = false;
    };

    DocumentCard(const Content& content, QWidget* parent = nullptr);

    // Adds an entry to "More Options"; a disabled entry shows but does nothing.
    void addMenuEntry(const QString& text, bool enabled, std::function<void()> action);
    // Adds a status the status chip's menu offers (the chip then opens it; so does S on the card).
    void addStatusEntry(const QString& status, std::function<void()> action);
    QMenu* statusMenu() const { return statusMenu_; }
    // What Enter on the card does (normally "View").
    void setActivation(std::function<void()> action) { activate_ = std::move(action); }

    QToolButton* menuButton() const { return more_; }
    QMenu* menu() const { return menu_; }
    static QString chipStyle(const QColor& fill);

signals:
    void downloadClicked();
    void printClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle(bool focused);

    QToolButton* more_ = nullptr;
    QMenu* menu_ = nullptr;
    QWidget* statusChip_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    std::function<void()> activate_;
};

}  // namespace qv
