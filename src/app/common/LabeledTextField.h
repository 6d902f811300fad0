#pragma once

#include "app/common/FieldValidator.h"

#include <QIcon>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace qv {

// A form field with its label above, an icon before the text and its message under it once
// validated. One line by default; with maxLines above 1 it is a small multi-line box.
class LabeledTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int maxLength = 250;
        int maxLines = 1;
        bool password = false;
        FieldCheck check{};  // empty: the label's default check
    };

    LabeledTextField(const QIcon& icon, const QString& label, Options options, QWidget* parent = nullptr);
    LabeledTextField(const QIcon& icon, const QString& label, QWidget* parent = nullptr)
        : LabeledTextField(icon, label, Options{}, parent) {}

    QString text() const;
    void setText(const QString& text);
    QString label() const { return label_; }

    // Runs the check, shows its message under the field and answers whether the value passed.
    bool validate();
    QString errorText() const;
    // The editing control (focus, tab order, tests).
    QWidget* editor() const;

signals:
    void textChanged(const QString& text);
    // Enter in a one-line field.
    void submitted();

private:
    QString label_;
    Options options_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* box_ = nullptr;
    QLabel* error_ = nullptr;

    void limitBoxLength();
};

}  // namespace qv
