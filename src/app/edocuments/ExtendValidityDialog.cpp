/*
 * Collects a validity extension in a small modal form. Each input writes its value into one shared
 * record as it changes, so the confirm step has nothing left to read from the widgets. Confirming
 * tests only the distance in that record: a positive one accepts the dialog, anything else shows a
 * message and keeps it open. The caller reads the record after acceptance.
 */
#include "app/edocuments/ExtendValidityDialog.h"

#include "app/common/AppColors.h"
#include "app/edocuments/TransportFields.h"
#include "services/edocuments/TransportChecks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// Turns the empty code of the "Select" entry into no value, so an unchosen drop-down is recorded
// as absent and not as an empty string.
std::optional<std::string> extendCodeOf(const QComboBox* choice) {
    const QString code = TransportFields::code(choice);
    return code.isEmpty() ? std::nullopt : std::optional<std::string>(code.toStdString());
}

}  // namespace

ExtendValidityDialog::ExtendValidityDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ExtendValidityDialog"));
    setWindowTitle(QStringLiteral("Extend Validity"));
    setMinimumWidth(420);
    auto* layout = new QVBoxLayout(this);
    TransportFields::addTitle(layout, this, QStringLiteral("Extend Validity"));
    auto* distance = TransportFields::addField(layout, this, QStringLiteral("Remaining Distance (KM) *"),
                                               QStringLiteral("remainingDistance"));
    distance->setInputMethodHints(Qt::ImhDigitsOnly);
    // The lambda uses message_, which is created further down. That is fine because the signal
    // comes only with a text change, after the constructor has built the label.
    connect(distance, &QLineEdit::textChanged, this, [this](const QString& text) {
        input_.remainingDistance = TransportChecks::wholeKilometres(text.toStdString());
        // The refusal goes as soon as the distance earns it no more, not at the next try.
        if (input_.remainingDistance > 0) message_->hide();
    });
    consignment_ = TransportFields::addChoice(
        layout, this, QStringLiteral("Consignment Status *"), QStringLiteral("consignmentStatus"),
        {{"In Transit", "T"}, {"Delivered", "D"}, {"Returned", "R"}, {"Stored / Warehouse", "S"}}, QStringLiteral("Select"));
    // Going back to "Select" runs this too and clears the value recorded before.
    connect(consignment_, &QComboBox::currentIndexChanged, this, [this] { input_.consignmentStatus = extendCodeOf(consignment_); });
    transit_ = TransportFields::addChoice(layout, this, QStringLiteral("Transit Type *"), QStringLiteral("transitType"),
                                          {{"Road", "R"}, {"Warehouse", "W"}, {"Other", "O"}, {"Transshipment", "T"}},
                                          QStringLiteral("Select"));
    connect(transit_, &QComboBox::currentIndexChanged, this, [this] { input_.transitType = extendCodeOf(transit_); });
    message_ = TransportFields::addMessage(layout, this, false);
    auto* action = new QPushButton(QStringLiteral("Extend Validity"), this);
    action->setObjectName(QStringLiteral("transportAction"));
    action->setDefault(true);
    action->setMinimumHeight(36);
    action->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px; }")
                              .arg(AppColors::ui().name()));
    connect(action, &QPushButton::clicked, this, &ExtendValidityDialog::confirm);
    layout->addWidget(action);
}

// Relies on the text handler having stored the distance already. An untouched field leaves the
// record's initial distance, and any value of 0 or below is refused.
void ExtendValidityDialog::confirm() {
    if (input_.remainingDistance > 0) {
        accept();
        return;
    }
    message_->setText(QStringLiteral("Distance must be greater than 0"));
    message_->show();
}

}  // namespace qv
