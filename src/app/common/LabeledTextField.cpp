/*
 * Builds a captioned field around one of two editors: after construction exactly one of line_ and
 * box_ is set, and the other methods choose by testing line_. Edits in either editor come out as
 * textChanged, which also hides the message. The check runs only in validate(), so typing alone
 * never brings a message up.
 */
#include "app/common/LabeledTextField.h"

#include "app/common/FieldMessage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qv {

LabeledTextField::LabeledTextField(const QIcon& icon, const QString& label, Options options, QWidget* parent)
    : QWidget(parent), label_(label), options_(std::move(options)) {
    // Calling an empty std::function throws, so validate() relies on a check being filled in here.
    if (!options_.check) options_.check = FieldValidator::forLabel(label_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* caption = new QLabel(label_, this);
    caption->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(caption);
    if (options_.maxLines > 1) {
        box_ = new QPlainTextEdit(this);
        box_->setTabChangesFocus(true);
        const int lineHeight = box_->fontMetrics().lineSpacing();
        // With a line spacing of 16 and three lines the box is 16 * 3 + 14 = 62 pixels high.
        box_->setFixedHeight(lineHeight * options_.maxLines + 14);
        connect(box_, &QPlainTextEdit::textChanged, this, [this] {
            // Cut first, so listeners are told of text already within the limit.
            limitBoxLength();
            emit textChanged(text());
        });
        caption->setBuddy(box_);
        layout->addWidget(box_);
    } else {
        line_ = new QLineEdit(this);
        line_->setMaxLength(options_.maxLength);
        if (!icon.isNull()) line_->addAction(icon, QLineEdit::LeadingPosition);
        if (options_.password) line_->setEchoMode(QLineEdit::Password);
        line_->setAccessibleName(label_);
        connect(line_, &QLineEdit::textChanged, this, &LabeledTextField::textChanged);
        connect(line_, &QLineEdit::returnPressed, this, &LabeledTextField::submitted);
        caption->setBuddy(line_);
        layout->addWidget(line_);
    }
    error_ = new FieldMessage(this);
    error_->hide();
    layout->addWidget(error_);
    // Giving the focus to the whole field puts the cursor in its editor.
    setFocusProxy(editor());
    // A message about the old text goes as soon as the user changes it.
    connect(this, &LabeledTextField::textChanged, error_, &QLabel::hide);
}

QString LabeledTextField::text() const { return line_ != nullptr ? line_->text() : box_->toPlainText(); }

void LabeledTextField::setText(const QString& text) {
    if (line_ != nullptr) {
        line_->setText(text);
    } else {
        box_->setPlainText(text);
    }
}

bool LabeledTextField::validate() {
    const QString message = options_.check(text());
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    return message.isEmpty();
}

// isVisible() also needs the parents to be shown, so this is empty while the window is hidden.
QString LabeledTextField::errorText() const { return error_->isVisible() ? error_->text() : QString(); }

QWidget* LabeledTextField::editor() const {
    return line_ != nullptr ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(box_);
}

void LabeledTextField::limitBoxLength() {
    // A multi-line box has no length limit of its own: entry stops at the limit as in one line.
    const QString value = box_->toPlainText();
    if (value.size() <= options_.maxLength) return;
    // Without the block, setting the text would run the textChanged handler again from within
    // itself and announce the edit twice.
    QSignalBlocker block(box_);
    box_->setPlainText(value.left(options_.maxLength));
    // Replacing the text sends the cursor to the start; typing has to go on at the end.
    box_->moveCursor(QTextCursor::End);
}

}  // namespace qv
