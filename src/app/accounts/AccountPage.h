#pragma once

#include <QWidget>

class QVBoxLayout;

namespace qv {

// The frame of the account pages (login, sign-up, password reset): the name of the program at
// the top left, an optional title bar with a back arrow, and a white card 450 wide in the middle
// of a light grey page into which the page puts its form.
class AccountPage : public QWidget {
    Q_OBJECT
public:
    // With a title, the page gets a bar with that title and a back arrow that closes the page.
    explicit AccountPage(const QString& barTitle = {}, QWidget* parent = nullptr);

protected:
    QVBoxLayout* card() const { return card_; }
    QVBoxLayout* footer() const { return footer_; }
    void addCardTitle(const QString& title);
    // Back to the page beneath (the login page).
    void goBack();

private:
    QVBoxLayout* card_ = nullptr;
    QVBoxLayout* footer_ = nullptr;
};

}  // namespace qv
