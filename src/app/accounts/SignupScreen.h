#pragma once

#include "app/accounts/AccountPage.h"

namespace qv {

class BusyButton;
class LabeledTextField;

// Creates an account on the server, stores the new organisation here and returns to the login.
class SignupScreen : public AccountPage {
    Q_OBJECT
public:
    explicit SignupScreen(QWidget* parent = nullptr);

private:
    LabeledTextField* name_ = nullptr;
    LabeledTextField* email_ = nullptr;
    LabeledTextField* mobile_ = nullptr;
    LabeledTextField* password_ = nullptr;
    BusyButton* signupButton_ = nullptr;

    void submit();
};

}  // namespace qv
