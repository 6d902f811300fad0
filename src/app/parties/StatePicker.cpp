/*
 * Builds an editable combo box of state labels with a caption above and a message below, and turns
 * its text into a choice. The box's text is the only record of that choice: state() looks it up in
 * the list on each call and setState() writes it. The event filter watches both the box and its
 * line, because focus and clicks arrive at different ones.
 */
#include "app/parties/StatePicker.h"

#include "app/common/FieldMessage.h"
#include "domain/StateCode.h"

#include <QComboBox>
#include <QCompleter>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

StatePicker::StatePicker(const QString& label, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(label, this);
    caption->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(caption);
    combo_ = new QComboBox(this);
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setAccessibleName(label);
    for (const StateCode& state : StateCode::partyValues()) combo_->addItem(QString::fromUtf8(state.label().data(), static_cast<qsizetype>(state.label().size())));
    combo_->lineEdit()->setPlaceholderText(QStringLiteral("Search state..."));
    combo_->completer()->setFilterMode(Qt::MatchContains);
    combo_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    combo_->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Qt makes the first item added the current one; -1 undoes that before the handler below is
    // connected, so no signal goes out.
    combo_->setCurrentIndex(-1);
    caption->setBuddy(combo_);
    layout->addWidget(combo_);
    error_ = new FieldMessage(this);
    error_->hide();
    layout->addWidget(error_);
    setFocusProxy(combo_);
    // The box takes the focus for its line (the line's focus proxy); the line takes the clicks.
    combo_->installEventFilter(this);
    combo_->lineEdit()->installEventFilter(this);
    // Fires whenever the text changes, by typing or by setState(), so a listener that itself calls
    // setState() must expect to be called again.
    connect(combo_, &QComboBox::currentTextChanged, this, [this] {
        error_->hide();
        emit stateChosen();
    });
}

std::optional<std::string> StatePicker::state() const {
    const QString text = combo_->currentText().trimmed();
    // MatchFixedString compares the whole text without regard to case, so a label typed in lower
    // case is found and returned in the list's spelling, while part of a label gives none.
    const int index = combo_->findText(text, Qt::MatchFixedString);
    if (text.isEmpty() || index < 0) return std::nullopt;
    return combo_->itemText(index).toStdString();
}

void StatePicker::setState(const std::optional<std::string>& label) {
    const int index = label ? combo_->findText(QString::fromStdString(*label), Qt::MatchFixedString) : -1;
    combo_->setCurrentIndex(index);
    if (index < 0) combo_->setEditText(QString());
}

bool StatePicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched != combo_ && watched != combo_->lineEdit()) return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        clickedIn_ = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    } else if (event->type() == QEvent::MouseButtonRelease && clickedIn_) {
        // After the press that placed the cursor; a drag that selected text keeps its selection.
        clickedIn_ = false;
        if (state() && !combo_->lineEdit()->hasSelectedText()) combo_->lineEdit()->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

void StatePicker::showMessage(const QString& message) {
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
}

// isVisible() is also false while a parent is hidden, so the message then reads as empty.
QString StatePicker::message() const { return error_->isVisible() ? error_->text() : QString(); }

}  // namespace qv
