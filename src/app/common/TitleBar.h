#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

namespace qv {

// The bar across the top of a screen: its title on the accent colour and, for screens that lead
// back somewhere, a back arrow before it.
class TitleBar : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(const QString& title, bool withBack = false, QWidget* parent = nullptr);

    // Repaints in the accent colour configured now.
    void applyAccent();
    QToolButton* backButton() const { return back_; }

signals:
    void backClicked();

private:
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
};

}  // namespace qv
