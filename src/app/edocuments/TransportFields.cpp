/*
 * Creates the widgets that the transport dialogs share. Each helper makes its widgets children of
 * the given parent and appends them to the caller's layout, so the order of calls is the order on
 * screen. The inputs and message labels are returned for the caller to connect or fill.
 */
#include "app/edocuments/TransportFields.h"

#include "app/common/AppColors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <QDialog>

namespace qv {

void TransportFields::addTitle(QVBoxLayout* layout, QWidget* dialog, const QString& title) {
    auto* row = new QHBoxLayout;
    auto* heading = new QLabel(title, dialog);
    heading->setObjectName(QStringLiteral("transportTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    heading->setFont(bold);
    row->addWidget(heading, 1);
    auto* close = new QToolButton(dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setText(QStringLiteral("\u2715"));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    // The cast is unchecked, so the widget passed as `dialog` must really be a QDialog. It is also
    // the connection's context, which ends the connection when the dialog is destroyed.
    QObject::connect(close, &QToolButton::clicked, dialog, [dialog] { static_cast<QDialog*>(dialog)->reject(); });
    row->addWidget(close);
    layout->addLayout(row);
}

QLineEdit* TransportFields::addField(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& name) {
    auto* caption = new QLabel(label, parent);
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    caption->setBuddy(field);
    layout->addWidget(caption);
    layout->addWidget(field);
    return field;
}

QComboBox* TransportFields::addChoice(QVBoxLayout* layout, QWidget* parent, const QString& label, const QString& name,
                                      Entries entries, const QString& prompt) {
    auto* caption = new QLabel(label, parent);
    auto* choice = new QComboBox(parent);
    choice->setObjectName(name);
    // The prompt goes in first, so it is the initial choice; without one, the first real entry is.
    // Either way the choice is made before the caller can connect to the box.
    if (!prompt.isEmpty()) choice->addItem(prompt, QString());
    for (const auto& [text, code] : entries) choice->addItem(QString::fromUtf8(text), QString::fromUtf8(code));
    caption->setBuddy(choice);
    layout->addWidget(caption);
    layout->addWidget(choice);
    return choice;
}

QLabel* TransportFields::addMessage(QVBoxLayout* layout, QWidget* parent, bool red) {
    auto* message = new QLabel(parent);
    message->setObjectName(QStringLiteral("transportMessage"));
    message->setWordWrap(true);
    if (red) message->setStyleSheet(QStringLiteral("color: %1;").arg(AppColors::redAccent().name()));
    // Starts hidden, so it takes no room until a caller sets a text and shows it.
    message->hide();
    layout->addWidget(message);
    return message;
}

QString TransportFields::code(const QComboBox* choice) { return choice->currentData().toString(); }

}  // namespace qv
